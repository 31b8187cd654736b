// Filter conditions with bound values. The same text serves both engines:
// the folding function cad_dobra exists on each.
#include "data/cursor.h"
#include "data/dialeto.h"

namespace {

QString id(const QString& nome) { return nome_sql(nome); }

} // namespace

Condicao Condicao::e(const Condicao& outra) const
{
    if (vazia())
        return outra;
    if (outra.vazia())
        return *this;
    return {u'(' + sql + QStringLiteral(") and (") + outra.sql + u')', valores + outra.valores};
}

Condicao Condicao::ou(const Condicao& outra) const
{
    if (vazia() || outra.vazia())
        return {};
    return {u'(' + sql + QStringLiteral(") or (") + outra.sql + u')', valores + outra.valores};
}

Condicao Condicao::texto(const QString& sql, const QVariantList& valores) { return {sql, valores}; }

Condicao Condicao::igual(const QString& campo, const QVariant& valor)
{
    if (valor.isNull())
        return {id(campo) + QStringLiteral(" is null"), {}};
    return {id(campo) + QStringLiteral(" = ?"), {valor}};
}

Condicao Condicao::comeca(const QString& campo, const QString& prefixo)
{
    return {QStringLiteral("cad_dobra(%1) like ? escape '\\'").arg(id(campo)),
            {escapa_like(dobra_texto(prefixo)) + u'%'}};
}

Condicao Condicao::contem(const QString& campo, const QString& trecho)
{
    return {QStringLiteral("cad_dobra(%1) like ? escape '\\'").arg(id(campo)),
            {u'%' + escapa_like(dobra_texto(trecho)) + u'%'}};
}

Condicao Condicao::nenhuma() { return {QStringLiteral("1=0"), {}}; }
