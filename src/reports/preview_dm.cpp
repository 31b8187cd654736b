// The preview setting read from the local `path` row of `dm`.
#include "data/udm.h"
#include "reports/preview.h"

bool preview_relatorios()
{
    return dm().path().preview;
}
