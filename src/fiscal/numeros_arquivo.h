#pragma once
// Numbers read from the published tax tables: digits with one optional
// decimal separator, which may be "." (the IBPT files) or ",". An empty text
// is 0. Anything else is no number (ok false). The program's own
// valor_do_texto takes "." as a thousands mark, which would read the rate
// "18.5" as 185.
#include <QString>

double numero_do_arquivo(const QString& texto, bool* ok);
