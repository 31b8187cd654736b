// The reports of every subsystem, by name. A subsystem adds one line here
// calling its registering function (and links its library in relatorio.cmake).
#include "registrados.h"

#include "reports/registro.h"
#ifdef CADASTROS_COM_PRODUTOS
#include "products/listas_produtos.h"
#endif

void registra_relatorios_do_programa()
{
    registra_relatorios_basicos(); // pre-sale cards
#ifdef CADASTROS_COM_PRODUTOS
    registra_relatorios_produtos(); // product lists
#endif
}
