// The audit triggers in each engine's SQL, generated from the schema
// description. Both write the same record: when, workstation, operator,
// table, key, kind of change and the changed fields as a JSON list of
// [field, before, after] ([field] alone for a password field).
#include "data/auditoria_sql.h"

#include "data/auditoria.h"
#include "data/dialeto.h"
#include "data/esquema.h"


namespace
{
QString literal(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// SQLite: the key of the row as text, its key fields joined by "/".
QString chave_sqlite(const Dialeto& d, const DefTabela& t, const QString& linha)
{
    if (t.chave.isEmpty())
        return QStringLiteral("cast(%1.rowkey as text)").arg(linha);
    QStringList partes;
    for (const QString& c : t.chave)
        partes << QStringLiteral("coalesce(cast(%1.%2 as text), '')").arg(linha, d.identificador(c));
    return partes.join(QStringLiteral(" || '/' || "));
}

// SQLite: the JSON list of the fields that pass the test.
QString lista_sqlite(const Dialeto& d, const QStringList& campos, const QStringList& senhas,
                     const QString& operacao)
{
    QStringList termos;
    for (const QString& c : campos) {
        const QString id = d.identificador(c);
        const QString o = QStringLiteral("old.") + id, n = QStringLiteral("new.") + id;
        QString teste, valor;
        if (operacao == QLatin1String("I")) {
            teste = n + QStringLiteral(" is not null");
            valor = senhas.contains(c) ? QStringLiteral("json_array(%1)").arg(literal(c))
                                       : QStringLiteral("json_array(%1, null, %2)").arg(literal(c), n);
        } else if (operacao == QLatin1String("D")) {
            teste = o + QStringLiteral(" is not null");
            valor = senhas.contains(c) ? QStringLiteral("json_array(%1)").arg(literal(c))
                                       : QStringLiteral("json_array(%1, %2, null)").arg(literal(c), o);
        } else {
            teste = o + QStringLiteral(" is not ") + n;
            valor = senhas.contains(c) ? QStringLiteral("json_array(%1)").arg(literal(c))
                                       : QStringLiteral("json_array(%1, %2, %3)").arg(literal(c), o, n);
        }
        termos << QStringLiteral("select %1 as v where %2").arg(valor, teste);
    }
    return QStringLiteral("(select json_group_array(json(v)) from (%1))").arg(termos.join(QStringLiteral(" union all ")));
}

} // namespace

QStringList ddl_auditoria_sqlite(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                 const QStringList& senhas)
{
    QStringList r;
    const QString tab = d.identificador(t.nome);
    const QString base = QStringLiteral("aud_") + t.nome.toLower();
    QStringList diferentes;
    for (const QString& c : campos)
        diferentes << QStringLiteral("old.%1 is not new.%1").arg(d.identificador(c));
    const struct {
        QString sufixo, evento, operacao, linha, quando;
    } gatilhos[] = {
        {QStringLiteral("_i"), QStringLiteral("insert"), QStringLiteral("I"), QStringLiteral("new"), QString()},
        {QStringLiteral("_u"), QStringLiteral("update"), QStringLiteral("U"), QStringLiteral("new"),
         QStringLiteral(" when ") + diferentes.join(QStringLiteral(" or "))},
        {QStringLiteral("_d"), QStringLiteral("delete"), QStringLiteral("D"), QStringLiteral("old"), QString()},
    };
    for (const auto& g : gatilhos) {
        r << QStringLiteral("drop trigger if exists %1%2").arg(base, g.sufixo);
        r << QStringLiteral("create trigger %1%2 after %3 on %4%5 begin "
                            "insert into auditoria (momento, estacao, operador, tabela, chave, operacao, campos) "
                            "values (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), "
                            "(select estacao from auditoria_sessao where rowkey = 1), "
                            "coalesce((select operador from auditoria_sessao where rowkey = 1), 'outro programa'), "
                            "%6, %7, '%8', %9); end")
                 .arg(base, g.sufixo, g.evento, tab, g.quando, literal(t.nome.toLower()),
                      chave_sqlite(d, t, g.linha), g.operacao, lista_sqlite(d, campos, senhas, g.operacao));
    }
    return r;
}

QStringList ddl_preparo_auditoria_sqlite()
{
    return {
        // Who is writing: this program fills the one row at the start of
        // each of its write transactions and empties it before the commit.
        // Writers take turns on a SQLite file, so a write by any other
        // program finds the table empty and is recorded as "outro programa".
        QStringLiteral("create table if not exists auditoria_sessao (rowkey integer primary key check (rowkey = 1), "
                       "estacao varchar(40), operador varchar(60))"),
        // The record is append-only. SQLite has no logins: whoever may write
        // the file may drop these triggers, but no ordinary statement (nor a
        // trigger carried in by a hostile file) changes or removes a record.
        QStringLiteral("drop trigger if exists auditoria_protege_u"),
        QStringLiteral("create trigger auditoria_protege_u before update on auditoria begin "
                       "select raise(abort, '%1'); end")
            .arg(mensagem_auditoria_protegida()),
        QStringLiteral("drop trigger if exists auditoria_protege_d"),
        QStringLiteral("create trigger auditoria_protege_d before delete on auditoria begin "
                       "select raise(abort, '%1'); end")
            .arg(mensagem_auditoria_protegida()),
    };
}

QString mensagem_auditoria_protegida()
{
    return QStringLiteral("O registro de alterações (auditoria) só recebe inclusões; "
                          "seus registros não podem ser alterados nem apagados.");
}

QStringList ddl_preparo_auditoria_postgres()
{
    // One function serves every table: its arguments name the key fields,
    // the password fields and the fields followed, in declared order.
    return {QStringLiteral(R"SQL(
create or replace function public.cad_audita() returns trigger language plpgsql as $f$
declare
    antes jsonb;
    depois jsonb;
    campos jsonb;
    chaves text[] := string_to_array(TG_ARGV[0], ',');
    senhas text[] := string_to_array(TG_ARGV[1], ',');
    seguidos text[] := string_to_array(TG_ARGV[2], ',');
    chave text;
    momento timestamp;
begin
    if TG_OP <> 'INSERT' then antes := to_jsonb(OLD); end if;
    if TG_OP <> 'DELETE' then depois := to_jsonb(NEW); end if;
    -- The changed fields in declared order, in one statement (a loop over a
    -- wide table's fields cost most of a bulk update's time).
    select coalesce(jsonb_agg(case when x.k = any(senhas) then jsonb_build_array(x.k)
                                   else jsonb_build_array(x.k, x.a, x.d) end order by x.o), '[]'::jsonb)
      into campos
      from (select c.k, c.o, nullif(antes -> c.k, 'null'::jsonb) as a, nullif(depois -> c.k, 'null'::jsonb) as d
              from unnest(seguidos) with ordinality as c(k, o)) as x
     where x.a is distinct from x.d;
    if TG_OP = 'UPDATE' and jsonb_array_length(campos) = 0 then
        return null;
    end if;
    select string_agg(coalesce(coalesce(depois, antes) ->> c, ''), '/' order by o) into chave
      from unnest(chaves) with ordinality as x(c, o);
    -- The workstation's clock zone, as every other date the program writes.
    if coalesce(current_setting('cad.fuso', true), '') = '' then
        momento := localtimestamp(0);
    else
        momento := date_trunc('second', current_timestamp at time zone
                   make_interval(secs => current_setting('cad.fuso', true)::double precision));
    end if;
    insert into auditoria (momento, estacao, operador, tabela, chave, operacao, campos)
    -- A connection that never stated an operator is another program's.
    values (momento, current_setting('cad.estacao', true),
            coalesce(current_setting('cad.operador', true), 'outro programa'),
            TG_TABLE_NAME, chave, left(TG_OP, 1), campos::text);
    return null;
end
$f$)SQL"),
            // The record is append-only for every login but the owner of the
            // table (the administrator, who may prune it).
            QStringLiteral(R"SQL(
create or replace function public.cad_protege_auditoria() returns trigger language plpgsql as $f$
begin
    if not pg_has_role(current_user, (select relowner from pg_class where oid = TG_RELID), 'MEMBER') then
        raise exception '%1' using errcode = '42501';
    end if;
    if TG_OP = 'DELETE' then
        return old;
    elsif TG_OP = 'UPDATE' then
        return new;
    end if;
    return null;
end
$f$)SQL").arg(mensagem_auditoria_protegida()),
            QStringLiteral("drop trigger if exists auditoria_protege on auditoria"),
            QStringLiteral("create trigger auditoria_protege before update or delete on auditoria for each row "
                           "execute function public.cad_protege_auditoria()"),
            QStringLiteral("drop trigger if exists auditoria_protege_truncate on auditoria"),
            QStringLiteral("create trigger auditoria_protege_truncate before truncate on auditoria "
                           "for each statement execute function public.cad_protege_auditoria()")};
}

QStringList ddl_auditoria_postgres(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                   const QStringList& senhas)
{
    const QString nome = QStringLiteral("aud_") + t.nome.toLower();
    QStringList chaves;
    for (const QString& c : t.chave)
        chaves << c.toLower();
    if (chaves.isEmpty())
        chaves << QStringLiteral("rowkey");
    return {QStringLiteral("drop trigger if exists %1 on %2").arg(nome, d.identificador(t.nome)),
            QStringLiteral("create trigger %1 after insert or update or delete on %2 for each row "
                           "execute function public.cad_audita(%3, %4, %5)")
                .arg(nome, d.identificador(t.nome), literal(chaves.join(u',')), literal(senhas.join(u',')),
                     literal(campos.join(u',')))};
}
