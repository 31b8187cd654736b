// Word search in the table cursor: how a search is planned, by the word
// index or row by row along the ordering index.
#include "data/cursor_interno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace cursor_interno;

void Cursor::Impl::onde_palavras(QStringList& partes, QVariantList& vals, QStringList& partes_conta,
                                 QVariantList& vals_conta) const
{
    const Dialeto& d = banco.dialeto();
    QVariantList vi;
    const QString indexada = d.condicao_palavras(def, busca_campos, busca_padrao, vi);
    // How selective is the search? Few matches: take them and sort;
    // many: walk the ordering index and test each row, so the first
    // screen comes without reading every match.
    // Walking costs about BLOCO * N / M row tests for M matches in N
    // rows, sorting about M index reads: the walk wins above
    // M = sqrt(BLOCO * N * cost of a row test).
    const double n = banco.escalar(QStringLiteral("select max(rowkey) from %1").arg(tabela())).toDouble();
    const int limiar = qMax(LIMIAR_PALAVRAS, int(std::sqrt(BLOCO * n * d.custo_teste_linha())));
    int achados = 0;
    if (d.estima_pelo_plano()) {
        // EXPLAIN takes no bound values; the values here are the
        // word-index queries built from letters and digits only
        // (palavras_busca), quoted as literals.
        QVariantList ve;
        QString c = d.condicao_palavras(def, busca_campos, busca_padrao, ve);
        for (const QVariant& v : ve) {
            QString lit = v.toString();
            lit.replace(u'\'', QStringLiteral("''"));
            c.replace(c.indexOf(u'?'), 1, u'\'' + lit + u'\'');
        }
        const QVariant plano =
            banco.escalar(QStringLiteral("explain (format json) select 1 from %1 where %2").arg(tabela(), c));
        const QJsonDocument j = QJsonDocument::fromJson(plano.toString().toUtf8());
        achados = int(j.array().at(0).toObject().value(QStringLiteral("Plan")).toObject()
                          .value(QStringLiteral("Plan Rows")).toDouble());
    } else {
        QVariantList va;
        const QString amostra = d.amostra_palavras(def, busca_campos, busca_padrao, limiar, va);
        achados = banco.escalar(QStringLiteral("select count(*) from (%1) amostra").arg(amostra), va).toInt();
    }
    partes_conta << u'(' + indexada + u')';
    vals_conta << vi;
    if (achados < limiar) {
        partes << u'(' + indexada + u')';
        vals << vi;
    } else {
        QVariantList vl;
        partes << u'(' + d.condicao_palavras_linha(def, busca_campos, busca_padrao, vl) + u')';
        vals << vl;
    }
}
