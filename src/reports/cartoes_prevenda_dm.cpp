// The pre-sale cards as the company window prints them: data from `dm` and `dmr`.
#include "reports/cartoes_prevenda.h"
#include "reports/udmr.h"

Documento cartoes_prevenda_da_empresa()
{
    preenche_cartoes_prevenda(dmr().tblcartaoprevenda, 300);
    return relatorio_cartoes_prevenda(dados_da_empresa(), dmr().tblcartaoprevenda);
}
