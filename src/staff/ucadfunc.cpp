// The employee editor (see ucadfunc.h).
#include "staff/ucadfunc.h"

#include "clients/controles.h"
#include "clients/ubuscacli.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/acha.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "staff/controles_pessoal.h"
#include "staff/salva_funcionario.h"
#include "staff/ubuscacc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString proibidos = QStringLiteral("\"'");
}

Tfrmcadfunc::Tfrmcadfunc(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmcadfunc"));
    setWindowTitle(QStringLiteral("Cadastramento de operador"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Edição dos dados de Funcionário / Operador")));
    auto* g = new QGridLayout;
    edtcodigo = caixa_rotulada(this, g, 0, 0, "edtcodigo", QStringLiteral("Código"), 0);
    edtcodigo->setEnabled(false);
    // Boxes hold no more than their fields keep (the name is kept in 30).
    edtnome = caixa_rotulada(this, g, 1, 0, "edtnome", QStringLiteral("Nome"), 30, 3);
    edttelefone = caixa_rotulada(this, g, 2, 0, "edttelefone", QStringLiteral("Telefone"), 20);
    edtemail = caixa_rotulada(this, g, 2, 1, "edtemail", QStringLiteral("Email"), 60, 2);
    edtcpf = caixa_rotulada(this, g, 3, 0, "edtcpf", QStringLiteral("CPF"), 20);
    edtcomissao = caixa_rotulada(this, g, 3, 1, "edtcomissao", QStringLiteral("Comissão %"), 20);
    edtsalario = caixa_rotulada(this, g, 3, 2, "edtsalario", QStringLiteral("Salário R$"), 20);
    edtcc = caixa_rotulada(this, g, 4, 0, "edtcc", QStringLiteral("Centro de Custo para lançamento de pagamentos"), 10);
    edtdesccc = caixa_rotulada(this, g, 4, 1, "edtdesccc", QString(), 0, 2);
    edtdesccc->setEnabled(false);
    btbuscacc = botao_janela(this, "btbuscacc", QStringLiteral("..."));
    g->addWidget(btbuscacc, 9, 3);
    edtcodigo_cli = caixa_rotulada(this, g, 5, 0, "edtcodigo_cli", QStringLiteral("Cliente associado"), 20);
    edtnome_cli = caixa_rotulada(this, g, 5, 1, "edtnome_cli", QString(), 0, 2);
    edtnome_cli->setEnabled(false);
    btbuscacli = botao_janela(this, "btbuscacli", QStringLiteral("..."));
    g->addWidget(btbuscacli, 11, 3);
    edtuser = caixa_rotulada(this, g, 6, 0, "edtuser", QStringLiteral("Usuário"), 10);
    edtsenha = caixa_rotulada(this, g, 6, 1, "edtsenha", QStringLiteral("Senha"), 10);
    edtsenha->setEchoMode(QLineEdit::Password);
    edtsenha->setToolTip(QStringLiteral("Deixe em branco para manter a senha atual"));
    raiz->addLayout(g);
    raiz->addStretch(1);
    auto* botoes = new QHBoxLayout;
    btsalva = botao_janela(this, "btsalva", QStringLiteral("&Salvar"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btsalva);
    botoes->addWidget(btvolta);
    raiz->addLayout(botoes);
    btbuscacc->setFixedWidth(32);
    btbuscacli->setFixedWidth(32);
    resize(720, 480);

    for (QLineEdit* e : {edtnome, edttelefone, edtcpf, edtuser, edtsenha})
        caixa_maiuscula(e);
    caixa_maiuscula(edtemail, true);
    for (QLineEdit* e : {edtnome, edttelefone, edtemail, edtcpf, edtcodigo_cli, edtuser, edtsenha})
        caixa_sem(e, proibidos);
    caixa_digitos(edtcc);
    caixa_valor(edtcomissao);  // what is typed or pasted
    marca_valor(edtcomissao);
    caixa_valor(edtsalario);  // what is typed or pasted
    marca_valor(edtsalario);
    QWidget* ordem[] = {edtnome, edttelefone, edtemail, edtcpf, edtcomissao, edtcc,
                        edtsalario, edtcodigo_cli, edtuser, edtsenha};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);

    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadfunc::salvar);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(btbuscacc, &QPushButton::clicked, this, &Tfrmcadfunc::escolhe_cc);
    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmcadfunc::escolhe_cliente);
    aplica_convencoes(this);
    enter_clica(edtsenha, btsalva);
    // ENTER in the two lookup boxes runs the lookup: these filters, installed
    // after the conventions', see the key first.
    edtcc->installEventFilter(this);
    edtcodigo_cli->installEventFilter(this);
}

void Tfrmcadfunc::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    Cursor& c = dm().tabela(QStringLiteral("tblfunc"));
    if (!novo && c.aberto() && !c.vazio()) {
        auto t = [&c](const char* campo) { return c.texto(QLatin1String(campo)); };
        edtcodigo->setText(t("codigo").trimmed());
        edtnome->setText(t("nome"));
        edttelefone->setText(t("telefone"));
        edtemail->setText(t("email"));
        edtcpf->setText(t("cpf"));
        edtcomissao->setText(t("comissao").trimmed());
        edtsalario->setText(t("salario").trimmed());
        edtcc->setText(t("codigo_cc").trimmed());
        edtdesccc->setText(t("desc_cc"));
        edtuser->setText(t("codenome"));
        edtcodigo_cli->setText(t("codigo_cli_associado").trimmed());
        edtnome_cli->setText(t("nome_cliente"));
        // The stored password is a hash: it is never put back in the box.
        edtsenha->clear();
        edtnome->selectAll();
    }
    if (edtcomissao->text().isEmpty())
        edtcomissao->setText(formata_valor(0).trimmed());
    if (edtsalario->text().isEmpty())
        edtsalario->setText(formata_valor(0).trimmed());
    edtnome->setFocus();
}

bool Tfrmcadfunc::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == edtcc || objeto == edtcodigo_cli) && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (objeto == edtcc)
                busca_cc();
            else
                busca_cliente();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcadfunc::busca_cc()
{
    if (edtcc->text().trimmed().isEmpty()) {
        escolhe_cc();
        return;
    }
    CentroCusto c;
    try {
        c = acha_centro_custo(dm().dbdados(), edtcc->text());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (!c.achou) {
        recusa(QStringLiteral("Centro de custo não encontrado !!"));
        return;
    }
    edtcc->setText(QString::number(c.codigo));
    edtdesccc->setText(c.descricao);
    edtsalario->setFocus();
}

void Tfrmcadfunc::escolhe_cc()
{
    const CentroCusto c = escolhe_centro_custo(this);
    if (!c.achou)
        return;
    edtcc->setText(QString::number(c.codigo));
    edtdesccc->setText(c.descricao);
    edtsalario->setFocus();
}

void Tfrmcadfunc::busca_cliente()
{
    const QString texto = edtcodigo_cli->text().trimmed();
    if (texto.isEmpty()) {
        escolhe_cliente();
        if (!edtcodigo_cli->text().isEmpty())
            edtsenha->setFocus();
        return;
    }
    Cursor& c = dm().tabela(QStringLiteral("tblcli"));
    bool achou = false;
    try {
        achou = acha_cliente(texto);
        if (achou) {
            edtcodigo_cli->setText(c.texto(QStringLiteral("codigo")).trimmed());
            edtnome_cli->setText(c.texto(QStringLiteral("nome")));
        }
        c.setFiltrado(false);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (achou) {
        edtsenha->setFocus();
        return;
    }
    recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    edtcodigo_cli->clear();
    edtnome_cli->clear();
    edtcodigo_cli->setFocus();
}

void Tfrmcadfunc::escolhe_cliente()
{
    Cursor& c = dm().tabela(QStringLiteral("tblcli"));
    {
        Tfrmbuscacli busca(this);
        interacao().abre_modal(&busca);
    }
    try {
        if (c.aberto() && !c.vazio() && !c.valor(QStringLiteral("codigo")).isNull()) {
            edtcodigo_cli->setText(c.texto(QStringLiteral("codigo")).trimmed());
            edtnome_cli->setText(c.texto(QStringLiteral("nome")));
        }
        c.setFiltros(Condicao(), false);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmcadfunc::salvar()
{
    FichaFuncionario f;
    f.codigo = edtcodigo->text();
    f.nome = edtnome->text();
    f.telefone = edttelefone->text();
    f.email = edtemail->text();
    f.cpf = edtcpf->text();
    f.comissao = edtcomissao->text();
    f.salario = edtsalario->text();
    f.cc = edtcc->text();
    f.codigo_cli = edtcodigo_cli->text();
    f.usuario = edtuser->text();
    f.senha = edtsenha->text();
    try {
        const QString erro = confere_funcionario(dm().dbdados(), f);
        if (!erro.isEmpty()) {
            recusa(erro);
            return;
        }
        codigo_gravado = grava_funcionario(dm().dbdados(), f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
