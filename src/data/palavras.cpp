// Folding and word splitting shared by both dialects, so the words the
// program looks for are cut the way the word indexes cut them.
#include "data/dialeto.h"

#include <QSet>

QString dobra_texto(const QString& texto)
{
    // Plain ASCII (most product texts) needs no decomposition.
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return texto.toLower();
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        r.append(c);
    }
    return r.toLower();
}

QStringList palavras_busca(const QString& texto)
{
    const QString d = dobra_texto(texto);
    QStringList r;
    QString atual;
    for (QChar c : d) {
        if (c.isLetterOrNumber()) {
            atual.append(c);
        } else if (!atual.isEmpty()) {
            r << atual;
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        r << atual;
    return r;
}

bool casa_palavras(const QString& texto, const QStringList& palavras_padrao)
{
    if (palavras_padrao.isEmpty())
        return true;
    const QStringList palavras = palavras_busca(texto);
    for (const QString& p : palavras_padrao) {
        bool achou = false;
        for (const QString& w : palavras)
            if (w.startsWith(p)) {
                achou = true;
                break;
            }
        if (!achou)
            return false;
    }
    return true;
}

QString escapa_like(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_')
            r.append(u'\\');
        r.append(c);
    }
    return r;
}

bool palavra_reservada(const QString& nome)
{
    // Reserved words of PostgreSQL (including those reserved as table or
    // column names) and the keywords of SQLite.
    static const QSet<QString> reservadas = [] {
        const char* lista =
            "abort action add after all alter always analyse analyze and any array as asc asymmetric attach "
            "authorization autoincrement before begin between binary both by cascade case cast check collate "
            "collation column commit concurrently conflict constraint create cross current current_catalog "
            "current_date current_role current_schema current_time current_timestamp current_user database "
            "default deferrable deferred delete desc detach distinct do drop each else end escape except "
            "exclude exclusive exists explain fail false fetch filter first following for foreign freeze from "
            "full generated glob group groups having if ignore ilike immediate in index indexed initially inner "
            "insert instead intersect into is isnull join key last lateral leading left like limit localtime "
            "localtimestamp match materialized natural no not nothing notnull null nulls of offset on only or "
            "order others outer over overlaps partition placing plan pragma preceding primary query raise range "
            "recursive references regexp reindex release rename replace restrict returning right rollback row "
            "rows savepoint select session_user set similar some symmetric table tablesample temp temporary then "
            "ties to trailing transaction trigger true unbounded union unique update user using vacuum values "
            "variadic verbose view virtual when where window with without";
        QSet<QString> s;
        for (const QString& w : QString::fromLatin1(lista).split(u' ', Qt::SkipEmptyParts))
            s.insert(w);
        return s;
    }();
    return reservadas.contains(nome.toLower());
}

QString nome_sql(const QString& nome)
{
    const QString n = nome.toLower();
    return palavra_reservada(n) ? u'"' + n + u'"' : n;
}

QString Dialeto::identificador(const QString& nome) const { return nome_sql(nome); }

QString Dialeto::condicao_comeca(const QString& campo, const QString& texto, QVariantList& valores) const
{
    valores << escapa_like(dobra_texto(texto)) + u'%';
    return QStringLiteral("%1(%2) like ? escape '\\'").arg(funcao_dobra(), identificador(campo));
}

QString Dialeto::condicao_contem(const QString& campo, const QString& texto, QVariantList& valores) const
{
    valores << u'%' + escapa_like(dobra_texto(texto)) + u'%';
    return QStringLiteral("%1(%2) like ? escape '\\'").arg(funcao_dobra(), identificador(campo));
}

QList<int> posicoes_busca(const DefTabela& tabela, const QStringList& campos)
{
    QList<int> r;
    for (int i = 0; i < tabela.busca_palavras.size(); ++i)
        for (const QString& c : campos)
            if (c.compare(tabela.busca_palavras.at(i), Qt::CaseInsensitive) == 0) {
                r << i;
                break;
            }
    return r;
}
