#include "shell/ualerta2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

Tfrmalerta2::Tfrmalerta2(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmalerta2"));
    setWindowTitle(QStringLiteral("Atenção"));
    setFixedSize(989, 655);

    QFont grande;
    grande.setPixelSize(20);
    grande.setWeight(QFont::Black);
    alerta1 = new QLabel(QStringLiteral("* * *"), this);
    alerta1->setObjectName(QStringLiteral("alerta1"));
    alerta2 = new QLabel(QStringLiteral("* * *"), this);
    alerta2->setObjectName(QStringLiteral("alerta2"));
    for (QLabel* l : {alerta1, alerta2}) {
        l->setFont(grande);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    alerta1->setGeometry(8, 8, 973, 48);
    alerta2->setGeometry(8, 60, 973, 48);

    obs = new QPlainTextEdit(this);
    obs->setObjectName(QStringLiteral("obs"));
    obs->setReadOnly(true);
    QFont negrito = obs->font();
    negrito.setBold(true);
    obs->setFont(negrito);
    obs->setGeometry(8, 116, 973, 474);
    obs->setFocusPolicy(Qt::NoFocus);

    btok = new QPushButton(QStringLiteral("Enter - Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    btok->setGeometry(620, 602, 170, 40);
    btcancela->setGeometry(800, 602, 170, 40);
    for (QPushButton* b : {btok, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(btok, &QPushButton::clicked, this, [this] {
        confirmar = true;
        accept();
    });
    connect(btcancela, &QPushButton::clicked, this, [this] {
        confirmar = false;
        reject();
    });
}

void Tfrmalerta2::showEvent(QShowEvent* e)
{
    confirmar = false;
    btok->setVisible(tipo == 1);
    QDialog::showEvent(e);
}

void Tfrmalerta2::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k == Qt::Key_Escape) {
        confirmar = false;
        reject();
    } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        confirmar = tipo == 1;
        if (confirmar)
            accept();
        else
            reject();
    } else {
        QDialog::keyPressEvent(e);
    }
}
