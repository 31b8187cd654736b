// Word search in the table cursor: how a search is planned, by the word
// index or row by row along the ordering index.
#include "data/cursor_interno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace cursor_interno;

bool Cursor::Impl::onde_palavras(QStringList& partes, QVariantList& vals, QStringList& partes_conta,
                                 QVariantList& vals_conta, QStringList& partes_faixa, QVariantList& vals_faixa,
                                 const QString& inicio, const QVariantList& vals_inicio) const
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
    QVariantList vl;
    const QString linha = d.condicao_palavras_linha(def, busca_campos, busca_padrao, vl);
    // The planner's estimate of several prefixes can be a few times too low
    // (it takes the words as independent: "JOSE SA" on 500,000 clients is
    // estimated at 6,000 matches and has 14,000): from half the limit the
    // walk is tried as well. Below that, a prefix it has no statistics for
    // (a word nothing matches) is estimated at 1,000 to 2,000.
    const int minimo = d.estima_pelo_plano() ? limiar / 2 : limiar;
    QStringList partes_trecho = partes;
    QVariantList vals_trecho = vals;
    if (!inicio.isEmpty()) {
        partes_trecho << u'(' + inicio + u')';
        vals_trecho << vals_inicio;
    }
    if (achados >= minimo && caminhada_rende(partes_trecho, vals_trecho, linha, vl, n, achados)) {
        partes << u'(' + linha + u')';
        vals << vl;
        partes_faixa << u'(' + linha + u')';
        vals_faixa << vl;
        return false;
    }
    partes << u'(' + indexada + u')';
    vals << vi;
    // A locate under sorted matches: few matches are read and sorted; more
    // (the engine could not walk to the first window) are better tested
    // entry by entry along the locate's range of the ordering index.
    if (achados < LIMIAR_FAIXA) {
        partes_faixa << u'(' + indexada + u')';
        vals_faixa << vi;
    } else {
        QVariantList vf;
        partes_faixa << u'(' + d.condicao_palavras_faixa(def, busca_campos, busca_padrao, vf) + u')';
        vals_faixa << vf;
    }
    return true;
}

// The walk pays only when the matches are spread along the order: words
// that go with the order (a brand in the reference order, whose references
// begin with the brand) gather their matches in one stretch, and the walk
// would test every row before it. So the first window is tried on a bounded
// stretch of the ordering index: about six times the rows the matches'
// share needs for one window, at most CAMINHADA_MAXIMA. Full: walk; short:
// take the matches and sort. The stretch computes only the row test, and
// stops at the first window of matches.
bool Cursor::Impl::caminhada_rende(const QStringList& partes, const QVariantList& vals, const QString& linha,
                                   const QVariantList& vl, double n, int achados) const
{
    const double trecho = 6.0 * BLOCO * n / qMax(1, achados);
    const int w = int(qBound(2.0 * BLOCO, trecho, double(CAMINHADA_MAXIMA)));
    const QString filtro =
        partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
    const QString sql = QStringLiteral("select count(*) from (select 1 from (select (%1) as casa from %2%3 order by %4 "
                                       "limit %5) trecho where casa limit %6) achados")
                            .arg(linha, tabela(), filtro, order_by(false))
                            .arg(w)
                            .arg(BLOCO);
    QVariantList todos = vl;
    todos << vals;
    return banco.escalar(sql, todos).toInt() >= BLOCO;
}
