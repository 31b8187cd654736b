// Registration of the product list's extra windows (see extras_menu.h).
#include "products/extras_menu.h"

#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/ganchos_produtos.h"
#include "products/ucomposicao.h"
#include "products/uhistprod.h"
#include "products/ulista.h"
#include "products/uprecos.h"
#include "products/upromocaomassa.h"

#if __has_include("products/ubuscaprod.h")
#include "products/ubuscaprod.h"
#define CAD_TEM_BUSCAPROD 1
#endif

void registra_extras_produtos()
{
    GanchosProdutos& g = ganchos_produtos();
    g.abre_composicao = [](QWidget* pai, bool novo_item) {
        Tfrmcomposicao janela(pai);
        janela.novo = novo_item;
        interacao().abre_modal(&janela);
    };
    g.abre_historico = [](QWidget* pai, const CabecalhoHistorico& cabecalho) {
        Tfrmhistprod janela(pai);
        janela.define_cabecalho(cabecalho);
        interacao().abre_modal(&janela);
    };
    g.abre_precos = [](QWidget* pai) {
        Tfrmprecos janela(pai);
        interacao().abre_modal(&janela);
    };
    g.abre_promocao = [](QWidget* pai) {
        Tfrmpromocaomassa janela(pai);
        interacao().abre_modal(&janela);
    };
    g.abre_utilitarios = [](QWidget* pai) {
        Tfrmlista janela(pai);
        interacao().abre_modal(&janela);
    };
#ifdef CAD_TEM_BUSCAPROD
    janela_busca_produto() = [](QWidget* pai) {
        Tfrmbuscaprod busca(pai);
        interacao().abre_modal(&busca);
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        return !tblprod.vazio() && tblprod.valor(QStringLiteral("codigo")).toLongLong() > 0;
    };
#endif
}
