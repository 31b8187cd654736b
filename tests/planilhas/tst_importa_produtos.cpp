// Import of products from spreadsheets, on both engines: the demo's product
// grid exported to .xlsx and imported into an empty database, every refusal
// reason in one dry run with nothing written by the real run (not even a
// record of changes), registered products skipped or updated, found by code,
// bar code or reference, and a workbook written by another spreadsheet
// program. The reading of numbers typed by hand is checked on its own.
#include "planilhas/importa_produtos.h"
#include "products/codigo_barras_interno.h"
#include "products/regras_produto.h"
#include "products/salva_produto.h"
#include "services/exporta_csv_grade.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "banco_teste.h"
#include "demo.h"

#include <QDir>
#include <functional>
#include <memory>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// As in the client tests, text is written through para_1252; a failed open fails the test but
// returns only from grava.
void grava(const QString& arquivo, const QString& texto)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(para_1252(texto));
}

// Table names come only from this file's literals and are put directly into the SQL text.
int conta(Banco& b, const char* tabela)
{
    return b.escalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
}

void empresa(Banco& b)
{
    // Company code 7 is the one barra_interna(7, ...) is given below for a product saved without a
    // bar code.
    if (conta(b, "sistema") == 0)
        b.executa(QStringLiteral("insert into sistema (codigo, fantasia, filial, cli_numero_sequencial) "
                                 "values (7, 'Loja', 1, 0)"));
}

// A valid EAN-13 from twelve digits.
QString gtin(const QString& doze) { return doze + digito_ean13(doze); }

// Saves a product as typed in the editor (whose boxes take upper case) and
// saved by it, stock changes allowed.
qint64 salva(Banco& b, const QHash<QString, QString>& caixas)
{
    // Starts from a blank sheet and fills each box by its ASCII name; values are upper-cased, as
    // the editor's boxes would do.
    FichaProduto f = ficha_em_branco();
    for (auto it = caixas.cbegin(); it != caixas.cend(); ++it)
        f.poe(it.key().toLatin1().constData(), it.value().toUpper());
    // saida_comum runs before saving, as it also does in the batch test below, so both paths save
    // the same kind of sheet.
    saida_comum(f);
    // The true argument allows the stock change, and the code the save assigned is returned.
    const GravacaoProduto g = grava_produto(b, f, true);
    return g.codigo;
}

QVariantMap produto(Banco& b, qint64 codigo)
{
    // value(0) gives an empty map when no product has the code.
    return b.consulta(QStringLiteral("select * from produtos where codigo = ?"), {codigo}).value(0);
}
} // namespace

class TstImportaProdutos : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    // Numbers as people type them in a sheet, and what is no number.
    void numeros_data()
    {
        QTest::addColumn<QVariant>("celula");
        QTest::addColumn<bool>("le");
        QTest::addColumn<double>("valor");
        // t wraps text so these rows reach the reader as strings; the empty and numeric-cell rows
        // pass other QVariant types.
        const auto t = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
        QTest::newRow("vírgula") << t("12,50") << true << 12.5;
        QTest::newRow("ponto") << t("12.50") << true << 12.5;
        QTest::newRow("milhar br") << t("1.234,56") << true << 1234.56;
        QTest::newRow("milhar en") << t("1,234.56") << true << 1234.56;
        // A dot followed by exactly three digits after a non-zero part is read as thousands:
        // "1.500" is 1500, while "0.500" is 0.5 and "12.50", with two digits, is 12.5.
        QTest::newRow("ponto de milhar") << t("1.500") << true << 1500.0;
        QTest::newRow("zero ponto") << t("0.500") << true << 0.5;
        // Several dot groups of three are all read as thousands, whereas "1.23.4", with groups of
        // two and one, is refused.
        QTest::newRow("milhões") << t("1.234.567") << true << 1234567.0;
        QTest::newRow("reais") << t("R$ 10,90") << true << 10.9;
        QTest::newRow("negativo") << t("-3") << true << -3.0;
        // An empty cell reads as zero, not as a refusal.
        QTest::newRow("vazia") << QVariant() << true << 0.0;
        // A numeric cell is taken as its number.
        QTest::newRow("célula de número") << QVariant(19.99) << true << 19.99;
        // Words, repeated commas and a minus sign in the middle are refused, with has_value false.
        QTest::newRow("palavras") << t("dez reais") << false << 0.0;
        QTest::newRow("vírgulas") << t("1,2,3") << false << 0.0;
        QTest::newRow("grupos errados") << t("1.23.4") << false << 0.0;
        QTest::newRow("sinal no meio") << t("12-5") << false << 0.0;
    }
    void numeros()
    {
        QFETCH(QVariant, celula);
        QFETCH(bool, le);
        QFETCH(double, valor);
        const std::optional<double> d = numero_da_celula(celula);
        QCOMPARE(d.has_value(), le);
        // The value is checked only when reading is expected to succeed.
        if (le)
            QCOMPARE(*d, valor);
    }

    void ida_e_volta_data() { BancoTeste::motores(); }
    void ida_e_volta()
    {
        QFETCH(QString, motor);
        BancoTeste origem(motor);
        PRONTO_OU_PULA(origem);
        empresa(origem.banco());
        // Demo products fill the first codes, 40 of them: the two products saved below get codes
        // above 40, and the import counts 42 in all.
        gera_produtos(origem.banco(), 40, 11);
        // Rows saved in the editor: accents and an apostrophe, a bar code
        // with leading zeros, none at all (the internal one), cents.
        const QString barra_zeros = gtin(QStringLiteral("001234567890"));
        // barra_zeros has 13 digits starting with two zeros; it must stay text through the xlsx
        // and not become a number.
        const qint64 com_acento = salva(origem.banco(), {{"edtdescricao", QStringLiteral("Pão de Açúcar D'Ávila 500g")},
                                                         {"edtmarca", QStringLiteral("Açúcar União")},
                                                         {"edtbarra", barra_zeros},
                                                         {"edtvenda", QStringLiteral("1.234,56")},
                                                         {"edtcusto", QStringLiteral("0,10")},
                                                         {"edtqtde", QStringLiteral("3,5")},
                                                         {"edtprateleira", QStringLiteral("Corredor 5")}});
        const qint64 sem_barra = salva(origem.banco(), {{"edtdescricao", QStringLiteral("Coração de Frango")},
                                                        {"edtvenda", QStringLiteral("19,99")}});
        // The two saves take consecutive codes right after the demo's.
        QVERIFY(com_acento > 40 && sem_barra == com_acento + 1);

        Cursor c(origem.banco(), QStringLiteral("produtos"));
        c.abre();
        // The product list's columns and titles.
        ModeloGrade m(&c, {{QStringLiteral("codigo"), QStringLiteral("Código")},
                           {QStringLiteral("ref"), QStringLiteral("Referência")},
                           {QStringLiteral("descricao"), QStringLiteral("Descrição")},
                           {QStringLiteral("un"), QStringLiteral("UN")},
                           {QStringLiteral("qtde"), QStringLiteral("Estoque")},
                           {QStringLiteral("venda"), QStringLiteral("Venda")},
                           {QStringLiteral("custo"), QStringLiteral("Custo")},
                           {QStringLiteral("marca"), QStringLiteral("Marca / Fábrica")},
                           {QStringLiteral("barra"), QStringLiteral("Cód.Barras")},
                           {QStringLiteral("similar"), QStringLiteral("Cod.Similar")},
                           {QStringLiteral("prateleira"), QStringLiteral("Prateleira")},
                           {QStringLiteral("box"), QStringLiteral("Box")},
                           {QStringLiteral("minimo"), QStringLiteral("Mínimo")}});
        // The grid shows the product list's titles rather than field names, so the import has to
        // map those titles back to fields.
        QTableView grade;
        grade.setModel(&m);
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_produtos.xlsx"));
        grava_xlsx_grade(grade, arquivo);

        // The empty destination gets the same company code 7, so internal bar codes come out the
        // same.
        BancoTeste destino(motor);
        empresa(destino.banco());
        OpcoesImportacao op;
        op.arquivo = arquivo;
        const ResultadoImportacao r = importa_produtos(destino.banco(), op, false);
        QVERIFY2(r.gravou, qPrintable(r.relatorio().join(u'\n')));
        // The 42 are the 40 demo products plus the two saved here.
        QCOMPARE(r.incluidos, 42);
        QVERIFY(!r.campos.contains(QString()));  // every title of the list found its field

        // Rows pair up by code. Prices, stock and minimum are compared in cents, and the rest as
        // text, so a lost leading zero or accent shows.
        const QString sql = QStringLiteral("select codigo, ref, descricao, un, qtde, venda, custo, marca, barra, "
                                           "prateleira, box, minimo from produtos order by codigo");
        const QList<QVariantMap> a = origem.banco().consulta(sql), b = destino.banco().consulta(sql);
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i)
            for (const QString& k : a[i].keys()) {
                const QVariant x = a[i].value(k), y = b[i].value(k);
                if (k == QLatin1String("venda") || k == QLatin1String("custo") || k == QLatin1String("qtde") ||
                    k == QLatin1String("minimo"))
                    QVERIFY2(qRound64(y.toDouble() * 100) == qRound64(x.toDouble() * 100),
                             qPrintable(QStringLiteral("%1 %2: %3 != %4").arg(i).arg(k).arg(y.toString(), x.toString())));
                else
                    QVERIFY2(y.toString() == x.toString(),
                             qPrintable(QStringLiteral("%1 %2: %3 != %4").arg(i).arg(k).arg(y.toString(), x.toString())));
            }
        // The bar code with leading zeros and the price typed with thousands both survive the
        // round trip.
        const QVariantMap acento = produto(destino.banco(), com_acento);
        QCOMPARE(acento.value(QStringLiteral("barra")).toString(), barra_zeros);
        QCOMPARE(acento.value(QStringLiteral("venda")).toDouble(), 1234.56);
        // In the source, the product without a bar code got the internal one; the destination
        // keeps that value rather than making its own.
        QCOMPARE(produto(destino.banco(), sem_barra).value(QStringLiteral("barra")).toString(),
                 barra_interna(7, sem_barra));
        // The stock came with a stock row, as the editor writes one.
        QCOMPARE(destino.banco()
                     .escalar(QStringLiteral("select entrada from estoque where codigo = ?"), {com_acento})
                     .toDouble(),
                 3.5);
        // The word search finds the imported product as one saved in the editor.
        Cursor busca(destino.banco(), QStringLiteral("produtos"));
        // Unaccented words, in a different order than in the description, must still find the
        // product.
        busca.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("acucar avila"));
        busca.abre();
        QCOMPARE(busca.valor(QStringLiteral("codigo")).toLongLong(), com_acento);
    }

    void recusas_data() { BancoTeste::motores(); }
    void recusas()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        b.banco().executa(QStringLiteral("insert into grupos (codigo, descricao) values (1, 'BEBIDAS')"));
        const QString registrada = gtin(QStringLiteral("789100000001"));
        const qint64 existente = salva(b.banco(), {{"edtdescricao", QStringLiteral("JA CADASTRADO")},
                                                   {"edtbarra", registrada}});
        const QString boa = gtin(QStringLiteral("789100000002"));
        QString errada = gtin(QStringLiteral("789100000003"));
        // Raising the check digit by one, with 9 wrapping to 0, leaves errada well formed but
        // failing its check digit.
        errada[12] = QChar(u'0' + (errada[12].digitValue() + 1) % 10);
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_recusas.csv"));
        grava(arquivo, QStringLiteral("Código;Descrição;Cód.Barras;Venda;Grupo;NCM;Marca;Outra\r\n"
                                      ";Boa;%1;10,50;1;22021000;;x\r\n"        // 2
                                      ";Barra Errada;%2;;;;;\r\n"              // 3
                                      ";%3;;;;;;\r\n"                          // 4
                                      ";Preço Ruim;;dez reais;;;;\r\n"         // 5
                                      ";Repete a Barra;%1;;;;;\r\n"            // 6
                                      ";Grupo Ruim;;;99;;;\r\n"                // 7
                                      ";;;5;;;;\r\n"                           // 8
                                      ";NCM Ruim;;;;123;;\r\n"                 // 9
                                      "abc;Código Ruim;;;;;;\r\n"              // 10
                                      ";Barra de Outro;%4;;;;;\r\n"            // 11
                                      "900;Nova A;;;;;;\r\n"                   // 12
                                      "900;Nova B;;;;;;\r\n"                   // 13
                                      ";Marca Longa;;;;;%5;\r\n"               // 14
                                      ";Milhar;;1.234,56;;;;\r\n"              // 15
                                      ";;;;;;;\r\n")
                              .arg(boa, errada, QString(61, QLatin1Char('D')), registrada, QString(31, QLatin1Char('M'))));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        const ResultadoImportacao simulada = importa_produtos(b.banco(), op, true);
        // There is one field per column, in order: "Grupo" maps to codigo_grupo and the unknown
        // "Outra" to an empty string.
        QCOMPARE(simulada.campos, (QStringList{QStringLiteral("codigo"), QStringLiteral("descricao"),
                                               QStringLiteral("barra"), QStringLiteral("venda"),
                                               QStringLiteral("codigo_grupo"), QStringLiteral("ncm"),
                                               QStringLiteral("marca"), QString()}));
        const QStringList rel = simulada.relatorio();
        const QStringList esperado = {
            QStringLiteral("Linha 2: incluída"),
            QStringLiteral("Linha 3: recusada: código de barras inválido (%1)").arg(errada),
            QStringLiteral("Linha 4: recusada: texto maior que o campo descricao (61 caracteres; máximo 60)"),
            QStringLiteral("Linha 5: recusada: número não reconhecido em venda (dez reais)"),
            QStringLiteral("Linha 6: recusada: código de barras %1 repetido no arquivo (linha 2)").arg(boa),
            QStringLiteral("Linha 7: recusada: grupo 99 não cadastrado"),
            QStringLiteral("Linha 8: recusada: descrição em branco"),
            QStringLiteral("Linha 9: recusada: NCM inválido (123)"),
            QStringLiteral("Linha 10: recusada: número não reconhecido em codigo (abc)"),
            QStringLiteral("Linha 11: recusada: código de barras %1 já é do produto %2").arg(registrada).arg(existente),
            QStringLiteral("Linha 12: incluída"),
            QStringLiteral("Linha 13: recusada: repetida no arquivo (linha 12)"),
            QStringLiteral("Linha 14: recusada: texto maior que o campo marca (31 caracteres; máximo 30)"),
            QStringLiteral("Linha 15: incluída"),
            QStringLiteral("3 incluído(s), 0 atualizado(s), 0 ignorado(s), 11 recusado(s)."),
        };
        QCOMPARE(rel, esperado);
        // Only the product saved before the import is present.
        QCOMPARE(conta(b.banco(), "produtos"), 1);

        // The real run writes nothing while refused lines are not to be
        // skipped: no product, no stock row, no record of changes.
        const int auditoria = conta(b.banco(), "auditoria"), estoque = conta(b.banco(), "estoque");
        // The code counter is read as well, because checking must not spend codes when nothing is
        // written.
        const int contador = b.banco().escalar(QStringLiteral("select prod_numero_sequencial from sistema")).toInt();
        const ResultadoImportacao real = importa_produtos(b.banco(), op, false);
        QVERIFY(!real.gravou);
        QCOMPARE(conta(b.banco(), "produtos"), 1);
        QCOMPARE(conta(b.banco(), "auditoria"), auditoria);
        QCOMPARE(conta(b.banco(), "estoque"), estoque);
        QCOMPARE(b.banco().escalar(QStringLiteral("select prod_numero_sequencial from sistema")).toInt(), contador);

        op.ignora_recusadas = true;
        QVERIFY(importa_produtos(b.banco(), op, false).gravou);
        // The three good lines join the one product saved before the import.
        QCOMPARE(conta(b.banco(), "produtos"), 4);
        const QVariantMap l = b.banco().consulta(QStringLiteral("select * from produtos where barra = ?"), {boa}).value(0);
        // The description is stored as the editor stores it, in upper case, and group code 1
        // brings its description into linha.
        QCOMPARE(l.value(QStringLiteral("descricao")).toString(), QStringLiteral("BOA"));
        QCOMPARE(l.value(QStringLiteral("venda")).toDouble(), 10.5);
        QCOMPARE(l.value(QStringLiteral("linha")).toString(), QStringLiteral("BEBIDAS"));
        QCOMPARE(l.value(QStringLiteral("ncm")).toString(), QStringLiteral("22021000"));
        // The code comes from the counter (existente + 1), not from the file's 900.
        QCOMPARE(l.value(QStringLiteral("codigo")).toLongLong(), existente + 1);  // from the counter
        // A code of the file that no product has is not taken: the counter's is.
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from produtos where codigo = 900")).toInt(), 0);
        QCOMPARE(b.banco().escalar(QStringLiteral("select venda from produtos where descricao = 'MILHAR'")).toDouble(),
                 1234.56);
    }

    // Other workstations keep working while a sheet is imported: a bar code
    // another computer saved after the line was checked fails the run
    // naming the line that holds it (rows go a hundred at a time, and the
    // refusal once named the hundred-and-first). Nothing is written.
    void escrita_depois_da_conferencia_data() { BancoTeste::motores(); }
    void escrita_depois_da_conferencia()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_concorrente.csv"));
        QString texto = QStringLiteral("Descrição;Cód.Barras\r\n");
        // There are 150 lines, each with a distinct bar code built from "7893" and the product's
        // number padded to eight digits; product i sits on line i + 1 of the file.
        for (int i = 1; i <= 150; ++i)
            texto += QStringLiteral("Produto %1;%2\r\n").arg(i).arg(gtin(QStringLiteral("7893%1").arg(i, 8, 10, QLatin1Char('0'))));
        grava(arquivo, texto);
        const QString da_linha_2 = gtin(QStringLiteral("789300000001"));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        // A second connection stands for another workstation, and its insert happens outside the
        // import's own work.
        std::unique_ptr<Banco> outra = b.outra_conexao();
        bool feito = false;
        // Wraps an action in a progress callback that runs it once, when checking reaches 1000 of
        // 1000 and before any row is written; acao is copied into the callback.
        const auto entre_conferencia_e_escrita = [&](const std::function<void()>& acao) {
            return [&, acao](int feitas, int total) {
                if (!feito && feitas == total && total == 1000) {  // the lines are checked, not yet written
                    feito = true;
                    acao();
                }
            };
        };
        try {
            importa_produtos(b.banco(), op, false, entre_conferencia_e_escrita([&] {
                                 outra->executa(QStringLiteral("insert into produtos (codigo, descricao, barra) "
                                                               "values (9000, 'DE OUTRO COMPUTADOR', ?)"),
                                                {da_linha_2});
                             }));
            QFAIL("gravou com o código de barras tomado");
        } catch (const ErroBanco& e) {
            // A database error must not pass for the expected refusal, so it is caught first and
            // fails the test.
            QFAIL(qPrintable(e.mensagem()));
        } catch (const ErroCadastros& e) {
            QVERIFY2(e.mensagem().startsWith(QStringLiteral("Linha 2: ")), qPrintable(e.mensagem()));
            QVERIFY2(e.mensagem().contains(da_linha_2) && e.mensagem().contains(QStringLiteral("nada foi gravado")),
                     qPrintable(e.mensagem()));
        }
        // Only the other connection's product remains, and no stock row was written.
        QCOMPARE(conta(b.banco(), "produtos"), 1);
        QCOMPARE(conta(b.banco(), "estoque"), 0);
    }

    // Texts that a spreadsheet program would take for formulas are stored
    // as the editor stores them; the apostrophe the program's own
    // CSV export puts before them is taken off, so an exported file comes
    // back unchanged.
    void textos_como_formulas_data() { BancoTeste::motores(); }
    void textos_como_formulas()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        const QString arquivo = dir_.filePath(motor + QStringLiteral("_formulas.csv"));
        // Each description starts with a sign a spreadsheet program reads as a formula; two carry
        // the apostrophe that such a program's CSV export puts in front.
        grava(arquivo, QStringLiteral("Descrição;Referência\r\n"
                                      "=1+1;R1\r\n"
                                      "+55 café;R2\r\n"
                                      "-desconto;R3\r\n"
                                      "@loja;R4\r\n"
                                      "'=a1*2;R5\r\n"
                                      "'sem fórmula;R6\r\n"));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        const ResultadoImportacao r = importa_produtos(b.banco(), op, false);
        QVERIFY2(r.gravou, qPrintable(r.relatorio().join(u'\n')));
        QStringList descricoes;
        // Rows are ordered by reference, R1 to R6, so the list follows the file.
        for (const QVariantMap& l : b.banco().consulta(QStringLiteral("select descricao from produtos order by ref")))
            descricoes << l.value(QStringLiteral("descricao")).toString();
        // As the editor stores them (upper case, its letters and signs).
        QStringList esperadas;
        // The expected texts drop the apostrophe before "=a1*2" but keep it before "sem fórmula",
        // whose text would not be a formula.
        for (const char* t : {"=1+1", "+55 café", "-desconto", "@loja", "=a1*2", "'sem fórmula"})
            esperadas << remove_acentos(QString::fromUtf8(t).toUpper());
        QCOMPARE(descricoes, esperadas);
        // The equals sign is stored as typed, and the apostrophe was removed from the fifth
        // description.
        QVERIFY(esperadas[0].startsWith(u'=') && esperadas[4] == QLatin1String("=A1*2"));
    }

    void nao_planilha()
    {
        // Two refusals on SQLite: CSV text under an .xlsx name, then a CSV with no column taken
        // for the description. Neither writes a product.
        BancoTeste b(QStringLiteral("sqlite"));
        empresa(b.banco());
        const QString arquivo = dir_.filePath(QStringLiteral("falsa_produtos.xlsx"));
        grava(arquivo, QStringLiteral("descricao;venda\r\nArroz;1\r\n"));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, importa_produtos(b.banco(), op, false));
        const QString sem_descricao = dir_.filePath(QStringLiteral("sem_descricao.csv"));
        grava(sem_descricao, QStringLiteral("a;b\r\n1;2\r\n"));
        op.arquivo = sem_descricao;
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, importa_produtos(b.banco(), op, false));
        QCOMPARE(conta(b.banco(), "produtos"), 0);
    }

    // A registered product found by code, bar code or reference: skipped,
    // or updated in the columns of the sheet only (the others kept), the
    // stock change recorded as the editor records it.
    void existentes_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("por");
        QTest::addColumn<QString>("titulo");
        // Two engines times three ways of finding the product make six rows. The enum goes through
        // the table as an int and is cast back in the test.
        for (const char* m : {"sqlite", "postgres"})
            for (const auto& [nome, por, titulo] :
                 {std::tuple{"codigo", IdentificaProduto::Codigo, "Código"},
                  std::tuple{"barra", IdentificaProduto::Barra, "Cód.Barras"},
                  std::tuple{"referencia", IdentificaProduto::Referencia, "Referência"}})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(m), QLatin1String(nome))))
                    << QString::fromLatin1(m) << int(por) << QString::fromUtf8(titulo);
    }
    void existentes()
    {
        QFETCH(QString, motor);
        QFETCH(int, por);
        QFETCH(QString, titulo);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        const QString barra = gtin(QStringLiteral("789200000001"));
        // The existing product has a brand, a price of 5 and stock of 10; the update must change
        // only the sheet's columns.
        const qint64 codigo = salva(b.banco(), {{"edtdescricao", QStringLiteral("ARROZ TIPO 1")},
                                               {"edtbarra", barra},
                                               {"edtmarca", QStringLiteral("TIO")},
                                               {"edtvenda", QStringLiteral("5,00")},
                                               {"edtqtde", QStringLiteral("10")}});
        const QVariantMap antes = produto(b.banco(), codigo);
        // The key written in the file is the code as a number, the bar code, or the reference in
        // lower case, so matching by reference must ignore case.
        const QString chave = IdentificaProduto(por) == IdentificaProduto::Codigo ? QString::number(codigo)
                              : IdentificaProduto(por) == IdentificaProduto::Barra
                                  ? barra
                                  : antes.value(QStringLiteral("ref")).toString().toLower();  // typed in lower case
        const QString arquivo = dir_.filePath(QStringLiteral("%1_existentes_%2.csv").arg(motor).arg(por));
        // The first column's title is the identifying one for the row's mode.
        grava(arquivo, QStringLiteral("%1;Venda;Estoque;Descrição\r\n%2;6,25;12;Arroz Tipo 1 Especial\r\n")
                           .arg(titulo, chave));
        OpcoesImportacao op;
        op.arquivo = arquivo;
        op.por_produto = IdentificaProduto(por);
        ResultadoImportacao r = importa_produtos(b.banco(), op, false);
        // By default the match is skipped, and the price stays 5.
        QCOMPARE(r.relatorio().first(), QStringLiteral("Linha 2: ignorada: já cadastrado (produto %1)").arg(codigo));
        QCOMPARE(produto(b.banco(), codigo).value(QStringLiteral("venda")).toDouble(), 5.0);

        const int estoque = conta(b.banco(), "estoque");
        const int auditoria = conta(b.banco(), "auditoria");
        op.atualiza_existentes = true;
        r = importa_produtos(b.banco(), op, false);
        QVERIFY2(r.gravou, qPrintable(r.relatorio().join(u'\n')));
        QCOMPARE(r.relatorio().first(), QStringLiteral("Linha 2: atualiza o produto %1").arg(codigo));
        const QVariantMap l = produto(b.banco(), codigo);
        QCOMPARE(l.value(QStringLiteral("venda")).toDouble(), 6.25);
        QCOMPARE(l.value(QStringLiteral("qtde")).toDouble(), 12.0);
        QCOMPARE(l.value(QStringLiteral("descricao")).toString(), QStringLiteral("ARROZ TIPO 1 ESPECIAL"));
        for (const char* kept : {"marca", "barra", "ref", "similar", "un"})
            QCOMPARE(l.value(QLatin1String(kept)).toString(), antes.value(QLatin1String(kept)).toString());
        QCOMPARE(conta(b.banco(), "produtos"), 1);
        // One new stock row holds an entry of 2.0, the change from 10 to 12, recorded as the
        // editor would record it.
        QCOMPARE(conta(b.banco(), "estoque"), estoque + 1);
        QCOMPARE(b.banco()
                     .escalar(QStringLiteral("select entrada from estoque where codigo = ? order by rowkey desc"),
                              {codigo})
                     .toDouble(),
                 2.0);
        // The change is in the record of changes, under the product's code.
        QCOMPARE(conta(b.banco(), "auditoria"), auditoria + 1);
        QCOMPARE(b.banco()
                     .escalar(QStringLiteral("select chave from auditoria where tabela = 'produtos' order by rowkey desc"))
                     .toString(),
                 QString::number(codigo));
    }

    // The import's run of saves writes what the same saves one by one write:
    // codes, bar codes, search text, stock rows and their numbers, the
    // counter. A bar code taken twice in the run is code 4 at once; one
    // taken meanwhile outside the run fails it when the rows go.
    void lote_como_um_a_um_data() { BancoTeste::motores(); }
    void lote_como_um_a_um()
    {
        QFETCH(QString, motor);
        // Two databases of the same engine: um receives the saves one by one, and lote the same
        // sheets in one batch.
        BancoTeste um(motor), lote(motor);
        PRONTO_OU_PULA(um);
        PRONTO_OU_PULA(lote);
        const QList<QHash<QString, QString>> fichas = {
            {{"edtdescricao", QStringLiteral("ARROZ")}, {"edtqtde", QStringLiteral("5")}},
            {{"edtdescricao", QStringLiteral("FEIJAO")}, {"edtbarra", gtin(QStringLiteral("789300000001"))}},
            {{"edtdescricao", QStringLiteral("SAL")}, {"edtqtde", QStringLiteral("-2")}, {"edtref", QStringLiteral("S1")}},
        };
        for (BancoTeste* b : {&um, &lote}) {
            empresa(b->banco());
            // Both get a stock row numbered 41 for a code no product has, so numbering of new rows
            // starts from the same existing data.
            b->banco().executa(QStringLiteral("insert into estoque (numero, codigo, entrada) values (41, 999, 1)"));
        }
        for (const auto& caixas : fichas)
            salva(um.banco(), caixas);
        {
            Transacao tr(lote.banco());
            LoteProdutos l(lote.banco());
            for (const auto& caixas : fichas) {
                FichaProduto f = ficha_em_branco();
                for (auto it = caixas.cbegin(); it != caixas.cend(); ++it)
                    f.poe(it.key().toLatin1().constData(), it.value());
                saida_comum(f);
                // Each sheet is accepted with validacao 0; termina then finishes the run before
                // the transaction is confirmed.
                QCOMPARE(l.grava(f, true).validacao, 0);
            }
            l.termina();
            tr.confirma();
        }
        // The same rows must appear in full on both databases; similar is quoted because SIMILAR
        // is an SQL keyword.
        for (const char* sql : {"select codigo, ref, barra, \"similar\", un, qtde, produto from produtos order by codigo",
                                "select numero, codigo, estoque, contagem, entrada, saida from estoque order by numero",
                                "select prod_numero_sequencial from sistema"})
            QCOMPARE(lote.banco().consulta(QLatin1String(sql)), um.banco().consulta(QLatin1String(sql)));
        // There are three stock rows: the one made above, plus ARROZ's 5 and SAL's -2. FEIJAO had
        // no stock typed and gets none.
        QCOMPARE(conta(lote.banco(), "estoque"), 3);

        // A bar code taken twice in one run (the run is then given up).
        const auto ficha = [](const char* descricao, const QString& barra) {
            FichaProduto f = ficha_em_branco();
            f.poe("edtdescricao", QLatin1String(descricao));
            f.poe("edtbarra", barra);
            saida_comum(f);
            return f;
        };
        {
            Transacao tr(lote.banco());
            LoteProdutos l(lote.banco());
            FichaProduto a = ficha("ACUCAR", gtin(QStringLiteral("789300000003")));
            FichaProduto b = ficha("OUTRO ACUCAR", gtin(QStringLiteral("789300000003")));
            QCOMPARE(l.grava(a, true).validacao, 0);
            // The second sheet with the same bar code in one run is refused at once with 4,
            // without waiting for termina.
            QCOMPARE(l.grava(b, true).validacao, 4);
        }
        // The transaction leaves its scope unconfirmed, and the unchanged count shows the accepted
        // ACUCAR was not kept.
        QCOMPARE(conta(lote.banco(), "produtos"), 3);

        // A bar code saved by another product while the new one waits.
        Transacao tr(lote.banco());
        // Another run, whose transaction is never confirmed before the function ends.
        LoteProdutos l(lote.banco());
        FichaProduto f = ficha_em_branco();
        f.poe("edtdescricao", QStringLiteral("ACUCAR"));
        f.poe("edtbarra", gtin(QStringLiteral("789300000002")));
        saida_comum(f);
        // The bar code is still free when the sheet is checked, so it is accepted.
        QCOMPARE(l.grava(f, true).validacao, 0);
        // Product 1 (ARROZ, the first of the three) takes the same bar code through the same
        // connection before the run finishes.
        lote.banco().executa(QStringLiteral("update produtos set barra = ? where codigo = 1"),
                             {gtin(QStringLiteral("789300000002"))});
        // termina meets the conflict when writing and throws ErroCadastros.
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, l.termina());
    }

    // The admin tool on the same import: the dry run's report and its exit
    // code, nothing written while a line is refused, then the others.
    void linha_de_comando()
    {
        BancoTeste b(QStringLiteral("sqlite"));
        empresa(b.banco());
        const QString arquivo = dir_.filePath(QStringLiteral("terminal.csv"));
        grava(arquivo, QStringLiteral("Descrição;Preço\r\nPão Francês;0,75\r\n;3\r\n"));
        const auto roda = [&](const QStringList& extras) {
            QProcess p;
            // The tool's path comes from CADASTROS_ADMIN. Each call names the cadastro, the SQLite
            // file and the CSV, followed by the extra options.
            p.start(QStringLiteral(CADASTROS_ADMIN),
                    QStringList{QStringLiteral("importa-planilha"), QStringLiteral("--cadastro"), QStringLiteral("produtos"),
                                QStringLiteral("--sqlite"), b.arquivo_sqlite(), QStringLiteral("--arquivo"), arquivo} +
                        extras);
            p.waitForFinished(60000);
            // Returns the exit code and standard output decoded as UTF-8, after waiting up to 60
            // s.
            return qMakePair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
        };
        auto [codigo, texto] = roda({QStringLiteral("--simula")});
        // A dry run with a refused line exits with 3, and its report shows which field the "Preço"
        // title was mapped to.
        QCOMPARE(codigo, 3);
        QVERIFY2(texto.contains(QStringLiteral("Coluna \"Preço\" -> venda")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Linha 3: recusada: descrição em branco")), qPrintable(texto));
        std::tie(codigo, texto) = roda({});
        // A real run with a refused line also exits with 3 and writes nothing.
        QCOMPARE(codigo, 3);
        QCOMPARE(conta(b.banco(), "produtos"), 0);
        std::tie(codigo, texto) = roda({QStringLiteral("--ignora-recusadas")});
        // When refused lines are skipped, the tool exits with 0 and the one good product is stored
        // in upper case without accents.
        QCOMPARE(codigo, 0);
        QCOMPARE(b.banco().escalar(QStringLiteral("select descricao from produtos")).toString(),
                 QStringLiteral("PAO FRANCES"));
        QCOMPARE(b.banco().escalar(QStringLiteral("select venda from produtos")).toDouble(), 0.75);
    }

    // A workbook saved by another spreadsheet program: numbers typed as
    // numbers (a bar code among them), accents in its shared strings.
    void outro_programa()
    {
        const QString fixtures = QStringLiteral(CADASTROS_FIXTURES);
        QString arquivo = fixtures + QStringLiteral("/produtos_outro_programa.xlsx");
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // When soffice is not found on the PATH, the fixture's own workbook is used.
        if (!soffice.isEmpty()) {
            // Made again from the CSV, so the test follows the program installed.
            QProcess p;
            // A profile inside the temporary directory keeps the conversion away from the user's
            // own settings.
            p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") +
                                                                 dir_.filePath(QStringLiteral("perfil")),
                              QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                              QStringLiteral("xlsx"), QStringLiteral("--outdir"), dir_.path(),
                              fixtures + QStringLiteral("/produtos_outro_programa.csv")});
            // The conversion gets up to two minutes; afterwards the converted workbook must exist,
            // or its error output is shown.
            QVERIFY(p.waitForFinished(120000));
            arquivo = dir_.filePath(QStringLiteral("produtos_outro_programa.xlsx"));
            QVERIFY2(QFile::exists(arquivo), p.readAllStandardError().constData());
        }
        BancoTeste b(QStringLiteral("sqlite"));
        empresa(b.banco());
        OpcoesImportacao op;
        op.arquivo = arquivo;
        const ResultadoImportacao r = importa_produtos(b.banco(), op, false);
        QVERIFY2(r.gravou, qPrintable(r.relatorio().join(u'\n')));
        // Three products are included; the bar code read from a numeric cell comes back as its 13
        // digits.
        QCOMPARE(r.incluidos, 3);
        const QList<QVariantMap> l =
            b.banco().consulta(QStringLiteral("select descricao, barra, venda, qtde, un from produtos order by codigo"));
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].value(QStringLiteral("descricao")).toString(), QStringLiteral("FEIJAO CARIOCA SAO JOAO"));
        QCOMPARE(l[0].value(QStringLiteral("barra")).toString(), QStringLiteral("7891234567895"));
        QCOMPARE(l[0].value(QStringLiteral("venda")).toDouble(), 8.99);
        QCOMPARE(l[0].value(QStringLiteral("qtde")).toDouble(), 24.0);
        QCOMPARE(l[1].value(QStringLiteral("descricao")).toString(), QStringLiteral("OLEO DE SOJA D ORO 900ML"));
        QCOMPARE(l[1].value(QStringLiteral("venda")).toDouble(), 7.5);
        QCOMPARE(l[2].value(QStringLiteral("un")).toString(), QStringLiteral("KG"));
        QCOMPARE(l[2].value(QStringLiteral("venda")).toDouble(), 39.9);
    }
};

QTEST_MAIN(TstImportaProdutos)
#include "tst_importa_produtos.moc"
