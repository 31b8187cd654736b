// Product group lookups (see grupos.h).
#include "products/grupos.h"

#include "data/cursor.h"
#include "data/udm.h"

bool grupo_por_codigo(const QString& codigo)
{
    Cursor& tblgrupos = dm().tabela(QStringLiteral("tblgrupos"));
    tblgrupos.fecha();
    tblgrupos.setIndice(QString());
    tblgrupos.setFiltros(Condicao(), false);
    tblgrupos.abre();
    bool ok = false;
    const qint64 n = (QStringLiteral("0") + codigo.trimmed()).toLongLong(&ok);
    if (!ok || n > 2147483647)
        return false;
    return tblgrupos.localiza_chave({n});
}

bool grupo_por_descricao(const QString& texto, bool prefixo)
{
    Cursor& tblgrupos = dm().tabela(QStringLiteral("tblgrupos"));
    tblgrupos.fecha();
    tblgrupos.setIndice(QStringLiteral("descricao"));
    if (!prefixo) {
        tblgrupos.setFiltros(Condicao(), false);
        tblgrupos.abre();
        return tblgrupos.localiza_chave({texto});
    }
    tblgrupos.setFiltros(Condicao::comeca(QStringLiteral("descricao"), texto), true);
    tblgrupos.abre();
    tblgrupos.primeiro();
    return tblgrupos.quantidade() == 1;
}
