// The composition item editor (see ucomposicao.h).
#include "products/ucomposicao.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/acoes_produtos.h"
#include "products/ganchos_produtos.h"
#include "products/janela_simples.h"
#include "products/localiza_produto.h"
#include "shell/convencoes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

using namespace janela_simples;

std::function<bool(QWidget*)>& janela_busca_produto()
{
    static std::function<bool(QWidget*)> f = [](QWidget*) {
        recusa(QStringLiteral("A pesquisa de produtos não está disponível nesta instalação !"));
        return false;
    };
    return f;
}

Tfrmcomposicao::Tfrmcomposicao(QWidget* pai)
    : QDialog(pai), tblprod(dm().tabela(QStringLiteral("tblprod"))), tblprod1(dm().tabela(QStringLiteral("tblprod1")))
{
    setObjectName(QStringLiteral("frmcomposicao"));
    setWindowTitle(QStringLiteral("Composição de produtos"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(this, QStringLiteral("Produto composto")));
    auto* g1 = new QGridLayout;
    edtcodigo_composto = caixa(this, g1, "edtcodigo_composto", QStringLiteral("Código"), 0, 0, 80, true);
    edtref_composto = caixa(this, g1, "edtref_composto", QStringLiteral("Referência"), 0, 1, 130, true);
    edtdescricao_composto = caixa(this, g1, "edtdescricao_composto", QStringLiteral("Descrição"), 0, 2, 320, true);
    edtun_composto = caixa(this, g1, "edtun_composto", QStringLiteral("UN"), 0, 3, 40, true);
    edtmarca_composto = caixa(this, g1, "edtmarca_composto", QStringLiteral("Marca / Fábrica"), 0, 4, 160, true);
    raiz->addLayout(g1);
    raiz->addWidget(titulo(this, QStringLiteral("Ítem da composição")));
    auto* g2 = new QGridLayout;
    edtref = caixa(this, g2, "edtref", QStringLiteral("Referência / Cód.Barras"), 0, 0, 130);
    edtref->setMaxLength(20);
    btbusca = botao(this, "btbusca", QStringLiteral("..."));
    btbusca->setMaximumWidth(30);
    g2->addWidget(btbusca, 1, 1);
    edtcodigo = caixa(this, g2, "edtcodigo", QStringLiteral("Código"), 0, 2, 80, true);
    edtdescricao = caixa(this, g2, "edtdescricao", QStringLiteral("Descrição"), 0, 3, 300, true);
    edtun = caixa(this, g2, "edtun", QStringLiteral("UN"), 0, 4, 40, true);
    edtmarca = caixa(this, g2, "edtmarca", QStringLiteral("Marca / Fábrica"), 0, 5, 140, true);
    edtqtde = caixa(this, g2, "edtqtde", QStringLiteral("Quantidade"), 1, 0, 100);
    raiz->addLayout(g2);
    auto* bl = new QHBoxLayout;
    btsalva = botao(this, "btsalva", QStringLiteral("&Salvar"));
    btclona = botao(this, "btclona", QStringLiteral("CTRL+F - Clonar composto"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    bl->addWidget(btsalva);
    bl->addWidget(btclona);
    bl->addStretch();
    bl->addWidget(btvolta);
    raiz->addLayout(bl);

    connect(btbusca, &QPushButton::clicked, this, &Tfrmcomposicao::busca);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmcomposicao::salva);
    connect(btclona, &QPushButton::clicked, this, &Tfrmcomposicao::clona);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmcomposicao::reject);
    auto* ctrlf = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(ctrlf, &QShortcut::activated, this, &Tfrmcomposicao::clona);
    aplica_convencoes(this);
    marca_qtde(edtqtde);
    enter_clica(edtqtde, btsalva);
    // "&Salvar" takes the focus once a component is found; Enter on it saves.
    btsalva->setFocusPolicy(Qt::StrongFocus);
    enter_clica(btsalva, btsalva);
    // Installed after the conventions, so the reference box sees its keys first.
    edtref->installEventFilter(this);
}

void Tfrmcomposicao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    produto_ = tblprod.vazio() ? 0 : tblprod.valor(QStringLiteral("codigo")).toLongLong();
    edtcodigo_composto->setText(tblprod.vazio() ? QString() : tblprod.texto(QStringLiteral("codigo")));
    edtref_composto->setText(tblprod.vazio() ? QString() : tblprod.texto(QStringLiteral("ref")));
    edtdescricao_composto->setText(tblprod.vazio() ? QString() : tblprod.texto(QStringLiteral("descricao")));
    edtun_composto->setText(tblprod.vazio() ? QString() : tblprod.texto(QStringLiteral("un")));
    edtmarca_composto->setText(tblprod.vazio() ? QString() : tblprod.texto(QStringLiteral("marca")));
    edtqtde->setText(formata_qtde(0).trimmed());
    if (!novo && tblprod1.aberto() && !tblprod1.vazio()) {
        linha_ = tblprod1.chave_linha();
        edtcodigo->setText(tblprod1.texto(QStringLiteral("codigo")));
        edtref->setText(tblprod1.texto(QStringLiteral("ref_cadastro")));
        edtdescricao->setText(tblprod1.texto(QStringLiteral("descricao_cadastro")));
        edtun->setText(tblprod1.texto(QStringLiteral("un_cadastro")));
        edtmarca->setText(tblprod1.texto(QStringLiteral("marca_cadastro")));
        edtqtde->setText(formata_qtde(tblprod1.valor(QStringLiteral("qtde")).toDouble()).trimmed());
    }
    edtref->setFocus();
}

bool Tfrmcomposicao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtref && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            procura();
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->text() == QLatin1String("'"))
            return true;
        if (k->text() == QLatin1String(",")) {
            edtref->insert(QStringLiteral("."));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcomposicao::mostra_componente(qint64 codigo)
{
    const QList<QVariantMap> r = dm().dbdados().consulta(
        QStringLiteral("select codigo, ref, descricao, un, marca from produtos where codigo = ?"), {codigo});
    if (r.isEmpty())
        return;
    const QVariantMap& p = r.first();
    edtcodigo->setText(p.value(QStringLiteral("codigo")).toString());
    edtref->setText(p.value(QStringLiteral("ref")).toString());
    edtdescricao->setText(p.value(QStringLiteral("descricao")).toString());
    edtun->setText(p.value(QStringLiteral("un")).toString());
    edtmarca->setText(p.value(QStringLiteral("marca")).toString());
}

// `tblprod` is on the product the person found: it becomes the component,
// unless it is the composed product itself.
void Tfrmcomposicao::produto_escolhido()
{
    const qint64 codigo = tblprod.vazio() ? 0 : tblprod.valor(QStringLiteral("codigo")).toLongLong();
    if (codigo <= 0) {
        recusa(QStringLiteral("O ítem solicitado não foi encontrado !!"));
        tblprod.setFiltrado(false);
        edtref->setFocus();
        return;
    }
    if (codigo == produto_) {
        recusa(QStringLiteral("O ítem solicitado não pode compor este produto !!"));
        edtref->setFocus();
        return;
    }
    mostra_componente(codigo);
    btsalva->setFocus();
}

void Tfrmcomposicao::procura()
{
    const QString texto = edtref->text();
    if (texto.isEmpty()) {
        busca();
        return;
    }
    bool achou = false;
    try {
        achou = localiza_produto(texto, true, true);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (!achou) {
        recusa(QStringLiteral("O ítem solicitado não foi encontrado !!"));
        tblprod.setFiltrado(false);
        edtref->setFocus();
        edtref->selectAll();
        return;
    }
    produto_escolhido();
}

void Tfrmcomposicao::busca()
{
    if (janela_busca_produto()(this))
        produto_escolhido();
    else
        edtref->setFocus();
}

void Tfrmcomposicao::salva()
{
    ItemComposicao item;
    item.produto = produto_;
    item.componente = edtcodigo->text().toLongLong();
    item.qtde = edtqtde->text();
    if (item.componente <= 0) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        edtref->setFocus();
        return;
    }
    try {
        grava_item_composicao(dm().dbdados(), item, novo ? 0 : linha_);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        edtqtde->setFocus();
        return;
    }
    Cursor& tblprodutos = dm().tabela(QStringLiteral("tblprodutos"));
    tblprodutos.fecha();
    tblprodutos.abre();
    if (tblprod1.aberto()) {
        tblprod1.fecha();
        tblprod1.abre();
    }
    accept();
}

void Tfrmcomposicao::clona()
{
    // The editor copies the composed product; its save leaves `tblprod` on the copy.
    tblprod.fecha();
    tblprod.setIndice(QString());
    tblprod.setFiltros(Condicao(), false);
    tblprod.abre();
    if (!tblprod.localiza_chave({produto_}))
        return;
    ganchos_produtos().abre_editor(this, ModoEditorProduto::clona);
    const qint64 novo_codigo = tblprod.vazio() ? 0 : tblprod.valor(QStringLiteral("codigo")).toLongLong();
    if (novo_codigo > 0 && novo_codigo != produto_)
        mostra_componente(novo_codigo);
    edtqtde->setFocus();
}
