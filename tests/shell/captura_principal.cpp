// Saves a picture of the main window (docs/imagens/janela_principal.png), to
// compare its layout with the design by eye. Run under a real X server:
//   xvfb-run -s "-screen 0 1280x800x24" captura_principal docs/imagens/janela_principal.png
#include "shell/uprinc.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("uso: captura_principal ARQUIVO.png\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    Tfrmprinc janela;
    janela.setWindowTitle(QStringLiteral("Cadastros Básicos v. ") + QStringLiteral(CADASTROS_VERSAO));
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return 1;
    QTest::qWait(300);
    return janela.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
