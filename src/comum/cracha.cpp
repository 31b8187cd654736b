#include "comum/cracha.h"

#include "comum/erros.h"
#include "comum/funcoes.h"

#include <sodium.h>

std::optional<PartesCracha> partes_cracha(const QString& texto)
{
    if (texto.size() != DIGITOS_NUMERO_CRACHA && texto.size() != DIGITOS_NUMERO_CRACHA + DIGITOS_SEGREDO_CRACHA)
        return std::nullopt;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const QString numero = texto.left(DIGITOS_NUMERO_CRACHA);
    if (!numero.startsWith(QLatin1String("56")) ||
        digito_ean13(numero.left(DIGITOS_NUMERO_CRACHA - 1)) != numero.right(1))
        return std::nullopt;
    return PartesCracha{numero, texto.mid(DIGITOS_NUMERO_CRACHA)};
}

QString segredo_cracha_novo()
{
    if (sodium_init() < 0)
        throw ErroCadastros(QStringLiteral("Falha ao iniciar a biblioteca de criptografia !"));
    QString r;
    for (int i = 0; i < DIGITOS_SEGREDO_CRACHA; ++i)
        r += QChar(u'0' + int(randombytes_uniform(10)));
    return r;
}
