// Registration of the client windows (see clientes_menu.h).
#include "clients/clientes_menu.h"

#include "clients/ucli.h"
#include "shell/interacao.h"
#include "shell/menu.h"

void registra_clientes()
{
    registra_janela(
        QStringLiteral("btcli"),
        [](QWidget* pai) {
            Tfrmcli janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblcli"), QStringLiteral("tblcli1"), QStringLiteral("tblcli2")});
}
