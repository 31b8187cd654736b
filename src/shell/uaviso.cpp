#include "shell/uaviso.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

Tfrmaviso::Tfrmaviso(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmaviso"));
    setWindowTitle(QStringLiteral("A  T  E  N  Ç  Ã  O"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(640, 170);

    auto* titulo = new QLabel(QStringLiteral("Aviso"), this);
    QFont f = titulo->font();
    f.setPixelSize(22);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    avisar = new QLabel(this);
    avisar->setObjectName(QStringLiteral("avisar"));
    avisar1 = new QLabel(this);
    avisar1->setObjectName(QStringLiteral("avisar1"));
    QFont t = avisar->font();
    t.setPixelSize(16);
    t.setBold(true);
    auto* caixa = new QVBoxLayout(this);
    caixa->addWidget(titulo);
    for (QLabel* l : {avisar, avisar1}) {
        l->setFont(t);
        l->setAlignment(Qt::AlignCenter);
        caixa->addWidget(l);
    }
}

void Tfrmaviso::mostra(const QString& linha1, const QString& linha2)
{
    avisar->setText(linha1);
    avisar1->setText(linha2);
    if (!isVisible())
        show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
