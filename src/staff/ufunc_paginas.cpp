// The staff window's pages "Pagamentos" and "Comissao" (see ufunc.h).
#include "staff/ufunc.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/rede.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "services/exporta_csv_grade.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "staff/controles_pessoal.h"
#include "staff/pagamentos.h"
#include "staff/relatorios_pessoal.h"
#include "staff/relatorios_pessoal_ui.h"
#include "staff/servicos_pessoal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QLabel* rotulo_funcionario(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(11);
    l->setFont(f);
    return l;
}

QLineEdit* caixa_leitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}
} // namespace

QWidget* Tfrmfunc::monta_pagamentos()
{
    pgpagamentos = new QTabWidget(this);
    pgpagamentos->setObjectName(QStringLiteral("pgpagamentos"));

    // List page.
    auto* lista = new QWidget(pgpagamentos);
    auto* lay = new QVBoxLayout(lista);
    lbfuncpg = rotulo_funcionario(lista, "lbfuncpg");
    lay->addWidget(lbfuncpg);
    auto* meio = new QHBoxLayout;
    DBGridvale = grade_janela(lista, "DBGridvale");
    modelo_vale_ = new ModeloGrade(
        &tblvale, colunas_grade({{"data", "Data", 90}, {"descricao", "Descrição", 320}, {"valor", "Valor R$", 110}}),
        this);
    liga_grade_cursor(DBGridvale, modelo_vale_, tblvale);
    meio->addWidget(DBGridvale, 1);
    auto* lado = new QVBoxLayout;
    auto* periodo = new QGridLayout;
    edtdti = caixa_rotulada(lista, periodo, 0, 0, "edtdti", QStringLiteral("Data início"), 0);
    edtdtf = caixa_rotulada(lista, periodo, 0, 1, "edtdtf", QStringLiteral("Data final"), 0);
    edtdti->setInputMask(QStringLiteral("99/99/9999"));
    edtdtf->setInputMask(QStringLiteral("99/99/9999"));
    lado->addLayout(periodo);
    lado->addWidget(new QLabel(QStringLiteral("F10 - Filtrar"), lista));
    btnovopg = botao_janela(lista, "btnovopg", QStringLiteral("INS - Novo"));
    btapagapg = botao_janela(lista, "btapagapg", QStringLiteral("DEL - Apagar"));
    btlistapg = botao_janela(lista, "btlistapg", QStringLiteral("F5 - Listagem"));
    btrecibo = botao_janela(lista, "btrecibo", QStringLiteral("F7 - Imprimir recibo"));
    btexportapg = botao_janela(lista, "btexportapg", QStringLiteral("Exportar CSV (Excel )"));
    // The same Alt+E as the staff page's export: only one of them shows.
    atalho_alt(btexportapg, u'E');
    for (auto* b : {btnovopg, btapagapg, btlistapg, btrecibo, btexportapg})
        lado->addWidget(b);
    auto* somas = new QGridLayout;
    somas->addWidget(new QLabel(QStringLiteral("Valor total R$"), lista), 0, 0);
    edttotal = caixa_leitura(lista, "edttotal");
    somas->addWidget(edttotal, 0, 1);
    somas->addWidget(new QLabel(QStringLiteral("Remuneração mensal R$"), lista), 1, 0);
    edtsalario = caixa_leitura(lista, "edtsalario");
    somas->addWidget(edtsalario, 1, 1);
    somas->addWidget(new QLabel(QStringLiteral("Saldo R$"), lista), 2, 0);
    edtsaldo = caixa_leitura(lista, "edtsaldo");
    somas->addWidget(edtsaldo, 2, 1);
    lado->addLayout(somas);
    lado->addStretch();
    meio->addLayout(lado);
    lay->addLayout(meio, 1);
    pgpagamentos->addTab(lista, QStringLiteral("Pagamentos"));

    // Edit page.
    auto* edicao = new QWidget(pgpagamentos);
    auto* le = new QVBoxLayout(edicao);
    lbfunced = rotulo_funcionario(edicao, "lbfunced");
    le->addWidget(lbfunced);
    auto* g = new QGridLayout;
    edtdata = caixa_rotulada(edicao, g, 0, 0, "edtdata", QStringLiteral("Data"), 0);
    edtdata->setInputMask(QStringLiteral("99/99/9999"));
    edtdescricao = caixa_rotulada(edicao, g, 1, 0, "edtdescricao", QStringLiteral("Descrição "), 40, 2);
    edtdoc = caixa_rotulada(edicao, g, 2, 0, "edtdoc", QStringLiteral("Documento"), 13);
    edtvalor = caixa_rotulada(edicao, g, 2, 1, "edtvalor", QStringLiteral("Valor"), 14);
    le->addLayout(g);
    le->addWidget(new QLabel(QStringLiteral("F2 - Informações complementares"), edicao));
    edtobs = new QPlainTextEdit(edicao);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    le->addWidget(edtobs, 1);
    auto* botoes = new QHBoxLayout;
    btsalvapg = botao_janela(edicao, "btsalvapg", QStringLiteral("&Salvar"));
    btvoltapg = botao_janela(edicao, "btvoltapg", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btsalvapg);
    botoes->addWidget(btvoltapg);
    le->addLayout(botoes);
    pgpagamentos->addTab(edicao, QStringLiteral("Edição"));

    caixa_maiuscula(edtdescricao);
    caixa_maiuscula(edtdoc);
    for (QLineEdit* e : {edtdescricao, edtdoc})
        caixa_sem(e, QStringLiteral("\""));
    caixa_valor(edtvalor);  // what is typed or pasted
    marca_valor(edtvalor);
    setTabOrder(edtdata, edtdescricao);
    setTabOrder(edtdescricao, edtdoc);
    setTabOrder(edtdoc, edtvalor);
    setTabOrder(edtvalor, edtobs);

    connect(btnovopg, &QPushButton::clicked, this, &Tfrmfunc::novo_pagamento);
    connect(btapagapg, &QPushButton::clicked, this, &Tfrmfunc::apaga_pagamento);
    connect(btlistapg, &QPushButton::clicked, this, &Tfrmfunc::lista_pagamentos);
    connect(btrecibo, &QPushButton::clicked, this, &Tfrmfunc::recibo);
    connect(btexportapg, &QPushButton::clicked, this, &Tfrmfunc::exporta_pagamentos);
    connect(btsalvapg, &QPushButton::clicked, this, &Tfrmfunc::salva_pagamento);
    connect(btvoltapg, &QPushButton::clicked, this, [this] { pgpagamentos->setCurrentIndex(0); });
    connect(edttotal, &QLineEdit::textChanged, this,
            [this] { edtsaldo->setText(saldo_texto(edtsalario->text(), edttotal->text()).trimmed()); });
    connect(edtsalario, &QLineEdit::textChanged, this,
            [this] { edtsaldo->setText(saldo_texto(edtsalario->text(), edttotal->text()).trimmed()); });
    return pgpagamentos;
}

QWidget* Tfrmfunc::monta_comissoes()
{
    pgcomissao = new QTabWidget(this);
    pgcomissao->setObjectName(QStringLiteral("pgcomissao"));
    auto* lista = new QWidget(pgcomissao);
    auto* lay = new QVBoxLayout(lista);
    lbfunccom = rotulo_funcionario(lista, "lbfunccom");
    lay->addWidget(lbfunccom);
    auto* meio = new QHBoxLayout;
    dbgridcomissao = grade_janela(lista, "dbgridcomissao");
    modelo_comissao_ = new ModeloGrade(&tblfunc1,
                                       colunas_grade({{"codigo_produto", "Código", 70},
                                                      {"ref", "Referência", 120},
                                                      {"desc_prod", "Descrição", 320},
                                                      {"valor", "Valor R$", 100},
                                                      {"percentual_comissao", "Comissão %", 90}}),
                                       this);
    liga_grade_cursor(dbgridcomissao, modelo_comissao_, tblfunc1);
    meio->addWidget(dbgridcomissao, 1);
    auto* lado = new QVBoxLayout;
    btnovocom = botao_janela(lista, "btnovocom", QStringLiteral("INS - Novo"));
    btalteracom = botao_janela(lista, "btalteracom", QStringLiteral("ENTER - Alterar"));
    btapagacom = botao_janela(lista, "btapagacom", QStringLiteral("DEL - Apagar"));
    for (auto* b : {btnovocom, btalteracom, btapagacom})
        lado->addWidget(b);
    lado->addStretch();
    meio->addLayout(lado);
    lay->addLayout(meio, 1);
    pgcomissao->addTab(lista, QStringLiteral("Lista de produtos"));

    auto* item = new QWidget(pgcomissao);
    auto* li = new QVBoxLayout(item);
    lbfuncitem = rotulo_funcionario(item, "lbfuncitem");
    li->addWidget(lbfuncitem);
    auto* g = new QGridLayout;
    edtref = caixa_rotulada(item, g, 0, 0, "edtref", QStringLiteral("Referência"), 20);
    btbuscaprod = botao_janela(item, "btbuscaprod", QStringLiteral("..."));
    g->addWidget(btbuscaprod, 1, 1, Qt::AlignLeft);
    edtdesc_prod_comissao =
        caixa_rotulada(item, g, 1, 0, "edtdesc_prod_comissao", QStringLiteral("Descrição do produto"), 60, 3);
    edtdesc_prod_comissao->setEnabled(false);
    edtcomissao = caixa_rotulada(item, g, 2, 0, "edtcomissao", QStringLiteral("Comissão %"), 14);
    edtcodigo_produto = new QLineEdit(item);
    edtcodigo_produto->setObjectName(QStringLiteral("edtcodigo_produto"));
    edtcodigo_produto->hide();
    li->addLayout(g);
    li->addStretch();
    auto* botoes = new QHBoxLayout;
    btsalvacom = botao_janela(item, "btsalvacom", QStringLiteral("&Salvar"));
    btsalvacom->setToolTip(QStringLiteral("Gravar os dados cadastrais digitado"));
    btvoltacom = botao_janela(item, "btvoltacom", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btsalvacom);
    botoes->addWidget(btvoltacom);
    li->addLayout(botoes);
    pgcomissao->addTab(item, QStringLiteral("Edição de ítem"));

    // In the reference "," is typed as "." and the apostrophe never goes in.
    connect(edtref, &QLineEdit::textEdited, edtref, [this] {
        const QString t = edtref->text();
        QString certo = t;
        certo.replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char('\''));
        if (certo != t) {
            const int pos = edtref->cursorPosition();
            edtref->setText(certo);
            edtref->setCursorPosition(qMin(pos, int(certo.size())));
        }
    });
    caixa_valor(edtcomissao);  // what is typed or pasted
    marca_valor(edtcomissao);
    setTabOrder(edtref, edtcomissao);

    connect(btnovocom, &QPushButton::clicked, this, &Tfrmfunc::novo_item);
    connect(btalteracom, &QPushButton::clicked, this, &Tfrmfunc::altera_item);
    connect(btapagacom, &QPushButton::clicked, this, &Tfrmfunc::apaga_item);
    connect(btbuscaprod, &QPushButton::clicked, this, &Tfrmfunc::escolhe_produto);
    connect(btsalvacom, &QPushButton::clicked, this, &Tfrmfunc::salva_item);
    connect(btvoltacom, &QPushButton::clicked, this, [this] {
        pgcomissao->setCurrentIndex(0);
        dbgridcomissao->setFocus();
    });
    connect(dbgridcomissao, &QTableView::doubleClicked, this, &Tfrmfunc::altera_item);
    return pgcomissao;
}

void Tfrmfunc::liga_paginas()
{
    connect(&tblfunc, &Cursor::registro_mudou, this, &Tfrmfunc::funcionario_mudou);
    connect(pgfunc, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1) {
            if (pgpagamentos->currentIndex() != 0)
                pgpagamentos->setCurrentIndex(0);
            else
                entra_lista_pagamentos();
        } else if (pagina == 2) {
            pgcomissao->setCurrentIndex(0);
            try {
                tblfunc1.fecha();
                tblfunc1.abre();
            } catch (const ErroCadastros& e) {
                recusa(e.mensagem());
            }
            mostra_linha_atual(dbgridcomissao, modelo_comissao_, tblfunc1);
            dbgridcomissao->setFocus();
        } else {
            dbgridoperador->setFocus();
        }
    });
    connect(pgpagamentos, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 0)
            entra_lista_pagamentos();
        else
            entra_edicao_pagamento();
    });
    connect(pgcomissao, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1)
            entra_edicao_item();
    });
}

void Tfrmfunc::funcionario_mudou()
{
    const QString texto = codigo_funcionario() > 0
                              ? tblfunc.texto(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") +
                                    tblfunc.texto(QStringLiteral("nome"))
                              : QString();
    for (QLabel* l : {lbfuncpg, lbfunced, lbfunccom, lbfuncitem})
        l->setText(texto);
    edtsalario->setText(codigo_funcionario() > 0 ? tblfunc.texto(QStringLiteral("salario")).trimmed()
                                                 : formata_valor(0).trimmed());
}

// ---- Pagamentos ------------------------------------------------------------

void Tfrmfunc::entra_lista_pagamentos()
{
    edtdti->setText(primeiro_dia_mes());
    edtdtf->setText(ultimo_dia_mes());
    aplica_periodo();
    DBGridvale->setFocus();
}

void Tfrmfunc::aplica_periodo()
{
    const QDate inicio = data_inicio(edtdti->text());
    const QDate fim = data_fim(edtdtf->text());
    edtdti->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtdtf->setText(fim.toString(QStringLiteral("dd/MM/yyyy")));
    try {
        filtra_periodo(tblvale, inicio, fim);
        edttotal->setText(formata_valor(total_pagamentos(tblvale)).trimmed());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    mostra_linha_atual(DBGridvale, modelo_vale_, tblvale);
}

void Tfrmfunc::novo_pagamento()
{
    if (codigo_funcionario() <= 0) {
        recusa(QStringLiteral("Não existe funcionário selecionado para o pagamento !"));
        return;
    }
    if (pgpagamentos->currentIndex() == 1)
        entra_edicao_pagamento();
    else
        pgpagamentos->setCurrentIndex(1);
}

void Tfrmfunc::entra_edicao_pagamento()
{
    edtdata->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtdescricao->clear();
    edtdoc->clear();
    edtobs->clear();
    edtvalor->setText(formata_valor(0).trimmed());
    edtdata->setFocus();
}

void Tfrmfunc::salva_pagamento()
{
    if (!data_valida(edtdata->text()))
        edtdata->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const FichaPagamento f{edtdata->text(), edtdescricao->text(), edtdoc->text(), edtvalor->text(),
                           edtobs->toPlainText()};
    const QString erro = confere_pagamento(f);
    if (!erro.isEmpty()) {
        recusa(erro);
        edtvalor->setFocus();
        return;
    }
    PagamentoGravado r;
    try {
        OrigemPagamento o;
        o.terminal = nome_computador();
        o.serial = ip_local();
        o.operador = operador().quem;
        r = grava_pagamento(tblvale.banco(), codigo_funcionario(), f, o);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    // The notes go after the commit: a notes file that fails does not undo
    // the payment, and the person is told.
    const bool obs_ok = servicos_pessoal().grava_obs(f.obs, arquivo_obs_pagamento(r.m1)) &&
                        servicos_pessoal().grava_obs(f.obs, arquivo_obs_caixa(r.m1));
    if (!obs_ok)
        recusa(QStringLiteral("O pagamento foi gravado, mas as informações complementares não puderam ser gravadas !"));
    try {
        tblvale.atualiza();
        tblvale.localiza(QStringLiteral("nro"), r.m1);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    pgpagamentos->setCurrentIndex(0);
}

void Tfrmfunc::apaga_pagamento()
{
    if (tblvale.vazio() || tblvale.valor(QStringLiteral("nro")).isNull()) {
        recusa(QStringLiteral("Não existe lançamento para excluir !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O lançamento selecionado será excluído ?!"), 1))
        return;
    try {
        ::apaga_pagamento(tblvale.banco(), tblvale);
        edttotal->setText(formata_valor(total_pagamentos(tblvale)).trimmed());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    mostra_linha_atual(DBGridvale, modelo_vale_, tblvale);
    DBGridvale->setFocus();
}

void Tfrmfunc::lista_pagamentos()
{
    ListaPagamentos l;
    l.codigo = tblfunc.texto(QStringLiteral("codigo")).trimmed();
    l.nome = tblfunc.texto(QStringLiteral("nome"));
    l.periodo = QStringLiteral("Do período de ") + edtdti->text() + QStringLiteral(" a ") + edtdtf->text();
    try {
        l.pagamentos = pagamentos_do_cursor(tblvale);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    l.salario = edtsalario->text();
    l.abatimentos = edttotal->text();
    l.saldo = edtsaldo->text();
    imprime_pagamentos(l);
}

void Tfrmfunc::recibo()
{
    imprime_recibo(tblvale, tblfunc.texto(QStringLiteral("nome")));
}

void Tfrmfunc::exporta_pagamentos()
{
    try {
        exporta_csv(*DBGridvale);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

bool Tfrmfunc::teclas_pagamentos(QObject* objeto, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (objeto == DBGridvale) {
        switch (tecla) {
        case Qt::Key_Escape:
            pgfunc->setCurrentIndex(0);
            return true;
        case Qt::Key_Insert:
            novo_pagamento();
            return true;
        case Qt::Key_Delete:
            apaga_pagamento();
            return true;
        case Qt::Key_F5:
            lista_pagamentos();
            return true;
        case Qt::Key_F7:
            recibo();
            return true;
        case Qt::Key_F10:
            edtdti->setFocus();
            return true;
        default:
            return false;
        }
    }
    if (objeto == edtdti || objeto == edtdtf) {
        if (enter && objeto == edtdti) {
            edtdtf->setFocus();
            return true;
        }
        if (enter || tecla == Qt::Key_Escape) {
            DBGridvale->setFocus();
            return true;
        }
        return false;
    }
    // The edit page: F2 goes to the notes, ESC in the notes goes back.
    if (tecla == Qt::Key_F2 && objeto != edtobs) {
        edtobs->setFocus();
        return true;
    }
    if (objeto == edtobs && tecla == Qt::Key_Escape) {
        btvoltapg->click();
        return true;
    }
    return false;
}

// ---- Comissao --------------------------------------------------------------

void Tfrmfunc::novo_item()
{
    if (codigo_funcionario() <= 0) {
        recusa(QStringLiteral("Não tem ítem selecionado para a operação !"));
        return;
    }
    nova_comissao = true;
    if (pgcomissao->currentIndex() == 1)
        entra_edicao_item();
    else
        pgcomissao->setCurrentIndex(1);
}

void Tfrmfunc::altera_item()
{
    if (tblfunc1.vazio() || tblfunc1.valor(QStringLiteral("codigo_produto")).isNull()) {
        recusa(QStringLiteral("Não tem ítem selecionado para a operação !"));
        return;
    }
    nova_comissao = false;
    if (pgcomissao->currentIndex() == 1)
        entra_edicao_item();
    else
        pgcomissao->setCurrentIndex(1);
}

void Tfrmfunc::apaga_item()
{
    if (tblfunc1.vazio() || tblfunc1.valor(QStringLiteral("codigo_produto")).isNull()) {
        recusa(QStringLiteral("Não tem ítem selecionado para a operação !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O ítem selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(tblfunc1.banco());
        tblfunc1.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    mostra_linha_atual(dbgridcomissao, modelo_comissao_, tblfunc1);
    dbgridcomissao->setFocus();
}

void Tfrmfunc::entra_edicao_item()
{
    if (nova_comissao || tblfunc1.vazio()) {
        edtcodigo_produto->clear();
        edtref->clear();
        edtdesc_prod_comissao->clear();
        edtcomissao->setText(formata_valor(0).trimmed());
    } else {
        edtcodigo_produto->setText(tblfunc1.texto(QStringLiteral("codigo_produto")).trimmed());
        edtref->setText(tblfunc1.texto(QStringLiteral("ref")));
        edtdesc_prod_comissao->setText(tblfunc1.texto(QStringLiteral("desc_prod")));
        edtcomissao->setText(tblfunc1.texto(QStringLiteral("percentual_comissao")).trimmed());
    }
    edtref->setFocus();
}

void Tfrmfunc::mostra_produto(int codigo)
{
    const qint64 linha = nova_comissao ? 0 : tblfunc1.chave_linha();
    try {
        if (codigo > 0 && (QString::number(codigo) == edtcodigo_produto->text().trimmed() ||
                           produto_ja_comissionado(tblfunc1.banco(), codigo_funcionario(), codigo, linha))) {
            recusa(QStringLiteral("O ítem solicitado não pode compor este produto !!"));
            return;
        }
        const ProdutoComissao p = codigo > 0 ? le_produto(tblfunc1.banco(), codigo) : ProdutoComissao();
        if (p.achou) {
            edtcodigo_produto->setText(QString::number(p.codigo));
            edtref->setText(p.ref);
            edtdesc_prod_comissao->setText(p.descricao);
            edtcomissao->setFocus();
            return;
        }
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    alerta(QStringLiteral("O ítem solicitado não foi encontrado !!"), 0);
    edtref->setFocus();
}

void Tfrmfunc::busca_produto()
{
    const QString texto = edtref->text().trimmed();
    const int codigo = texto.isEmpty() ? servicos_pessoal().busca_produto(this)
                                       : servicos_pessoal().localiza_produto(this, texto);
    mostra_produto(codigo);
}

void Tfrmfunc::escolhe_produto()
{
    const int codigo = servicos_pessoal().busca_produto(this);
    if (codigo > 0)
        mostra_produto(codigo);
}

void Tfrmfunc::salva_item()
{
    if (edtcodigo_produto->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        edtref->setFocus();
        return;
    }
    try {
        grava_comissao(tblfunc1.banco(), codigo_funcionario(), nova_comissao ? 0 : tblfunc1.chave_linha(),
                       edtcodigo_produto->text(), edtcomissao->text());
        tblfunc1.atualiza();
        tblfunc1.localiza(QStringLiteral("codigo_produto"), edtcodigo_produto->text().toInt());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    pgcomissao->setCurrentIndex(0);
    mostra_linha_atual(dbgridcomissao, modelo_comissao_, tblfunc1);
    dbgridcomissao->setFocus();
}

bool Tfrmfunc::teclas_comissoes(QObject* objeto, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (objeto == edtref) {
        if (enter) {
            busca_produto();
            return true;
        }
        return false;
    }
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        altera_item();
        return true;
    case Qt::Key_Escape:
        btvolta->click();
        return true;
    case Qt::Key_Insert:
        novo_item();
        return true;
    case Qt::Key_Delete:
        apaga_item();
        return true;
    default:
        return false;
    }
}
