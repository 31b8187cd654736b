/*
 * Opens the NF-e import dialog modally for the current operator, with the product search as its
 * picker, and reloads the product list only when the dialog wrote the invoice. registra_nfe
 * installs that opener as the product-utilities hook and as the "btnfe" window.
 */
#include "nfe/nfe_menu.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "nfe/uimportanfe.h"
#include "products/ganchos_produtos.h"
#include "products/localiza_produto.h"
#include "products/produtos_menu.h"
#include "shell/acesso.h"
#include "shell/menu.h"

void abre_importa_nfe(QWidget* pai)
{
    Tfrmimportanfe janela(dm().dbdados(), pai);
    janela.operador = operador().quem;
    janela.escolhe_produto = [](QWidget* p) -> qint64 { return escolhe_produto(p); };
    interacao().abre_modal(&janela);
    if (!janela.gravou())
        return;
    rele_lista_produtos(); // the list shows the new costs and products
}

void registra_nfe()
{
    ganchos_produtos().importa_nfe = abre_importa_nfe;
    registra_janela(QStringLiteral("btnfe"), abre_importa_nfe);
}
