// The client windows fit a 1366×768 screen with a taskbar: the window with
// its title bar fits, it can be made that small, and every control the
// keyboard reaches is inside the window (or scrolled into view when the
// keyboard reaches it) once shown at that size.
#include "fixture_clientes.h"

#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "clients/ufiltrocli.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The screen, less a 40-pixel taskbar and a 30-pixel title bar.
const QSize cabe(1366, 768 - 40 - 30);


// Every control reached by Tab from the first, once each.
QList<QWidget*> cadeia_de_foco(QWidget* janela)
{
    QList<QWidget*> r;
    QWidget* w = janela->nextInFocusChain();
    while (w && w != janela && r.size() < 500) {
        if (w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !r.contains(w))
            r << w;
        w = w->nextInFocusChain();
    }
    return r;
}

// Where a control shows inside the window once it has the focus (a scroll
// area of the window must bring it into view by itself).
QRect visivel(QWidget* w, QWidget* janela)
{
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    // Clipped by every ancestor (a scroll area's viewport hides the rest).
    for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        r &= QRect(p->mapTo(janela, QPoint(0, 0)), p->size());
    return r;
}

void confere(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    qInfo("%s: tamanho %dx%d, mínimo %dx%d, sugerido %dx%d", qPrintable(janela.objectName()), janela.width(),
          janela.height(), janela.minimumSizeHint().width(), janela.minimumSizeHint().height(),
          janela.sizeHint().width(), janela.sizeHint().height());
    QVERIFY2(janela.minimumSizeHint().width() <= cabe.width() && janela.minimumSizeHint().height() <= cabe.height(),
             qPrintable(QStringLiteral("%1 precisa de %2×%3")
                            .arg(janela.objectName())
                            .arg(janela.minimumSizeHint().width())
                            .arg(janela.minimumSizeHint().height())));
    QVERIFY2(janela.width() <= cabe.width() && janela.height() <= cabe.height(),
             qPrintable(QStringLiteral("%1 abre com %2×%3").arg(janela.objectName()).arg(janela.width()).arg(janela.height())));
    // At the smallest size a person's screen gives it, nothing the keyboard
    // reaches is cut off.
    janela.resize(janela.size().boundedTo(cabe));
    QCoreApplication::processEvents();
    const QRect dentro(QPoint(0, 0), janela.size());
    const QList<QWidget*> controles = cadeia_de_foco(&janela);
    QVERIFY(controles.size() > 3);
    for (QWidget* w : controles) {
        const QRect r = visivel(w, &janela);
        QVERIFY2(!r.isEmpty() && dentro.contains(r.center()),
                 qPrintable(QStringLiteral("%1: %2 fora da janela (%3,%4 %5×%6)")
                                .arg(janela.objectName(), w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }
}
} // namespace

class TstTamanhoJanelas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    void lista_de_clientes()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcli janela;
        confere(janela);
    }

    void editor_de_cliente()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        confere(janela);
    }

    // Editing a client shows the contacts too.
    void editor_alterando()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = false;
        confere(janela);
    }

    void filtro_de_clientes()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmfiltro janela;
        confere(janela);
    }
};

// The windows are shown on an offscreen screen of 1366×728: a 1366×768
// screen less a 40-pixel taskbar, as the shop computers have.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    QFile tela(dir.filePath(QStringLiteral("tela.json")));
    if (!tela.open(QIODevice::WriteOnly))
        return 1;
    tela.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                   "screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 728,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    tela.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + tela.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TstTamanhoJanelas t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tamanho_janelas.moc"
