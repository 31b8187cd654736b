// The SQLite dialect: types, quoting, the FTS5 word index kept in step by
// triggers, and the helper functions registered on every connection.
#include "data/dialeto.h"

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

// FTS5 query text for the words on the fields: per field, every word as a
// prefix; any field may match. Words hold only letters and digits and are
// quoted, so no character of the pattern reaches the query syntax.
QString consulta_fts(const QStringList& campos, const QStringList& palavras)
{
    QStringList termos;
    for (const QString& w : palavras)
        termos << QStringLiteral("\"") + w + QStringLiteral("\"*");
    const QString e = termos.join(QStringLiteral(" AND "));
    QStringList partes;
    for (const QString& c : campos)
        partes << QStringLiteral("{%1} : (%2)").arg(c.toLower(), e);
    return partes.join(QStringLiteral(" OR "));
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
        valores << consulta_fts(campos, palavras);
        return QStringLiteral("rowkey in (select rowid from %1_busca where %1_busca match ?)").arg(t.nome.toLower());
    }

    QString condicao_palavras_linha(const QStringList& campos, const QString& padrao,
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
        const QStringList palavras = palavras_busca(padrao);
        valores << consulta_fts(campos, palavras) << limite;
        return QStringLiteral("select rowid from %1_busca where %1_busca match ? limit ?").arg(t.nome.toLower());
    }

    QString condicao_comeca(const QString& campo, const QString& texto, QVariantList& valores) const override
    {
        valores << escapa_like(dobra_texto(texto)) + u'%';
        return QStringLiteral("cad_dobra(%1) like ? escape '\\'").arg(identificador(campo));
    }

    QString condicao_contem(const QString& campo, const QString& texto, QVariantList& valores) const override
    {
        valores << u'%' + escapa_like(dobra_texto(texto)) + u'%';
        return QStringLiteral("cad_dobra(%1) like ? escape '\\'").arg(identificador(campo));
    }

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
};

} // namespace

std::unique_ptr<Dialeto> cria_dialeto_sqlite() { return std::make_unique<DialetoSqlite>(); }
