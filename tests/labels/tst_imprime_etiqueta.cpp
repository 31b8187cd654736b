// The label print through the database on both engines: the element query,
// the settings file, "etq.txt" written whole, the quantity, and the raw job
// through a real CUPS queue.
#include "comum/erros.h"
#include "cups_teste.h"
#include "data/udm.h"
#include "fixture_banco_etiquetas.h"
#include "interacao_teste.h"
#include "labels/escritores_etiqueta.h"
#include "labels/etiquetas.h"
#include "labels/impressao_raw.h"
#include "labels/uetiquetadora.h"

#include <QPushButton>
#include <QThread>

#include <QDir>
#include <QFile>

class TstImprimeEtiqueta : public QObject {
    Q_OBJECT
    // One scheduler for the whole run: the client library keeps the server
    // it first talked to.
    std::unique_ptr<CupsTeste> cups_;
private slots:
    void initTestCase() { cups_ = std::make_unique<CupsTeste>(); }
    void cleanupTestCase() { cups_.reset(); }
    void elementos_e_valores_data() { BancoTeste::motores(); }
    void elementos_e_valores();
    void configuracao();
    void quantidade_data();
    void quantidade();
    void fluxo_gravado_inteiro();
    void trabalho_raw_cups_data() { BancoTeste::motores(); }
    void trabalho_raw_cups();
    void todo_cadastro_data() { BancoTeste::motores(); }
    void todo_cadastro();
};

// The elements come in the table's order with the catalogue's field and
// format; the own writer's stream carries the product's, the company's and
// the literal values.
void TstImprimeEtiqueta::elementos_e_valores()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    const QList<ElementoEtiqueta> e = elementos_layout(f.banco(), 1);
    QCOMPARE(e.size(), 5);
    QCOMPARE(e[0].texto("dado"), QStringLiteral("descricao"));
    QCOMPARE(e[1].numero("datatype", -1), 1);
    QCOMPARE(e[1].numero("dado_fonte", -1), 1); // the element's own source, not the catalogue's
    QCOMPARE(e[3].numero("dado_fonte", -1), 3);
    QVERIFY(elementos_layout(f.banco(), 99).isEmpty());

    const QList<LayoutEtiqueta> layouts = layouts_etiqueta(f.banco());
    QCOMPARE(layouts.size(), 2);
    QCOMPARE(texto_layout(layouts[1]), QStringLiteral("02 ZEBRA 40X25"));
    QCOMPARE(layout_na_posicao(f.banco(), 2).numero("codigo", 0), 2);
    QCOMPARE(layout_na_posicao(f.banco(), 0).numero("codigo", 0), 1);

    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    prod.primeiro();
    const FonteValores fonte = fonte_registros(&prod, nullptr, linha_sistema(f.banco()));
    const QByteArray proprio = fluxo_etiqueta(f.banco(), layouts[0], fonte, 2);
    QVERIFY(proprio.contains("00100020ARROZ TIPO 1 5KG\r\r\n"));
    QVERIFY(proprio.contains("0040002021,90\r\r\n"));
    QVERIFY(proprio.contains("1F55090007000207891234567895\r\r\n"));
    QVERIFY(proprio.contains(QByteArray("00050200MERCADO BOM PRE\xC7O\r\r\n")));
    QVERIFY(proprio.contains("00050005PROMO\r\r\n"));
    QVERIFY(proprio.contains("Q0002\r\r\n"));
    const QByteArray zpl = fluxo_etiqueta(f.banco(), layouts[1], fonte, 1);
    QVERIFY(zpl.contains("^FO20,10^A2N,"));
    QVERIFY(zpl.contains("^FD7891234567895^FS"));
}

void TstImprimeEtiqueta::configuracao()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("configetq.xml");
    ConfigEtiquetadora vazia = le_config_etiquetadora(arquivo);
    QVERIFY(vazia.impressora.isEmpty());
    QCOMPARE(vazia.modelo_etiqueta, 0);
    ConfigEtiquetadora c;
    c.impressora = QStringLiteral("Zebra do balcão");
    c.modelo_etiqueta = 3;
    grava_config_etiquetadora(c, arquivo);
    const ConfigEtiquetadora lida = le_config_etiquetadora(arquivo);
    QCOMPARE(lida.impressora, c.impressora);
    QCOMPARE(lida.modelo_etiqueta, 3);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains("attrname=\"etq_impressora_porta\""));
    QVERIFY(xml.contains("etq_etiqueta_modelo=\"3\""));
}

void TstImprimeEtiqueta::quantidade_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("esperado"); // -1: refused with a message
    QTest::newRow("um") << "1" << 1;
    QTest::newRow("com brancos") << " 12 " << 12;
    QTest::newRow("vazio") << "" << -1;
    QTest::newRow("letras") << "1a" << -1;
    QTest::newRow("decimal") << "1,5" << -1;
    QTest::newRow("negativo") << "-2" << -1;
}

void TstImprimeEtiqueta::quantidade()
{
    QFETCH(QString, texto);
    QFETCH(int, esperado);
    if (esperado >= 0) {
        QCOMPARE(quantidade_etiquetas(texto), esperado);
        return;
    }
    try {
        quantidade_etiquetas(texto);
        QFAIL("quantidade aceita");
    } catch (const ErroCadastros& e) {
        QVERIFY(e.mensagem().contains(QStringLiteral("quantidade")));
    }
}

// The stream replaces "etq.txt" only when written whole; a failed write
// leaves the old file and no temporary file behind.
void TstImprimeEtiqueta::fluxo_gravado_inteiro()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("etq.txt");
    grava_fluxo_etiqueta("velho", arquivo);
    grava_fluxo_etiqueta(QByteArray(100000, 'x'), arquivo);
    QCOMPARE(QFileInfo(arquivo).size(), 100000);
    QVERIFY(QDir(dir.path()).mkdir("etq_pasta.txt"));
    QVERIFY_THROWS_EXCEPTION(ErroArquivo, grava_fluxo_etiqueta("novo", dir.filePath("etq_pasta.txt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"etq.txt"});
}

// The whole print: "etq.txt" for the current product, the same bytes
// delivered by a raw job of the queue named in "configetq.xml"; a missing
// queue says "Impressora não encontrada" and keeps "etq.txt".
void TstImprimeEtiqueta::trabalho_raw_cups()
{
    QFETCH(QString, motor);
    CupsTeste& cups = *cups_;
    QFile::remove(cups.saida());
    if (!cups.pronto())
        QSKIP(qPrintable(cups.motivo()));
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    InteracaoTeste seam;
    QVERIFY(impressoras_disponiveis().contains(cups.fila()));

    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QVERIFY(prod.localiza(QStringLiteral("codigo"), 2));
    ConfigEtiquetadora c;
    c.impressora = cups.fila();
    c.modelo_etiqueta = 1;
    grava_config_etiquetadora(c);
    QVERIFY(imprime_etiqueta(3));
    QFile etq(arquivo_fluxo_etiqueta());
    QVERIFY(etq.open(QIODevice::ReadOnly));
    const QByteArray escrito = etq.readAll();
    etq.close();
    QVERIFY(escrito.contains("QUEIJO PRATO\r\r\n"));
    QVERIFY(escrito.contains("Q0003\r\r\n"));
    QCOMPARE(cups.entregue(), escrito);
    QVERIFY(seam.mensagens.isEmpty());

    c.impressora = QStringLiteral("nao_existe");
    grava_config_etiquetadora(c);
    QVERIFY(!imprime_etiqueta(1));
    QVERIFY(seam.mostrou(QStringLiteral("Impressora não encontrada")));
    QVERIFY(QFile::exists(arquivo_fluxo_etiqueta()));
}

// "Imprimir 1 etiqueta p/produto todo cadastro": asked first, then one raw
// job per product of the list as filtered, one copy each.
void TstImprimeEtiqueta::todo_cadastro()
{
    QFETCH(QString, motor);
    CupsTeste& cups = *cups_;
    if (!cups.pronto())
        QSKIP(qPrintable(cups.motivo()));
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    f.produto(3, QStringLiteral("FEIJAO PRETO"), QStringLiteral("7890000000017"), 8.5, QStringLiteral("UN"));
    InteracaoTeste seam;
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.setFiltros(Condicao::texto(QStringLiteral("codigo <> ?"), {2}), true);
    prod.abre();
    prod.ultimo();
    ConfigEtiquetadora c;
    c.impressora = cups.fila();
    grava_config_etiquetadora(c);
    const int antes = cups.todos().count("\x02L\r");

    Tfrmetiquetadora janela;
    janela.show();
    seam.responde(false);
    QTest::mouseClick(janela.bttodos, Qt::LeftButton);
    QVERIFY(seam.mostrou(QStringLiteral("Imprimir as etiquetas de todo o cadastro ?!")));
    QCOMPARE(cups.todos().count("\x02L\r"), antes);

    Tfrmetiquetadora outra;
    outra.show();
    seam.responde(true);
    QTest::mouseClick(outra.bttodos, Qt::LeftButton);
    QByteArray todos;
    for (int i = 0; i < 100 && (todos = cups.todos()).count("\x02L\r") < antes + 2; ++i)
        QThread::msleep(100);
    QCOMPARE(todos.count("\x02L\r"), antes + 2);
    QVERIFY(todos.contains("ARROZ TIPO 1 5KG\r\r\n"));
    QVERIFY(todos.contains("FEIJAO PRETO\r\r\n"));
    QVERIFY(todos.right(400).contains("Q0001\r\r\n"));
    QCOMPARE(prod.valor("codigo").toInt(), 3); // the list's row as before
}

QTEST_MAIN(TstImprimeEtiqueta)
#include "tst_imprime_etiqueta.moc"
