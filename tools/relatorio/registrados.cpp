// The reports of every subsystem, by name. A subsystem adds one line here
// calling its registering function (and links its library in relatorio.cmake).
#include "registrados.h"

#include "reports/registro.h"

void registra_relatorios_do_programa()
{
    registra_relatorios_basicos(); // pre-sale cards
}
