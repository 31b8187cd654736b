// The group search dialog (see ubuscagrupo.h).
#include "products/ubuscagrupo.h"

#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>


Tfrmbuscagrupo::Tfrmbuscagrupo(QWidget* pai) : QDialog(pai), tblgrupos(dm().tabela(QStringLiteral("tblgrupos")))
{
    setObjectName(QStringLiteral("frmbuscagrupo"));
    setWindowTitle(QStringLiteral("Pesquisa em cadastro de grupos"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Grupos de produtos"), this);
    QFont f = titulo->font();
    f.setPointSize(13);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    dbgridgrupos = new QTableView(this);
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
    descricao.largura = 320;
    modelo_ = new ModeloGrade(&tblgrupos, {codigo, descricao}, this);
    dbgridgrupos->setModel(modelo_);
    raiz->addWidget(dbgridgrupos, 1);
    auto* botoes = new QHBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    raiz->addLayout(botoes);
    resize(460, 480);

    connect(btok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscagrupo::reject);
    connect(&tblgrupos, &Cursor::registro_mudou, this, [this] {
        const int n = tblgrupos.numero_registro();
        if (n > 0 && dbgridgrupos->currentIndex().row() != n - 1)
            dbgridgrupos->setCurrentIndex(modelo_->index(n - 1, 0));
    });
    connect(dbgridgrupos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblgrupos.numero_registro() != atual.row() + 1)
                    tblgrupos.vai_para(atual.row() + 1);
            });
    aplica_convencoes(this);
    marca_lista(dbgridgrupos, btok, nullptr, nullptr, btvolta);
}

void Tfrmbuscagrupo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblgrupos.fecha();
    tblgrupos.setFiltros(Condicao(), false);
    tblgrupos.setIndice(QString());
    tblgrupos.abre();
    dbgridgrupos->setFocus();
    if (modelo_->rowCount() > 0)
        dbgridgrupos->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmbuscagrupo::reject()
{
    tblgrupos.setFiltro(Condicao::texto(QStringLiteral("codigo<0")));
    tblgrupos.setFiltrado(true);
    QDialog::reject();
}

GrupoEscolhido escolhe_grupo(QWidget* pai)
{
    Tfrmbuscagrupo busca(pai);
    interacao().abre_modal(&busca);
    Cursor& tblgrupos = dm().tabela(QStringLiteral("tblgrupos"));
    GrupoEscolhido g;
    if (tblgrupos.aberto() && !tblgrupos.vazio() && !tblgrupos.valor(QStringLiteral("codigo")).isNull()) {
        g.codigo = tblgrupos.valor(QStringLiteral("codigo")).toString();
        g.descricao = tblgrupos.valor(QStringLiteral("descricao")).toString();
    }
    return g;
}
