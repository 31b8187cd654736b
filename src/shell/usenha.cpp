#include "shell/usenha.h"

#include "data/banco.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "comum/interacao.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Upper-cases what is typed, keeping the cursor where it was.
void maiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m == t)
            return;
        const int pos = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(pos);
    });
}
}  // namespace

Tfrmsenha::Tfrmsenha(QWidget* pai, Banco* banco)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), banco_(banco)
{
    setObjectName(QStringLiteral("frmsenha"));
    setWindowTitle(QStringLiteral("Segurança"));

    edtuser = new QLineEdit(this);
    edtuser->setObjectName(QStringLiteral("edtuser"));
    edtsenha = new QLineEdit(this);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setEchoMode(QLineEdit::Password);
    maiusculas(edtuser);
    maiusculas(edtsenha);
    btok = new QPushButton(QStringLiteral("ENTER - Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    for (QPushButton* b : {btok, btcancela})
        b->setAutoDefault(false);

    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    grade->addWidget(edtuser, 0, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    grade->addWidget(edtsenha, 1, 1, 1, 2);
    grade->addWidget(btok, 2, 1);
    grade->addWidget(btcancela, 2, 2);
    setFixedSize(360, 130);

    connect(btok, &QPushButton::clicked, this, &Tfrmsenha::ok);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    edtuser->installEventFilter(this);
    edtsenha->installEventFilter(this);
    // The focus colours of every window; the keys of both boxes are this
    // dialog's own (the badge is read on Enter).
    sem_teclas(edtuser);
    sem_teclas(edtsenha);
    aplica_convencoes(this);
    edtuser->setFocus();
}

Banco& Tfrmsenha::banco() { return banco_ ? *banco_ : dm().dbdados(); }

bool Tfrmsenha::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || (o != edtuser && o != edtsenha))
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (trata_cracha())
            return true;
        if (o == edtuser)
            edtsenha->setFocus();
        else
            btok->click();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        (o == edtuser ? edtsenha : edtuser)->setFocus();
        return true;
    default:
        // A double quote can never be typed.
        if (k->text().contains(QLatin1Char('"')))
            return true;
        return false;
    }
}

bool Tfrmsenha::trata_cracha()
{
    const QString texto = edtuser->text();
    if (texto.isEmpty())
        return false;
    try {
        // Badge login turned off, or no badge: the text is a login name.
        const LeituraCracha l = le_cracha(banco(), texto, config_cracha());
        auto recusa_cracha = [this](const QString& mensagem) {
            beep();
            alerta(mensagem, 0);
            edtuser->clear();
            edtsenha->clear();
            edtuser->setFocus();
        };
        switch (l.tipo) {
        case LeituraCracha::Tipo::NaoCracha:
            return false;
        case LeituraCracha::Tipo::Desconhecido:
            recusa_cracha(QStringLiteral("Usuário não encontrado !"));
            return true;
        case LeituraCracha::Tipo::SemSegredo:
            recusa_cracha(QStringLiteral("Este crachá é antigo e não vale mais: imprima um crachá novo !"));
            return true;
        case LeituraCracha::Tipo::PedeSenha:
            // An operator who authorises others always types his password:
            // the badge only fills in his user name.
            edtuser->setText(l.usuario);
            edtsenha->clear();
            edtsenha->setFocus();
            return true;
        case LeituraCracha::Tipo::Identificado:
            // The badge stands for the password: its operator is identified
            // directly, when he holds the code.
            if (tem_acesso(banco(), l.codigo, acesso)) {
                autorizado = true;
                quem = l.codigo;
                nomequem = l.nome;
            }
            break;
        }
    } catch (const ErroCadastros& erro) {
        recusa(erro.mensagem());
    }
    done(autorizado ? Accepted : Rejected);
    return true;
}

void Tfrmsenha::ok()
{
    if (!edtuser->text().isEmpty() && !edtsenha->text().isEmpty()) {
        try {
            if (auto op = confere_login(banco(), acesso, edtuser->text(), edtsenha->text())) {
                autorizado = true;
                quem = op->codigo;
                nomequem = op->nome;
            }
        } catch (const ErroCadastros& erro) {
            recusa(erro.mensagem());
        }
    }
    done(autorizado ? Accepted : Rejected);
}
