/*
 * Builds the SQL that fills produtos.produto when a writer leaves it out. For SQLite, this is an
 * after-insert and an after-update trigger that rewrite the row by rowkey. For PostgreSQL, it is a
 * before trigger that calls a plpgsql function, which sets new.produto in place. expressao
 * composes the text, algum_mudou tests whether a source changed, and tem_texto limits all of it to
 * produtos. Each ddl function drops before creating, so it can be rerun.
 */
#include "data/texto_busca.h"

#include "data/esquema.h"

namespace
{

// The fields the program joins into the search text, in its order.
const QStringList& fontes()
{
    // Each name must exist in produtos; the same order drives expressao and the column list of the
    // SQLite update trigger.
    static const QStringList f = {QStringLiteral("barra"),  QStringLiteral("ref"),       QStringLiteral("ref1"),
                                  QStringLiteral("ref2"),   QStringLiteral("ref3"),      QStringLiteral("ref4"),
                                  QStringLiteral("descricao"), QStringLiteral("marca"),  QStringLiteral("complemento1"),
                                  QStringLiteral("complemento2")};
    return f;
}

// The comparison ignores case, so a definition named Produtos also matches.
bool tem_texto(const DefTabela& t) { return t.nome.compare(QLatin1String("produtos"), Qt::CaseInsensitive) == 0; }

// The fields joined by blanks, with the characters the word search treats
// as glue turned into blanks (as the program does); accents and case are
// folded by the word index itself.
QString expressao(const QString& linha)
{
    QStringList partes;
    // A null field becomes an empty string, so barra '789' with ref null starts as '789  ' with
    // two blanks rather than making the whole text null.
    for (const QString& c : fontes())
        partes << QStringLiteral("coalesce(%1.%2, '')").arg(linha, c);
    QString e = partes.join(QStringLiteral(" || ' ' || "));
    // Each replace wraps the previous one, giving four nested calls; for example, a descricao of
    // TUBO 1/2 ends as TUBO 1 2.
    for (const char* ch : {"/", "\\", ",", "\""})
        e = QStringLiteral("replace(%1, '%2', ' ')").arg(e, QString::fromLatin1(ch));
    return e;
}

// Passing 'is not' (SQLite) or 'is distinct from' (PostgreSQL) makes a change from or to null
// count as a change, which plain <> would not.
QString algum_mudou(const QString& negacao)
{
    QStringList r;
    for (const QString& c : fontes())
        r << QStringLiteral("new.%1 %2 old.%1").arg(c, negacao);
    return r.join(QStringLiteral(" or "));
}

} // namespace

QStringList remove_texto_busca_sqlite(const DefTabela& t)
{
    if (!tem_texto(t))
        return {};
    return {QStringLiteral("drop trigger if exists produtos_texto_busca_i"),
            QStringLiteral("drop trigger if exists produtos_texto_busca_u")};
}

QStringList ddl_texto_busca_sqlite(const DefTabela& t)
{
    if (!tem_texto(t))
        return {};
    QStringList r = remove_texto_busca_sqlite(t);
    // Fires only when the insert left produto null, so a supplied text is kept.
    r << QStringLiteral("create trigger produtos_texto_busca_i after insert on produtos when new.produto is null "
                        "begin update produtos set produto = %1 where rowkey = new.rowkey; end")
             .arg(expressao(QStringLiteral("new")));
    // Naming only the source columns in 'update of' keeps the trigger's own update of produto from
    // firing it again. It acts only when the writer left produto as it was.
    r << QStringLiteral("create trigger produtos_texto_busca_u after update of %1 on produtos "
                        "when new.produto is old.produto and (%2) "
                        "begin update produtos set produto = %3 where rowkey = new.rowkey; end")
             .arg(fontes().join(u','), algum_mudou(QStringLiteral("is not")), expressao(QStringLiteral("new")));
    return r;
}

QStringList remove_texto_busca_postgres(const DefTabela& t)
{
    if (!tem_texto(t))
        return {};
    return {QStringLiteral("drop trigger if exists produtos_texto_busca on produtos")};
}

QStringList ddl_texto_busca_postgres(const DefTabela& t)
{
    if (!tem_texto(t))
        return {};
    QStringList r;
    // The function is created before the trigger that names it; assigning new.produto in a before
    // trigger avoids a second update.
    r << QStringLiteral("create or replace function public.cad_produtos_texto_busca() returns trigger "
                        "language plpgsql as $f$ begin "
                        "if (TG_OP = 'INSERT' and new.produto is null) or (TG_OP = 'UPDATE' and new.produto is not "
                        "distinct from old.produto and (%1)) then new.produto := %2; end if; "
                        "return new; end $f$")
             .arg(algum_mudou(QStringLiteral("is distinct from")), expressao(QStringLiteral("new")));
    r << remove_texto_busca_postgres(t);
    r << QStringLiteral("create trigger produtos_texto_busca before insert or update on produtos for each row "
                        "execute function public.cad_produtos_texto_busca()");
    return r;
}
