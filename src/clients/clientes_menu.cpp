// Registration of the client windows (see clientes_menu.h).
#include "clients/clientes_menu.h"

#include "clients/servicos_clientes.h"
#include "clients/ucli.h"
#include "services/ubuscacnpjsefaz.h"
#include "services/uconsultacnpjcaptcha.h"
#include "comum/interacao.h"
#include "shell/menu.h"

void registra_clientes()
{
    // The public-registry lookups of the editor are windows of the services.
    servicos_clientes().consulta_sefaz = [](const QString& cnpj, const QString& uf) {
        return consulta_cnpj_sefaz(cnpj, uf);
    };
    servicos_clientes().consulta_rfb = [](const QString& cnpj) { return consulta_cnpj_rfb(cnpj); };
    registra_janela(
        QStringLiteral("btcli"),
        [](QWidget* pai) {
            Tfrmcli janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblcli"), QStringLiteral("tblcli1"), QStringLiteral("tblcli2")});
}
