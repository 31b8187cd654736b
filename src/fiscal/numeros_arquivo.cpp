// Numbers of the published tax tables (see numeros_arquivo.h).
#include "fiscal/numeros_arquivo.h"

#include <charconv>
#include <cmath>

double numero_do_arquivo(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    *ok = true;
    if (t.isEmpty())
        return 0.0;
    QByteArray b;
    int separadores = 0, digitos = 0;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            b += char(c.unicode());
            ++digitos;
        } else if (c == u'.' || c == u',') {
            b += '.';
            ++separadores;
        } else {
            *ok = false;
            return 0.0;
        }
    }
    if (separadores > 1 || digitos == 0 || b.size() > 20) {
        *ok = false;
        return 0.0;
    }
    if (b.startsWith('.'))
        b.prepend('0');
    if (b.endsWith('.'))
        b.chop(1);
    double r = 0;
    const auto res = std::from_chars(b.constData(), b.constData() + b.size(), r, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size() || !std::isfinite(r)) {
        *ok = false;
        return 0.0;
    }
    return r;
}
