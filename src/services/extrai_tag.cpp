#include "services/extrai_tag.h"

QString extrai_tag(const QString& tag, const QString& texto)
{
    const QString nome = tag.trimmed();
    const qsizetype abre = texto.indexOf(QLatin1Char('<') + nome + QLatin1Char('>'));
    if (abre < 0)
        return {};
    const qsizetype inicio = abre + nome.size() + 2;
    // The closing mark is searched in the whole text, not after the opening one:
    // a closing mark that comes first yields nothing.
    const qsizetype fecha = texto.indexOf(QStringLiteral("</") + nome + QLatin1Char('>'));
    if (fecha < 0 || fecha <= inicio)
        return {};
    return texto.mid(inicio, fecha - inicio);
}
