// The SQLite dialect: types, quoting, the FTS5 word index kept in step by
// triggers, and the helper functions registered on every connection.
#include "data/dialeto.h"
#include "data/auditoria_sql.h"
#include "data/texto_busca.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

QString texto_sqlite(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void fn_dobra(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray r = dobra_texto(texto_sqlite(argv[0])).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// cad_casa_palavras(campo, padrao): padrao holds the folded words separated
// by blanks. The split pattern is cached by SQLite between rows.
void fn_casa_palavras(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* palavras = static_cast<QStringList*>(sqlite3_get_auxdata(ctx, 1));
    if (!palavras) {
        palavras = new QStringList(texto_sqlite(argv[1]).split(u' ', Qt::SkipEmptyParts));
        sqlite3_set_auxdata(ctx, 1, palavras, [](void* p) { delete static_cast<QStringList*>(p); });
        palavras = static_cast<QStringList*>(sqlite3_get_auxdata(ctx, 1));
        if (!palavras) {
            sqlite3_result_error(ctx, "cad_casa_palavras: sem memoria", -1);
            return;
        }
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, palavras->isEmpty() ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, casa_palavras(texto_sqlite(argv[0]), *palavras) ? 1 : 0);
}

// FTS5 query text for the words on the fields: every word as a prefix, in
// any of the fields (the column filter). Whether all words sit in one and the
// same field is left to cad_mesma_coluna: written as one OR branch per field,
// FTS5 would read the words' lists once per field. Words hold only letters
// and digits and are quoted, so no character of the pattern reaches the
// query syntax.
QString consulta_fts(const QStringList& campos, const QStringList& palavras)
{
    QStringList termos;
    for (const QString& w : palavras)
        termos << QStringLiteral("\"") + w + QStringLiteral("\"*");
    QStringList cols;
    for (const QString& c : campos)
        cols << c.toLower();
    return QStringLiteral("{%1} : (%2)").arg(cols.join(u' '), termos.join(QStringLiteral(" AND ")));
}

// The fields searched, as a bit per column of the table's word index.
qint64 mascara_colunas(const DefTabela& t, const QStringList& campos)
{
    qint64 m = 0;
    for (int i : posicoes_busca(t, campos))
        if (i < 63)
            m |= qint64(1) << i;
    return m;
}

// FTS5 auxiliary function cad_mesma_coluna(tabela_busca, mascara): true when
// one column of the mask holds every phrase of the query, that is every
// typed word begins a word of the same field.
void fn_mesma_coluna(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int nval,
                     sqlite3_value** val)
{
    qint64 comum = nval > 0 ? sqlite3_value_int64(val[0]) : -1;
    const int frases = api->xPhraseCount(fts);
    for (int p = 0; p < frases && comum != 0; ++p) {
        qint64 cols = 0;
        Fts5PhraseIter it;
        int col = -1;
        const int rc = api->xPhraseFirstColumn(fts, p, &it, &col);
        if (rc != SQLITE_OK) {
            sqlite3_result_error_code(ctx, rc);
            return;
        }
        for (; col >= 0; api->xPhraseNextColumn(fts, &it, &col))
            if (col < 63)
                cols |= qint64(1) << col;
        comum &= cols;
    }
    sqlite3_result_int(ctx, comum != 0 ? 1 : 0);
}

// The connection's FTS5 interface, through the documented "select fts5(?)".
fts5_api* api_fts5(sqlite3* s)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s, "select fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return api;
}

class DialetoSqlite : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("SQLite"); }

    QString tipo_sql(TipoCampo tipo, int tamanho) const override
    {
        const int n = tamanho > 0 ? tamanho : 20;
        switch (tipo) {
        case TipoCampo::Texto: return QStringLiteral("varchar(%1)").arg(n);
        case TipoCampo::TextoFixo: return QStringLiteral("char(%1)").arg(n);
        case TipoCampo::Inteiro:
        case TipoCampo::Autoinc: return QStringLiteral("integer");
        case TipoCampo::Real: return QStringLiteral("double precision");
        case TipoCampo::Logico: return QStringLiteral("boolean");
        case TipoCampo::Data: return QStringLiteral("date");
        case TipoCampo::Hora: return QStringLiteral("time");
        case TipoCampo::DataHora: return QStringLiteral("timestamp");
        case TipoCampo::Memo: return QStringLiteral("text");
        case TipoCampo::Grafico: return QStringLiteral("blob");
        }
        return QStringLiteral("text");
    }

    QString coluna_chave_linha() const override { return QStringLiteral("rowkey integer primary key"); }

    QStringList ddl_remove_busca_antiga(const DefTabela&) const override { return {}; }

    QStringList ddl_busca_palavras(const DefTabela& t) const override
    {
        if (t.busca_palavras.isEmpty())
            return {};
        const QString tab = t.nome.toLower();
        const QString fts = tab + QStringLiteral("_busca");
        QStringList cols, novos, velhos;
        for (const QString& c : t.busca_palavras) {
            cols << c.toLower();
            novos << QStringLiteral("new.") + identificador(c);
            velhos << QStringLiteral("old.") + identificador(c);
        }
        const QString lc = cols.join(u',');
        QStringList r;
        r << QStringLiteral("create virtual table %1 using fts5(%2, content='%3', content_rowid='rowkey', "
                            "tokenize='unicode61 remove_diacritics 2', prefix='1 2 3')")
                 .arg(fts, lc, tab);
        const QString ins = QStringLiteral("insert into %1(rowid,%2) values (new.rowkey,%3);").arg(fts, lc, novos.join(u','));
        const QString del = QStringLiteral("insert into %1(%1,rowid,%2) values ('delete',old.rowkey,%3);")
                                .arg(fts, lc, velhos.join(u','));
        QStringList cols_id;
        for (const QString& c : t.busca_palavras)
            cols_id << identificador(c);
        // The composing triggers of a derived search text first: SQLite fires
        // the triggers of a table from the newest, so the index's own insert
        // trigger runs before the text is composed and the composing update
        // re-indexes the row (the other order would index it twice).
        r << ddl_texto_busca_sqlite(t);
        r << QStringLiteral("create trigger %1_ai after insert on %2 begin %3 end").arg(fts, identificador(tab), ins);
        r << QStringLiteral("create trigger %1_ad after delete on %2 begin %3 end").arg(fts, identificador(tab), del);
        r << QStringLiteral("create trigger %1_au after update of %2 on %3 begin %4 %5 end")
                 .arg(fts, cols_id.join(u','), identificador(tab), del, ins);
        return r;
    }

    QString condicao_palavras(const DefTabela& t, const QStringList& campos, const QString& padrao,
                              QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        return QStringLiteral("rowkey in (%1)").arg(busca_fts(t, campos, palavras, valores));
    }

    QPair<QString, QString> indice_chaves(const DefTabela& t) const override
    {
        if (t.busca_palavras.isEmpty())
            return {};
        QStringList campos{QStringLiteral("rowkey")};
        auto junta = [&](QString c) {
            if (c.startsWith(u'-'))
                c = c.mid(1);
            const QString i = identificador(c);
            if (!campos.contains(i))
                campos << i;
        };
        for (const QString& c : t.chave)
            junta(c);
        for (const DefIndice& i : t.indices)
            for (const QString& c : i.campos)
                junta(c);
        const QString nome = t.nome.toLower() + QStringLiteral("_chaves");
        return {nome, QStringLiteral("create index if not exists %1 on %2 (%3)")
                          .arg(nome, identificador(t.nome), campos.join(QStringLiteral(", ")))};
    }

    QString fonte_chaves(const DefTabela& t) const override
    {
        // The planner would read each match's row by row key; the index
        // holds the same row key with the order fields in a tenth of the
        // space.
        const QString nome = indice_chaves(t).first;
        return nome.isEmpty() ? identificador(t.nome)
                              : QStringLiteral("%1 indexed by %2").arg(identificador(t.nome), nome);
    }

    QString condicao_palavras_faixa(const DefTabela& t, const QStringList& campos, const QString& padrao,
                                    QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        // "+" keeps the planner from reading the matches by row key: it walks
        // the range of the ordering index (which holds the row key) and
        // tests each entry against the set of matches, read once, without
        // reading the row.
        return QStringLiteral("+rowkey in (%1)").arg(busca_fts(t, campos, palavras, valores));
    }

    QString condicao_palavras_linha(const DefTabela&, const QStringList& campos, const QString& padrao,
                                    QVariantList& valores) const override
    {
        const QStringList palavras = palavras_busca(padrao);
        if (palavras.isEmpty() || campos.isEmpty())
            return {};
        QStringList partes;
        for (const QString& c : campos) {
            partes << QStringLiteral("cad_casa_palavras(%1, ?)").arg(identificador(c));
            valores << palavras.join(u' ');
        }
        return u'(' + partes.join(QStringLiteral(" or ")) + u')';
    }

    QString amostra_palavras(const DefTabela& t, const QStringList& campos, const QString& padrao, int limite,
                             QVariantList& valores) const override
    {
        const QString q = busca_fts(t, campos, palavras_busca(padrao), valores);
        valores << limite;
        return q + QStringLiteral(" limit ?");
    }

    // The row keys of the word index that match: every word in one field.
    static QString busca_fts(const DefTabela& t, const QStringList& campos, const QStringList& palavras,
                             QVariantList& valores)
    {
        const QString fts = t.nome.toLower() + QStringLiteral("_busca");
        valores << consulta_fts(campos, palavras);
        if (palavras.size() < 2)
            return QStringLiteral("select rowid from %1 where %1 match ?").arg(fts);
        valores << mascara_colunas(t, campos);
        return QStringLiteral("select rowid from %1 where %1 match ? and cad_mesma_coluna(%1, ?)").arg(fts);
    }

    QString funcao_dobra() const override { return QStringLiteral("cad_dobra"); }

    QString mes_de(const QString& campo) const override
    {
        return QStringLiteral("cast(strftime('%m', %1) as integer)").arg(identificador(campo));
    }

    QString insere_se_ausente(const QString& tabela, const QStringList& colunas, const QStringList&) const override
    {
        QStringList cols, marcas;
        for (const QString& c : colunas) {
            cols << identificador(c);
            marcas << QStringLiteral("?");
        }
        return QStringLiteral("insert or ignore into %1 (%2) values (%3)")
            .arg(identificador(tabela), cols.join(u','), marcas.join(u','));
    }

    QString trava_linhas() const override { return {}; }

    QStringList ddl_preparo() const override { return {}; }

    QString ddl_indice(const QString& tabela, const QString& nome, const QStringList& campos,
                       bool unico) const override
    {
        QStringList cols;
        for (QString c : campos) {
            const bool desc = c.startsWith(u'-');
            if (desc)
                c = c.mid(1);
            cols << identificador(c) + (desc ? QStringLiteral(" desc") : QString());
        }
        return QStringLiteral("create %1index %2 on %3 (%4)")
            .arg(unico ? QStringLiteral("unique ") : QString(), nome.toLower(), identificador(tabela), cols.join(u','));
    }

    QStringList ddl_autoinc(const DefTabela& t, const QString& campo) const override
    {
        // Writers take turns on a SQLite file, so max + 1 inside the insert's
        // own transaction cannot hand out the same number twice.
        const QString tab = identificador(t.nome);
        const QString c = identificador(campo);
        return {QStringLiteral("create trigger %1_%2_autoinc after insert on %3 when new.%4 is null begin "
                               "update %3 set %4 = (select coalesce(max(%4),0)+1 from %3) where rowkey = new.rowkey; end")
                    .arg(t.nome.toLower(), campo.toLower(), tab, c)};
    }

    QString ordem(const QString& campo, bool descendente) const override
    {
        return identificador(campo) + (descendente ? QStringLiteral(" desc") : QString());
    }

    QString igual_ou_nulo(const QString& campo) const override { return identificador(campo) + QStringLiteral(" is ?"); }

    double custo_teste_linha() const override { return 1.5; }
    bool estima_pelo_plano() const override { return false; }

    QStringList ddl_preparo_auditoria() const override { return ddl_preparo_auditoria_sqlite(); }
    QStringList ddl_auditoria(const DefTabela& t, const QStringList& campos,
                              const QStringList& senhas) const override
    {
        return ddl_auditoria_sqlite(*this, t, campos, senhas);
    }
    // The triggers read the one-row table auditoria_sessao, which the
    // program fills inside each of its write transactions (Banco).
    void aplica_sessao_auditoria(QSqlDatabase&, const QString&, const QString&) const override {}

    // Another computer's commit changes the file's data version; the
    // workstations poll it (the engine has no announcements).
    QString consulta_versao() const override { return QStringLiteral("pragma data_version"); }

    void prepara_conexao(QSqlDatabase& db) const override
    {
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
            if (s) {
                sqlite3_create_function_v2(s, "cad_dobra", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn_dobra,
                                           nullptr, nullptr, nullptr);
                sqlite3_create_function_v2(s, "cad_casa_palavras", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           fn_casa_palavras, nullptr, nullptr, nullptr);
                if (fts5_api* api = api_fts5(s))
                    api->xCreateFunction(api, "cad_mesma_coluna", nullptr, fn_mesma_coluna, nullptr);
            }
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("pragma journal_mode=wal"));
        q.exec(QStringLiteral("pragma synchronous=normal"));
        q.exec(QStringLiteral("pragma busy_timeout=15000"));
        // A page cache of 64 MB keeps the indexes of a large list in memory
        // instead of reading them again from the file at every window.
        q.exec(QStringLiteral("pragma cache_size=-65536"));
        q.exec(QStringLiteral("pragma temp_store=memory"));
    }

    QString sql_colunas() const override
    {
        return QStringLiteral("select lower(m.name) as tabela, lower(c.name) as coluna from sqlite_master m "
                              "join pragma_table_info(m.name) c where m.type = 'table'");
    }

    QString sql_objetos() const override
    {
        return QStringLiteral("select lower(name) as nome from sqlite_master where type in ('index', 'trigger') "
                              "or (type = 'table' and name like '%\\_busca' escape '\\')");
    }

    QStringList objetos_busca_palavras(const DefTabela& t) const override
    {
        if (t.busca_palavras.isEmpty())
            return {};
        const QString fts = t.nome.toLower() + QStringLiteral("_busca");
        return {fts, fts + QStringLiteral("_ai"), fts + QStringLiteral("_ad"), fts + QStringLiteral("_au")};
    }

    QStringList ddl_refaz_busca_palavras(const DefTabela& t) const override
    {
        if (t.busca_palavras.isEmpty())
            return {};
        const QString fts = t.nome.toLower() + QStringLiteral("_busca");
        QStringList r;
        for (const char* sufixo : {"_ai", "_ad", "_au"})
            r << QStringLiteral("drop trigger if exists %1%2").arg(fts, QLatin1String(sufixo));
        r << QStringLiteral("drop table if exists %1").arg(fts);
        r << ddl_busca_palavras(t);
        // An external-content index reads its rows again from the table.
        r << QStringLiteral("insert into %1(%1) values ('rebuild')").arg(fts);
        return r;
    }
};

} // namespace

std::unique_ptr<Dialeto> cria_dialeto_sqlite() { return std::make_unique<DialetoSqlite>(); }
