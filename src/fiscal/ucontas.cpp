// Financial accounts (see ucontas.h).
#include "fiscal/ucontas.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/financeiro.h"
#include "fiscal/uconfigbloqueto.h"
#include "shell/convencoes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmcontas::Tfrmcontas(QWidget* pai) : QDialog(pai), tblcontas(dm().tabela(QStringLiteral("tblcontas")))
{
    setObjectName(QStringLiteral("frmcontas"));
    setWindowTitle(QStringLiteral("Contas do financeiro"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Cadastro de contas do financeiro")));
    dbgridcontas = grade_fiscal(this, "dbgridcontas", tblcontas,
                                {coluna_fiscal("codigo", QStringLiteral("Código"), 70, true),
                                 coluna_fiscal("descricao", QStringLiteral("Descrição"), 360)});
    raiz->addWidget(dbgridcontas, 1);
    auto* b = new QHBoxLayout;
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    btbanco = botao_janela(this, "btbanco", QStringLiteral("F2 - Dados Bancários"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (auto* x : {btnovo, btaltera, btapaga, btbanco, btvoltar})
        b->addWidget(x);
    raiz->addLayout(b);
    resize(640, 480);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmcontas::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmcontas::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcontas::apaga);
    connect(btbanco, &QPushButton::clicked, this, &Tfrmcontas::dados_bancarios);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    marca_lista(dbgridcontas);
    dbgridcontas->installEventFilter(this);
}

void Tfrmcontas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcontas.fecha();
    tblcontas.setFiltros({}, false);
    tblcontas.abre();
    tblcontas.primeiro();
    dbgridcontas->setFocus();
    sincroniza_grade(dbgridcontas, tblcontas);
}

bool Tfrmcontas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgridcontas && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        dados_bancarios();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcontas::volta(int codigo)
{
    tblcontas.atualiza();
    if (codigo > 0)
        tblcontas.localiza(QStringLiteral("codigo"), codigo);
    dbgridcontas->setFocus();
}

void Tfrmcontas::novo()
{
    Tfrmedtcontas editor(this);
    editor.novo = true;
    interacao().abre_modal(&editor);
    volta(editor.salvo);
}

void Tfrmcontas::altera()
{
    if (tblcontas.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    Tfrmedtcontas editor(this);
    editor.novo = false;
    interacao().abre_modal(&editor);
    volta(editor.salvo);
}

void Tfrmcontas::apaga()
{
    if (tblcontas.vazio()) {
        recusa(QStringLiteral("Não existe ítem para excluir !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O cadastro da conta selecionada será excluído ?!"), 1))
        return;
    try {
        Transacao t(dm().dbdados());
        tblcontas.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        tblcontas.atualiza();
    }
    dbgridcontas->setFocus();
}

void Tfrmcontas::dados_bancarios()
{
    if (tblcontas.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    const int codigo = tblcontas.valor(QStringLiteral("codigo")).toInt();
    Tfrmconfigbloqueto janela(this);
    interacao().abre_modal(&janela);
    volta(codigo);
}

Tfrmedtcontas::Tfrmedtcontas(QWidget* pai) : QDialog(pai), tblcontas(dm().tabela(QStringLiteral("tblcontas")))
{
    setObjectName(QStringLiteral("frmedtcontas"));
    setWindowTitle(QStringLiteral("Edição de contas do financeiro"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Edição de contas do financeiro")));
    auto* g = new QGridLayout;
    edtcodigo = new QLineEdit(this);
    edtcodigo->setObjectName(QStringLiteral("edtcodigo"));
    edtcodigo->setReadOnly(true);
    edtcodigo->setFocusPolicy(Qt::NoFocus);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    // The table's field holds 40 characters: a longer box would lose the rest.
    edtdescricao->setMaxLength(40);
    caixa_maiuscula_fiscal(edtdescricao);
    caixa_sem_fiscal(edtdescricao, QStringLiteral("\"'"));
    g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    g->addWidget(edtcodigo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrição do Serviço"), this), 1, 0);
    g->addWidget(edtdescricao, 1, 1);
    raiz->addLayout(g);
    auto* b = new QHBoxLayout;
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    b->addStretch();
    b->addWidget(btsalvar);
    b->addWidget(btvoltar);
    raiz->addLayout(b);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtcontas::salva);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    enter_clica(edtdescricao, btsalvar);
    resize(520, 150);
}

void Tfrmedtcontas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    if (!novo && !tblcontas.vazio()) {
        edtcodigo->setText(tblcontas.texto(QStringLiteral("codigo")).trimmed());
        edtdescricao->setText(tblcontas.texto(QStringLiteral("descricao")).trimmed());
    }
    edtdescricao->selectAll();
    edtdescricao->setFocus();
}

void Tfrmedtcontas::salva()
{
    if (edtdescricao->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !!"));
        edtdescricao->setFocus();
        return;
    }
    try {
        salvo = salva_conta(dm().dbdados(), novo ? 0 : edtcodigo->text().toInt(), edtdescricao->text());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
