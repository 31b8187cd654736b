// The product list (see uprod.h).
#include "products/uprod.h"

#include "clients/controles.h"
#include "clients/servicos_clientes.h"
#include "clients/uedtobs.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "comum/rede.h"
#include "data/banco.h"
#include "data/avisos.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "products/acoes_produtos.h"
#include "products/apaga_produto.h"
#include "clients/busca_clientes.h"
#include "products/busca_produtos.h"
#include "products/ganchos_produtos.h"
#include "products/marcas_produtos.h"
#include "products/migra_aplicacoes.h"
#include "products/relatorio_tabela_balanca.h"
#include "reports/preview.h"
#include "services/exporta_csv_grade.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "shell/layout_grade.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString titulo_lista = QStringLiteral("Cadastro de Produtos");

QList<ColunaGrade> colunas(const QList<QPair<const char*, const char*>>& lista)
{
    QList<ColunaGrade> r;
    for (const auto& [campo, titulo] : lista) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        const bool numero = c.campo == QLatin1String("codigo") || c.campo.contains(QLatin1String("qtde")) ||
                            c.campo.contains(QLatin1String("custo")) || c.campo.contains(QLatin1String("venda")) ||
                            c.campo == QLatin1String("minimo");
        c.largura = c.campo.startsWith(QLatin1String("descricao")) ? 260 : numero ? 90 : 100;
        if (c.campo == QLatin1String("codigo"))
            c.largura = 60;
        if (c.campo.startsWith(QLatin1String("un")))
            c.largura = 30;
        if (numero)
            c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        r << c;
    }
    return r;
}

QList<ColunaGrade> colunas_produtos()
{
    return colunas({{"codigo", "Código"},
                    {"ref", "Referência"},
                    {"descricao", "Descrição"},
                    {"un", "UN"},
                    {"qtde", "Estoque"},
                    {"venda", "Venda"},
                    {"custo", "Custo"},
                    {"marca", "Marca / Fábrica"},
                    {"barra", "Cód.Barras"},
                    {"similar", "Cod.Similar"},
                    {"prateleira", "Prateleira"},
                    {"box", "Box"},
                    {"minimo", "Mínimo"}});
}

QList<ColunaGrade> colunas_similares()
{
    return colunas({{"qtde", "Qtde."},
                    {"ref", "Referência"},
                    {"marca", "Marca / Fábrica"},
                    {"custo", "Custo"},
                    {"venda", "Venda"},
                    {"descricao", "Descrição"},
                    {"un", "UN"},
                    {"similar", "Cod.Similar"}});
}

QList<ColunaGrade> colunas_composicao()
{
    return colunas({{"ref_cadastro", "Referência"},
                    {"descricao_cadastro", "Descrição"},
                    {"un_cadastro", "UN"},
                    {"qtde", "Qtde."},
                    {"custo_cadastro", "Custo"},
                    {"venda_cadastro", "Preço"},
                    {"marca_cadastro", "Marca / Fábrica"}});
}

QTableView* grade(QWidget* pai, const char* nome, ModeloGrade* modelo)
{
    auto* g = grade_janela(pai, nome, modelo);
    // The selected cell: white on the active-caption colour.
    QPalette p = g->palette();
    p.setColor(QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(QPalette::HighlightedText, Qt::white);
    g->setPalette(p);
    return g;
}

// A small coloured square and its caption (the legend under the grid).
QWidget* legenda(QWidget* pai, const QColor& cor, const QString& texto)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* quadrado = new QFrame(w);
    quadrado->setFixedSize(12, 12);
    quadrado->setAutoFillBackground(true);
    QPalette p = quadrado->palette();
    p.setColor(QPalette::Window, cor);
    quadrado->setPalette(p);
    l->addWidget(quadrado);
    l->addWidget(new QLabel(texto, w));
    return w;
}

} // namespace

Tfrmprod::Tfrmprod(QWidget* pai)
    : QDialog(pai), tblprod(dm().tabela(QStringLiteral("tblprod"))), tblprod1(dm().tabela(QStringLiteral("tblprod1"))),
      tblprod2(dm().tabela(QStringLiteral("tblprod2"))), tblsimilar(dm().tabela(QStringLiteral("tblsimilar"))),
      tblprod8(dm().tabela(QStringLiteral("tblprod8"))), terminal_(nome_computador())
{
    setObjectName(QStringLiteral("frmprod"));
    setWindowTitle(titulo_lista);
    marcas_ = new MarcasVisiveis(tblprod, terminal_);
    monta();
    // Another computer saved or deleted a product (or its composition, stock
    // or pictures): the rows are read again with the same filter, search,
    // order and marks, on the same product, and the focus stays where it is.
    // With a window open over the list it waits: coming back reads them anyway.
    rele_quando_mudar(
        this, tblprod,
        {QStringLiteral("produtos"), QStringLiteral("prod1"), QStringLiteral("prod2"), QStringLiteral("prod4")},
        [this] { return entrou; },
        [this] {
            marcas_->esquece();
            for (Cursor* c : {&tblprod1, &tblprod2, &tblsimilar}) {
                c->fecha();
                c->abre();
            }
            dbgridprod->viewport()->update();
            Q_EMIT tblprod.registro_mudou();
        });
}

Tfrmprod::~Tfrmprod()
{
    delete marcas_;
}

void Tfrmprod::monta()
{
    auto* raiz = new QVBoxLayout(this);
    lbtitulo = new QLabel(titulo_lista, this);
    lbtitulo->setObjectName(QStringLiteral("lbtitulo"));
    QFont fb = lbtitulo->font();
    fb.setPointSize(14);
    fb.setBold(true);
    lbtitulo->setFont(fb);
    raiz->addWidget(lbtitulo);

    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    modelo_ = new ModeloGrade(&tblprod, colunas_produtos(), this);
    modelo_->setRegraCor(
        [this](int linha, int papel) { return aparencia_linha_produto(tblprod, *marcas_, linha, papel); });
    dbgridprod = grade(this, "dbgridprod", modelo_);
    // The list takes most of the window's height; the similar products,
    // composition and pictures below it get the rest.
    esquerda->addWidget(dbgridprod, 3);
    edtobs = new QPlainTextEdit(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setReadOnly(true);
    edtobs->setFixedHeight(56);
    edtobs->setFocusPolicy(Qt::NoFocus);
    esquerda->addWidget(edtobs);

    auto* linha_busca = new QHBoxLayout;
    linha_busca->addWidget(new QLabel(QStringLiteral("Procurar por (F12 - Limpar)"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    caixa_maiuscula(edtbusca);
    linha_busca->addWidget(edtbusca, 1);
    lbfiltro = new QLabel(QStringLiteral("Filtragem ativa"), this);
    lbfiltro->setObjectName(QStringLiteral("lbfiltro"));
    lbfiltro->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    lbfiltro->setVisible(false);
    linha_busca->addWidget(lbfiltro);
    linha_busca->addWidget(legenda(this, cor_sem_estoque(), QStringLiteral("Sem estoque")));
    linha_busca->addWidget(legenda(this, cor_estoque_baixo(), QStringLiteral("Estoque baixo")));
    btmigra = botao_janela(this, "btmigra", QString());
    btmigra->setFixedSize(18, 18);
    btmigra->setToolTip(QStringLiteral("Passar as aplicações para arquivos"));
    atalho_alt(btmigra, u'M');
    linha_busca->addWidget(btmigra);
    esquerda->addLayout(linha_busca);

    pgc_adicional = new QTabWidget(this);
    pgc_adicional->setObjectName(QStringLiteral("pgc_adicional"));
    modelo_similar_ = new ModeloGrade(&tblsimilar, colunas_similares(), this);
    dbgridsimilarprod = grade(pgc_adicional, "dbgridsimilarprod", modelo_similar_);
    pgc_adicional->addTab(dbgridsimilarprod, QStringLiteral("Similares"));
    auto* pagina_composicao = new QWidget(pgc_adicional);
    auto* lc = new QHBoxLayout(pagina_composicao);
    lc->setContentsMargins(2, 2, 2, 2);
    modelo_composto_ = new ModeloGrade(&tblprod1, colunas_composicao(), this);
    dbgridcomposto = grade(pagina_composicao, "dbgridcomposto", modelo_composto_);
    lc->addWidget(dbgridcomposto, 1);
    auto* bc = new QVBoxLayout;
    btnovocomp = botao_janela(pagina_composicao, "btnovocomp", QStringLiteral("INS - Novo"));
    btalteracomp = botao_janela(pagina_composicao, "btalteracomp", QStringLiteral("ENTER - Alterar"));
    btapagacomp = botao_janela(pagina_composicao, "btapagacomp", QStringLiteral("DEL - Apagar"));
    for (auto* b : {btnovocomp, btalteracomp, btapagacomp})
        bc->addWidget(b);
    bc->addStretch();
    lc->addLayout(bc);
    pgc_adicional->addTab(pagina_composicao, QStringLiteral("Composição"));
    // The pictures of the product come from the images part of the system.
    pagina_imagens = ganchos_produtos().cria_pagina_imagens ? ganchos_produtos().cria_pagina_imagens(pgc_adicional)
                                                            : nullptr;
    if (!pagina_imagens)
        pagina_imagens = new QWidget(pgc_adicional);
    pagina_imagens->setObjectName(QStringLiteral("pagina_imagens"));
    pgc_adicional->addTab(pagina_imagens, QStringLiteral("Fotos e imagens"));
    pgc_adicional->setCurrentIndex(0);
    pgc_adicional->setMaximumHeight(170);
    // Alt+S, Alt+C and Alt+F show the similar products, the composition and
    // the pictures straight from the list, with the focus on the page.
    const Qt::Key paginas[] = {Qt::Key_S, Qt::Key_C, Qt::Key_F};
    for (int i = 0; i < 3; ++i) {
        auto* atalho = new QShortcut(QKeySequence(Qt::ALT | paginas[i]), this);
        pgc_adicional->setTabToolTip(i, QKeySequence(Qt::ALT | paginas[i]).toString());
        connect(atalho, &QShortcut::activated, this, [this, i] {
            pgc_adicional->setCurrentIndex(i);
            QWidget* pagina = pgc_adicional->widget(i);
            QWidget* alvo = (pagina->focusPolicy() & Qt::TabFocus) ? pagina : nullptr;
            const auto filhos = pagina->findChildren<QWidget*>();
            for (QWidget* w : filhos) {
                if (alvo)
                    break;
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    alvo = w;
            }
            if (alvo)
                alvo->setFocus(Qt::ShortcutFocusReason);
        });
    }
    esquerda->addWidget(pgc_adicional, 1);
    meio->addLayout(esquerda, 1);

    auto* lado = new QVBoxLayout;
    rgordem = new GrupoOpcoes(QStringLiteral("rgordem"), QStringLiteral("Ordenação"),
                              {QStringLiteral("F7 - Referência"), QStringLiteral("F8 - Descrição"),
                               QStringLiteral("F9 - Marca / Fab."), QStringLiteral("F6 - Cd.Similar")},
                              1, this);
    lado->addWidget(rgordem);
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btclona = botao_janela(this, "btclona", QStringLiteral("CTRL+F - Clonar"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    btmarca = botao_janela(this, "btmarca", QStringLiteral("F3  - Marcar "));
    btmarcatudo = botao_janela(this, "btmarcatudo", QStringLiteral("CTRL+A - Marca tudo"));
    btmarcatudo->setToolTip(QStringLiteral("CTRL+A - Marcar todo o cadastro ( Filtragem atual)"));
    btdesmarcatudo = botao_janela(this, "btdesmarcatudo", QStringLiteral("CTRL+U - Desmarca tudo"));
    btdesmarcatudo->setToolTip(QStringLiteral("CTRL+U - Desmarcar tudo ( Filtragem atual )"));
    bthistorico = botao_janela(this, "bthistorico", QStringLiteral("CTRL+I - Historico"));
    btpreco = botao_janela(this, "btpreco", QStringLiteral("F2 - Alterar preço avulso"));
    btpromocao = botao_janela(this, "btpromocao", QStringLiteral("Criar promoções"));
    atalho_alt(btpromocao, u'P');
    btutil = botao_janela(this, "btutil", QStringLiteral("F11 - Utilitários"));
    btetiquetas = botao_janela(this, "btetiquetas", QStringLiteral("CTRL+E - Etiquetas"));
    btbalanca = botao_janela(this, "btbalanca", QStringLiteral("Salvar p/balança"));
    atalho_alt(btbalanca, u'B');
    btimprimebalanca = botao_janela(this, "btimprimebalanca", QStringLiteral("Imprimir tabela de balanca"));
    atalho_alt(btimprimebalanca, u'T');
    btobs = botao_janela(this, "btobs", QStringLiteral("Editar observaçoes"));
    atalho_alt(btobs, u'O');
    btexportarcsv = botao_janela(this, "btexportarcsv", QStringLiteral("Exportar CSV ( Excel )"));
    atalho_alt(btexportarcsv, u'E');
    btcancela = botao_janela(this, "btcancela", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btnovo, btaltera, btclona, btapaga, btmarca, btmarcatudo, btdesmarcatudo, bthistorico, btpreco,
                    btpromocao, btutil, btetiquetas, btbalanca, btimprimebalanca, btobs, btexportarcsv, btcancela})
        lado->addWidget(b);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    tamanho_na_tela(this, QSize(1200, 700));

    connect(btnovo, &QPushButton::clicked, this, &Tfrmprod::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmprod::altera);
    connect(btclona, &QPushButton::clicked, this, &Tfrmprod::clona);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmprod::apaga);
    connect(btmarca, &QPushButton::clicked, this, &Tfrmprod::marca);
    connect(btmarcatudo, &QPushButton::clicked, this, &Tfrmprod::marca_tudo);
    connect(btdesmarcatudo, &QPushButton::clicked, this, &Tfrmprod::desmarca_tudo);
    connect(bthistorico, &QPushButton::clicked, this, &Tfrmprod::historico);
    connect(btpreco, &QPushButton::clicked, this, &Tfrmprod::precos);
    connect(btpromocao, &QPushButton::clicked, this, &Tfrmprod::promocao);
    connect(btutil, &QPushButton::clicked, this, &Tfrmprod::utilitarios);
    connect(btetiquetas, &QPushButton::clicked, this, &Tfrmprod::etiquetas);
    connect(btbalanca, &QPushButton::clicked, this, &Tfrmprod::balanca);
    connect(btimprimebalanca, &QPushButton::clicked, this, &Tfrmprod::imprime_balanca);
    connect(btobs, &QPushButton::clicked, this, &Tfrmprod::observacoes);
    connect(btexportarcsv, &QPushButton::clicked, this, &Tfrmprod::exporta);
    connect(btmigra, &QPushButton::clicked, this, &Tfrmprod::migra_aplicacoes);
    connect(btcancela, &QPushButton::clicked, this, [this] {
        salva_layout_grade(dbgridprod, QStringLiteral("gridprod.cnf"));
        reject();
    });
    connect(btnovocomp, &QPushButton::clicked, this, &Tfrmprod::novo_item_composicao);
    connect(btalteracomp, &QPushButton::clicked, this, &Tfrmprod::altera_item_composicao);
    connect(btapagacomp, &QPushButton::clicked, this, &Tfrmprod::apaga_item_composicao);
    connect(rgordem, &GrupoOpcoes::mudou, this, &Tfrmprod::muda_ordem);
    connect(edtbusca, &QLineEdit::textChanged, this, &Tfrmprod::busca);
    connect(dbgridprod, &QTableView::doubleClicked, this, &Tfrmprod::altera);
    connect(dbgridsimilarprod, &QTableView::doubleClicked, this, &Tfrmprod::altera);
    connect(dbgridcomposto, &QTableView::doubleClicked, this, &Tfrmprod::altera_item_composicao);
    connect(pgc_adicional, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pgc_adicional->widget(pagina) != pagina_imagens)
            return;
        Cursor& tblprod4 = dm().tabela(QStringLiteral("tblprod4"));
        tblprod4.fecha();
        tblprod4.abre();
        if (QWidget* g = pagina_imagens->findChild<QTableView*>())
            g->setFocus();
    });

    // The grid follows the cursor and the cursor follows the grid; the marks
    // read for the rows shown are forgotten when the rows change.
    connect(&tblprod, &Cursor::dados_mudaram, this, [this] { marcas_->esquece(); });
    // Marks and colours are kept by grid row: when the rows are anchored on a
    // located product, or the rows before it are counted, every grid row
    // holds another product and what was read for it belongs to another.
    connect(&tblprod, &Cursor::linhas_reposicionadas, this, [this] { marcas_->esquece(); });
    connect(&tblprod, &Cursor::linhas_antes, this, [this](int) { marcas_->esquece(); });
    // By grid row: a located product shows at once, without counting the
    // rows before it (the exact position is counted only when asked).
    tblprod.setAncora(true);
    connect(&tblprod, &Cursor::registro_mudou, this, [this] {
        const int n = tblprod.linha_grade() + 1;
        if (n > 0 && dbgridprod->currentIndex().row() != n - 1)
            dbgridprod->setCurrentIndex(modelo_->index(n - 1, qMax(0, dbgridprod->currentIndex().column())));
        atualiza_botao_marca();
        mostra_obs();
    });
    connect(dbgridprod->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblprod.linha_grade() != atual.row())
                    tblprod.vai_para_linha(atual.row());
            });
    // The composition window moves the second product cursor: its notes show too.
    connect(&dm().tabela(QStringLiteral("tblprodutos")), &Cursor::registro_mudou, this, [this] {
        Cursor& c = dm().tabela(QStringLiteral("tblprodutos"));
        if (!dm().aparece_infos || !infos_ || !c.aberto() || c.vazio())
            return;
        edtobs->setPlainText(servicos_clientes().le_obs(QStringLiteral("obsprod_") +
                                                        c.texto(QStringLiteral("codigo")).trimmed() +
                                                        QStringLiteral(".txt")));
    });

    aplica_convencoes(this);
    for (QWidget* w : {static_cast<QWidget*>(dbgridprod), static_cast<QWidget*>(dbgridsimilarprod),
                       static_cast<QWidget*>(dbgridcomposto), static_cast<QWidget*>(edtbusca)}) {
        sem_teclas(w);
        w->installEventFilter(this);
    }
    liga_layout_grade(dbgridprod, QStringLiteral("gridprodcad.cnf"));
    liga_layout_grade(dbgridsimilarprod, QStringLiteral("gridprodcadsimilar.cnf"));
    liga_layout_grade(dbgridcomposto, QStringLiteral("gridcomposto.cnf"));
}

void Tfrmprod::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ativa();
}

void Tfrmprod::ativa()
{
    dm().aparece_infos = true;
    infos_ = dm().path().ca_infos_prod;
    dbgridprod->setFixedHeight(infos_ ? 236 : 296);
    edtobs->setVisible(infos_);
    edtobs->setEnabled(infos_);
    if (!entrou)
        primeira_ativacao();
    mostra_obs();
}

void Tfrmprod::primeira_ativacao()
{
    tblprod8.fecha();
    tblprod8.setIndice(QStringLiteral("codigo"));
    tblprod8.setFiltros(Condicao::igual(QStringLiteral("nome_terminal"), terminal_), true);
    tblprod8.abre();
    tblprod.fecha();
    tblprod.setFiltros(Condicao(), false);
    tblprod.setIndice(campo_ordem_lista(rgordem->item()));
    tblprod.abre();
    for (const char* nome : {"tblprod1", "tblprod2", "tblsimilar", "tblfiliais"}) {
        Cursor& c = dm().tabela(QLatin1String(nome));
        c.fecha();
        c.abre();
    }
    operador().filtro_cadastro_produtos.clear();
    entrou = true;
    dbgridprod->setFocus();
    if (!tblprod.vazio())
        dbgridprod->setCurrentIndex(modelo_->index(qMax(0, tblprod.linha_grade()), 0));
    Q_EMIT tblprod.registro_mudou();
}

// Back from a window opened over the list: the list shows its rows, the
// current product's similar products, composition and branch stock again,
// and the notes follow the cursor again.
void Tfrmprod::volta_de_modal()
{
    dm().aparece_infos = true;
    marcas_->esquece();
    for (Cursor* c : {&tblprod1, &tblprod2, &tblsimilar}) {
        c->fecha();
        c->abre();
    }
    if (!tblprod.vazio())
        dbgridprod->setCurrentIndex(modelo_->index(qMax(0, tblprod.linha_grade()), 0));
    dbgridprod->viewport()->update();
    Q_EMIT tblprod.registro_mudou();
    lbfiltro->setVisible(!operador().filtro_cadastro_produtos.isEmpty());
    dbgridprod->setFocus();
}

void Tfrmprod::done(int resultado)
{
    // The next window that opens the product cursor starts afresh.
    dm().aparece_infos = false;
    tblprod.setFiltros(Condicao(), false);
    tblprod.fecha();
    // Other windows keep their grids by position.
    tblprod.setAncora(false);
    QDialog::done(resultado);
}

QString Tfrmprod::codigo_atual() const
{
    if (!tblprod.aberto() || tblprod.vazio())
        return {};
    return tblprod.texto(QStringLiteral("codigo")).trimmed();
}

void Tfrmprod::mostra_obs()
{
    if (!dm().aparece_infos || !infos_)
        return;
    edtobs->clear();
    const QString codigo = codigo_atual();
    if (!codigo.isEmpty())
        edtobs->setPlainText(
            servicos_clientes().le_obs(QStringLiteral("obsprod_") + codigo + QStringLiteral(".txt")));
}

void Tfrmprod::atualiza_botao_marca()
{
    const int n = tblprod.aberto() ? tblprod.linha_grade() + 1 : 0;
    const bool marcado = n > 0 && marcas_->marcado(n - 1);
    btmarca->setText(marcado ? QStringLiteral("F3 - Desmarcar") : QStringLiteral("F3 - Marcar"));
}

void Tfrmprod::habilita(bool ligado)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != lbtitulo && (qobject_cast<QPushButton*>(w) || qobject_cast<QTableView*>(w) ||
                              qobject_cast<QLineEdit*>(w) || qobject_cast<GrupoOpcoes*>(w)))
            w->setEnabled(ligado);
}

void Tfrmprod::busca()
{
    try {
        // The search replaces the product filter unless it only moved to a row.
        if (busca_produtos_lista(tblprod, edtbusca->text(), rgordem->item()) != EfeitoBuscaProduto::Moveu) {
            operador().filtro_cadastro_produtos.clear();
            lbfiltro->setVisible(false);
        }
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmprod::muda_ordem(int item)
{
    try {
        muda_ordem_lista(tblprod, edtbusca->text(), item);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

bool Tfrmprod::tecla_comum(int tecla, Qt::KeyboardModifiers mods)
{
    if (mods & Qt::ControlModifier) {
        switch (tecla) {
        case Qt::Key_A: marca_tudo(); return true;
        case Qt::Key_E: etiquetas(); return true;
        case Qt::Key_F:
        case Qt::Key_C: clona(); return true;
        case Qt::Key_I: historico(); return true;
        case Qt::Key_U: desmarca_tudo(); return true;
        default: return false;
        }
    }
    switch (tecla) {
    case Qt::Key_Insert: novo(); return true;
    case Qt::Key_Delete: apaga(); return true;
    case Qt::Key_F2: precos(); return true;
    case Qt::Key_F3: marca(); return true;
    case Qt::Key_F7: rgordem->seleciona(0); return true;
    case Qt::Key_F8: rgordem->seleciona(1); return true;
    case Qt::Key_F9: rgordem->seleciona(2); return true;
    case Qt::Key_F6: rgordem->seleciona(3); return true;
    case Qt::Key_F11: utilitarios(); return true;
    case Qt::Key_F12:
        edtbusca->clear();
        edtbusca->setFocus();
        return true;
    default: return false;
    }
}

bool Tfrmprod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    const Qt::KeyboardModifiers mods = k->modifiers();
    if (objeto == edtbusca) {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter: altera(); return true;
        case Qt::Key_Escape: dbgridprod->setFocus(); return true;
        case Qt::Key_Up: tblprod.anterior(); return true;
        case Qt::Key_Down: tblprod.proximo(); return true;
        case Qt::Key_F12: edtbusca->clear(); return true;
        default: break;
        }
        // The list's keys; Ctrl+A and the other editing keys stay the box's own.
        if (!(mods & Qt::ControlModifier))
            return tecla_comum(tecla, mods);
        return false;
    }
    if (objeto == dbgridcomposto) {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter: altera_item_composicao(); return true;
        case Qt::Key_Escape: btcancela->click(); return true;
        case Qt::Key_Insert: novo_item_composicao(); return true;
        case Qt::Key_Delete: apaga_item_composicao(); return true;
        default: break;
        }
        if (mods & Qt::ControlModifier)
            return false;
        return tecla_comum(tecla, mods);
    }
    if (objeto != dbgridprod && objeto != dbgridsimilarprod)
        return false;
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: altera(); return true;
    case Qt::Key_Escape: btcancela->click(); return true;
    default: break;
    }
    if (tecla_comum(tecla, mods))
        return true;
    // Typing on the grid feeds the search box.
    QString texto = edtbusca->text();
    if (tecla == Qt::Key_Backspace) {
        texto.chop(1);
        edtbusca->setText(texto);
        return true;
    }
    if (!teclas_busca(texto, k->text(), mods, 255))
        return false;
    edtbusca->setText(texto);
    return true;
}

void Tfrmprod::abre_editor(int modo)
{
    // The editor's save reopens the product cursor on the product it saved,
    // without the list's search: the list puts its view back (so the box
    // and the rows agree) and then shows the saved product when the view
    // lets it through, or else the row it was on.
    dm().aparece_infos = false;
    const Cursor::Visao visao = tblprod.salva_visao();
    ganchos_produtos().editor_gravou.reset();
    ganchos_produtos().abre_editor(this, ModoEditorProduto(modo));
    const bool gravou = ganchos_produtos().editor_gravou.value_or(true);
    QVariant salvo;
    if (tblprod.aberto() && !tblprod.vazio())
        salvo = tblprod.valor(QStringLiteral("codigo"));
    try {
        tblprod.restaura_visao(visao);
        // The product saved, when the list's search shows it. Nothing saved
        // (a refused new product whose bar code found another product, ESC):
        // the list stays on the row it was on.
        if (gravou && !salvo.isNull() && ModoEditorProduto(modo) != ModoEditorProduto::altera &&
            produto_na_selecao(tblprod, salvo))
            tblprod.localiza(QStringLiteral("codigo"), salvo);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    volta_de_modal();
}

void Tfrmprod::novo()
{
    abre_editor(int(ModoEditorProduto::novo));
}

void Tfrmprod::altera()
{
    dm().aparece_infos = false;
    if (codigo_atual().isEmpty()) {
        recusa(QStringLiteral("Não existe ítem para alterar !"));
        dm().aparece_infos = true;
        return;
    }
    abre_editor(int(ModoEditorProduto::altera));
}

void Tfrmprod::clona()
{
    if (codigo_atual().isEmpty()) {
        recusa(QStringLiteral("Não existe ítem para alterar !"));
        return;
    }
    abre_editor(int(ModoEditorProduto::clona));
}

void Tfrmprod::apaga()
{
    if (!acesso_liberado(304)) {
        recusa(QStringLiteral("(304) Não autorizado !"));
        return;
    }
    if (codigo_atual().isEmpty()) {
        recusa(QStringLiteral("Não existe ítem para apagar !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        apaga_produto(tblprod);
    } catch (const ErroCadastros& e) {
        recusa(QStringLiteral("O produto não foi excluído; nada foi alterado. %1").arg(e.mensagem()));
    }
    volta_de_modal();
}

void Tfrmprod::marca()
{
    const QString codigo = codigo_atual();
    if (codigo.isEmpty())
        return;
    try {
        alterna_marca(tblprod.banco(), codigo.toLongLong(), terminal_);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    marcas_->esquece();
    atualiza_botao_marca();
    dbgridprod->viewport()->update();
}

void Tfrmprod::marca_tudo()
{
    lbtitulo->setText(QStringLiteral("Marcando produtos. Aguarde..."));
    lbtitulo->repaint();
    habilita(false);
    try {
        marca_todos(tblprod, terminal_);
    } catch (const ErroCadastros& e) {
        habilita(true);
        lbtitulo->setText(titulo_lista);
        recusa(QStringLiteral("Os produtos não foram marcados. %1").arg(e.mensagem()));
        return;
    }
    habilita(true);
    marcas_->esquece();
    atualiza_botao_marca();
    dbgridprod->viewport()->update();
    lbtitulo->setText(titulo_lista);
    dbgridprod->setFocus();
}

void Tfrmprod::desmarca_tudo()
{
    lbtitulo->setText(QStringLiteral("Desmarcando produtos. Aguarde..."));
    lbtitulo->repaint();
    try {
        desmarca_todos(tblprod.banco(), terminal_);
        tblprod8.fecha();
        tblprod8.abre();
    } catch (const ErroCadastros& e) {
        lbtitulo->setText(titulo_lista);
        recusa(QStringLiteral("As marcas não foram retiradas. %1").arg(e.mensagem()));
        return;
    }
    marcas_->esquece();
    atualiza_botao_marca();
    dbgridprod->viewport()->update();
    lbtitulo->setText(titulo_lista);
}

void Tfrmprod::historico()
{
    if (codigo_atual().isEmpty()) {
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
    volta_de_modal();
}

// The windows of other parts over the list: the list's view is put back
// afterwards, as they may move or filter the product cursor.
#define JANELA_DE_OUTRA_PARTE(metodo, gancho)                                                                          \
    void Tfrmprod::metodo()                                                                                            \
    {                                                                                                                  \
        const Cursor::Visao visao = tblprod.salva_visao();                                                             \
        ganchos_produtos().gancho(this);                                                                               \
        if (tblprod.aberto())                                                                                          \
            tblprod.restaura_visao(visao);                                                                             \
        volta_de_modal();                                                                                              \
    }
JANELA_DE_OUTRA_PARTE(precos, abre_precos)
JANELA_DE_OUTRA_PARTE(promocao, abre_promocao)
JANELA_DE_OUTRA_PARTE(etiquetas, abre_etiquetas)
JANELA_DE_OUTRA_PARTE(balanca, abre_balanca)
#undef JANELA_DE_OUTRA_PARTE

void Tfrmprod::utilitarios()
{
    // The utilities print and filter the list as it stands; a filter they
    // set stays.
    ganchos_produtos().abre_utilitarios(this);
    volta_de_modal();
}

void Tfrmprod::observacoes()
{
    if (codigo_atual().isEmpty())
        return;
    {
        Tfrmobsprod obs(this);
        obs.tipo_de_registro = 0;
        interacao().abre_modal(&obs);
    }
    volta_de_modal();
}

void Tfrmprod::exporta()
{
    try {
        exporta_csv(*dbgridprod);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmprod::imprime_balanca()
{
    QList<ProdutoBalanca> produtos;
    try {
        produtos = produtos_da_balanca(tblprod);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(documento_tabela_balanca(dados_da_empresa(), produtos));
    volta_de_modal();
}

void Tfrmprod::migra_aplicacoes()
{
    interacao().aviso(QStringLiteral("Passando as aplicações para arquivos..."), QStringLiteral("Aguarde..."));
    ResultadoMigracao r;
    try {
        r = ::migra_aplicacoes(
            tblprod, dm().path().dados + QStringLiteral("/documentos"),
            [](const QString& texto, const QString& arquivo) { return servicos_clientes().grava_obs(texto, arquivo); },
            [](int feitos) {
                interacao().aviso(QStringLiteral("Passando as aplicações para arquivos..."),
                                  QStringLiteral("Processados: %1").arg(feitos));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
    } catch (const ErroCadastros& e) {
        interacao().fecha_aviso();
        recusa(e.mensagem());
        return;
    }
    interacao().fecha_aviso();
    if (!r.falhas.isEmpty()) {
        beep();
        alerta_lista(QStringLiteral("%1 textos de aplicação não puderam ser gravados em arquivo !").arg(r.falhas.size()),
                     QStringLiteral("Arquivos:"), &r.falhas, 0);
        return;
    }
    alerta(QStringLiteral("Textos de aplicação gravados em arquivo: %1").arg(r.gravados), 0);
}

void Tfrmprod::abre_composicao(bool novo_item)
{
    const Cursor::Visao visao = tblprod.salva_visao();
    ganchos_produtos().abre_composicao(this, novo_item);
    if (tblprod.aberto())
        tblprod.restaura_visao(visao);
    volta_de_modal();
}

void Tfrmprod::novo_item_composicao()
{
    if (codigo_atual().isEmpty()) {
        recusa(QStringLiteral("Operação não pode ser realizada. Falta cadastro do produto composto !"));
        return;
    }
    abre_composicao(true);
}

void Tfrmprod::altera_item_composicao()
{
    if (!tblprod1.aberto() || tblprod1.vazio() || tblprod1.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não existe cadastro selecionado para alterar !"));
        return;
    }
    abre_composicao(false);
}

void Tfrmprod::apaga_item_composicao()
{
    if (!tblprod1.aberto() || tblprod1.vazio() || tblprod1.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não existe cadastro selecionado para apagar !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O ítem selecionado será excluído ?!"), 1))
        return;
    if (!acesso_liberado(300)) {
        recusa(QStringLiteral("Usuário não autorizado a efetuar a operação !"));
        return;
    }
    try {
        Transacao t(tblprod1.banco());
        tblprod1.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}
