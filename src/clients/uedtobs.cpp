// The notes window (see uedtobs.h).
#include "clients/uedtobs.h"

#include "clients/obs_registro.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

static Cursor& tabela_do_tipo(int tipo)
{
    return dm().tabela(tipo == 1 ? QStringLiteral("tblcli") : QStringLiteral("tblprod"));
}

Tfrmobsprod::Tfrmobsprod(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmobsprod"));
    setWindowTitle(QStringLiteral("Edição de informações"));
    auto* raiz = new QVBoxLayout(this);
    titulo = new QLabel(this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(12);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    edtobs = new QPlainTextEdit(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    raiz->addWidget(edtobs, 1);
    auto* botoes = new QHBoxLayout;
    btsalva = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalva->setObjectName(QStringLiteral("btsalva"));
    btcancela = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    botoes->addStretch();
    for (auto* b : {btsalva, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    resize(700, 480);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmobsprod::salvar);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    edtobs->installEventFilter(this);
}

void Tfrmobsprod::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    edtobs->clear();
    titulo->setText(tipo_de_registro == 1 ? QStringLiteral("Observações - Cliente / Fornecedor")
                                          : QStringLiteral("Informações complementares - Produto"));
    // Notes that cannot be read are said so: an empty memo would pass for a
    // record without notes, and saving it would replace the real ones.
    try {
        edtobs->setPlainText(le_obs_registro(tabela_do_tipo(tipo_de_registro), tipo_de_registro));
    } catch (const ErroCadastros& e) {
        edtobs->clear();
        recusa(e.mensagem());
    }
    edtobs->setFocus();
}

bool Tfrmobsprod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtobs && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void Tfrmobsprod::salvar()
{
    try {
        if (!grava_obs_registro(tabela_do_tipo(tipo_de_registro), tipo_de_registro, edtobs->toPlainText())) {
            recusa(QStringLiteral("Não foi possível gravar as observações !"));
            return;
        }
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
