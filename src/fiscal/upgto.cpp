// Installment plans (see upgto.h).
#include "fiscal/upgto.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/financeiro.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "shell/layout_grade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Tfrmpgto::Tfrmpgto(QWidget* pai) : QDialog(pai), tblpgto(dm().tabela(QStringLiteral("tblpgto")))
{
    setObjectName(QStringLiteral("frmpgto"));
    setWindowTitle(QStringLiteral("Cadastro de Desobramentos"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Cadastro de padrões de parcelamento / Desdobramentos")));
    dbgridpgto = grade_fiscal(this, "dbgridpgto", tblpgto,
                              {coluna_fiscal("codigo", QStringLiteral("Código"), 60, true),
                               coluna_fiscal("descricao", QStringLiteral("Descrição"), 170),
                               coluna_fiscal("parcelas", QStringLiteral("Qtde"), 50, true),
                               coluna_fiscal("periodo", QStringLiteral("Período"), 60, true),
                               coluna_fiscal("partida", QStringLiteral("Primeira"), 66, true),
                               coluna_fiscal("desc_tipo", QStringLiteral("Tipo de Parcelamento"), 150),
                               coluna_fiscal("forma", QStringLiteral("Forma de Pgto."), 120),
                               coluna_fiscal("desc_inicio_parcelamento", QStringLiteral("Início do Parcelamento"), 160)});
    raiz->addWidget(dbgridpgto, 1);
    auto* b = new QHBoxLayout;
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (auto* x : {btaltera, btnovo, btapaga, btvoltar})
        b->addWidget(x);
    raiz->addLayout(b);
    resize(900, 520);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmpgto::altera);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmpgto::novo);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmpgto::apaga);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    marca_lista(dbgridpgto);
    liga_layout_grade(dbgridpgto, QStringLiteral("griddesdobra.cnf"));
}

void Tfrmpgto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblpgto.fecha();
    tblpgto.setFiltros({}, false);
    tblpgto.abre();
    tblpgto.primeiro();
    dbgridpgto->setFocus();
    sincroniza_grade(dbgridpgto, tblpgto);
}

void Tfrmpgto::abre_editor(bool novo)
{
    const Cursor::Visao visao = tblpgto.salva_visao();
    Tfrmcadpgto editor(this);
    editor.novo = novo;
    interacao().abre_modal(&editor);
    tblpgto.restaura_visao(visao);
    tblpgto.atualiza();
    if (editor.salvo > 0)
        tblpgto.localiza(QStringLiteral("codigo"), editor.salvo);
    dbgridpgto->setFocus();
}

void Tfrmpgto::novo()
{
    abre_editor(true);
}

void Tfrmpgto::altera()
{
    if (tblpgto.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    abre_editor(false);
}

void Tfrmpgto::apaga()
{
    if (tblpgto.vazio())
        return;
    if (!alerta(QStringLiteral("O cadastro será excluido ?!"), 1))
        return;
    if (!pedir_senha(350, operador().pedirsenha)) {
        dbgridpgto->setFocus();
        return;
    }
    try {
        Transacao t(dm().dbdados());
        tblpgto.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        tblpgto.atualiza();
    }
    dbgridpgto->setFocus();
}

Tfrmcadpgto::Tfrmcadpgto(QWidget* pai) : QDialog(pai), tblpgto(dm().tabela(QStringLiteral("tblpgto")))
{
    setObjectName(QStringLiteral("frmcadpgto"));
    setWindowTitle(QStringLiteral("Cadastramento de Formas de Pagamento"));
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setMaxLength(30);
    caixa_maiuscula_fiscal(edtdescricao);
    caixa_sem_fiscal(edtdescricao, QStringLiteral("\""));
    edtqtde = new QLineEdit(this);
    edtqtde->setObjectName(QStringLiteral("edtqtde"));
    edtqtde->setMaxLength(3);
    caixa_digitos_fiscal(edtqtde);
    cbjuro = new QCheckBox(QStringLiteral("Aplicar o juro pré difinido"), this);
    cbjuro->setObjectName(QStringLiteral("cbjuro"));
    g->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 0);
    g->addWidget(edtdescricao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Qtde de Parcelas"), this), 1, 0);
    g->addWidget(edtqtde, 1, 1);
    g->addWidget(cbjuro, 2, 1);
    raiz->addLayout(g);

    auto* grupo = new QGroupBox(QStringLiteral("Padrão de parcelamento"), this);
    auto* lg = new QVBoxLayout(grupo);
    pgpadrao = new QTabWidget(grupo);
    pgpadrao->setObjectName(QStringLiteral("pgpadrao"));
    auto* prazos = new QWidget(pgpadrao);
    auto* lp = new QGridLayout(prazos);
    edtperiodo = new QLineEdit(prazos);
    edtperiodo->setObjectName(QStringLiteral("edtperiodo"));
    edtperiodo->setMaxLength(4);
    caixa_digitos_fiscal(edtperiodo);
    edtpartida = new QLineEdit(prazos);
    edtpartida->setObjectName(QStringLiteral("edtpartida"));
    edtpartida->setMaxLength(4);
    caixa_digitos_fiscal(edtpartida);
    lp->addWidget(new QLabel(QStringLiteral("Período de dias entre as parcelas"), prazos), 0, 0);
    lp->addWidget(edtperiodo, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Quantos dias a partir da data de emissão do documento a primeira parcela "
                                            "vence"),
                             prazos),
                  1, 0);
    lp->addWidget(edtpartida, 1, 1);
    pgpadrao->addTab(prazos, QStringLiteral("Usar prazos"));
    auto* mensal = new QWidget(pgpadrao);
    auto* lm = new QGridLayout(mensal);
    cbformas = new QComboBox(mensal);
    cbformas->setObjectName(QStringLiteral("cbformas"));
    edtvencimento = new QLineEdit(mensal);
    edtvencimento->setObjectName(QStringLiteral("edtvencimento"));
    edtvencimento->setMaxLength(2);
    caixa_digitos_fiscal(edtvencimento);
    auto* inicio = new QGroupBox(QStringLiteral("Início do parcelamento"), mensal);
    auto* li = new QHBoxLayout(inicio);
    rbcorrente = new QRadioButton(QStringLiteral("Mês corrente"), inicio);
    rbcorrente->setObjectName(QStringLiteral("rbcorrente"));
    rbsubsequente = new QRadioButton(QStringLiteral("Mês subsequente"), inicio);
    rbsubsequente->setObjectName(QStringLiteral("rbsubsequente"));
    li->addWidget(rbcorrente);
    li->addWidget(rbsubsequente);
    cbentrada = new QCheckBox(QStringLiteral("Com entrada"), mensal);
    cbentrada->setObjectName(QStringLiteral("cbentrada"));
    lm->addWidget(new QLabel(QStringLiteral("Usar a forma de pagamento para as parcelas"), mensal), 0, 0);
    lm->addWidget(cbformas, 0, 1);
    lm->addWidget(new QLabel(QStringLiteral("Dia do mês para vencimento"), mensal), 1, 0);
    lm->addWidget(edtvencimento, 1, 1);
    lm->addWidget(new QLabel(QStringLiteral("Use 99 para definir manualmente quando efetuar a venda"), mensal), 2, 0, 1,
                  2);
    lm->addWidget(new QLabel(QStringLiteral("Aplicável para mês subsequente quando o dia de vencimento for posterior ao "
                                            "dia atual do mês corrente"),
                             mensal),
                  3, 0, 1, 2);
    lm->addWidget(inicio, 4, 0, 1, 2);
    lm->addWidget(cbentrada, 5, 0, 1, 2);
    pgpadrao->addTab(mensal, QStringLiteral("Periódico mensal"));
    lg->addWidget(pgpadrao);
    raiz->addWidget(grupo);

    auto* b = new QHBoxLayout;
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("Cancelar"));
    atalho_alt(btcancelar, u'C'); // ESC cancels too; the caption has no key of its own
    b->addStretch();
    b->addWidget(btsalvar);
    b->addWidget(btcancelar);
    raiz->addLayout(b);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmcadpgto::salva);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    resize(640, 420);
}

void Tfrmcadpgto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    cbformas->clear();
    try {
        for (const QVariantMap& l : dm().dbdados().consulta(QStringLiteral("select descricao from formas order by rowkey")))
            cbformas->addItem(l.value(QStringLiteral("descricao")).toString().trimmed());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    FichaPlano f;
    if (!novo && !tblpgto.vazio())
        f = ficha_plano(tblpgto);
    else {
        f.parcelas = QStringLiteral("1");
        f.periodo = QStringLiteral("0");
        f.partida = QStringLiteral("0");
        f.vencimento = QStringLiteral("99");
    }
    edtdescricao->setText(f.descricao.trimmed());
    edtqtde->setText(f.parcelas);
    edtperiodo->setText(f.periodo);
    edtpartida->setText(f.partida);
    pgpadrao->setCurrentIndex(f.tipo);
    cbformas->setCurrentIndex(cbformas->findText(f.forma.trimmed()));
    if (cbformas->currentIndex() < 0 && !f.forma.trimmed().isEmpty()) {
        // A form renamed since keeps the plan's stored text.
        cbformas->addItem(f.forma.trimmed());
        cbformas->setCurrentIndex(cbformas->count() - 1);
    }
    edtvencimento->setText(f.vencimento);
    (f.inicio == 1 ? rbsubsequente : rbcorrente)->setChecked(true);
    cbjuro->setChecked(f.aplicar_juro);
    cbentrada->setChecked(f.com_entrada);
    edtdescricao->setFocus();
}

void Tfrmcadpgto::salva()
{
    FichaPlano f;
    f.novo = novo;
    f.linha = novo ? 0 : tblpgto.chave_linha();
    f.descricao = edtdescricao->text();
    f.parcelas = edtqtde->text();
    f.periodo = edtperiodo->text();
    f.partida = edtpartida->text();
    f.tipo = pgpadrao->currentIndex();
    f.forma = cbformas->currentIndex() < 0 ? QString() : cbformas->currentText();
    f.vencimento = edtvencimento->text();
    f.inicio = rbsubsequente->isChecked() ? 1 : 0;
    f.aplicar_juro = cbjuro->isChecked();
    f.com_entrada = cbentrada->isChecked();
    try {
        salvo = salva_plano(dm().dbdados(), f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
