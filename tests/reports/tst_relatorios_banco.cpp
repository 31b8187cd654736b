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

QTEST_MAIN(TesteRelatoriosBanco)
#include "tst_relatorios_banco.moc"
