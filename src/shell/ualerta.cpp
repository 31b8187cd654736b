#include "shell/ualerta.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
QFont fonte_alerta()
{
    QFont f;
    f.setPixelSize(20);
    f.setWeight(QFont::Black);
    return f;
}
}  // namespace

Tfrmalerta::Tfrmalerta(QWidget* pai, int largura_tela)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmalerta"));
    setWindowTitle(QStringLiteral("Atenção"));
    setFixedSize(1247, 203);

    painel_ = new QFrame(this);
    painel_->setFrameShape(QFrame::Box);
    painel_->setFrameShadow(QFrame::Raised);
    painel_->setGeometry(8, 8, 1231, 130);

    alerta1 = new QLabel(QStringLiteral("* * *"), painel_);
    alerta1->setObjectName(QStringLiteral("alerta1"));
    alerta2 = new QLabel(QStringLiteral("* * *"), painel_);
    alerta2->setObjectName(QStringLiteral("alerta2"));
    for (QLabel* l : {alerta1, alerta2}) {
        l->setFont(fonte_alerta());
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    alerta1->setGeometry(8, 10, 1215, 52);
    alerta2->setGeometry(8, 68, 1215, 52);

    btok = new QPushButton(QStringLiteral("ENTER - OK"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    btok->setGeometry(880, 150, 170, 40);
    btcancela->setGeometry(1060, 150, 170, 40);
    for (QPushButton* b : {btok, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);  // keys go to the dialog, as its table says
    }
    connect(btok, &QPushButton::clicked, this, [this] {
        escolha = 1;
        accept();
    });
    connect(btcancela, &QPushButton::clicked, this, [this] {
        escolha = 0;
        reject();
    });

    if (largura_tela < 0)
        if (QScreen* s = QGuiApplication::primaryScreen())
            largura_tela = s->geometry().width();
    adapta(largura_tela);
}

void Tfrmalerta::adapta(int largura_tela)
{
    if (largura_tela > 1365)
        return;
    const int menos = 263;
    for (QLabel* l : {alerta1, alerta2}) {
        QFont f = l->font();
        f.setPointSize(12);
        l->setFont(f);
        l->resize(l->width() - menos, l->height());
    }
    painel_->resize(painel_->width() - menos, painel_->height());
    for (QPushButton* b : {btok, btcancela})
        b->move(b->x() - menos, b->y());
    setFixedSize(990, height());
}

void Tfrmalerta::prepara()
{
    escolha = 0;
    btok->setVisible(tipo == 1);
}

void Tfrmalerta::showEvent(QShowEvent* e)
{
    prepara();
    QDialog::showEvent(e);
}

void Tfrmalerta::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k == Qt::Key_Escape) {
        escolha = 0;
        reject();
    } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (tipo == 1) {
            escolha = 1;
            accept();
        } else if (tipo == 0) {
            escolha = 0;
            reject();
        }
        // tipo 2 or more: Enter does nothing, only ESC closes.
    } else {
        QDialog::keyPressEvent(e);
    }
}
