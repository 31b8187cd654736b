// The similar products dialog (see usimilar.h).
#include "products/usimilar.h"

#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QList<ColunaGrade> colunas_similar()
{
    // "ICMS ECF" shows the product's ICMS tax situation code, "Familia" its
    // product group and "Classificação Fiscal" its NCM code (what the NCM
    // table calls the fiscal classifications): the fields the product row
    // has for them.
    const QList<QPair<const char*, const char*>> lista = {
        {"codigo", "Código"},          {"ref", "Referência"},         {"descricao", "Descrição"},
        {"un", "UN"},                  {"custo", "Custo"},            {"venda", "Venda"},
        {"CST_CSOSN_ICMS", "ICMS ECF"},
        {"qtde", "Estoque"},           {"prateleira", "Prateleira"},  {"box", "Box"},
        {"ncm", "NCM / SH"},           {"ref1", "Referência"},        {"ref2", "Referência"},
        {"ref3", "Referência"},        {"ref4", "Referência"},        {"marca", "Marca / Fábrica"},
        {"linha", "Linha / Grupo"},    {"descricao_grupo", "Familia"},
        {"barra", "Cód.Barras"},       {"similar", "Cod.Similar"},
        {"data_ultima_compra", "Ult.Compra"}, {"data_ultima_venda", "Ult.Venda"},
        {"ncm", "Classificação Fiscal"},
    };
    QList<ColunaGrade> r;
    for (const auto& [campo, titulo] : lista) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = c.campo == QLatin1String("descricao") ? 260 : 90;
        r << c;
    }
    return r;
}

}  // namespace

Tfrmsimilar::Tfrmsimilar(QWidget* pai)
    : QDialog(pai), tblprod(dm().tabela(QStringLiteral("tblprod"))),
      tblsimilar(dm().tabela(QStringLiteral("tblsimilar")))
{
    setObjectName(QStringLiteral("frmsimilar"));
    setWindowTitle(QStringLiteral("Tabela de Similaridade"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Produtos similares"), this);
    QFont f = titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    dbgridsimilar = new QTableView(this);
    dbgridsimilar->setObjectName(QStringLiteral("dbgridsimilar"));
    dbgridsimilar->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridsimilar->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridsimilar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridsimilar->verticalHeader()->hide();
    modelo_ = new ModeloGrade(&tblsimilar, colunas_similar(), this);
    dbgridsimilar->setModel(modelo_);
    raiz->addWidget(dbgridsimilar, 1);
    dbmemoaplicacao = new QPlainTextEdit(this);
    dbmemoaplicacao->setObjectName(QStringLiteral("dbmemoaplicacao"));
    dbmemoaplicacao->setReadOnly(true);
    dbmemoaplicacao->setMaximumHeight(70);
    dbmemoaplicacao->setFocusPolicy(Qt::NoFocus);
    raiz->addWidget(dbmemoaplicacao);
    auto* botoes = new QHBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    raiz->addLayout(botoes);
    resize(1000, 520);

    connect(btok, &QPushButton::clicked, this, &Tfrmsimilar::ok);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmsimilar::reject);
    connect(&tblsimilar, &Cursor::registro_mudou, this, &Tfrmsimilar::mostra_aplicacao);
    connect(dbgridsimilar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && atual.row() + 1 != tblsimilar.numero_registro())
                    tblsimilar.vai_para(atual.row() + 1);
            });
    aplica_convencoes(this);
    marca_lista(dbgridsimilar, btok, nullptr, nullptr, btvolta);
}

void Tfrmsimilar::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblprod.setIndice(QStringLiteral("descricao"));
    if (!tblprod.aberto())
        tblprod.abre();
    tblsimilar.fecha();
    tblsimilar.setFiltros(Condicao(), false);
    tblsimilar.abre();
    dbgridsimilar->setFocus();
    if (modelo_->rowCount() > 0)
        dbgridsimilar->setCurrentIndex(modelo_->index(0, 0));
    mostra_aplicacao();
}

void Tfrmsimilar::mostra_aplicacao()
{
    dbmemoaplicacao->setPlainText(tblsimilar.vazio() ? QString() : tblsimilar.texto(QStringLiteral("aplicacao")));
}

void Tfrmsimilar::ok()
{
    QDialog::accept();
    const qint64 codigo = tblsimilar.vazio() ? 0 : tblsimilar.valor(QStringLiteral("codigo")).toLongLong();
    if (codigo <= 0)
        return;
    tblprod.fecha();
    tblprod.setIndice(QString());
    tblprod.setFiltros(Condicao(), false);
    tblprod.abre();
    if (!tblprod.localiza_chave({codigo})) {
        tblsimilar.setFiltro(Condicao::nenhuma());
        tblsimilar.setFiltrado(true);
    }
}

void Tfrmsimilar::reject()
{
    tblsimilar.setFiltro(Condicao::nenhuma());
    tblsimilar.setFiltrado(true);
    QDialog::reject();
}
