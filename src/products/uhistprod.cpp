// The product history window (see uhistprod.h).
#include "products/uhistprod.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "products/historico_produto.h"
#include "products/janela_simples.h"
#include "shell/convencoes.h"
#include "shell/layout_grade.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace janela_simples;

namespace {
const QString formato_data = QStringLiteral("dd/MM/yyyy");

QList<ColunaGrade> colunas_historico()
{
    struct C {
        const char* campo;
        const char* titulo;
        int largura;
        bool numero;
    };
    static const C lista[] = {
        {"descricao_operacao", "Tipo de operação", 110, false},
        {"data", "Data", 80, false},
        {"hora", "Hora", 60, false},
        {"cliente", "Código", 60, true},
        {"nome_cliente", "Nome Cliente / Fornecedor", 200, false},
        {"qtde_compra", "Compras", 70, true},
        {"qtde_venda", "Vendas", 70, true},
        {"qtde_devolucao", "Decolução", 70, true},
        {"qtde_perdas", "Perdas", 70, true},
        {"qtde_inventario", "Inventário", 70, true},
        {"custo", "Custo R$", 80, true},
        {"venda", "Vl.Venda R$", 80, true},
        {"desconto", "Desconto %", 70, true},
        {"vl_desconto", "Desconto R$", 80, true},
        {"liquido", "Vl. Líq. R$", 80, true},
        {"total_bruto", "Total Bruto R$", 90, true},
        {"total_liquido", "Total Líquido R$", 90, true},
        {"documento", "Documento", 90, false},
        {"numero_venda", "Venda Nr.", 70, true},
        {"numero_compra", "Compra Nr.", 70, true},
        {"numero_devolucao", "Devolução Nr.", 80, true},
        {"numero_perda", "Perda Nr.", 70, true},
        {"numero_inventario", "Inventário Nro.", 90, true},
        {"codigo_atendente", "Atendente", 70, true},
        {"nome_atendente", "Nome Atendente", 140, false},
        {"codigo_vendedor", "Vendedor", 70, true},
        {"nome_vendedor", "Nome Vendedor", 140, false},
        {"codigo_operador", "Operador", 70, true},
        {"nome_operador", "Nome Operador", 140, false},
    };
    QList<ColunaGrade> r;
    for (const C& c : lista) {
        ColunaGrade g;
        g.campo = QLatin1String(c.campo);
        g.titulo = QString::fromUtf8(c.titulo);
        g.largura = c.largura;
        if (c.numero)
            g.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        r << g;
    }
    return r;
}

QLabel* legenda(QWidget* pai, const QString& texto, const QVariant& cor)
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(90);
    const QColor c = cor.isValid() ? cor.value<QColor>() : QColor(Qt::white);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid gray; padding: 2px; }")
                         .arg(c.name()));
    return l;
}
}  // namespace

QVariant Tfrmhistprod::cor_do_tipo(int tipo)
{
    switch (tipo) {
    case 2: return QColor(0xC0, 0xDC, 0xC0);  // money green
    case 3: return QColor(Qt::yellow);
    case 4: return QColor(Qt::red);
    case 5: return QColor(0xA6, 0xCA, 0xF0);  // sky blue
    default: return {};
    }
}

Tfrmhistprod::Tfrmhistprod(QWidget* pai) : QDialog(pai), histprod(dm().tabela(QStringLiteral("tblhistprod")))
{
    setObjectName(QStringLiteral("frmhistprod"));
    setWindowTitle(QStringLiteral("Histórico de Produtos"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);
    raiz->addWidget(titulo(this, QStringLiteral("Histórico do Produto")));
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    edtcodigo = caixa(this, g, "edtcodigo", QStringLiteral("Código"), 0, 0, 70, true);
    edtref = caixa(this, g, "edtref", QStringLiteral("Referência"), 0, 1, 120, true);
    edtdescricao = caixa(this, g, "edtdescricao", QStringLiteral("Descrição"), 0, 2, 300, true);
    edtun = caixa(this, g, "edtun", QStringLiteral("UN"), 0, 3, 40, true);
    edtmarca = caixa(this, g, "edtmarca", QStringLiteral("Marca / Fábrica"), 0, 4, 140, true);
    edtcusto = caixa(this, g, "edtcusto", QStringLiteral("Custo R$"), 0, 5, 90, true);
    edtvenda = caixa(this, g, "edtvenda", QStringLiteral("Venda R$"), 0, 6, 90, true);
    edtestoque = caixa(this, g, "edtestoque", QStringLiteral("Estoque"), 0, 7, 90, true);
    for (QLineEdit* e : {edtcodigo, edtref, edtdescricao, edtun, edtmarca, edtcusto, edtvenda, edtestoque})
        e->setEnabled(false);
    raiz->addLayout(g);

    auto* meio = new QHBoxLayout;
    auto* gd = new QGridLayout;
    edtdti = caixa(this, gd, "edtdti", QStringLiteral("F10 - Início da análise"), 0, 0, 100);
    edtdti->setInputMask(QStringLiteral("99/99/9999;_"));
    btrecalcula = botao(this, "btrecalcula", QStringLiteral("&Recalcular"));
    gd->addWidget(btrecalcula, 1, 1);
    meio->addLayout(gd);
    rghistorico = new GrupoOpcoes(QStringLiteral("rghistorico"), QStringLiteral("Tipo de histórico"),
                                  {QStringLiteral("Similares"), QStringLiteral("Composição"), QStringLiteral("Individual")},
                                  2, this, 3);
    rgtipo = new GrupoOpcoes(QStringLiteral("rgtipo"), QStringLiteral("Operação"),
                             {QStringLiteral("F2 - Vendas"), QStringLiteral("F3 - Compras"),
                              QStringLiteral("F5 - Devoluções"), QStringLiteral("F6 - Perdas"),
                              QStringLiteral("F7 - Inventário"), QStringLiteral("F8 - Tudo")},
                             5, this, 6);
    meio->addWidget(rghistorico);
    meio->addWidget(rgtipo, 1);
    raiz->addLayout(meio);

    auto* progresso = new QHBoxLayout;
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setValue(0);
    status = new QLabel(QStringLiteral("* * *"), this);
    status->setObjectName(QStringLiteral("status"));
    status->setMinimumWidth(220);
    progresso->addWidget(barra, 1);
    progresso->addWidget(status);
    raiz->addLayout(progresso);

    dbgridhist = new QTableView(this);
    dbgridhist->setObjectName(QStringLiteral("dbgridhist"));
    dbgridhist->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgridhist->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridhist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridhist->verticalHeader()->hide();
    dbgridhist->verticalHeader()->setDefaultSectionSize(20);
    // A selected cell: white on the active caption's blue.
    QPalette paleta = dbgridhist->palette();
    paleta.setColor(QPalette::Highlight, QColor(0x00, 0x54, 0xE3));
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    dbgridhist->setPalette(paleta);
    modelo_ = new ModeloGrade(&histprod, colunas_historico(), this);
    modelo_->setRegraCor([this](int linha, int papel) -> QVariant {
        if (papel != Qt::BackgroundRole)
            return {};
        return cor_do_tipo(histprod.texto_linha(linha, QStringLiteral("tipo_operacao")).toInt());
    });
    dbgridhist->setModel(modelo_);
    raiz->addWidget(dbgridhist, 1);

    auto* cores = new QHBoxLayout;
    cores->addWidget(legenda(this, QStringLiteral("Vendas"), cor_do_tipo(1)));
    cores->addWidget(legenda(this, QStringLiteral("Compras"), cor_do_tipo(2)));
    cores->addWidget(legenda(this, QStringLiteral("Devoluções"), cor_do_tipo(3)));
    cores->addWidget(legenda(this, QStringLiteral("Perdas"), cor_do_tipo(4)));
    cores->addWidget(legenda(this, QStringLiteral("Inventário"), cor_do_tipo(5)));
    cores->addStretch();
    raiz->addLayout(cores);

    auto* gr = new QGridLayout;
    gr->setVerticalSpacing(1);
    edtqtdecompra = caixa(this, gr, "edtqtdecompra", QStringLiteral("Qtd. Compra"), 0, 0, 90, true);
    edtqtde_venda_total = caixa(this, gr, "edtqtde_venda_total", QStringLiteral("Qtd. Vendida"), 0, 1, 90, true);
    edtqtde_dias = caixa(this, gr, "edtqtde_dias", QStringLiteral("Período de dias"), 0, 2, 90, true);
    edtmedia_diaria = caixa(this, gr, "edtmedia_diaria", QStringLiteral("Média diária"), 0, 3, 90, true);
    edtmedia_mes = caixa(this, gr, "edtmedia_mes", QStringLiteral("Média mensal"), 0, 4, 90, true);
    edtestoque_dias = caixa(this, gr, "edtestoque_dias",
                            QStringLiteral("Tempo de autonomia do estoque para este ítem"), 0, 5, 120, true);
    for (QLineEdit* e : {edtqtdecompra, edtqtde_venda_total, edtqtde_dias, edtmedia_diaria, edtmedia_mes, edtestoque_dias})
        e->setAlignment(Qt::AlignRight);
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    gr->addWidget(btvolta, 1, 6);
    raiz->addLayout(gr);
    resize(1300, 680);

    connect(btrecalcula, &QPushButton::clicked, this, &Tfrmhistprod::recalcula);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmhistprod::reject);
    connect(rgtipo, &GrupoOpcoes::mudou, this, &Tfrmhistprod::filtra_tipo);
    const QList<QPair<Qt::Key, int>> teclas = {{Qt::Key_F2, 0}, {Qt::Key_F3, 1}, {Qt::Key_F5, 2},
                                               {Qt::Key_F6, 3}, {Qt::Key_F7, 4}, {Qt::Key_F8, 5}};
    for (const auto& [tecla, item] : teclas) {
        auto* s = new QShortcut(QKeySequence(tecla), this);
        connect(s, &QShortcut::activated, this, [this, item = item] { rgtipo->seleciona(item); });
    }
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        edtdti->setFocus();
        edtdti->selectAll();
    });
    aplica_convencoes(this);
    edtdti->installEventFilter(this);
    sem_teclas(dbgridhist);
    dbgridhist->installEventFilter(this);
    liga_layout_grade(dbgridhist, QStringLiteral("gridhistprodcad.cnf"));
}

Tfrmhistprod::~Tfrmhistprod()
{
    histprod.fecha();
}

void Tfrmhistprod::define_cabecalho(const CabecalhoHistorico& c)
{
    edtcodigo->setText(c.codigo);
    edtref->setText(c.ref);
    edtdescricao->setText(c.descricao);
    edtun->setText(c.un);
    edtmarca->setText(c.marca);
    edtcusto->setText(c.custo);
    edtvenda->setText(c.venda);
    edtestoque->setText(c.estoque);
}

void Tfrmhistprod::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    try {
        histprod.fecha();
        dm().dblocal().executa(QStringLiteral("delete from histprod"));
        histprod.setFiltros(Condicao(), false);
        histprod.setIndice(QStringLiteral("data"));
        histprod.abre();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    edtdti->setText(hoje.addDays(-180).toString(formato_data));
    edtdti->setFocus();
}

bool Tfrmhistprod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtdti && evento->type() == QEvent::FocusOut)
        corrige_data();
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == edtdti && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            recalcula();
            return true;
        }
        if (objeto == edtdti && k->key() == Qt::Key_Escape) {
            dbgridhist->setFocus();
            return true;
        }
        if (objeto == dbgridhist && k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmhistprod::corrige_data()
{
    if (!QDate::fromString(edtdti->text(), formato_data).isValid())
        edtdti->setText(hoje.addDays(-180).toString(formato_data));
}

QDate Tfrmhistprod::inicio() const
{
    return QDate::fromString(edtdti->text(), formato_data);
}

void Tfrmhistprod::recalcula()
{
    corrige_data();
    const QDate s = inicio();
    const qint64 codigo = (QStringLiteral("0") + so_digitos(edtcodigo->text())).toLongLong();
    Banco& dados = dm().dbdados();
    Banco& local = dm().dblocal();
    const ProdutoHistorico produto = le_produto_historico(dados, codigo);
    btrecalcula->setEnabled(false);
    histprod.fecha();
    // Each source moves the bar as it reads; the window repaints in between
    // (typing waits until the rebuild ends).
    auto progresso = [this](const QString& texto, int feito, int total) {
        status->setText(texto);
        barra->setMaximum(qMax(1, total));
        barra->setValue(feito);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        if (produto.codigo > 0)
            reconstroi_historico(dados, local, produto, EscopoHistorico(rghistorico->item()), s, progresso);
        else
            local.executa(QStringLiteral("delete from histprod"));
    } catch (const ErroCadastros& e) {
        btrecalcula->setEnabled(true);
        status->setText(QStringLiteral("* * *"));
        histprod.abre();
        recusa(e.mensagem());
        return;
    }
    btrecalcula->setEnabled(true);
    status->setText(QStringLiteral("* * *"));
    // The rows from the start date, by date; the kind filter starts at "Tudo".
    histprod.setIndice(QStringLiteral("data"));
    histprod.setFiltros(Condicao::texto(QStringLiteral("data >= ?"), {local.motor() == Banco::Motor::SQLite
                                                                          ? QVariant(s.toString(Qt::ISODate))
                                                                          : QVariant(s)}),
                        true);
    histprod.abre();
    {
        const QSignalBlocker b(rgtipo);
        rgtipo->seleciona(5);
    }
    const EstatisticasHistorico e = estatisticas_historico(local, s, produto.estoque, hoje);
    edtestoque->setText(formata_valor(produto.estoque).trimmed());
    edtcusto->setText(formata_valor(produto.custo).trimmed());
    edtvenda->setText(formata_valor(produto.venda).trimmed());
    edtqtdecompra->setText(formata_valor(e.qtde_compra).trimmed());
    edtqtde_venda_total->setText(formata_valor(e.qtde_venda).trimmed());
    edtqtde_dias->setText(formata_valor(double(e.dias)).trimmed());
    edtmedia_diaria->setText(formata_valor(e.media_diaria).trimmed());
    edtestoque_dias->setText(formata_valor(e.autonomia).trimmed());
    edtmedia_mes->setText(formata_valor(e.media_mensal).trimmed());
    dbgridhist->setFocus();
    if (modelo_->rowCount() > 0)
        dbgridhist->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmhistprod::filtra_tipo(int item)
{
    // A kind shows all its rows, whatever their date; "Tudo" every row of the rebuild.
    histprod.fecha();
    if (item >= 0 && item <= 4)
        histprod.setFiltros(Condicao::igual(QStringLiteral("tipo_operacao"), item + 1), true);
    else
        histprod.setFiltros(Condicao(), false);
    histprod.abre();
    dbgridhist->setFocus();
}

void Tfrmhistprod::reject()
{
    histprod.fecha();
    QDialog::reject();
}
