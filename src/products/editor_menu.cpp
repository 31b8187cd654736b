// Registration of the product editor and the group register (see editor_menu.h).
#include "products/editor_menu.h"

#include "comum/interacao.h"
#include "products/ganchos_produtos.h"
#include "products/localiza_produto.h"
#include "products/ucadgrupo.h"
#include "products/ucadprod.h"
#include "products/usimilar.h"
#include "shell/menu.h"

#include <QApplication>

void registra_editor_produtos()
{
    ganchos_produtos().abre_editor = [](QWidget* pai, ModoEditorProduto modo) {
        Tfrmcadprod editor(pai);
        editor.define_modo(modo);
        ganchos_produtos().editor_gravou = interacao().abre_modal(&editor) == QDialog::Accepted;
    };
    janela_similar() = [] {
        Tfrmsimilar similar(QApplication::activeWindow());
        interacao().abre_modal(&similar);
    };
    registra_janela(
        QStringLiteral("btgrupo"),
        [](QWidget* pai) {
            Tfrmcadgrupo janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblgrupos")});
}
