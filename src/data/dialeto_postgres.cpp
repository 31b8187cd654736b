// The PostgreSQL dialect: types, quoting, the word index as a GIN index over
// the folded words of a field, and the helper functions every database has.
#include "data/dialeto.h"

#include <QSqlDatabase>

namespace {

// tsquery text for the words: every word as a prefix. Words hold only
// letters and digits and are quoted, so the pattern cannot reach the query
// syntax; the text itself is a bound value.
QString consulta_ts(const QStringList& palavras)
{
    QStringList termos;
    for (const QString& w : palavras)
        termos << u'\'' + w + QStringLiteral("':*");
    return termos.join(QStringLiteral(" & "));
}

class DialetoPostgres : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("PostgreSQL"); }

    QString tipo_sql(TipoCampo tipo, int tamanho) const override
    {
        const int n = tamanho > 0 ? tamanho : 20;
        // Texts compare and sort by code point, as on SQLite, so both engines
        // give the same order and the same key matches.
        switch (tipo) {
        case TipoCampo::Texto:
        case TipoCampo::TextoFixo: return QStringLiteral("varchar(%1) collate \"C\"").arg(n);
        case TipoCampo::Inteiro:
        case TipoCampo::Autoinc: return QStringLiteral("integer");
        case TipoCampo::Real: return QStringLiteral("double precision");
        case TipoCampo::Logico: return QStringLiteral("boolean");
        case TipoCampo::Data: return QStringLiteral("date");
        case TipoCampo::Hora: return QStringLiteral("time");
        case TipoCampo::DataHora: return QStringLiteral("timestamp");
        case TipoCampo::Memo: return QStringLiteral("text collate \"C\"");
        case TipoCampo::Grafico: return QStringLiteral("bytea");
        }
        return QStringLiteral("text");
    }

    QString coluna_chave_linha() const override { return QStringLiteral("rowkey bigserial primary key"); }

    QStringList ddl_busca_palavras(const DefTabela& t) const override
    {
        QStringList r;
        for (const QString& c : t.busca_palavras)
            r << QStringLiteral("create index %1_%2_palavras on %3 using gin (public.cad_palavras(%4))")
                     .arg(t.nome.toLower(), c.toLower(), identificador(t.nome), identificador(c));
        return r;
    }

    QString condicao_palavras(const DefTabela&, const QStringList& campos, const QString& padrao,
                              QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        QStringList partes;
        for (const QString& c : campos) {
            partes << QStringLiteral("public.cad_palavras(%1) @@ cast(? as tsquery)").arg(identificador(c));
            valores << consulta_ts(palavras);
        }
        return u'(' + partes.join(QStringLiteral(" or ")) + u')';
    }

    QString condicao_palavras_linha(const QStringList& campos, const QString& padrao,
                                    QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        // The expression differs from the indexed one on purpose, so the
        // planner tests each row while it walks the ordering index.
        QStringList partes;
        for (const QString& c : campos) {
            partes << QStringLiteral("public.cad_palavras(%1 || '') @@ cast(? as tsquery)").arg(identificador(c));
            valores << consulta_ts(palavras);
        }
        return u'(' + partes.join(QStringLiteral(" or ")) + u')';
    }

    QString amostra_palavras(const DefTabela& t, const QStringList& campos, const QString& padrao, int limite,
                             QVariantList& valores) const override
    {
        const QString c = condicao_palavras(t, campos, padrao, valores);
        valores << limite;
        return QStringLiteral("select rowkey from %1 where %2 limit ?").arg(identificador(t.nome), c);
    }

    QString condicao_comeca(const QString& campo, const QString& texto, QVariantList& valores) const override
    {
        valores << escapa_like(dobra_texto(texto)) + u'%';
        return QStringLiteral("public.cad_dobra(%1) like ? escape '\\'").arg(identificador(campo));
    }

    QString condicao_contem(const QString& campo, const QString& texto, QVariantList& valores) const override
    {
        valores << u'%' + escapa_like(dobra_texto(texto)) + u'%';
        return QStringLiteral("public.cad_dobra(%1) like ? escape '\\'").arg(identificador(campo));
    }

    QString mes_de(const QString& campo) const override
    {
        return QStringLiteral("cast(extract(month from %1) as integer)").arg(identificador(campo));
    }

    QString insere_se_ausente(const QString& tabela, const QStringList& colunas,
                              const QStringList& chave) const override
    {
        QStringList cols, marcas, ch;
        for (const QString& c : colunas) {
            cols << identificador(c);
            marcas << QStringLiteral("?");
        }
        for (const QString& c : chave)
            ch << identificador(c);
        return QStringLiteral("insert into %1 (%2) values (%3) on conflict %4 do nothing")
            .arg(identificador(tabela), cols.join(u','), marcas.join(u','),
                 ch.isEmpty() ? QString() : u'(' + ch.join(u',') + u')');
    }

    QString trava_linhas() const override { return QStringLiteral(" for update"); }

    QStringList ddl_preparo() const override
    {
        // unaccent is a trusted extension: the owner of the database may
        // create it. The wrappers are immutable so they can be indexed.
        return {
            QStringLiteral("create extension if not exists unaccent with schema public"),
            QStringLiteral("create or replace function public.cad_dobra(text) returns text language sql immutable "
                           "strict parallel safe as "
                           "$$ select lower(public.unaccent('public.unaccent'::regdictionary, $1)) $$"),
            QStringLiteral("create or replace function public.cad_palavras(text) returns tsvector language sql "
                           "immutable parallel safe as $$ select array_to_tsvector(array_remove("
                           "regexp_split_to_array(coalesce(public.cad_dobra($1), ''), '[^[:alnum:]]+'), '')) $$"),
        };
    }

    QString ddl_indice(const QString& tabela, const QString& nome, const QStringList& campos,
                       bool unico) const override
    {
        QStringList cols;
        for (QString c : campos) {
            const bool desc = c.startsWith(u'-');
            if (desc)
                c = c.mid(1);
            cols << ordem(c, desc);
        }
        // The row key closes every ordering, so it closes the index too and
        // the index gives the whole order.
        if (!unico)
            cols << QStringLiteral("rowkey");
        return QStringLiteral("create %1index %2 on %3 (%4)")
            .arg(unico ? QStringLiteral("unique ") : QString(), nome.toLower(), identificador(tabela), cols.join(u','));
    }

    QStringList ddl_autoinc(const DefTabela& t, const QString& campo) const override
    {
        // max + 1 under a lock held until the end of the transaction, so two
        // computers inserting at once get different numbers, and the numbers
        // follow the ones the program supplies itself (as on SQLite).
        const QString tab = identificador(t.nome);
        const QString c = identificador(campo);
        const QString fn = QStringLiteral("%1_%2_autoinc").arg(t.nome.toLower(), campo.toLower());
        return {
            QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$ begin "
                           "if new.%2 is null then perform pg_advisory_xact_lock(hashtext('%3')); "
                           "select coalesce(max(%2),0)+1 into new.%2 from %4; end if; return new; end $$")
                .arg(fn, c, fn, tab),
            QStringLiteral("create trigger %1 before insert on %2 for each row execute function %1()").arg(fn, tab),
        };
    }

    QString ordem(const QString& campo, bool descendente) const override
    {
        return identificador(campo) + (descendente ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first"));
    }

    QString igual_ou_nulo(const QString& campo) const override
    {
        return identificador(campo) + QStringLiteral(" is not distinct from ?");
    }

    // Folding and splitting a text in SQL costs far more than reading an
    // index entry.
    double custo_teste_linha() const override { return 8.0; }
    // Reading the matches of a common prefix from the GIN index costs more
    // than the whole search; the planner's statistics of the word index
    // answer at once.
    bool estima_pelo_plano() const override { return true; }

    void prepara_conexao(QSqlDatabase&) const override {}
};

} // namespace

std::unique_ptr<Dialeto> cria_dialeto_postgres() { return std::make_unique<DialetoPostgres>(); }
