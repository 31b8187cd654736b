// The utilities window (see ulista.h).
#include "products/ulista.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/ganchos_produtos.h"
#include "products/janela_simples.h"
#include "products/listas_produtos.h"
#include "products/ufiltraprod.h"
#include "reports/preview.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace janela_simples;

namespace {
Cursor& tblprod()
{
    return dm().tabela(QStringLiteral("tblprod"));
}
// The company row is read again before a list, as another workstation may
// have changed it.
DadosEmpresa empresa()
{
    Cursor& sistema = dm().tabela(QStringLiteral("tblsistema"));
    if (sistema.aberto())
        sistema.fecha();
    sistema.abre();
    return dados_da_empresa();
}
}  // namespace

Tfrmlista::Tfrmlista(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmlista"));
    setWindowTitle(QStringLiteral("Utilitários"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(this, QStringLiteral("Utilitário de Produtos")));
    btprecos = botao(this, "btprecos", QStringLiteral("P - Lista de Preços"));
    btestoque = botao(this, "btestoque", QStringLiteral("L - Lista de Estoque"));
    btcustos = botao(this, "btcustos", QStringLiteral("B - Lista de custos"));
    btinventario = botao(this, "btinventario", QStringLiteral("I - Listagem para Inventário"));
    btcartaz = botao(this, "btcartaz", QStringLiteral("Cartaz A4"));
    btcartazmeia = botao(this, "btcartazmeia", QStringLiteral("Cartaz 1/2 A4"));
    btfiltro = botao(this, "btfiltro", QStringLiteral("F10 - Filtragem"));
    btimporta = botao(this, "btimporta", QStringLiteral("Importar planilha (Excel / CSV)"));
    btimportanfe = botao(this, "btimportanfe", QStringLiteral("Importar NF-e (XML)"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    atalho_alt(btcartaz, u'C');
    atalho_alt(btimportanfe, u'N');
    atalho_alt(btcartazmeia, u'2');
    atalho_alt(btimporta, u'X');
    for (QPushButton* b :
         {btprecos, btestoque, btcustos, btinventario, btcartaz, btcartazmeia, btfiltro, btimporta, btimportanfe, btvolta}) {
        b->setMinimumHeight(30);
        raiz->addWidget(b);
    }
    btimporta->setVisible(bool(ganchos_produtos().importa_planilha));
    connect(btimporta, &QPushButton::clicked, this, [this] {
        if (ganchos_produtos().importa_planilha)
            ganchos_produtos().importa_planilha(this);
    });
    // The supplier's invoice, when its part is built.
    btimportanfe->setVisible(bool(ganchos_produtos().importa_nfe));
    connect(btimportanfe, &QPushButton::clicked, this, [this] {
        if (ganchos_produtos().importa_nfe)
            ganchos_produtos().importa_nfe(this);
    });
    connect(btprecos, &QPushButton::clicked, this, &Tfrmlista::lista_precos);
    connect(btestoque, &QPushButton::clicked, this, &Tfrmlista::lista_estoque);
    connect(btcustos, &QPushButton::clicked, this, &Tfrmlista::lista_custos);
    connect(btinventario, &QPushButton::clicked, this, &Tfrmlista::inventario);
    connect(btcartaz, &QPushButton::clicked, this, [this] { cartaz(false); });
    connect(btcartazmeia, &QPushButton::clicked, this, [this] { cartaz(true); });
    connect(btfiltro, &QPushButton::clicked, this, &Tfrmlista::filtragem);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmlista::reject);
    aplica_convencoes(this);
    resize(360, 330 + (btimporta->isVisibleTo(this) ? 40 : 0) + (btimportanfe->isVisibleTo(this) ? 40 : 0));
}

void Tfrmlista::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_P: lista_precos(); return;
    case Qt::Key_L: lista_estoque(); return;
    case Qt::Key_B: lista_custos(); return;
    case Qt::Key_I: inventario(); return;
    case Qt::Key_F10: filtragem(); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(evento);
    }
}

void Tfrmlista::lista_precos()
{
    try {
        const DadosEmpresa e = empresa();
        mostra_relatorio(lista_produtos_sob_demanda(ListaProdutos::precos, e, tblprod(), {}, 0),
                         ModoRelatorio::SemprePreview);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmlista::lista_estoque()
{
    try {
        const DadosEmpresa e = empresa();
        interacao().aviso(QStringLiteral("Aguarde..."), QStringLiteral("Calculando valor do estoque..."));
        const TotaisEstoque t = totais_estoque(tblprod(), [](int feitos, int total) {
            interacao().aviso(QStringLiteral("Aguarde..."), QStringLiteral("Calculando estoque... Processando %1 de %2")
                                                                .arg(feitos)
                                                                .arg(total));
        });
        interacao().fecha_aviso();
        mostra_relatorio(lista_produtos_sob_demanda(ListaProdutos::estoque, e, tblprod(), t, 0));
    } catch (const ErroCadastros& e) {
        interacao().fecha_aviso();
        recusa(e.mensagem());
    }
}

void Tfrmlista::lista_custos()
{
    try {
        const DadosEmpresa e = empresa();
        mostra_relatorio(lista_produtos_sob_demanda(ListaProdutos::custos, e, tblprod(), totais_estoque(tblprod()), 0));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmlista::inventario()
{
    try {
        const DadosEmpresa e = empresa();
        mostra_relatorio(lista_produtos_sob_demanda(ListaProdutos::inventario, e, tblprod(), {},
                                                    total_inventario(dm().dbdados())));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmlista::cartaz(bool meia)
{
    mostra_relatorio(documento_cartaz(dados_cartaz(tblprod()), meia), ModoRelatorio::SemprePreview);
}

void Tfrmlista::filtragem()
{
    {
        Tfrmfiltraprod filtro(this);
        filtro.busca = false;
        interacao().abre_modal(&filtro);
    }
    accept();
}
