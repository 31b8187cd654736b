// The staff window: construction, page "Cadastro" and the keys (see ufunc.h).
// The payment and commission pages are in ufunc_paginas.cpp.
#include "staff/ufunc.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "services/exporta_csv_grade.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "shell/layout_grade.h"
#include "shell/uacessos.h"
#include "staff/controles_pessoal.h"
#include "staff/relatorios_pessoal_ui.h"
#include "staff/salva_funcionario.h"
#include "staff/ucadfunc.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Tfrmfunc::Tfrmfunc(QWidget* pai)
    : QDialog(pai), tblfunc(dm().tabela(QStringLiteral("tblfunc"))), tblvale(dm().tabela(QStringLiteral("tblvale"))),
      tblfunc1(dm().tabela(QStringLiteral("tblfunc1")))
{
    setObjectName(QStringLiteral("frmfunc"));
    setWindowTitle(QStringLiteral("Cadastro de operadores"));
    // The payments follow the employee current on "Cadastro".
    tblvale.setMestre(&tblfunc, {QStringLiteral("codigo")}, {QStringLiteral("codigo_funcionario")});
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Cadastro de Funcionários /Operadores")));
    pgfunc = new QTabWidget(this);
    pgfunc->setObjectName(QStringLiteral("pgfunc"));
    pgfunc->addTab(monta_cadastro(), QStringLiteral("Cadastro"));
    pgfunc->addTab(monta_pagamentos(), QStringLiteral("Pagamentos"));
    pgfunc->addTab(monta_comissoes(), QStringLiteral("Comissao"));
    pgfunc->setCurrentIndex(0);
    raiz->addWidget(pgfunc, 1);
    tamanho_na_tela(this, QSize(1240, 700));
    liga_paginas();
    aplica_convencoes(this);
    for (QTableView* g : {dbgridoperador, DBGridvale, dbgridcomissao}) {
        sem_teclas(g);
        g->installEventFilter(this);
    }
    // These boxes take their keys from the window (the lookups, the period
    // boxes' ENTER and ESC, the memo's ESC): installed after the conventions,
    // the window's filter sees the keys first.
    for (QWidget* w : {static_cast<QWidget*>(edtdti), static_cast<QWidget*>(edtdtf)}) {
        sem_teclas(w);
        w->installEventFilter(this);
    }
    for (QWidget* w : {static_cast<QWidget*>(edtref), static_cast<QWidget*>(edtobs), static_cast<QWidget*>(edtdata),
                       static_cast<QWidget*>(edtdescricao), static_cast<QWidget*>(edtdoc),
                       static_cast<QWidget*>(edtvalor)})
        w->installEventFilter(this);
    enter_clica(edtcomissao, btsalvacom);
    liga_layout_grade(dbgridoperador, QStringLiteral("gridfunc.cnf"));
    liga_layout_grade(dbgridcomissao, QStringLiteral("gridfunccomissao.cnf"));
}

Tfrmfunc::~Tfrmfunc() = default;

QWidget* Tfrmfunc::monta_cadastro()
{
    auto* pagina = new QWidget(this);
    auto* lay = new QHBoxLayout(pagina);
    dbgridoperador = grade_janela(pagina, "dbgridoperador");
    modelo_func_ = new ModeloGrade(&tblfunc,
                                   colunas_grade({{"codigo", "Código", 55},
                                                  {"nome", "Nome do operador", 200},
                                                  {"salario", "Salário R$", 95},
                                                  {"codigo_cc", "C.C.", 40},
                                                  {"desc_cc", "Descrição do Centro de Custo", 205},
                                                  {"cpf", "CPF", 110},
                                                  {"email", "Email", 140},
                                                  {"comissao", "Comissão", 95},
                                                  {"codigo_cli_associado", "Cliente", 60},
                                                  {"nome_cliente", "Nome do Cliente", 200}}),
                                   this);
    liga_grade_cursor(dbgridoperador, modelo_func_, tblfunc);
    lay->addWidget(dbgridoperador, 1);
    auto* lado = new QVBoxLayout;
    btnovo = botao_janela(pagina, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(pagina, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(pagina, "btapaga", QStringLiteral("DEL - Apagar"));
    btacessos = botao_janela(pagina, "btacessos", QStringLiteral("F2 - Acessos"));
    btpagamentos = botao_janela(pagina, "btpagamentos", QStringLiteral("F7 - Pagamentos"));
    btcomissoes = botao_janela(pagina, "btcomissoes", QStringLiteral("F8 - Comissões"));
    btexportar = botao_janela(pagina, "btexportar", QStringLiteral("Exportar CSV (Excel )"));
    atalho_alt(btexportar, u'E');
    btcracha = botao_janela(pagina, "btcracha", QStringLiteral("Imprimir crachá"));
    atalho_alt(btcracha, u'C');
    btvolta = botao_janela(pagina, "btvolta", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btnovo, btaltera, btapaga, btacessos, btpagamentos, btcomissoes, btexportar, btcracha, btvolta})
        lado->addWidget(b);
    lado->addStretch();
    lay->addLayout(lado);

    connect(btnovo, &QPushButton::clicked, this, &Tfrmfunc::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmfunc::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmfunc::apaga);
    connect(btacessos, &QPushButton::clicked, this, &Tfrmfunc::acessos);
    connect(btpagamentos, &QPushButton::clicked, this, &Tfrmfunc::mostra_pagamentos);
    connect(btcomissoes, &QPushButton::clicked, this, &Tfrmfunc::mostra_comissoes);
    connect(btexportar, &QPushButton::clicked, this, &Tfrmfunc::exporta);
    connect(btcracha, &QPushButton::clicked, this, &Tfrmfunc::crachas);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgridoperador, &QTableView::doubleClicked, this, &Tfrmfunc::altera);
    return pagina;
}

void Tfrmfunc::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!entrou)
        ativa();
}

void Tfrmfunc::ativa()
{
    try {
        tblfunc.fecha();
        tblfunc.setFiltros(Condicao(), false);
        tblfunc.setIndice(QString());
        tblfunc.abre();
        tblvale.fecha();
        tblvale.setFiltros(Condicao(), false);
        tblvale.setIndice(QStringLiteral("funcion"));
        tblvale.abre();
        tblvale.ultimo();
        tblfunc1.fecha();
        tblfunc1.abre();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    entrou = true;
    funcionario_mudou();
    dbgridoperador->setFocus();
    mostra_linha_atual(dbgridoperador, modelo_func_, tblfunc);
}

void Tfrmfunc::done(int resultado)
{
    // The shared payment cursor no longer follows this window's employee.
    tblvale.setMestre(nullptr, {}, {});
    tblvale.setFiltros(Condicao(), false);
    QDialog::done(resultado);
}

int Tfrmfunc::codigo_funcionario() const
{
    if (!tblfunc.aberto() || tblfunc.vazio())
        return 0;
    return tblfunc.valor(QStringLiteral("codigo")).toInt();
}

bool Tfrmfunc::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a date box: the period is applied again (an invalid date
    // becomes the month's first or last day); the payment's date becomes
    // today's when it is no date. Caught on the focus, because a box with a
    // half-typed mask never reports that its editing finished.
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == edtdti || objeto == edtdtf)
            aplica_periodo();
        else if (objeto == edtdata && !data_valida(edtdata->text()))
            edtdata->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (objeto == dbgridoperador)
        return teclas_cadastro(tecla);
    if (objeto == dbgridcomissao || objeto == edtref)
        return teclas_comissoes(objeto, tecla);
    return teclas_pagamentos(objeto, tecla);
}

bool Tfrmfunc::teclas_cadastro(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        altera();
        return true;
    case Qt::Key_Escape:
        btvolta->click();
        return true;
    case Qt::Key_Insert:
        novo();
        return true;
    case Qt::Key_Delete:
        apaga();
        return true;
    case Qt::Key_F2:
        acessos();
        return true;
    case Qt::Key_F7:
        mostra_pagamentos();
        return true;
    case Qt::Key_F8:
        mostra_comissoes();
        return true;
    default:
        return false;
    }
}

void Tfrmfunc::abre_editor(bool novo)
{
    const int atual = codigo_funcionario();
    int salvo = 0;
    {
        Tfrmcadfunc editor(this);
        editor.novo = novo;
        if (interacao().abre_modal(&editor) == QDialog::Accepted)
            salvo = editor.codigo_gravado;
    }
    try {
        tblfunc.atualiza();
        const int alvo = salvo > 0 ? salvo : atual;
        if (alvo > 0)
            tblfunc.localiza(QStringLiteral("codigo"), alvo);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    funcionario_mudou();
    mostra_linha_atual(dbgridoperador, modelo_func_, tblfunc);
    dbgridoperador->setFocus();
}

void Tfrmfunc::novo()
{
    abre_editor(true);
}

void Tfrmfunc::altera()
{
    if (codigo_funcionario() <= 0) {
        recusa(QStringLiteral("Não existe cadastro para alterar !"));
        return;
    }
    abre_editor(false);
}

void Tfrmfunc::apaga()
{
    if (tblfunc.vazio() || tblfunc.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não existe cadastro para alterar !"));
        return;
    }
    const int codigo = codigo_funcionario();
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ? !"), 1))
        return;
    try {
        apaga_funcionario(tblfunc.banco(), codigo);
        tblfunc.atualiza();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    funcionario_mudou();
    mostra_linha_atual(dbgridoperador, modelo_func_, tblfunc);
    dbgridoperador->setFocus();
}

void Tfrmfunc::acessos()
{
    if (codigo_funcionario() <= 0) {
        recusa(QStringLiteral("Não existe cadastro para alterar !"));
        return;
    }
    Tfrmacessos janela(this);
    interacao().abre_modal(&janela);
    dbgridoperador->setFocus();
}

void Tfrmfunc::exporta()
{
    try {
        exporta_csv(*dbgridoperador);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmfunc::crachas()
{
    const int atual = codigo_funcionario();
    imprime_crachas();
    try {
        tblfunc.atualiza();
        if (atual > 0)
            tblfunc.localiza(QStringLiteral("codigo"), atual);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    mostra_linha_atual(dbgridoperador, modelo_func_, tblfunc);
}

void Tfrmfunc::mostra_pagamentos()
{
    pgfunc->setCurrentIndex(1);
}

void Tfrmfunc::mostra_comissoes()
{
    pgfunc->setCurrentIndex(2);
}
