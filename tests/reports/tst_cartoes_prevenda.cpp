// The pre-sale cards: numbering and codes, the page description against a
// committed reference, the picture "pre.bmp", and the PDF's text.
#include "leitor_ean.h"
#include "reports/cartoes_prevenda.h"
#include "reports/codigo_barras.h"
#include "reports/renderizador.h"
#include "reports/udmr.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
DadosEmpresa empresa()
{
    DadosEmpresa e;
    e.fantasia = QStringLiteral("MERCADINHO SÃO JOSÉ");
    return e;
}

// The 300 cards as the company window builds them, in a folder without "pre.bmp".
Documento cartoes(const QString& pasta)
{
    TabelaMemoria tabela = Tdmr().tblcartaoprevenda;
    preenche_cartoes_prevenda(tabela, 300);
    return relatorio_cartoes_prevenda(empresa(), tabela, pasta);
}
} // namespace

class TesteCartoesPrevenda : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codigo_e_numero_data();
    void codigo_e_numero();
    void preenche_esvazia_antes();
    void descricao_confere_com_referencia();
    void figura_pre_bmp_quando_existe();
    void pdf_traz_numeros_e_codigos();
};

void TesteCartoesPrevenda::codigo_e_numero_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("impresso");
    QTest::newRow("primeiro") << 1 << "5200000000016"
                              << "0001";
    QTest::newRow("dígito zero") << 10 << "5200000000108"
                                 << "0010";
    QTest::newRow("último") << 300 << "5200000003000"
                            << "0300";
    QTest::newRow("quatro dígitos") << 1234 << "5200000012347"
                                    << "1234";
}

void TesteCartoesPrevenda::codigo_e_numero()
{
    QFETCH(int, numero);
    QFETCH(QString, codigo);
    QFETCH(QString, impresso);
    QCOMPARE(codigo_cartao_prevenda(numero), codigo);
    QCOMPARE(numero_cartao_prevenda(codigo), impresso);
    QVERIFY(erro_codigo_barras(Simbologia::Ean13, codigo).isEmpty());
}

void TesteCartoesPrevenda::preenche_esvazia_antes()
{
    Tdmr m;
    m.tblcartaoprevenda.adiciona({{QStringLiteral("numero"), 999}});
    preenche_cartoes_prevenda(m.tblcartaoprevenda, 300);
    QCOMPARE(m.tblcartaoprevenda.quantidade(), 300);
    QCOMPARE(m.tblcartaoprevenda.valor(0, QStringLiteral("numero")).toInt(), 1);
    QCOMPARE(m.tblcartaoprevenda.valor(299, QStringLiteral("numero")).toInt(), 300);
    QCOMPARE(m.tblcartaoprevenda.valor(299, QStringLiteral("codigo_barras")).toString(),
             QStringLiteral("5200000003000"));
}

void TesteCartoesPrevenda::descricao_confere_com_referencia()
{
    QTemporaryDir pasta;
    const Documento d = cartoes(pasta.path());
    QCOMPARE(d.paginas.size(), 50); // six cards to an A4 sheet
    // The first page (cards 1 to 6) and the last one (295 to 300).
    const QString atual = d.despejo({0, int(d.paginas.size()) - 1});
    const QString arquivo =
        QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/referencias/cartoes_prevenda.txt");
    if (qEnvironmentVariableIsSet("CADASTROS_GRAVA_REFERENCIAS")) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(atual.toUtf8());
    }
    QFile f(arquivo);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
    const QString referencia = QString::fromUtf8(f.readAll());
    if (atual != referencia) {
        const QStringList a = atual.split(QLatin1Char('\n')), r = referencia.split(QLatin1Char('\n'));
        for (int i = 0; i < qMax(a.size(), r.size()); ++i)
            if (a.value(i) != r.value(i))
                QFAIL(qPrintable(QStringLiteral("linha %1\n  gerada:     %2\n  referência: %3")
                                     .arg(i + 1)
                                     .arg(a.value(i), r.value(i))));
    }
}

void TesteCartoesPrevenda::figura_pre_bmp_quando_existe()
{
    QTemporaryDir pasta;
    QImage pre(120, 40, QImage::Format_RGB32);
    pre.fill(Qt::darkBlue);
    QVERIFY(pre.save(pasta.filePath(QStringLiteral("pre.bmp")), "BMP"));
    Tdmr m;
    preenche_cartoes_prevenda(m.tblcartaoprevenda, 7);
    const Documento d = relatorio_cartoes_prevenda(empresa(), m.tblcartaoprevenda, pasta.path());
    QCOMPARE(d.paginas.size(), 2);
    QCOMPARE(d.despejo().count(QStringLiteral("\"pre.bmp\" 120x40")), 7);

    // The first card, painted at 300 dpi: the picture is there and its bar
    // code holds the card's code (bars scanned at a third of their height).
    const QImage img = imagem_pagina(d, 0, 300);
    const double f = 300 / 25.4;
    // The picture: stretched into the middle of the left half.
    QCOMPARE(img.pixel(int((10 + 47.5) * f), int((10 + 20) * f)), QColor(Qt::darkBlue).rgb());
    // The bar code, scanned across the right half; bars are at least 2 dots wide here.
    const int y = int((10 + 2 + pixels_mm(70) / 3) * f);
    int primeiro = -1, ultimo = -1;
    for (int x = int(105 * f); x < int(195 * f); ++x) // inside the cutting outline
        if (qGray(img.pixel(x, y)) < 128) {
            if (primeiro < 0)
                primeiro = x;
            ultimo = x;
        }
    // 95 modules stretched to 203 pixels of the design.
    QVERIFY(primeiro > 0);
    QCOMPARE(qRound((ultimo - primeiro + 1) / f * 10), qRound(pixels_mm(203) * 10));
    QCOMPARE(le_ean13(img, y, int(105 * f), int(195 * f)), QStringLiteral("5200000000016"));
}

void TesteCartoesPrevenda::pdf_traz_numeros_e_codigos()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("cartoes.pdf"));
    grava_pdf(cartoes(pasta.path()), arquivo);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(120000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& t : {QStringLiteral("0001"), QStringLiteral("5200000000016"), QStringLiteral("0300"),
                             QStringLiteral("5200000003000"), QStringLiteral("MERCADINHO SÃO JOSÉ"),
                             QStringLiteral("Apresente no caixa para a liberação.")})
        QVERIFY2(texto.contains(t), qPrintable(t));
    QCOMPARE(texto.count(QStringLiteral("52000000")), 300);
    QCOMPARE(texto.count(QLatin1Char('\f')), 50); // one form feed per page
}

QTEST_MAIN(TesteCartoesPrevenda)
#include "tst_cartoes_prevenda.moc"
