// Registration of the product list (see produtos_menu.h).
#include "products/produtos_menu.h"

#include "comum/interacao.h"
#include "products/uprod.h"
#include "shell/menu.h"

void registra_produtos()
{
    registra_janela(
        QStringLiteral("btprod"),
        [](QWidget* pai) {
            Tfrmprod janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblprod"), QStringLiteral("tblprod1"), QStringLiteral("tblprod2"), QStringLiteral("tblprod4"),
         QStringLiteral("tblprod8")});
}
