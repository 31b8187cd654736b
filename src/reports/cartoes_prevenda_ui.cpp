// The pre-sale cards are always previewed: the person prints from the preview.
#include "reports/cartoes_prevenda.h"
#include "reports/preview.h"

void imprime_cartoes_prevenda()
{
    mostra_relatorio(cartoes_prevenda_da_empresa(), ModoRelatorio::SemprePreview);
}
