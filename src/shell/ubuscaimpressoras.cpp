#include "shell/ubuscaimpressoras.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
std::function<QStringList()>& fonte()
{
    static std::function<QStringList()> f;
    return f;
}
}  // namespace

void Tfrmbuscaimpressoras::define_fonte(std::function<QStringList()> f) { fonte() = std::move(f); }

QStringList Tfrmbuscaimpressoras::impressoras_instaladas()
{
    if (fonte())
        return fonte()();
    return QPrinterInfo::availablePrinterNames();
}

Tfrmbuscaimpressoras::Tfrmbuscaimpressoras(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmbuscaimpressoras"));
    setWindowTitle(QStringLiteral("Impressoras"));
    resize(520, 400);

    auto* titulo = new QLabel(QStringLiteral("Impressoras instaladas no computador"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPixelSize(16);
    titulo->setFont(f);
    portas = new QListWidget(this);
    portas->setObjectName(QStringLiteral("portas"));
    btok = new QPushButton(QStringLiteral("ENTER - Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    for (QPushButton* b : {btok, btvolta}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* caixa = new QVBoxLayout(this);
    caixa->addWidget(titulo);
    caixa->addWidget(portas);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    caixa->addLayout(botoes);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscaimpressoras::escolhe);
    connect(portas, &QListWidget::itemDoubleClicked, this, &Tfrmbuscaimpressoras::escolhe);
    connect(btvolta, &QPushButton::clicked, this, [this] {
        porta_impressora.clear();
        reject();
    });
}

void Tfrmbuscaimpressoras::showEvent(QShowEvent* e)
{
    portas->clear();
    portas->addItems(impressoras_instaladas());
    const auto achados = portas->findItems(porta_impressora, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!achados.isEmpty())
        portas->setCurrentItem(achados.first());
    portas->setFocus();
    QDialog::showEvent(e);
}

void Tfrmbuscaimpressoras::escolhe()
{
    // Nothing selected: the caller gets an empty name, as for ESC.
    QListWidgetItem* item = portas->currentItem();
    porta_impressora = item ? item->text() : QString();
    accept();
}

void Tfrmbuscaimpressoras::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        escolhe();
        break;
    case Qt::Key_Escape:
        btvolta->click();
        break;
    default:
        QDialog::keyPressEvent(e);
    }
}
