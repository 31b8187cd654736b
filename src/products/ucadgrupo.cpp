// The group register (see ucadgrupo.h).
#include "products/ucadgrupo.h"

#include "clients/controles.h"
#include "clients/exporta_clientes.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>


Tfrmcadgrupo::Tfrmcadgrupo(QWidget* pai) : QDialog(pai), tblgrupos(dm().tabela(QStringLiteral("tblgrupos")))
{
    setObjectName(QStringLiteral("frmcadgrupo"));
    setWindowTitle(QStringLiteral("Cadastro de Grupos de Produtos"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Grupos de produtos"), this);
    QFont f = titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    auto* lista = new QWidget(pgc);
    auto* ll = new QVBoxLayout(lista);
    dbgridgrupos = new QTableView(lista);
    dbgridgrupos->setObjectName(QStringLiteral("dbgridgrupos"));
    dbgridgrupos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridgrupos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridgrupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridgrupos->verticalHeader()->hide();
    ColunaGrade codigo;
    codigo.campo = QStringLiteral("codigo");
    codigo.titulo = QStringLiteral("Código");
    codigo.largura = 70;
    codigo.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    ColunaGrade descricao;
    descricao.campo = QStringLiteral("descricao");
    descricao.titulo = QStringLiteral("Descrição");
    descricao.largura = 360;
    modelo_ = new ModeloGrade(&tblgrupos, {codigo, descricao}, this);
    dbgridgrupos->setModel(modelo_);
    ll->addWidget(dbgridgrupos, 1);
    auto* bl = new QHBoxLayout;
    btnovo = botao_janela(lista, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(lista, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(lista, "btapaga", QStringLiteral("DEL - Apagar"));
    btexportar = botao_janela(lista, "btexportar", QStringLiteral("Exportar CSV (Excel )"));
    atalho_alt(btexportar, u'E');
    btvolta = botao_janela(lista, "btvolta", QStringLiteral("ESC - Voltar"));
    for (QPushButton* b : {btnovo, btaltera, btapaga, btexportar})
        bl->addWidget(b);
    bl->addStretch();
    bl->addWidget(btvolta);
    ll->addLayout(bl);
    pgc->addTab(lista, QStringLiteral("Lista de grupos"));

    auto* edicao = new QWidget(pgc);
    auto* le = new QGridLayout(edicao);
    edtcodigo = new QLineEdit(edicao);
    edtcodigo->setObjectName(QStringLiteral("edtcodigo"));
    edtcodigo->setEnabled(false);
    edtcodigo->setMaximumWidth(100);
    edtdescricao = new QLineEdit(edicao);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setMaxLength(40);
    caixa_maiuscula(edtdescricao);
    caixa_sem_aspas(edtdescricao);
    le->addWidget(new QLabel(QStringLiteral("Código"), edicao), 0, 0);
    le->addWidget(edtcodigo, 1, 0);
    le->addWidget(new QLabel(QStringLiteral("Descrição"), edicao), 0, 1);
    le->addWidget(edtdescricao, 1, 1);
    btsalva = botao_janela(edicao, "btsalva", QStringLiteral("&Salvar"));
    btcancela = botao_janela(edicao, "btcancela", QStringLiteral("ESC - Voltar"));
    auto* be = new QHBoxLayout;
    be->addStretch();
    be->addWidget(btsalva);
    be->addWidget(btcancela);
    le->addLayout(be, 2, 0, 1, 2);
    le->setRowStretch(3, 1);
    le->setColumnStretch(1, 1);
    pgc->addTab(edicao, QStringLiteral("Edição de grupo"));
    raiz->addWidget(pgc, 1);
    resize(560, 520);

    connect(btnovo, &QPushButton::clicked, this, &Tfrmcadgrupo::novo_grupo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmcadgrupo::altera_grupo);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcadgrupo::apaga_grupo);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(btexportar, &QPushButton::clicked, this, [this] { exporta_grade_clientes(dbgridgrupos); });
    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadgrupo::salvar);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmcadgrupo::cancela);
    connect(dbgridgrupos, &QTableView::doubleClicked, this, &Tfrmcadgrupo::altera_grupo);
    connect(dbgridgrupos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblgrupos.numero_registro() != atual.row() + 1)
                    tblgrupos.vai_para(atual.row() + 1);
            });
    aplica_convencoes(this);
    sem_teclas(dbgridgrupos);
    dbgridgrupos->installEventFilter(this);
    // ENTER in the description saves and ESC returns to the list: the
    // window's filter, installed after the conventions', runs first.
    edtdescricao->installEventFilter(this);
}

void Tfrmcadgrupo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    tblgrupos.fecha();
    tblgrupos.setFiltros(Condicao(), false);
    tblgrupos.setIndice(QString());
    tblgrupos.abre();
    mostra_lista();
}

void Tfrmcadgrupo::mostra_lista()
{
    pgc->setCurrentIndex(0);
    dbgridgrupos->setFocus();
    const int n = tblgrupos.numero_registro();
    if (n > 0)
        dbgridgrupos->setCurrentIndex(modelo_->index(n - 1, 0));
}

bool Tfrmcadgrupo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (objeto == edtdescricao) {
        if (enter) {
            salvar();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            cancela();
            return true;
        }
        return false;
    }
    if (objeto == dbgridgrupos) {
        if (enter) {
            altera_grupo();
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Insert:
            novo_grupo();
            return true;
        case Qt::Key_Delete:
            apaga_grupo();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return false;
}

void Tfrmcadgrupo::abre_edicao(bool criar)
{
    novo = criar;
    edtcodigo->clear();
    edtdescricao->clear();
    if (!criar) {
        edtcodigo->setText(tblgrupos.valor(QStringLiteral("codigo")).toString());
        edtdescricao->setText(tblgrupos.valor(QStringLiteral("descricao")).toString());
    }
    pgc->setCurrentIndex(1);
    edtdescricao->setFocus();
    edtdescricao->selectAll();
}

void Tfrmcadgrupo::novo_grupo()
{
    abre_edicao(true);
}

void Tfrmcadgrupo::altera_grupo()
{
    if (tblgrupos.vazio())
        return;
    abre_edicao(false);
}

void Tfrmcadgrupo::apaga_grupo()
{
    if (tblgrupos.vazio())
        return;
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(tblgrupos.banco());
        tblgrupos.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmcadgrupo::salvar()
{
    if (edtdescricao->text().isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        edtdescricao->setFocus();
        return;
    }
    try {
        Transacao t(tblgrupos.banco());
        if (!edtcodigo->text().isEmpty() && tblgrupos.localiza(QStringLiteral("codigo"), edtcodigo->text().toInt()))
            tblgrupos.edita();
        else
            tblgrupos.insere();
        tblgrupos.setValor(QStringLiteral("descricao"), edtdescricao->text().toUpper());
        tblgrupos.grava();
        t.confirma();
    } catch (const ErroCadastros& e) {
        if (tblgrupos.estado() != Cursor::Estado::Navegando)
            tblgrupos.cancela();
        recusa(e.mensagem());
        return;
    }
    mostra_lista();
}

void Tfrmcadgrupo::cancela()
{
    mostra_lista();
}
