// The product filter (see ufiltraprod.h).
#include "products/ufiltraprod.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/acoes_produtos.h"
#include "products/grupos.h"
#include "products/janela_simples.h"
#include "products/ubuscagrupo.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace janela_simples;

namespace
{
// What the clerk chose the last time the filter was applied, so the window
// reopens with the filter in force (and its group's name).
struct UltimaFiltragem {
    CriteriosFiltroProduto criterios;
    QString grupo;
};
UltimaFiltragem& ultima()
{
    static UltimaFiltragem u;
    return u;
}
} // namespace

Tfrmfiltraprod::Tfrmfiltraprod(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmfiltraprod"));
    setWindowTitle(QStringLiteral("Filtragem de produtos"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(this, QStringLiteral("Filtragem de produtos")));
    auto* g = new QGridLayout;
    edtref = caixa(this, g, "edtref", QStringLiteral("Referência"), 0, 0, 160);
    edtdescricao = caixa(this, g, "edtdescricao", QStringLiteral("Descrição"), 0, 1, 320, false, 3);
    edtun = caixa(this, g, "edtun", QStringLiteral("UN"), 1, 0, 50);
    edtmarca = caixa(this, g, "edtmarca", QStringLiteral("Marca / Fábrica"), 1, 1, 200);
    edtprateleira = caixa(this, g, "edtprateleira", QStringLiteral("Prateleira"), 2, 0, 160);
    edtbox = caixa(this, g, "edtbox", QStringLiteral("Box"), 2, 1, 160);
    edtgrupo = caixa(this, g, "edtgrupo", QStringLiteral("Grupo (0 - pesquisa)"), 3, 0, 80);
    btgrupo = botao(this, "btgrupo", QStringLiteral("..."));
    btgrupo->setMaximumWidth(30);
    g->addWidget(btgrupo, 7, 1, Qt::AlignLeft);
    lbgrupo = new QLabel(this);
    lbgrupo->setObjectName(QStringLiteral("lbgrupo"));
    lbgrupo->setMinimumWidth(300);
    g->addWidget(lbgrupo, 7, 2, 1, 2);
    edtref->setMaxLength(20);
    edtdescricao->setMaxLength(60);
    edtun->setMaxLength(2);
    edtmarca->setMaxLength(30);
    edtprateleira->setMaxLength(20);
    edtbox->setMaxLength(20);
    edtgrupo->setMaxLength(9);
    for (QLineEdit* e : {edtref, edtdescricao, edtun, edtmarca, edtprateleira, edtbox})
        caixa_maiuscula(e);
    caixa_digitos(edtgrupo);
    raiz->addLayout(g);

    auto* opcoes = new QHBoxLayout;
    rgbalanca = new GrupoOpcoes(QStringLiteral("rgbalanca"), QStringLiteral("Balança"),
                                {QStringLiteral("F2 - Enviado p/balança"), QStringLiteral("F3 - Não enviado p/balança"),
                                 QStringLiteral("F11 - Todos")},
                                2, this);
    rgtipo = new GrupoOpcoes(QStringLiteral("rgtipo"), QStringLiteral("Tipo de produto"),
                             {QStringLiteral("Composto"), QStringLiteral("Simples"), QStringLiteral("Todos")}, 2, this);
    rgstatus = new GrupoOpcoes(QStringLiteral("rgstatus"), QStringLiteral("Status"),
                               {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")}, 2, this);
    opcoes->addWidget(rgbalanca);
    opcoes->addWidget(rgtipo);
    opcoes->addWidget(rgstatus);
    raiz->addLayout(opcoes);
    cksemestoque = new QCheckBox(QStringLiteral("F5 - Ocultar produtos sem estoque"), this);
    cksemestoque->setObjectName(QStringLiteral("cksemestoque"));
    ckestoquebaixo = new QCheckBox(QStringLiteral("F6 - Produtos com estoque baixo"), this);
    ckestoquebaixo->setObjectName(QStringLiteral("ckestoquebaixo"));
    ckestoquenegativo = new QCheckBox(QStringLiteral("F7 - Somente produtos com estoque negativo"), this);
    ckestoquenegativo->setObjectName(QStringLiteral("ckestoquenegativo"));
    for (QCheckBox* c : {cksemestoque, ckestoquebaixo, ckestoquenegativo}) {
        c->setFocusPolicy(Qt::NoFocus);
        raiz->addWidget(c);
    }
    auto* bl = new QHBoxLayout;
    btaplica = botao(this, "btaplica", QStringLiteral("&Aplicar"));
    // F11 chooses "Todos" of the scale switch in the boxes; the button keeps
    // its caption and answers Alt+D.
    btdesfiltra = botao(this, "btdesfiltra", QStringLiteral("F11 - &Desfiltrar"));
    btdesfiltra->setToolTip(QStringLiteral("Alt+D"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    bl->addWidget(btaplica);
    bl->addWidget(btdesfiltra);
    bl->addStretch();
    bl->addWidget(btvolta);
    raiz->addLayout(bl);

    connect(btaplica, &QPushButton::clicked, this, &Tfrmfiltraprod::aplica);
    connect(btdesfiltra, &QPushButton::clicked, this, &Tfrmfiltraprod::desfiltra);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmfiltraprod::reject);
    connect(btgrupo, &QPushButton::clicked, this, &Tfrmfiltraprod::busca_grupo);
    aplica_convencoes(this);
    enter_clica(edtbox, btaplica);
    for (QLineEdit* e : {edtref, edtdescricao, edtun, edtmarca, edtprateleira, edtbox, edtgrupo})
        e->installEventFilter(this);
    // The filter the product list is showing comes back as it was chosen.
    if (!operador().filtro_cadastro_produtos.isEmpty()) {
        const CriteriosFiltroProduto& c = ultima().criterios;
        edtref->setText(c.ref);
        edtdescricao->setText(c.descricao);
        edtun->setText(c.un);
        edtmarca->setText(c.marca);
        edtprateleira->setText(c.prateleira);
        edtbox->setText(c.box);
        edtgrupo->setText(c.grupo);
        lbgrupo->setText(ultima().grupo);
        rgbalanca->seleciona(c.balanca);
        rgtipo->seleciona(c.tipo);
        rgstatus->seleciona(c.status);
        cksemestoque->setChecked(c.sem_estoque);
        ckestoquebaixo->setChecked(c.estoque_baixo);
        ckestoquenegativo->setChecked(c.estoque_negativo);
    }
    edtref->setFocus();
}

bool Tfrmfiltraprod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_F2: rgbalanca->seleciona(0); return true;
    case Qt::Key_F3: rgbalanca->seleciona(1); return true;
    case Qt::Key_F11: rgbalanca->seleciona(2); return true;
    case Qt::Key_F5: cksemestoque->toggle(); return true;
    case Qt::Key_F6: ckestoquebaixo->toggle(); return true;
    case Qt::Key_F7: ckestoquenegativo->toggle(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (objeto == edtgrupo) {
            grupo_digitado();
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmfiltraprod::grupo_digitado()
{
    const QString codigo = edtgrupo->text().trimmed();
    if (codigo == QLatin1String("0")) {
        busca_grupo();
        return;
    }
    if (!codigo.isEmpty()) {
        if (grupo_por_codigo(codigo)) {
            lbgrupo->setText(dm().tabela(QStringLiteral("tblgrupos")).texto(QStringLiteral("descricao")));
        } else {
            lbgrupo->clear();
            recusa(QStringLiteral("Grupo não encontrado !"));
            edtgrupo->selectAll();
            return;
        }
    } else {
        lbgrupo->clear();
    }
    edtprateleira->setFocus();
}

void Tfrmfiltraprod::busca_grupo()
{
    const GrupoEscolhido g = escolhe_grupo(this);
    if (g.codigo.isEmpty()) {
        if (edtgrupo->text().trimmed() == QLatin1String("0"))
            edtgrupo->clear();
        edtgrupo->setFocus();
        return;
    }
    edtgrupo->setText(g.codigo);
    lbgrupo->setText(g.descricao);
    edtprateleira->setFocus();
}

void Tfrmfiltraprod::aplica()
{
    CriteriosFiltroProduto c;
    c.ref = edtref->text();
    c.descricao = edtdescricao->text();
    c.un = edtun->text();
    c.marca = edtmarca->text();
    c.prateleira = edtprateleira->text();
    c.box = edtbox->text();
    c.grupo = edtgrupo->text();
    c.balanca = rgbalanca->item();
    c.tipo = rgtipo->item();
    c.status = rgstatus->item();
    c.sem_estoque = cksemestoque->isChecked();
    c.estoque_baixo = ckestoquebaixo->isChecked();
    c.estoque_negativo = ckestoquenegativo->isChecked();
    try {
        const FiltroProduto f = monta_filtro_produto(c);
        aplica_filtro_produto(dm().tabela(QStringLiteral("tblprod")), f);
        operador().filtro_cadastro_produtos = f.texto;
        ultima() = {c, lbgrupo->text()};
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}

void Tfrmfiltraprod::desfiltra()
{
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    const bool aberto = tblprod.aberto();
    tblprod.fecha();
    tblprod.setFiltros(Condicao(), false);
    if (aberto)
        tblprod.abre();
    operador().filtro_cadastro_produtos.clear();
    accept();
}
