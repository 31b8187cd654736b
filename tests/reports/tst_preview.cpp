// The preview window offscreen: paging, zoom, printing through the printer
// picker, and the choice between preview and printing.
#include "reports/cartoes_prevenda.h"
#include "reports/preview.h"
#include "reports/upreview.h"

#include "banco_teste.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QtTest>

namespace
{
// Three pages, each with a black square in a different place: 20 mm from the
// left on the first, 80 on the second, 140 on the third.
Documento tres_paginas()
{
    Documento d;
    d.titulo = QStringLiteral("Teste");
    for (int i = 0; i < 3; ++i) {
        Pagina p;
        p.itens << ItemCaixa{{20.0 + 60 * i, 20, 40, 40}, 0.2, true};
        p.itens << ItemTexto{
            {20, 100, 100, 10}, QStringLiteral("Página %1").arg(i + 1), {}, Alinhamento::Esquerda};
        d.paginas << p;
    }
    return d;
}

QString rotulo(QDialog* j, const char* nome)
{
    return j->findChild<QLabel*>(QString::fromLatin1(nome))->text();
}

// Which of the three squares the page on screen shows (0, 1, 2), or -1.
int quadrado_visivel(QDialog* j)
{
    const QImage img = j->findChild<QLabel*>(QStringLiteral("folha"))->pixmap().toImage();
    const double f = img.width() / 210.0; // dots per mm on screen
    for (int i = 0; i < 3; ++i)
        if (qGray(img.pixel(int((40 + 60 * i) * f), int(40 * f))) < 250)
            return i;
    return -1;
}
} // namespace

class TestePreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagina_e_zoom_pelas_teclas();
    void imprimir_pede_impressora_e_esc_cancela();
    void configuracao_decide_preview();
    void cartoes_sempre_em_preview();
    void sem_impressora_avisa();
    void relatorio_longo_conta_as_paginas_sem_travar();
};

void TestePreview::pagina_e_zoom_pelas_teclas()
{
    InteracaoTeste seam;
    bool rodou = false;
    seam.ao_abrir([&](QDialog* j) {
        rodou = true;
        QCOMPARE(rotulo(j, "lblpagina"), QStringLiteral("Página 1 de 3"));
        QCOMPARE(quadrado_visivel(j), 0);
        const struct {
            Qt::Key tecla;
            const char* pagina;
            int quadrado;
        } passos[] = {{Qt::Key_PageDown, "Página 2 de 3", 1},
                      {Qt::Key_End, "Página 3 de 3", 2},
                      {Qt::Key_PageDown, "Página 3 de 3", 2},
                      {Qt::Key_Home, "Página 1 de 3", 0},
                      {Qt::Key_PageUp, "Página 1 de 3", 0}};
        for (const auto& p : passos) {
            QTest::keyClick(j, p.tecla);
            QCOMPARE(rotulo(j, "lblpagina"), QString::fromUtf8(p.pagina));
            QCOMPARE(quadrado_visivel(j), p.quadrado);
        }
        j->findChild<QPushButton*>(QStringLiteral("btproxima"))->click();
        QCOMPARE(quadrado_visivel(j), 1);

        auto* folha = j->findChild<QLabel*>(QStringLiteral("folha"));
        const int largura = folha->pixmap().width();
        QTest::keyClick(j, Qt::Key_Plus);
        QCOMPARE(rotulo(j, "lblzoom"), QStringLiteral("125%"));
        QVERIFY(folha->pixmap().width() > largura);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(j, Qt::Key_Minus);
        QCOMPARE(rotulo(j, "lblzoom"), QStringLiteral("25%")); // never smaller than a quarter
        QCOMPARE(quadrado_visivel(j), 1);
        // Alt+I: the whole sheet; Alt+L: the sheet's width (wider still).
        QApplication::setActiveWindow(j);
        QTest::keyClick(j, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(rotulo(j, "lblzoom").chopped(1).toInt() > 25); // the button clicks a moment later
        const int inteira = rotulo(j, "lblzoom").chopped(1).toInt();
        QTest::keyClick(j, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(rotulo(j, "lblzoom").chopped(1).toInt() > inteira);

        QTest::keyClick(j, Qt::Key_Escape);
        QVERIFY(!j->isVisible());
    });
    mostra_relatorio(tres_paginas(), ModoRelatorio::SemprePreview);
    QVERIFY(rodou);
    QCOMPARE(seam.modais, QStringList{QStringLiteral("frmpreview")});
}

void TestePreview::imprimir_pede_impressora_e_esc_cancela()
{
    InteracaoTeste seam;
    seam.impressora(QString()); // ESC in the printer picker
    seam.ao_abrir([&](QDialog* j) {
        QTest::keyClick(j, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(j->isVisible());
    });
    mostra_relatorio(tres_paginas(), ModoRelatorio::SemprePreview);
    QCOMPARE(seam.impressoras_pedidas.size(), 1);
    QVERIFY(seam.mensagens.isEmpty());
    QCOMPARE(seam.beeps, 0);
}

void TestePreview::configuracao_decide_preview()
{
    PastaTeste pasta;
    PRONTO_OU_PULA(pasta);
    pasta.local().executa(QStringLiteral("update path set preview=?"), {true});
    pasta.cria_dm();
    InteracaoTeste seam;
    mostra_relatorio(tres_paginas(), ModoRelatorio::PelaConfiguracao);
    QCOMPARE(seam.modais, QStringList{QStringLiteral("frmpreview")});
}

void TestePreview::cartoes_sempre_em_preview()
{
    // The setting says "print", but the cards always open in the preview.
    PastaTeste pasta;
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm();
    InteracaoTeste seam;
    QString paginas;
    seam.ao_abrir([&](QDialog* j) {
        QTest::keyClick(j, Qt::Key_End);
        paginas = rotulo(j, "lblpagina");
    });
    imprime_cartoes_prevenda();
    QCOMPARE(seam.modais, QStringList{QStringLiteral("frmpreview")});
    QCOMPARE(paginas, QStringLiteral("Página 50 de 50"));
    QVERIFY(seam.mensagens.isEmpty());
}

void TestePreview::sem_impressora_avisa()
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("há uma impressora instalada: os testes não imprimem");
    PastaTeste pasta;
    PRONTO_OU_PULA(pasta);
    pasta.cria_dm(); // `path` says: print directly
    InteracaoTeste seam;
    mostra_relatorio(tres_paginas(), ModoRelatorio::PelaConfiguracao);
    QVERIFY(seam.modais.isEmpty());
    QVERIFY(seam.recusou(QStringLiteral("Nenhuma impressora instalada neste computador !")));
}

QTEST_MAIN(TestePreview)
#include "tst_preview.moc"

// A report laid out on demand: the first page shows before the rest is laid
// out; the window counts the pages in turns while it answers keys; End
// before the count waits for it; a page let go is laid out again the same.
void TestePreview::relatorio_longo_conta_as_paginas_sem_travar()
{
    constexpr int paginas = 60;
    int maior_pedida = -1;
    // One row per page; row i draws its square in place i % 3.
    const RelatorioSobDemanda longo =
        sob_demanda(QStringLiteral("Longo"), Documento::a4(), [&maior_pedida](int) {
            FonteRelatorio f;
            f.relatorio.margens = {10, 10, 10, 10};
            f.relatorio.detalhe.altura = 250;
            f.relatorio.detalhe.desenha = [](Quadro& q, int i, const ContextoPagina&) {
                q.caixa({10.0 + 60 * (i % 3), 20, 40, 40}, 0.2, true);
            };
            f.ha_linha = [&maior_pedida](int i) {
                maior_pedida = qMax(maior_pedida, i);
                return i < paginas;
            };
            return f;
        });
    Tfrmpreview j(longo);
    // Page 1 is on screen and only its row (and the one that did not fit) was read.
    QCOMPARE(rotulo(&j, "lblpagina"), QStringLiteral("Página 1 (contando as páginas: 1)"));
    QCOMPARE(quadrado_visivel(&j), 0);
    QVERIFY(maior_pedida <= 1);
    QCOMPARE(j.total_paginas(), -1);

    QTest::keyClick(&j, Qt::Key_End);
    QVERIFY(rotulo(&j, "lblpagina").contains(QStringLiteral("indo para a última")));
    QTRY_COMPARE(rotulo(&j, "lblpagina"), QStringLiteral("Página %1 de %1").arg(paginas));
    QCOMPARE(j.total_paginas(), paginas);
    QCOMPARE(quadrado_visivel(&j), (paginas - 1) % 3);

    // Back to the start and on: pages let go come back the same.
    const struct {
        Qt::Key tecla;
        int pagina;
    } passos[] = {{Qt::Key_Home, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 4},
                  {Qt::Key_PageUp, 3}, {Qt::Key_End, paginas}, {Qt::Key_PageUp, paginas - 1}};
    for (const auto& p : passos) {
        QTest::keyClick(&j, p.tecla);
        QCOMPARE(rotulo(&j, "lblpagina"), QStringLiteral("Página %1 de %2").arg(p.pagina).arg(paginas));
        QCOMPARE(quadrado_visivel(&j), (p.pagina - 1) % 3);
    }
}
