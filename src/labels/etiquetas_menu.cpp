#include "labels/etiquetas_menu.h"

#include "comum/interacao.h"
#include "labels/etiquetas.h"
#include "labels/ubalancas.h"
#include "labels/uetiquetadora.h"
#include "products/ganchos_produtos.h"

void registra_etiquetas()
{
    GanchosProdutos& g = ganchos_produtos();
    g.abre_etiquetas = [](QWidget* pai) {
        Tfrmetiquetadora janela(pai);
        interacao().abre_modal(&janela);
    };
    g.abre_balanca = [](QWidget* pai) {
        Tfrmbalancas janela(pai);
        interacao().abre_modal(&janela);
    };
    g.imprime_etiqueta = [](int copias) { return imprime_etiqueta(copias); };
}
