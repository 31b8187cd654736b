// Cost centres (see ucc.h).
#include "fiscal/ucc.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/financeiro.h"
#include "services/exporta_csv_grade.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Tfrmcc::Tfrmcc(QWidget* pai) : QDialog(pai), tblcc(dm().tabela(QStringLiteral("tblcc")))
{
    setObjectName(QStringLiteral("frmcc"));
    setWindowTitle(QStringLiteral("Pesquisa em Centros de Custo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Centros de Custo")));
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    raiz->addWidget(paginas);

    auto* lista = new QWidget(paginas);
    auto* ll = new QVBoxLayout(lista);
    dbgridcc = grade_fiscal(lista, "dbgridcc", tblcc,
                            {coluna_fiscal("codigo", QStringLiteral("Código"), 70, true),
                             coluna_fiscal("descricao", QStringLiteral("Descrição"), 360)});
    ll->addWidget(dbgridcc, 1);
    auto* bl = new QHBoxLayout;
    btnovo = botao_janela(lista, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(lista, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(lista, "btapaga", QStringLiteral("DEL - Apagar"));
    btexporta = botao_janela(lista, "btexporta", QStringLiteral("Exportar CSV ( Excel )"));
    atalho_alt(btexporta, u'E');
    btvoltar = botao_janela(lista, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btnovo, btaltera, btapaga, btexporta, btvoltar})
        bl->addWidget(b);
    ll->addLayout(bl);
    paginas->addTab(lista, QStringLiteral("Centros de Custo"));

    auto* edicao = new QWidget(paginas);
    auto* g = new QGridLayout(edicao);
    edtcc = new QLineEdit(edicao);
    edtcc->setObjectName(QStringLiteral("edtcc"));
    edtcc->setReadOnly(true);
    edtcc->setFocusPolicy(Qt::NoFocus);
    edtdesccc = new QLineEdit(edicao);
    edtdesccc->setObjectName(QStringLiteral("edtdesccc"));
    edtdesccc->setMaxLength(40);
    caixa_maiuscula_fiscal(edtdesccc);
    cbcusto = new QCheckBox(QStringLiteral("F2 - Despesas operacionais"), edicao);
    cbcusto->setObjectName(QStringLiteral("cbcusto"));
    btsalvar = botao_janela(edicao, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(edicao, "btcancelar", QStringLiteral("ESC - Cancelar"));
    g->addWidget(new QLabel(QStringLiteral("Código"), edicao), 0, 0);
    g->addWidget(edtcc, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), edicao), 1, 0);
    g->addWidget(edtdesccc, 1, 1, 1, 2);
    g->addWidget(cbcusto, 2, 1);
    auto* be = new QHBoxLayout;
    be->addStretch();
    be->addWidget(btsalvar);
    be->addWidget(btcancelar);
    g->addLayout(be, 3, 0, 1, 3);
    g->setRowStretch(4, 1);
    paginas->addTab(edicao, QStringLiteral("Edição do Centro de Custo"));
    resize(620, 480);

    connect(btnovo, &QPushButton::clicked, this, &Tfrmcc::inclui);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmcc::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcc::apaga);
    connect(btexporta, &QPushButton::clicked, this, [this] { exporta_csv(*dbgridcc); });
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmcc::salva);
    connect(btcancelar, &QPushButton::clicked, this, &Tfrmcc::volta_lista);
    aplica_convencoes(this);
    marca_lista(dbgridcc);
    edtdesccc->installEventFilter(this);
    cbcusto->installEventFilter(this);
    dbgridcc->installEventFilter(this);
}

void Tfrmcc::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcc.fecha();
    tblcc.setFiltros({}, false);
    tblcc.setIndice(QString());
    tblcc.abre();
    tblcc.primeiro();
    paginas->setCurrentIndex(0);
    dbgridcc->setFocus();
    sincroniza_grade(dbgridcc, tblcc);
}

bool Tfrmcc::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgridcc && evento->type() == QEvent::FocusIn) {
        // Back on the list: the next edit is a change of the current centre.
        novo = false;
        edtcc->clear();
        edtdesccc->clear();
        cbcusto->setChecked(false);
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int k = static_cast<QKeyEvent*>(evento)->key();
    if (objeto == edtdesccc && k == Qt::Key_F2) {
        cbcusto->toggle();
        return true;
    }
    if (objeto == cbcusto && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        salva();
        return true;
    }
    if (objeto == cbcusto && k == Qt::Key_Escape) {
        volta_lista();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcc::inclui()
{
    paginas->setCurrentIndex(1);
    novo = true;
    edtcc->clear();
    edtdesccc->clear();
    cbcusto->setChecked(false);
    edtdesccc->setFocus();
}

void Tfrmcc::altera()
{
    if (tblcc.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    paginas->setCurrentIndex(1);
    novo = false;
    edtcc->setText(tblcc.texto(QStringLiteral("codigo")).trimmed());
    edtdesccc->setText(tblcc.texto(QStringLiteral("descricao")).trimmed());
    cbcusto->setChecked(tblcc.valor(QStringLiteral("custo")).toBool());
    edtdesccc->setFocus();
}

void Tfrmcc::volta_lista()
{
    paginas->setCurrentIndex(0);
    dbgridcc->setFocus();
}

void Tfrmcc::apaga()
{
    if (tblcc.vazio())
        return;
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(dm().dbdados());
        tblcc.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        tblcc.atualiza();
    }
    dbgridcc->setFocus();
}

void Tfrmcc::salva()
{
    if (edtdesccc->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        edtdesccc->setFocus();
        return;
    }
    int codigo = 0;
    try {
        codigo = salva_cc(dm().dbdados(), novo ? 0 : edtcc->text().toInt(), edtdesccc->text(), cbcusto->isChecked());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    tblcc.atualiza();
    tblcc.localiza(QStringLiteral("codigo"), codigo);
    volta_lista();
}
