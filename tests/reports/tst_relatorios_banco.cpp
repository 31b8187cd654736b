// Reports fed by the databases, on both engines: the company heading from
// `sistema`, the preview setting of `path`, the cards as the company window
// prints them, and cadastros-pdf reading the working folder's database.
#include "reports/cabecalho.h"
#include "reports/cartoes_prevenda.h"
#include "reports/preview.h"
#include "reports/udmr.h"

#include "banco_teste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace
{
// The single `sistema` row with the given company fields.
void poe_empresa(const QList<QPair<const char*, QString>>& campos)
{
    QStringList nomes, marcas;
    QVariantList valores;
    for (const auto& c : campos) {
        nomes << QString::fromLatin1(c.first);
        marcas << QStringLiteral("?");
        valores << c.second;
    }
    dm().dbdados().executa(QStringLiteral("delete from sistema"));
    dm().dbdados().executa(
        QStringLiteral("insert into sistema (%1) values (%2)").arg(nomes.join(','), marcas.join(',')),
        valores);
}
} // namespace

class TesteRelatoriosBanco : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void empresa_e_cartoes_do_banco_data() { BancoTeste::motores(); }
    void empresa_e_cartoes_do_banco();
    void sem_linha_sistema_fica_em_branco();
    void preview_segue_path_data() { BancoTeste::motores(); }
    void preview_segue_path();
    void comando_le_a_empresa_do_banco();
    void relatorios_de_clientes_pelo_comando_data();
    void relatorios_de_clientes_pelo_comando();
};

void TesteRelatoriosBanco::empresa_e_cartoes_do_banco()
{
    QFETCH(QString, motor);
    PastaTeste pasta(motor);
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    poe_empresa({{"fantasia", QStringLiteral("PADARIA PÃO QUENTE")},
                 {"razao", QStringLiteral("MINHA EMPRESA LTDA")},
                 {"cidade", QStringLiteral("SÃO PAULO")},
                 {"uf", QStringLiteral("SP")},
                 {"telefone", QStringLiteral("(11) 5555-0101")}});
    const DadosEmpresa e = le_dados_empresa(dm().dbdados());
    QCOMPARE(e.fantasia, QStringLiteral("PADARIA PÃO QUENTE"));
    QCOMPARE(e.razao, QStringLiteral("MINHA EMPRESA LTDA"));
    QCOMPARE(e.cidade, QStringLiteral("SÃO PAULO"));
    QCOMPARE(e.telefone, QStringLiteral("(11) 5555-0101"));

    dmr().tblcartaoprevenda.adiciona({{QStringLiteral("numero"), 77}}); // left over from an earlier run
    const Documento d = cartoes_prevenda_da_empresa();
    QCOMPARE(dmr().tblcartaoprevenda.quantidade(), 300);
    QCOMPARE(d.paginas.size(), 50);
    QCOMPARE(d.textos().count(QStringLiteral("PADARIA PÃO QUENTE")), 300);
}

void TesteRelatoriosBanco::sem_linha_sistema_fica_em_branco()
{
    PastaTeste pasta;
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    dm().dbdados().executa(QStringLiteral("delete from sistema"));
    const DadosEmpresa e = le_dados_empresa(dm().dbdados());
    QVERIFY(e.fantasia.isEmpty() && e.razao.isEmpty());
    QCOMPARE(cartoes_prevenda_da_empresa().paginas.size(), 50);
}

void TesteRelatoriosBanco::preview_segue_path()
{
    QFETCH(QString, motor);
    PastaTeste pasta(motor);
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    QVERIFY(!preview_relatorios());
    // The row is read again at every call: a change made meanwhile counts.
    dm().dblocal().executa(QStringLiteral("update path set preview=?"), {true});
    QVERIFY(preview_relatorios());
    dm().dblocal().executa(QStringLiteral("update path set preview=?"), {QVariant()});
    QVERIFY(!preview_relatorios());

    QVERIFY(vai_para_preview(ModoRelatorio::SemprePreview, false));
    QVERIFY(!vai_para_preview(ModoRelatorio::PelaConfiguracao, false));
    QVERIFY(vai_para_preview(ModoRelatorio::PelaConfiguracao, true));
}

void TesteRelatoriosBanco::comando_le_a_empresa_do_banco()
{
    PastaTeste pasta;
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    poe_empresa({{"fantasia", QStringLiteral("AÇOUGUE DO BAIRRO")}});

    QProcess p;
    p.start(QStringLiteral(CADASTROS_PDF),
            {QStringLiteral("cartoes-prevenda"), QStringLiteral("--pasta"), pasta.pasta(),
             QStringLiteral("--saida"), pasta.pasta() + QStringLiteral("/c.pdf")});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {pasta.pasta() + QStringLiteral("/c.pdf"), QStringLiteral("-")});
    QVERIFY(t.waitForFinished(120000));
    QVERIFY(QString::fromUtf8(t.readAllStandardOutput()).contains(QStringLiteral("AÇOUGUE DO BAIRRO")));

    // A folder without a database: a clear message, no file.
    QTemporaryDir vazia;
    QProcess v;
    v.start(QStringLiteral(CADASTROS_PDF),
            {QStringLiteral("cartoes-prevenda"), QStringLiteral("--pasta"), vazia.path(),
             QStringLiteral("--saida"), vazia.filePath("c.pdf")});
    QVERIFY(v.waitForFinished(120000));
    QCOMPARE(v.exitCode(), 2);
    const QString erro = QString::fromUtf8(v.readAllStandardError());
    QVERIFY2(erro.contains(QStringLiteral("cadastros-pdf: ")), qPrintable(erro));
    QVERIFY(!QFile::exists(vazia.filePath("c.pdf")));
}

// Every client report the windows print is reachable from the command, with
// the options its window would pass; --help and --lista name them and their
// options.
void TesteRelatoriosBanco::relatorios_de_clientes_pelo_comando_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QStringList>("presentes"); // in the PDF's text, or in stderr when it fails
    QTest::addColumn<QStringList>("ausentes");
    QTest::addColumn<int>("saida");
    const auto opc = [](std::initializer_list<const char*> l) {
        QStringList r;
        for (const char* o : l)
            r << QStringLiteral("--opcao") << QString::fromUtf8(o);
        return r;
    };
    for (const char* m : {"sqlite", "postgres"}) {
        const QString motor = QString::fromLatin1(m);
        auto linha = [&](const char* nome, const QStringList& args, const QStringList& presentes,
                         const QStringList& ausentes = {}, int saida = 0) {
            QTest::newRow(qPrintable(motor + QLatin1Char(' ') + QString::fromUtf8(nome)))
                << motor << args << presentes << ausentes << saida;
        };
        linha("histórico", QStringList{"historico-cliente"} + opc({"cliente=2", "data=01/02/2026"}),
              {"HISTÓRICO DE CLIENTE - 2 BETO DAS NEVES"});
        linha("histórico sem cliente", {"historico-cliente"}, {"cliente=N"}, {}, 2);
        linha("histórico de cliente que não há", QStringList{"historico-cliente"} + opc({"cliente=99"}),
              {"Cliente 99 não encontrado"}, {}, 2);
        linha("relação por vendedor", QStringList{"relacao-vendedor"} + opc({"ordem=nome"}),
              {"Relação de clientes por vendedor", "CARLOS VENDEDOR", "ANA DE SOUZA"});
        linha("lista com busca", QStringList{"lista-clientes"} + opc({"tipo=tudo", "ordem=nome", "busca=neves"}),
              {"Lista de clientes cadastrados", "BETO DAS NEVES"}, {"ANA DE SOUZA"});
        linha("lista de fornecedores", QStringList{"lista-clientes"} + opc({"tipo=fornecedores"}),
              {"FORNECEDORA LTDA"}, {"ANA DE SOUZA"});
        linha("lista com ordem errada", QStringList{"lista-clientes"} + opc({"ordem=idade"}), {"ordem deve ser"}, {},
              2);
        linha("etiqueta de endereço", QStringList{"endereco-cliente"} + opc({"cliente=1"}),
              {"ANA DE SOUZA", "RUA DAS FLORES"});
        linha("cartões fidelidade", QStringList{"cartoes-fidelidade"} + opc({"tipo=clientes"}),
              {"ANA DE SOUZA", "BETO DAS NEVES"}, {"FORNECEDORA LTDA"});
        // The product lists are written page by page as they are laid out.
        linha("lista de preço dos produtos", {"lista-precos-produtos"},
              {"Lista de preço", "ARRUELA LISA", "PARAFUSO SEXTAVADO", "12,50"});
        linha("lista de estoque dos produtos", {"lista-estoque-produtos"},
              {"Lista de Estoque", "ARRUELA LISA", "Total da venda R$", "37,50"});
    }
}

void TesteRelatoriosBanco::relatorios_de_clientes_pelo_comando()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, argumentos);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, ausentes);
    QFETCH(int, saida);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    PastaTeste pasta(motor);
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    Banco& b = dm().dbdados();
    b.executa(QStringLiteral("insert into funcion (codigo, nome) values (5, 'CARLOS VENDEDOR')"));
    const QString ins = QStringLiteral("insert into cliente (codigo, nome, endereco, cliente, fornecedor, "
                                       "codigo_representante, id) values (?, ?, ?, ?, ?, ?, ?)");
    b.executa(ins, {1, QStringLiteral("ANA DE SOUZA"), QStringLiteral("RUA DAS FLORES"), true, false, 5,
                    QStringLiteral("2000000000015")});
    b.executa(ins, {2, QStringLiteral("BETO DAS NEVES"), QStringLiteral("AV. BRASIL"), true, false, 5,
                    QStringLiteral("2000000000022")});
    b.executa(ins, {3, QStringLiteral("FORNECEDORA LTDA"), QStringLiteral("RUA B"), false, true, QVariant(),
                    QStringLiteral("2000000000039")});
    b.executa(QStringLiteral("insert into produtos (codigo, descricao, qtde, custo, venda) values "
                             "(1, 'PARAFUSO SEXTAVADO', 3, 1, 12.5), (2, 'ARRUELA LISA', -1, 1, 4)"));

    QProcess p;
    const QString pdf = pasta.pasta() + QStringLiteral("/r.pdf");
    p.start(QStringLiteral(CADASTROS_PDF),
            argumentos + QStringList{QStringLiteral("--pasta"), pasta.pasta(), QStringLiteral("--saida"), pdf});
    QVERIFY(p.waitForFinished(120000));
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == saida, qPrintable(erro));
    QString texto = erro;
    if (saida == 0) {
        QProcess t;
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(t.waitForFinished(120000));
        texto = QString::fromUtf8(t.readAllStandardOutput());
    } else {
        QVERIFY(!QFile::exists(pdf));
    }
    for (const QString& t : presentes)
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" não está em:\n") + texto.left(2000)));
    for (const QString& t : ausentes)
        QVERIFY2(!texto.contains(t), qPrintable(t));

    // The help and the list name every client report and its options.
    QProcess ajuda;
    ajuda.start(QStringLiteral(CADASTROS_PDF), {QStringLiteral("--help")});
    QVERIFY(ajuda.waitForFinished(60000));
    QCOMPARE(ajuda.exitCode(), 0);
    const QString a = QString::fromUtf8(ajuda.readAllStandardOutput());
    for (const char* nome : {"historico-cliente", "relacao-vendedor", "lista-clientes", "endereco-cliente",
                             "cartoes-fidelidade", "cartoes-prevenda", "--opcao cliente=N"})
        QVERIFY2(a.contains(QLatin1String(nome)), nome);
}

QTEST_MAIN(TesteRelatoriosBanco)
#include "tst_relatorios_banco.moc"
