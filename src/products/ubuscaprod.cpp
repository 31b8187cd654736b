// The product picker (see ubuscaprod.h).
#include "products/ubuscaprod.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "clients/busca_clientes.h"
#include "products/busca_produtos.h"
#include "products/ganchos_produtos.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "shell/layout_grade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QList<ColunaGrade> colunas(const QList<QPair<const char*, const char*>>& lista)
{
    QList<ColunaGrade> r;
    for (const auto& [campo, titulo] : lista) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = c.campo == QLatin1String("descricao") ? 280 : 85;
        if (c.campo == QLatin1String("codigo") || c.campo == QLatin1String("qtde") ||
            c.campo == QLatin1String("venda") || c.campo == QLatin1String("custo"))
            c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        r << c;
    }
    return r;
}

} // namespace

Tfrmbuscaprod::Tfrmbuscaprod(QWidget* pai)
    : QDialog(pai), tblprod(dm().tabela(QStringLiteral("tblprod"))), tblsimilar(dm().tabela(QStringLiteral("tblsimilar")))
{
    setObjectName(QStringLiteral("frmbuscaprod"));
    setWindowTitle(QStringLiteral("Pesquisa de produtos"));
    monta();
}

Tfrmbuscaprod::~Tfrmbuscaprod() = default;

void Tfrmbuscaprod::monta()
{
    auto* raiz = new QVBoxLayout(this);
    lbtitulo = new QLabel(QStringLiteral("Pesquisa no cadastro de produtos"), this);
    QFont fb = lbtitulo->font();
    fb.setPointSize(14);
    fb.setBold(true);
    lbtitulo->setFont(fb);
    raiz->addWidget(lbtitulo);

    auto* linha = new QHBoxLayout;
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    edtbusca->setFocusPolicy(Qt::NoFocus);
    caixa_maiuscula(edtbusca);
    linha->addWidget(new QLabel(QStringLiteral("Procurar por"), this));
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);

    auto* meio = new QHBoxLayout;
    modelo_ = new ModeloGrade(&tblprod,
                              colunas({{"codigo", "Código"},
                                       {"qtde", "Qtde"},
                                       {"ref", "Referência"},
                                       {"descricao", "Descrição da aplicação do produto"},
                                       {"venda", "Preço R$"},
                                       {"marca", "Fábrica/Marca"},
                                       {"prateleira", "Prateleira"},
                                       {"box", "Box"},
                                       {"custo", "* * *"},
                                       {"barra", "Cod. Barras"},
                                       {"ref1", "Referência"},
                                       {"ref2", "Referência"},
                                       {"ref3", "Referência"},
                                       {"ref4", "Referência"},
                                       {"data_ultima_compra", "Ult.Compra"},
                                       {"data_ultima_venda", "Ult.Venda"}}),
                              this);
    dbgridrefs = grade_janela(this, "dbgridrefs", modelo_);
    meio->addWidget(dbgridrefs, 1);
    auto* lado = new QVBoxLayout;
    rgp = new GrupoOpcoes(QStringLiteral("rgp"), QString(),
                          {QStringLiteral("F8 - Descrição"), QStringLiteral("F7 - Referência"), QStringLiteral("F9 - Marca")},
                          0, this);
    lado->addWidget(rgp);
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btcancela = botao_janela(this, "btcancela", QStringLiteral("ESC - Voltar"));
    bthistorico = botao_janela(this, "bthistorico", QStringLiteral("CTRL+I - Historico"));
    btfiltrar = botao_janela(this, "btfiltrar", QStringLiteral("F10 - Filtrar"));
    for (auto* b : {btok, btcancela, bthistorico, btfiltrar})
        lado->addWidget(b);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 3);

    raiz->addWidget(new QLabel(QStringLiteral("F2 - FPRODUTOS SIMILARES"), this));
    modelo_similar_ = new ModeloGrade(&tblsimilar,
                                      colunas({{"qtde", "Qtde."},
                                               {"ref", "Referência"},
                                               {"marca", "Marca / Fábrica"},
                                               {"custo", "Custo"},
                                               {"venda", "Venda"},
                                               {"descricao", "Descrição"},
                                               {"un", "UN"},
                                               {"similar", "Cod.Similar"}}),
                                      this);
    dbgridsimilarprod = grade_janela(this, "dbgridsimilarprod", modelo_similar_);
    raiz->addWidget(dbgridsimilarprod, 1);
    resize(1100, 640);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscaprod::ok);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmbuscaprod::cancela);
    connect(bthistorico, &QPushButton::clicked, this, &Tfrmbuscaprod::historico);
    connect(btfiltrar, &QPushButton::clicked, this, &Tfrmbuscaprod::filtra);
    connect(dbgridrefs, &QTableView::doubleClicked, this, &Tfrmbuscaprod::ok);
    connect(edtbusca, &QLineEdit::textChanged, this, &Tfrmbuscaprod::busca);
    // A click on the order only changes the index.
    connect(rgp, &GrupoOpcoes::mudou, this, [this](int item) {
        try {
            tblprod.setIndice(campo_ordem_picker(item));
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
    });
    connect(&tblprod, &Cursor::registro_mudou, this, [this] {
        const int n = tblprod.numero_registro();
        if (n > 0 && dbgridrefs->currentIndex().row() != n - 1)
            dbgridrefs->setCurrentIndex(modelo_->index(n - 1, qMax(0, dbgridrefs->currentIndex().column())));
    });
    connect(dbgridrefs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblprod.numero_registro() != atual.row() + 1)
                    tblprod.vai_para(atual.row() + 1);
            });
    connect(dbgridsimilarprod->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblsimilar.numero_registro() != atual.row() + 1)
                    tblsimilar.vai_para(atual.row() + 1);
            });

    aplica_convencoes(this);
    for (QTableView* g : {dbgridrefs, dbgridsimilarprod}) {
        sem_teclas(g);
        g->installEventFilter(this);
    }
    liga_layout_grade(dbgridrefs, QStringLiteral("gridbuscaprodcad.cnf"));
    liga_layout_grade(dbgridsimilarprod, QStringLiteral("gridbuscaprodsimcad.cnf"));
}

void Tfrmbuscaprod::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (entrou)
        return;
    entrou = true;
    try {
        tblprod.fecha();
        tblprod.setIndice(campo_ordem_picker(rgp->item()));
        tblprod.setFiltros(Condicao(), false);
        tblprod.abre();
        tblsimilar.fecha();
        tblsimilar.setFiltros(Condicao(), false);
        tblsimilar.abre();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    dbgridrefs->setFocus();
    if (!tblprod.vazio())
        dbgridrefs->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmbuscaprod::busca()
{
    try {
        busca_produtos_picker(tblprod, edtbusca->text(), rgp->item());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmbuscaprod::ok()
{
    accept();
}

void Tfrmbuscaprod::cancela()
{
    tblprod.setFiltros(condicao_nenhum_produto(), true);
    reject();
}

void Tfrmbuscaprod::historico()
{
    if (tblprod.vazio() || tblprod.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não é possível compor  o histórico, produto não selecionado !"));
        return;
    }
    CabecalhoHistorico c;
    c.codigo = tblprod.texto(QStringLiteral("codigo"));
    c.ref = tblprod.texto(QStringLiteral("ref"));
    c.descricao = tblprod.texto(QStringLiteral("descricao"));
    c.un = tblprod.texto(QStringLiteral("un"));
    c.marca = tblprod.texto(QStringLiteral("marca"));
    c.custo = tblprod.texto(QStringLiteral("custo"));
    c.venda = tblprod.texto(QStringLiteral("venda"));
    c.estoque = tblprod.texto(QStringLiteral("qtde"));
    const Cursor::Visao visao = tblprod.salva_visao();
    ganchos_produtos().abre_historico(this, c);
    tblprod.restaura_visao(visao);
}

void Tfrmbuscaprod::filtra()
{
    const QString texto = edtbusca->text();
    try {
        if (texto.isEmpty()) {
            tblprod.setFiltros(Condicao(), false);
            return;
        }
        interacao().aviso(QStringLiteral("Aplicando Filtragem"), QStringLiteral("Aguarde !!!"));
        tblprod.setFiltros(condicao_filtro_picker(texto), true);
    } catch (const ErroCadastros& e) {
        interacao().fecha_aviso();
        recusa(e.mensagem());
        return;
    }
    interacao().fecha_aviso();
}

bool Tfrmbuscaprod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == dbgridsimilarprod) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The similar product becomes the choice.
            const QVariant codigo = tblsimilar.vazio() ? QVariant() : tblsimilar.valor(QStringLiteral("codigo"));
            if (!codigo.isNull())
                tblprod.localiza(QStringLiteral("codigo"), codigo);
            btok->click();
            return true;
        }
        case Qt::Key_Escape: dbgridrefs->setFocus(); return true;
        default: return false;
        }
    }
    if (objeto != dbgridrefs)
        return false;
    if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_I) {
        historico();
        return true;
    }
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ok(); return true;
    case Qt::Key_Escape: cancela(); return true;
    case Qt::Key_F2: dbgridsimilarprod->setFocus(); return true;
    case Qt::Key_F7: rgp->seleciona(1); return true;
    case Qt::Key_F8: rgp->seleciona(0); return true;
    case Qt::Key_F9: rgp->seleciona(2); return true;
    case Qt::Key_F10: filtra(); return true;
    case Qt::Key_F12: edtbusca->clear(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;  // Tab leaves the grid
    case Qt::Key_Backspace: {
        QString t = edtbusca->text();
        t.chop(1);
        edtbusca->setText(t);
        return true;
    }
    default: break;
    }
    // Every character key stays with the search, taken or not (the double
    // quote is never taken).
    QString texto = edtbusca->text();
    teclas_busca(texto, k->text(), k->modifiers(), 255, QStringLiteral("\""));
    if (texto != edtbusca->text())
        edtbusca->setText(texto);
    return !k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
