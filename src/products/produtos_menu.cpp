// Registration of the product list (see produtos_menu.h).
#include "products/produtos_menu.h"

#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/ubuscaprod.h"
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

int escolhe_produto(QWidget* pai)
{
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    const Cursor::Visao visao = tblprod.salva_visao();
    int codigo = 0;
    {
        Tfrmbuscaprod janela(pai);
        interacao().abre_modal(&janela);
        // ESC leaves the cursor empty: no code, nothing chosen.
        if (tblprod.aberto() && !tblprod.vazio())
            codigo = tblprod.valor(QStringLiteral("codigo")).toInt();
    }
    tblprod.restaura_visao(visao);
    return codigo;
}
