// The reports of every subsystem, by name. Each subsystem whose library is
// built (see relatorio.cmake) adds its registering call in its own #ifdef
// block below; the shared reports of the report library are always there.
#include "registrados.h"

#include "reports/registro.h"
#ifdef CAD_TEM_CLIENTES
#include "clients/relatorios_clientes.h"
#endif
#ifdef CAD_TEM_PRODUTOS
#include "products/listas_produtos.h"
#endif

void registra_relatorios_do_programa()
{
    registra_relatorios_basicos(); // pre-sale cards
#ifdef CAD_TEM_CLIENTES
    registra_relatorios_clientes();
#endif
#ifdef CAD_TEM_PRODUTOS
    registra_relatorios_produtos(); // product lists and stock reports
#endif
}
