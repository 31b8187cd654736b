// Internal product bar codes (see codigo_barras_interno.h).
#include "products/codigo_barras_interno.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "services/validacao.h"

namespace {
constexpr qint64 limite_forma_curta = 99999;
constexpr qint64 limite_forma_longa = 99999999;

// The block of the second form: "99", or "98" when the company's own block
// (its five digits) begins with "99".
QString bloco_estendido(qint64 empresa)
{
    return zeros_esquerda(empresa, 5).startsWith(QLatin1String("99")) ? QStringLiteral("98")
                                                                       : QStringLiteral("99");
}
}  // namespace

QString barra_interna(qint64 empresa, qint64 codigo)
{
    if (codigo < 0 || codigo > limite_forma_longa)
        throw ErroCadastros(
            QStringLiteral("O código %1 não cabe no código de barras interno; informe o código de barras !")
                .arg(codigo));
    QString corpo;
    if (codigo <= limite_forma_curta)
        corpo = QStringLiteral("50") + zeros_esquerda(empresa, 5) + zeros_esquerda(codigo, 5);
    else
        corpo = QStringLiteral("50") + bloco_estendido(empresa) + zeros_esquerda(codigo, 8);
    return corpo + digito_ean13(corpo);
}

bool barra_interna_estendida(const QString& barra, qint64 empresa, qint64 codigo)
{
    if (codigo <= limite_forma_curta || codigo > limite_forma_longa)
        return false;
    return barra == barra_interna(empresa, codigo);
}

bool barra_publicavel(const QString& barra, qint64 empresa, qint64 codigo)
{
    return valida_gtin(barra) && !barra.startsWith(QLatin1String("5000000")) &&
           !barra.startsWith(QLatin1Char('2')) && !barra_interna_estendida(barra, empresa, codigo);
}
