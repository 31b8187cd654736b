// The PostgreSQL dialect: types, quoting, the word index as a GIN index over
// the folded words of a field, and the helper functions every database has.
#include "data/dialeto.h"
#include "data/auditoria.h"
#include "data/auditoria_sql.h"
#include "data/texto_busca.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDateTime>

namespace {

// The table's word column: one stored tsvector over every word-searched
// field, each word marked with the field's number ("3.campinas"), so one GIN
// index serves a search on any set of the fields and a row is tested without
// splitting its texts again.
const QString COLUNA_PALAVRAS = QStringLiteral("cad_busca");

// tsquery text for the words on the fields: for each field, every word as a
// prefix of a word of that field; any field may match. Words hold only
// letters and digits and are quoted, so the pattern cannot reach the query
// syntax; the text itself is a bound value.
QString consulta_ts(const DefTabela& t, const QStringList& campos, const QStringList& palavras)
{
    QStringList partes;
    for (int i : posicoes_busca(t, campos)) {
        QStringList termos;
        for (const QString& w : palavras)
            termos << QStringLiteral("'%1.%2':*").arg(i + 1).arg(w);
        partes << u'(' + termos.join(QStringLiteral(" & ")) + u')';
    }
    // No searched field has a word index: a query nothing matches.
    return partes.isEmpty() ? QStringLiteral("'0.'") : partes.join(QStringLiteral(" | "));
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
        if (t.busca_palavras.isEmpty())
            return {};
        QStringList campos;
        for (const QString& c : t.busca_palavras)
            campos << QStringLiteral("cast(%1 as text)").arg(identificador(c));
        return QStringList{
            QStringLiteral("alter table %1 add column if not exists %2 tsvector generated always as "
                           "(public.cad_palavras_campos(%3)) stored")
                .arg(identificador(t.nome), COLUNA_PALAVRAS, campos.join(QStringLiteral(", "))),
            QStringLiteral("create index if not exists %1_%2 on %3 using gin (%2)")
                .arg(t.nome.toLower(), COLUNA_PALAVRAS, identificador(t.nome)),
        } + ddl_texto_busca_postgres(t);
    }

    QStringList ddl_remove_busca_antiga(const DefTabela& t) const override
    {
        // The first databases had one GIN index per field over an expression.
        QStringList r;
        for (const QString& c : t.busca_palavras)
            r << QStringLiteral("drop index if exists %1_%2_palavras").arg(t.nome.toLower(), c.toLower());
        return r;
    }

    QString condicao_palavras(const DefTabela& t, const QStringList& campos, const QString& padrao,
                              QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        // The GIN index answers this test. An ordered read of few matches
        // must not let the planner walk the ordering index testing every
        // row instead (it prefers that under a LIMIT even when no row
        // matches): the cursor sorts the matches in a subquery of their own.
        valores << consulta_ts(t, campos, palavras);
        return QStringLiteral("%1 @@ cast(? as tsquery)").arg(COLUNA_PALAVRAS);
    }

    QString condicao_palavras_linha(const DefTabela& t, const QStringList& campos, const QString& padrao,
                                    QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        // The expression differs from the indexed one on purpose, so the
        // planner tests each row while it walks the ordering index. The
        // cursor walks only when the matches are many; the planner, which
        // has no statistics for the expression, would guess a few hundred
        // rows for two words and read the whole table to sort them instead:
        // coalesce makes it guess half the rows.
        valores << consulta_ts(t, campos, palavras);
        return QStringLiteral("coalesce((%1 || ''::tsvector) @@ cast(? as tsquery), false)").arg(COLUNA_PALAVRAS);
    }

    QString amostra_palavras(const DefTabela& t, const QStringList& campos, const QString& padrao, int limite,
                             QVariantList& valores) const override
    {
        valores << consulta_ts(t, campos, palavras_busca(padrao)) << limite;
        return QStringLiteral("select rowkey from %1 where %2 @@ cast(? as tsquery) limit ?")
            .arg(identificador(t.nome), COLUNA_PALAVRAS);
    }

    QString funcao_dobra() const override { return QStringLiteral("public.cad_dobra"); }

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
            // The folded words of each text, marked with the text's number.
            QStringLiteral("create or replace function public.cad_palavras_campos(variadic text[]) returns tsvector "
                           "language sql immutable parallel safe as $$ select array_to_tsvector(coalesce("
                           "array_agg(c.i || '.' || w), '{}')) from unnest($1) with ordinality as c(t, i), "
                           "unnest(regexp_split_to_array(coalesce(public.cad_dobra(c.t), ''), '[^[:alnum:]]+')) "
                           "as w where w <> '' $$"),
            // The announcement of a changed row: table, hidden key and the
            // writing connection (so a program skips its own), never values.
            // A bulk copy silences it for its own transaction.
            QStringLiteral("create or replace function public.cad_avisa_mudanca() returns trigger language plpgsql as "
                           "$$ declare k bigint; begin "
                           "if coalesce(current_setting('cad.sem_avisos', true), '') = 'on' then return null; end if; "
                           "if tg_op = 'DELETE' then k := old.rowkey; else k := new.rowkey; end if; "
                           "perform pg_notify('cad_mudou', tg_table_name || ':' || k || ':' || pg_backend_pid()); return null; end $$"),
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
        // The row key is never null and closes every index in its plain
        // ascending form: written with a nulls clause it would no longer
        // match the index, and the planner would sort every group of equal
        // values first (the 900,000 products without a similar code before
        // the first row of that order).
        if (campo.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) == 0)
            return descendente ? QStringLiteral("rowkey desc") : QStringLiteral("rowkey");
        return identificador(campo) + (descendente ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first"));
    }

    QString igual_ou_nulo(const QString& campo) const override
    {
        return identificador(campo) + QStringLiteral(" is not distinct from ?");
    }

    // Testing the stored word column of a row reached through the ordering
    // index costs about two matches read from the GIN index and sorted.
    double custo_teste_linha() const override { return 2.0; }
    // Reading the matches of a common prefix from the GIN index costs more
    // than the whole search; the planner's statistics of the word index
    // answer at once.
    bool estima_pelo_plano() const override { return true; }

    QStringList ddl_preparo_auditoria() const override { return ddl_preparo_auditoria_postgres(); }
    QStringList ddl_auditoria(const DefTabela& t, const QStringList& campos,
                              const QStringList& senhas) const override
    {
        return ddl_auditoria_postgres(*this, t, campos, senhas);
    }
    // The triggers read the connection's settings cad.estacao, cad.operador and cad.fuso
    // (the workstation's offset from UTC in seconds: records carry its clock).
    void aplica_sessao_auditoria(QSqlDatabase& db, const QString& estacao, const QString& operador) const override
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select set_config('cad.estacao', ?, false), set_config('cad.operador', ?, false), "
                                 "set_config('cad.fuso', ?, false)"));
        q.addBindValue(estacao);
        q.addBindValue(operador);
        q.addBindValue(QString::number(QDateTime::currentDateTime().offsetFromUtc()));
        q.exec();
    }

    void prepara_conexao(QSqlDatabase& db) const override
    {
        // Compiling a large statement to machine code costs hundreds of
        // milliseconds, more than an interactive list's statements run.
        QSqlQuery q(db);
        q.exec(QStringLiteral("set jit = off"));
        ::aplica_sessao_auditoria(*this, db);
    }

    QStringList ddl_avisos(const DefTabela& t) const override
    {
        const QString nome = t.nome.toLower() + QStringLiteral("_avisa");
        return {QStringLiteral("drop trigger if exists %1 on %2").arg(nome, identificador(t.nome)),
                QStringLiteral("create trigger %1 after insert or update or delete on %2 for each row "
                               "execute function public.cad_avisa_mudanca()")
                    .arg(nome, identificador(t.nome))};
    }
    QString canal_avisos() const override { return QStringLiteral("cad_mudou"); }
    QStringList sem_avisos_na_transacao() const override
    {
        return {QStringLiteral("set local cad.sem_avisos = 'on'")};
    }
    QStringList acerta_chave_linha(const DefTabela& t) const override
    {
        const QString tab = identificador(t.nome);
        return {QStringLiteral("select setval(pg_get_serial_sequence('%1', 'rowkey'), "
                               "coalesce((select max(rowkey) from %2), 0) + 1, false)")
                    .arg(t.nome.toLower(), tab)};
    }

    QString sql_colunas() const override
    {
        return QStringLiteral("select lower(table_name) as tabela, lower(column_name) as coluna "
                              "from information_schema.columns where table_schema = current_schema()");
    }

    QString sql_objetos() const override
    {
        return QStringLiteral("select lower(indexname) as nome from pg_indexes where schemaname = current_schema() "
                              "union all select lower(tgname) from pg_trigger where not tgisinternal");
    }

    QStringList objetos_busca_palavras(const DefTabela& t) const override
    {
        if (t.busca_palavras.isEmpty())
            return {};
        return {t.nome.toLower() + u'_' + COLUNA_PALAVRAS};
    }

    QStringList ddl_refaz_busca_palavras(const DefTabela& t) const override
    {
        // The generated column fills itself; the index is built over it.
        return ddl_busca_palavras(t);
    }
};

} // namespace

std::unique_ptr<Dialeto> cria_dialeto_postgres() { return std::make_unique<DialetoPostgres>(); }
