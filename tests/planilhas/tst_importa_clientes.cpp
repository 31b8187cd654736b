// Import of clients from spreadsheets, on both engines: the round trip of
// the client grid exported to .xlsx into an empty database, every refusal
// reason in a dry run and nothing written by a real run with refused lines,
// existing clients skipped or updated without losing their other fields,
// and files that are not spreadsheets refused with nothing written.
#include "planilhas/importa_clientes.h"
#include "services/exporta_csv_grade.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "banco_teste.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Writes the text through para_1252. QVERIFY here returns from grava only, so the test is marked
// failed but its caller goes on.
void grava(const QString& arquivo, const QString& texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(para_1252(texto));
}

// Returns the number of client rows.
int clientes(Banco& b) { return b.escalar(QStringLiteral("select count(*) from cliente")).toInt(); }

void empresa(Banco& b)
{
    // The company row is added only when sistema is empty, so a second call leaves the database
    // unchanged.
    if (b.escalar(QStringLiteral("select count(*) from sistema")).toInt() == 0)
        b.executa(QStringLiteral("insert into sistema (fantasia, filial, cli_numero_sequencial) values ('Loja', 1, 0)"));
}
} // namespace

// One temporary directory serves the object's whole lifetime. Every test names its files after the
// engine, so rows for different engines never share a file.
class TstImportaClientes : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    // BancoTeste::motores() adds the rows that QFETCH(QString, motor) reads in the test.
    void ida_e_volta_data() { BancoTeste::motores(); }
    void ida_e_volta()
    {
        QFETCH(QString, motor);
        BancoTeste origem(motor);
        PRONTO_OU_PULA(origem);
        // Each row holds the eight values of the insert below, in its order. The rows cover an
        // accent with an apostrophe, a name with double quotes, a 29 February birth date, a client
        // with only a name (empty texts, no birth date), and limits with cents.
        const QList<QVariantList> linhas = {
            {1, QStringLiteral("José D'Ávila"), QStringLiteral("123.456.789-09"), QStringLiteral("01310-100"),
             QStringLiteral("São Paulo"), QStringLiteral("SP"), 1234.56, QDate(1980, 2, 29)},
            {2, QStringLiteral("Padaria Pão \"Quente\" Ltda"), QStringLiteral("11.222.333/0001-81"),
             QStringLiteral("30130-010"), QStringLiteral("Belo Horizonte"), QStringLiteral("MG"), 0.1, QVariant()},
            {3, QStringLiteral("Ana"), QString(), QString(), QString(), QString(), 0.0, QVariant()},
        };
        // Bound parameters put quotes and apostrophes into the database exactly as typed.
        for (const QVariantList& l : linhas)
            origem.banco().executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, cep, cidade, uf, limite, "
                                                  "dtnascim) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                                   l);
        Cursor c(origem.banco(), QStringLiteral("cliente"));
        c.abre();
        // Columns are given by field name only, so the exported titles are the field names
        // themselves and map back to the same fields.
        ModeloGrade m(&c, {{QStringLiteral("codigo")}, {QStringLiteral("nome")}, {QStringLiteral("cnpj")},
                           {QStringLiteral("cep")}, {QStringLiteral("cidade")}, {QStringLiteral("uf")},
                           {QStringLiteral("limite")}, {QStringLiteral("dtnascim")}});
        QTableView grade;
        grade.setModel(&m);
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_clientes.xlsx"));
        // The grid is written as shown, through the model over the open cursor.
        grava_xlsx_grade(grade, arquivo);

        // A second, empty database of the same engine receives the import, with the company row
        // added first.
        BancoTeste destino(motor);
        empresa(destino.banco());
        OpcoesImportacao op;
        op.arquivo = arquivo;
        // Clients are matched by code, so codes 1 to 3 come back as they were.
        op.por = IdentificaCliente::Codigo;
        const ResultadoImportacao r = importa_clientes(destino.banco(), op, false);
        QVERIFY2(r.gravou, qPrintable(r.relatorio().join(u'\n')));
        QCOMPARE(r.incluidos, 3);
        // Both sides are ordered by code so that rows pair up by index.
        const QString sql = QStringLiteral("select codigo, nome, cnpj, cep, cidade, uf, limite, dtnascim from cliente "
                                           "order by codigo");
        const QList<QVariantMap> a = origem.banco().consulta(sql), b = destino.banco().consulta(sql);
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i)
            for (const QString& k : a[i].keys()) {
                const QVariant x = a[i].value(k), y = b[i].value(k);
                // Limits are compared in cents: 1234.56 becomes 123456 on both sides, whatever
                // noise the engine's float storage adds. Dates are compared as QDate because
                // engines return them differently; the missing date is an invalid QDate on both
                // sides.
                if (k == QLatin1String("limite"))
                    QCOMPARE(qRound64(y.toDouble() * 100), qRound64(x.toDouble() * 100));
                else if (k == QLatin1String("dtnascim"))
                    QCOMPARE(y.toDate(), x.toDate());
                else
                    QCOMPARE(y.toString(), x.toString());
            }
        // The word search finds the imported client as it finds one saved in the editor.
        Cursor busca(destino.banco(), QStringLiteral("cliente"));
        // The search words are unaccented and in reverse order against the name, so the import
        // must store the same search text the editor does.
        busca.setBuscaPalavras({QStringLiteral("nome")}, QStringLiteral("avila jo"));
        busca.abre();
        QCOMPARE(busca.valor(QStringLiteral("codigo")).toInt(), 1);
    }

    void recusas_data() { BancoTeste::motores(); }
    void recusas()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_recusas.csv"));
        grava(arquivo, QStringLiteral("Nome;CPF/CNPJ;CEP;IE;UF;Limite;E-mail;Coluna estranha;\r\n"
                                      "Boa Cliente;529.982.247-25;01310-100;;SP;10,50;a@b.c;x;\r\n"
                                      "CPF Errado;123.456.789-00;;;;;;;\r\n"
                                      "CEP Errado;;123;;;;;;\r\n"
                                      "IE Errada;;;123;SP;;;;\r\n"
                                      "%1;;;;;;;;\r\n"
                                      "Limite Ruim;;;;;dez reais;;;\r\n"
                                      "Repetida;529.982.247-25;;;;;;;\r\n"
                                      ";11.222.333/0001-81;;;;;;;\r\n"
                                      ";;;;;;;;\r\n")
                              .arg(QString(81, QLatin1Char('N'))));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        const ResultadoImportacao simulada = importa_clientes(b.banco(), op, true);
        // There is one entry per titled column, in order, with the unknown "Coluna estranha" as an
        // empty string.
        QCOMPARE(simulada.campos, (QStringList{QStringLiteral("nome"), QStringLiteral("cnpj"), QStringLiteral("cep"),
                                               QStringLiteral("ie"), QStringLiteral("uf"), QStringLiteral("limite"),
                                               QStringLiteral("email"), QString()}));
        const QStringList rel = simulada.relatorio();
        const QStringList esperado = {
            QStringLiteral("Linha 2: incluída"),
            QStringLiteral("Linha 3: recusada: CPF/CNPJ inválido (123.456.789-00)"),
            QStringLiteral("Linha 4: recusada: CEP inválido (123)"),
            QStringLiteral("Linha 5: recusada: inscrição estadual inválida (123)"),
            QStringLiteral("Linha 7: recusada: número não reconhecido em limite (dez reais)"),
            QStringLiteral("Linha 8: recusada: repetida no arquivo (linha 2)"),
            QStringLiteral("Linha 9: recusada: nome em branco"),
        };
        for (const QString& e : esperado)
            QVERIFY2(rel.contains(e), qPrintable(e + QStringLiteral("\n") + rel.join(u'\n')));
        QVERIFY2(rel.filter(QStringLiteral("Linha 6: recusada:")).size() == 1, qPrintable(rel.join(u'\n')));
        QCOMPARE(simulada.recusados, 7);
        QCOMPARE(simulada.incluidos, 1);
        // A dry run writes no client.
        QCOMPARE(clientes(b.banco()), 0);

        // The real run writes nothing while refused lines are not to be skipped.
        const int auditoria = b.banco().escalar(QStringLiteral("select count(*) from auditoria")).toInt();
        // The audit count read just before this run would show any audit row the refused run
        // wrote.
        const ResultadoImportacao real = importa_clientes(b.banco(), op, false);
        QVERIFY(!real.gravou);
        QCOMPARE(clientes(b.banco()), 0);
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from auditoria")).toInt(), auditoria);
        // With refused lines skipped, the one good line is written, and "10,50" with a decimal
        // comma reads as 10.5.
        op.ignora_recusadas = true;
        QVERIFY(importa_clientes(b.banco(), op, false).gravou);
        QCOMPARE(clientes(b.banco()), 1);
        const QVariantMap l = b.banco().consulta(QStringLiteral("select * from cliente")).value(0);
        QCOMPARE(l.value(QStringLiteral("nome")).toString(), QStringLiteral("Boa Cliente"));
        QCOMPARE(l.value(QStringLiteral("limite")).toDouble(), 10.5);
    }

    void existentes_data() { BancoTeste::motores(); }
    void existentes()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        // The existing client has fields the file will not hold; its email and limit must survive
        // an update.
        b.banco().executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, fone, email, limite) values "
                                         "(5, 'Maria', '529.982.247-25', '1111', 'maria@x.com', 50)"));
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_existentes.csv"));
        // The file has no code column, and the name differs, so the match is made on the CPF
        // value, as the report's "cliente 5" shows.
        grava(arquivo, QStringLiteral("cnpj;fone;nome\r\n529.982.247-25;2222;Maria Souza\r\n"));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        ResultadoImportacao r = importa_clientes(b.banco(), op, false);
        // By default a matching client is skipped, and fone keeps its old value.
        QCOMPARE(r.relatorio().first(), QStringLiteral("Linha 2: ignorada: já cadastrado (cliente 5)"));
        QCOMPARE(b.banco().escalar(QStringLiteral("select fone from cliente where codigo=5")).toString(),
                 QStringLiteral("1111"));
        // With updating on, only the file's columns change.
        op.atualiza_existentes = true;
        r = importa_clientes(b.banco(), op, false);
        QVERIFY(r.gravou);
        QCOMPARE(r.atualizados, 1);
        const QVariantMap l = b.banco().consulta(QStringLiteral("select * from cliente where codigo=5")).value(0);
        QCOMPARE(l.value(QStringLiteral("fone")).toString(), QStringLiteral("2222"));
        QCOMPARE(l.value(QStringLiteral("nome")).toString(), QStringLiteral("Maria Souza"));
        QCOMPARE(l.value(QStringLiteral("email")).toString(), QStringLiteral("maria@x.com"));  // kept
        QCOMPARE(l.value(QStringLiteral("limite")).toDouble(), 50.0);
        QCOMPARE(clientes(b.banco()), 1);
    }

    // The real run reads the file again to write it: a file changed after
    // its lines were checked is refused and nothing is written.
    void arquivo_alterado_data() { BancoTeste::motores(); }
    void arquivo_alterado()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_alterado.csv"));
        const QString texto = QStringLiteral("Nome;Cidade\r\nAna;Santos\r\nBia;Bauru\r\nCris;Campinas\r\n");
        grava(arquivo, texto);
        OpcoesImportacao op;
        op.arquivo = arquivo;
        bool alterou = false;
        try {
            // The callback is expected to reach 1000 of 1000 when checking ends and before writing
            // starts. With three lines, it is this scale, not the line count, that must be 1000;
            // otherwise alterou stays false and the test fails below.
            importa_clientes(b.banco(), op, false, [&](int feitas, int total) {
                if (!alterou && feitas == total && total == 1000) {  // checked, not yet written
                    alterou = true;
                    // The file is rewritten on disk, and the import must notice the change when it
                    // reads the file again to write it.
                    grava(arquivo, QString(texto).replace(QStringLiteral("Bauru"), QStringLiteral("Botucatu")));
                }
            });
            QFAIL("gravou um arquivo alterado");
        } catch (const ErroArquivo& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("alterado durante a importação")), qPrintable(e.mensagem()));
        }
        // This shows that the refusal followed the rewrite and not some earlier fault.
        QVERIFY(alterou);
        QCOMPARE(clientes(b.banco()), 0);
    }

    void nao_planilha()
    {
        // Only SQLite is used here, since both refusals below concern the files.
        BancoTeste b(QStringLiteral("sqlite"));
        const QString arquivo = dir_.filePath(QStringLiteral("falsa.xlsx"));
        // This is CSV text saved under an .xlsx name.
        grava(arquivo, QStringLiteral("nome;cnpj\r\nAna;\r\n"));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, importa_clientes(b.banco(), op, false));
        QCOMPARE(clientes(b.banco()), 0);
        const QString sem_nome = dir_.filePath(QStringLiteral("sem_nome.csv"));
        // A real CSV with no column taken for the name is refused as well.
        grava(sem_nome, QStringLiteral("a;b\r\n1;2\r\n"));
        op.arquivo = sem_nome;
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, importa_clientes(b.banco(), op, false));
    }
};

QTEST_MAIN(TstImportaClientes)
#include "tst_importa_clientes.moc"
