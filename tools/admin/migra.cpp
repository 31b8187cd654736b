// Moving a database between engines: one transaction, batched inserts with
// bound values, checksums compared before the commit.
#include "migra.h"

#include "data/arquivo_banco.h"
#include "data/auditoria.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/texto_busca.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>

namespace
{

QString id(const Banco& banco, const QString& nome)
{
    return banco.dialeto().identificador(nome);
}

// Builds the column list shared by every SELECT, INSERT and COPY here: the row key first, then
// each field in the table definition's order. Position 0 is therefore always the row key and
// position i+1 is field i, which is the layout that le_tabela, Lote, CopiaPg and soma_tabela_pg
// all index by.
QString lista_colunas(const Banco& banco, const DefTabela& t)
{
    QStringList c{QString::fromLatin1(CHAVE_LINHA)};
    for (const DefCampo& f : t.campos)
        c << id(banco, f.nome);
    return c.join(QLatin1Char(','));
}

// A value in the one form both engines agree on, by field type. Null stays null.
QVariant canonico(const QVariant& v, TipoCampo tipo)
{
    // An invalid or null variant becomes a plain null QVariant, so both engines' nulls compare and
    // hash alike.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo:
    case TipoCampo::Memo:
        return v.toString();
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc:
        return v.toLongLong();
    case TipoCampo::Real:
        return v.toDouble();
    case TipoCampo::Logico:
        // Booleans read back as text count as true only for "1", "true" in any case, or "t"; any
        // other string, "0" and "f" included, becomes false.
        if (v.typeId() == QMetaType::QString)
            return v.toString() == QLatin1String("1") ||
                   v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                   v.toString() == QLatin1String("t");
        return v.toBool();
    case TipoCampo::Data: {
        // Text dates are cut to their first 10 characters before ISO parsing, so a value such as
        // "yyyy-MM-dd hh:mm:ss" still yields its date part; an unparsable value is kept as its
        // original string rather than dropped.
        const QDate d = v.typeId() == QMetaType::QDate
                            ? v.toDate()
                            : QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(v.toString());
    }
    case TipoCampo::Hora: {
        const QTime h =
            v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), Qt::ISODate);
        return h.isValid() ? QVariant(h) : QVariant(v.toString());
    }
    case TipoCampo::DataHora: {
        // Text timestamps have their space replaced by 'T' so that the "yyyy-MM-dd HH:mm:ss" form
        // accepted by Qt::ISODate parses; the result is marked local time so that both sides carry
        // the same time spec.
        QDateTime d = v.typeId() == QMetaType::QDateTime
                          ? v.toDateTime()
                          : QDateTime::fromString(v.toString().replace(QLatin1Char(' '), QLatin1Char('T')),
                                                  Qt::ISODate);
        if (d.isValid())
            d.setTimeSpec(Qt::LocalTime);
        return d.isValid() ? QVariant(d) : QVariant(v.toString());
    }
    case TipoCampo::Grafico:
        return v.toByteArray();
    }
    return v;
}

// The canonical value as the target engine stores it.
QVariant para_motor(const QVariant& c, TipoCampo tipo, Banco::Motor motor)
{
    // PostgreSQL receives the canonical typed values unchanged; other engines get dates and times
    // as fixed-format text, matching the strings that soma_valor hashes for these types.
    if (c.isNull() || motor == Banco::Motor::PostgreSQL)
        return c;
    switch (tipo) {
    case TipoCampo::Data:
        return c.typeId() == QMetaType::QDate ? QVariant(c.toDate().toString(Qt::ISODate)) : c;
    case TipoCampo::Hora:
        return c.typeId() == QMetaType::QTime ? QVariant(c.toTime().toString(QStringLiteral("HH:mm:ss"))) : c;
    case TipoCampo::DataHora:
        return c.typeId() == QMetaType::QDateTime
                   ? QVariant(c.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : c;
    default:
        return c;
    }
}

// Feeds one canonical value into the checksum. A null adds only "N"; every other value adds
// "<length>:<bytes>", so "ab","c" and "a","bc" hash differently, and because a length prefix
// always starts with a digit it can never be read as the null marker.
void soma_valor(QCryptographicHash& h, const QVariant& c, TipoCampo tipo)
{
    QByteArray b;
    if (c.isNull()) {
        h.addData("N", 1);
        return;
    }
    switch (tipo) {
    case TipoCampo::Real:
        // 17 significant digits are enough to round-trip any double, so the same stored number
        // gives the same bytes on both engines.
        b = QByteArray::number(c.toDouble(), 'g', 17);
        break;
    case TipoCampo::Logico:
        b = c.toBool() ? "1" : "0";
        break;
    case TipoCampo::Data:
        b = c.typeId() == QMetaType::QDate ? c.toDate().toString(Qt::ISODate).toUtf8()
                                           : c.toString().toUtf8();
        break;
    case TipoCampo::Hora:
        b = c.typeId() == QMetaType::QTime ? c.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8()
                                           : c.toString().toUtf8();
        break;
    case TipoCampo::DataHora:
        b = c.typeId() == QMetaType::QDateTime
                ? c.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                : c.toString().toUtf8();
        break;
    case TipoCampo::Grafico:
        b = c.toByteArray();
        break;
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc:
        b = QByteArray::number(c.toLongLong());
        break;
    default:
        b = c.toString().toUtf8();
    }
    const QByteArray tam = QByteArray::number(b.size()) + ':';
    h.addData(tam);
    h.addData(b);
}

// Reads a table in row-key order; each row's canonical values go to cada.
template <typename F> void le_tabela(Banco& banco, const DefTabela& t, F cada)
{
    // Forward-only keeps the driver from caching the whole result set, which matters for large
    // tables read once.
    QSqlQuery q(banco.conexao());
    q.setForwardOnly(true);
    const QString sql =
        QStringLiteral("select %1 from %2 order by %3")
            .arg(lista_colunas(banco, t), id(banco, t.nome), QString::fromLatin1(CHAVE_LINHA));
    if (!q.exec(sql))
        throw ErroBanco(QStringLiteral("Não foi possível ler a tabela %1.").arg(t.nome), sql,
                        q.lastError().text());
    // One list is reused for every row and overwritten in place, so a callback must copy anything
    // it wants to keep after it returns.
    QVariantList linha(t.campos.size() + 1);
    while (q.next()) {
        linha[0] = q.value(0).toLongLong();
        for (int i = 0; i < t.campos.size(); ++i)
            linha[i + 1] = canonico(q.value(i + 1), t.campos[i].tipo);
        cada(linha);
    }
    // q.next() returning false also covers a read error part way through, so the error state is
    // checked once the loop ends.
    if (q.lastError().isValid())
        throw ErroBanco(QStringLiteral("Falha ao ler a tabela %1.").arg(t.nome), sql, q.lastError().text());
}

// Hashes the row key as an integer, then each field by its declared type, in column order.
void soma_linha(QCryptographicHash& h, const DefTabela& t, const QVariantList& linha)
{
    soma_valor(h, linha[0], TipoCampo::Inteiro);
    for (int i = 0; i < t.campos.size(); ++i)
        soma_valor(h, linha[i + 1], t.campos[i].tipo);
}

// Multi-row inserts with bound values, as many rows per statement as the
// engines take parameters.
class Lote
{
public:
    // colunas_ counts the fields plus the row key.
    Lote(Banco& banco, const DefTabela& t) : banco_(banco), t_(t), colunas_(int(t.campos.size()) + 1)
    {
        // Rows per statement are capped so that one statement binds at most about 30000 values and
        // never more than 500 rows. Example: 10 fields give 11 columns and 30000/11 = 2727, so the
        // cap is 500; 100 fields give 101 columns and 297 rows. Very wide tables still get at
        // least 1.
        por_lote_ = qMax(1, qMin(500, 30000 / colunas_));
    }
    void insere(const QVariantList& linha)
    {
        pendentes_ << para_motor(linha[0], TipoCampo::Inteiro, banco_.motor());
        for (int i = 0; i < t_.campos.size(); ++i)
            pendentes_ << para_motor(linha[i + 1], t_.campos[i].tipo, banco_.motor());
        // Flushes as soon as a full batch of por_lote_ rows is pending.
        if (pendentes_.size() >= por_lote_ * colunas_)
            envia();
    }
    void envia()
    {
        // n is the number of whole rows pending; it is 0 after an exact flush, so a final envia()
        // call then does nothing.
        const int n = int(pendentes_.size() / colunas_);
        if (n == 0)
            return;
        // Full batches reuse a single prepared statement held in cheio_. Only a short final batch
        // prepares a statement of its own size, and that statement is kept in parcial_.
        QSqlQuery* q = n == por_lote_ ? (cheio_ ? cheio_.get() : (cheio_ = prepara(n)).get())
                                      : (parcial_ = prepara(n)).get();
        // Values are bound by position in the same order as the column list, row after row.
        for (int i = 0; i < pendentes_.size(); ++i)
            q->bindValue(i, pendentes_[i]);
        if (!q->exec())
            throw ErroBanco(QStringLiteral("Falha ao copiar linhas da tabela %1: %2")
                                .arg(t_.nome, q->lastError().databaseText()),
                            q->lastQuery(), q->lastError().text());
        pendentes_.clear();
    }

private:
    std::unique_ptr<QSqlQuery> prepara(int n)
    {
        auto q = std::make_unique<QSqlQuery>(banco_.conexao());
        // One placeholder group such as "(?,?,?)" per row; n groups joined by commas form the
        // VALUES clause.
        const QString marcas = QLatin1Char('(') +
                               QStringList(colunas_, QStringLiteral("?")).join(QLatin1Char(',')) +
                               QLatin1Char(')');
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(id(banco_, t_.nome), lista_colunas(banco_, t_),
                                     QStringList(n, marcas).join(QLatin1Char(',')));
        if (!q->prepare(sql))
            throw ErroBanco(QStringLiteral("Não foi possível preparar a cópia da tabela %1.").arg(t_.nome),
                            sql, q->lastError().text());
        return q;
    }
    Banco& banco_;
    const DefTabela& t_;
    int colunas_;
    int por_lote_;
    QVariantList pendentes_;
    std::unique_ptr<QSqlQuery> cheio_, parcial_;
};

// Reaches the libpq connection under the Qt connection, so that COPY runs on the same session and
// inside the same transaction.
PGconn* conexao_pg(Banco& banco)
{
    const QVariant h = banco.conexao().driver()->handle();
    // The driver names the handle by the structure's own name.
    if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)
        throw ErroCadastros(QStringLiteral("Conexão PostgreSQL sem acesso direto para a cópia."));
    // The variant holds a PGconn pointer; data() points at that pointer, so it is dereferenced
    // once.
    return *static_cast<PGconn* const*>(h.data());
}

// PostgreSQL's COPY on the target's own connection (inside the open
// transaction): rows streamed as text, many times faster than INSERT for a
// large catalogue. Values are escaped for the COPY text format, so no value
// can end a row or a field early.
class CopiaPg
{
public:
    // Starts COPY FROM STDIN at construction. Until termina() runs, the connection is in copy mode
    // and must not be used for other statements.
    CopiaPg(Banco& banco, const DefTabela& t) : t_(t)
    {
        c_ = conexao_pg(banco);
        const QByteArray sql = QStringLiteral("copy %1 (%2) from stdin")
                                   .arg(id(banco, t.nome), lista_colunas(banco, t))
                                   .toUtf8();
        PGresult* r = PQexec(c_, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ok)
            throw ErroBanco(QStringLiteral("Não foi possível iniciar a cópia da tabela %1.").arg(t.nome),
                            QString::fromUtf8(sql), QString::fromUtf8(PQerrorMessage(c_)));
    }
    // If termina() was never reached (an exception during the copy), ending the copy with an error
    // message makes the server fail the COPY. The results are then drained so that the connection
    // leaves copy mode.
    ~CopiaPg()
    {
        if (!terminada_) {
            PQputCopyEnd(c_, "cancelada");
            while (PGresult* r = PQgetResult(c_))
                PQclear(r);
        }
    }
    void insere(const QVariantList& linha)
    {
        // Each line is the row key, then every field after a tab, ending in a newline: the COPY
        // text format.
        buf_ += QByteArray::number(linha[0].toLongLong());
        for (int i = 0; i < t_.campos.size(); ++i) {
            buf_ += '\t';
            campo(linha[i + 1], t_.campos[i].tipo);
        }
        buf_ += '\n';
        // Rows accumulate in buf_ and are sent once it passes 1 MiB, trading memory for fewer
        // libpq calls.
        if (buf_.size() > 1024 * 1024)
            envia();
    }
    void termina()
    {
        envia();
        // Set before ending the copy so that the destructor does not cancel it again, even if this
        // method throws.
        terminada_ = true;
        bool ok = PQputCopyEnd(c_, nullptr) == 1;
        // Every pending result must be drained; the copy succeeded only if PQputCopyEnd was
        // accepted and every result is COMMAND_OK.
        while (PGresult* r = PQgetResult(c_)) {
            ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (!ok)
            throw ErroBanco(QStringLiteral("Falha ao copiar linhas da tabela %1: %2")
                                .arg(t_.nome, QString::fromUtf8(PQerrorMessage(c_)).trimmed()),
                            QStringLiteral("copy %1").arg(t_.nome), QString::fromUtf8(PQerrorMessage(c_)));
    }

private:
    void envia()
    {
        if (!buf_.isEmpty() && PQputCopyData(c_, buf_.constData(), int(buf_.size())) != 1)
            throw ErroBanco(QStringLiteral("Falha ao copiar linhas da tabela %1.").arg(t_.nome),
                            QStringLiteral("copy %1").arg(t_.nome), QString::fromUtf8(PQerrorMessage(c_)));
        buf_.clear();
    }
    // Escapes backslash, newline, carriage return and tab, the characters that would otherwise end
    // a field or row or start an escape.
    void texto(const QByteArray& b)
    {
        for (const char ch : b) {
            switch (ch) {
            case '\\':
                buf_ += "\\\\";
                break;
            case '\n':
                buf_ += "\\n";
                break;
            case '\r':
                buf_ += "\\r";
                break;
            case '\t':
                buf_ += "\\t";
                break;
            default:
                buf_ += ch;
            }
        }
    }
    void campo(const QVariant& v, TipoCampo tipo)
    {
        if (v.isNull()) {
            // \N is COPY's null marker; a text value that is literally "\N" is written as "\\N" by
            // texto() and stays distinct.
            buf_ += "\\N";
            return;
        }
        switch (tipo) {
        case TipoCampo::Inteiro:
        case TipoCampo::Autoinc:
            buf_ += QByteArray::number(v.toLongLong());
            return;
        case TipoCampo::Real: {
            const double d = v.toDouble();
            // NaN and the infinities are written in the spellings PostgreSQL accepts; finite
            // values use 17 digits to match soma_valor.
            buf_ += qIsNaN(d)   ? QByteArray("NaN")
                    : qIsInf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                : QByteArray::number(d, 'g', 17);
            return;
        }
        case TipoCampo::Logico:
            // Booleans use PostgreSQL's own t/f.
            buf_ += v.toBool() ? 't' : 'f';
            return;
        case TipoCampo::Data:
            texto(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                 : v.toString().toUtf8());
            return;
        case TipoCampo::Hora:
            texto(v.typeId() == QMetaType::QTime
                      ? v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8()
                      : v.toString().toUtf8());
            return;
        case TipoCampo::DataHora:
            texto(v.typeId() == QMetaType::QDateTime
                      ? v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8()
                      : v.toString().toUtf8());
            return;
        case TipoCampo::Grafico:
            // The C literal is two backslashes and an x. COPY unescapes that to "\x", and bytea
            // input then reads the hex digits that follow.
            buf_ += "\\\\x";
            buf_ += v.toByteArray().toHex();
            return;
        default:
            texto(v.toString().toUtf8());
        }
    }
    const DefTabela& t_;
    PGconn* c_ = nullptr;
    QByteArray buf_;
    bool terminada_ = false;
};

// A field of COPY's text format back to its bytes.
QByteArray sem_escape(const QByteArray& campo)
{
    // Most fields have no escapes, so they are returned unchanged without copying.
    if (!campo.contains('\\'))
        return campo;
    QByteArray r;
    r.reserve(campo.size());
    for (qsizetype i = 0; i < campo.size(); ++i) {
        char ch = campo[i];
        // A backslash followed by b, f, n, r, t or v becomes that control character; any other
        // escaped character is taken literally, so "\\" becomes one backslash. A lone backslash at
        // the end is kept as is.
        if (ch == '\\' && i + 1 < campo.size()) {
            switch (campo[++i]) {
            case 'b':
                ch = '\b';
                break;
            case 'f':
                ch = '\f';
                break;
            case 'n':
                ch = '\n';
                break;
            case 'r':
                ch = '\r';
                break;
            case 't':
                ch = '\t';
                break;
            case 'v':
                ch = '\v';
                break;
            default:
                ch = campo[i];
            }
        }
        r += ch;
    }
    return r;
}

// The checksum of a PostgreSQL table read by COPY (much faster than through
// the driver row by row), hashing the same canonical bytes as soma_valor.
ResumoTabela soma_tabela_pg(Banco& banco, const DefTabela& t)
{
    PGconn* c = conexao_pg(banco);
    // ISO datestyle makes dates and timestamps come out as "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss",
    // the same text soma_valor hashes. "set local" limits this to the open transaction.
    banco.executa(QStringLiteral("set local datestyle = 'ISO'"));
    const QByteArray sql = QStringLiteral("copy (select %1 from %2 order by rowkey) to stdout")
                               .arg(lista_colunas(banco, t), id(banco, t.nome))
                               .toUtf8();
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COPY_OUT;
    PQclear(r);
    if (!ok)
        throw ErroBanco(QStringLiteral("Não foi possível ler a tabela %1.").arg(t.nome),
                        QString::fromUtf8(sql), QString::fromUtf8(PQerrorMessage(c)));
    ResumoTabela res;
    res.tabela = t.nome;
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Same "<length>:<bytes>" framing as soma_valor, so equal data gives an equal hash regardless
    // of which path read it.
    auto soma = [&h](const QByteArray& b) {
        h.addData(QByteArray::number(b.size()) + ':');
        h.addData(b);
    };
    char* dados = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(c, &dados, 0)) > 0) {
        QByteArray linha(dados, n);
        PQfreemem(dados);
        // Each COPY row arrives with its newline, which is removed before splitting on tabs. Tabs
        // inside values are escaped, so the split yields one piece per column.
        if (linha.endsWith('\n'))
            linha.chop(1);
        const QList<QByteArray> campos = linha.split('\t');
        for (int i = 0; i < campos.size(); ++i) {
            if (campos[i] == "\\N") {
                h.addData("N", 1);
                continue;
            }
            const QByteArray b = sem_escape(campos[i]);
            // Column 0 is the row key. For later columns, value() returns a default definition if
            // a row carried more columns than the table has.
            const TipoCampo tipo = i == 0 ? TipoCampo::Inteiro : t.campos.value(i - 1).tipo;
            switch (tipo) {
            case TipoCampo::Inteiro:
            case TipoCampo::Autoinc:
                soma(QByteArray::number(b.toLongLong()));
                break;
            case TipoCampo::Real:
                // Re-parses and reprints the number so that PostgreSQL's own float text gives the
                // same 17-digit bytes as the driver path.
                soma(QByteArray::number(b.toDouble(), 'g', 17));
                break;
            case TipoCampo::Logico:
                // PostgreSQL prints booleans as t/f; these are mapped to the "1"/"0" that
                // soma_valor hashes.
                soma(b == "t" ? "1" : "0");
                break;
            case TipoCampo::Hora:
                // Keeps "HH:mm:ss" (8 characters) and drops any fraction, matching soma_valor's
                // time format.
                soma(b.left(8));
                break;
            case TipoCampo::DataHora:
                // Keeps "yyyy-MM-dd HH:mm:ss" (19 characters), dropping fractions and any zone
                // suffix.
                soma(b.left(19));
                break;
            case TipoCampo::Grafico:
                // bytea hex output is "\x" followed by hex digits after unescaping; mid(2) drops
                // the prefix before decoding back to the raw bytes.
                soma(QByteArray::fromHex(b.mid(2)));
                break;
            default:
                soma(b);
            }
        }
        ++res.linhas;
    }
    // PQgetCopyData returns -1 when the copy ends normally and -2 on error; the final results must
    // also all be COMMAND_OK.
    bool fim_ok = n == -1;
    while (PGresult* f = PQgetResult(c)) {
        fim_ok = fim_ok && PQresultStatus(f) == PGRES_COMMAND_OK;
        PQclear(f);
    }
    if (!fim_ok)
        throw ErroBanco(QStringLiteral("Falha ao ler a tabela %1.").arg(t.nome), QString::fromUtf8(sql),
                        QString::fromUtf8(PQerrorMessage(c)));
    res.soma = h.result();
    return res;
}

// Of a table's DDL, what is cheaper once the rows are in: indexes and
// triggers. The table and its columns (the stored word column included, so
// it is computed as each row arrives instead of rewriting the table) come
// first.
bool depois_das_linhas(const QString& ddl)
{
    // Only statements starting with "create table" or "alter table" run before the rows; anything
    // else, such as "create index" or a trigger, counts as deferred.
    return !ddl.startsWith(QLatin1String("create table")) && !ddl.startsWith(QLatin1String("alter table"));
}

qint64 linhas_de(Banco& banco, const DefTabela& t)
{
    // Row count of a target table, used to refuse copying into one that already holds data.
    return banco.escalar(QStringLiteral("select count(*) from %1").arg(id(banco, t.nome))).toLongLong();
}

} // namespace

// Checksums a table through the Qt driver, using the same canonical values and framing as the copy
// loop in migra_banco.
ResumoTabela soma_tabela(Banco& banco, const DefTabela& tabela)
{
    ResumoTabela r;
    r.tabela = tabela.nome;
    QCryptographicHash h(QCryptographicHash::Sha256);
    le_tabela(banco, tabela, [&](const QVariantList& linha) {
        soma_linha(h, tabela, linha);
        ++r.linhas;
    });
    r.soma = h.result();
    return r;
}

QList<ResumoTabela> migra_banco(Banco& origem, Banco& destino, const OpcoesMigra& o)
{
    auto aviso = [&](const QString& t) {
        if (o.aviso)
            o.aviso(t);
    };
    // Version 0 means the database has no schema tables. For the source this is an error; for the
    // target it means an empty database that will be built from scratch.
    const int v_origem = versao_gravada(origem);
    if (v_origem == 0) {
        // A file that cannot be opened reads as one without tables: say the
        // real cause (a folder where the write-ahead log cannot be made).
        if (origem.motor() == Banco::Motor::SQLite)
            if (const QString causa = causa_sem_abrir_sqlite(origem.conexao().databaseName()); !causa.isEmpty())
                throw ErroCadastros(causa);
        throw ErroCadastros(QStringLiteral("O banco de origem não tem as tabelas do sistema."));
    }
    // The source must be on exactly this program's schema version; an older one is told to upgrade
    // first, a newer one is refused.
    if (v_origem != versao_esquema())
        throw ErroCadastros(
            v_origem < versao_esquema()
                ? QStringLiteral("O banco de origem está na versão %1 do esquema; atualize-o antes com "
                                 "\"cadastros-admin atualiza\" (este programa usa a versão %2).")
                      .arg(v_origem)
                      .arg(versao_esquema())
                : QStringLiteral(
                      "O banco de origem está na versão %1 do esquema, mais nova que a deste programa (%2).")
                      .arg(v_origem)
                      .arg(versao_esquema()));
    const int v_destino = versao_gravada(destino);
    if (v_destino != 0 && v_destino != versao_esquema())
        throw ErroCadastros(
            QStringLiteral("O banco de destino está na versão %1 do esquema e este programa usa a %2; "
                           "atualize-o ou use um banco vazio.")
                .arg(v_destino)
                .arg(versao_esquema()));
    // The registry tables and the record of changes, whose history moves
    // with the data.
    QList<DefTabela> copiadas = tabelas_dados();
    copiadas << def_auditoria();
    // An existing target is accepted only if every copied table is empty, unless substitui allows
    // its rows to be deleted below.
    if (v_destino != 0 && !o.substitui) {
        for (const DefTabela& t : copiadas)
            if (linhas_de(destino, t) > 0)
                throw ErroCadastros(
                    QStringLiteral("O banco de destino já tem dados (tabela %1). Use um banco vazio ou "
                                   "--substitui para apagá-los antes da cópia.")
                        .arg(t.nome));
    }

    QList<ResumoTabela> resumo;
    // Everything from here to tr.confirma() happens in one transaction on the target, so the
    // commit only happens after every checksum has matched.
    Transacao tr(destino);
    // Bulk copies do not tell the workstations about every row.
    for (const QString& s : destino.dialeto().sem_avisos_na_transacao())
        destino.executa(s);
    // A new target gets its tables bare; indexes, triggers and the word
    // index come after the rows (built once instead of row by row).
    // (On SQLite the word index must exist before the rows it indexes.)
    const Dialeto& d = destino.dialeto();
    // The record's statements: its table first (the rows go in bare), the
    // rest (indexes, the append-only guard, every table's triggers) after
    // the rows, so the copy itself is nobody's change.
    const QStringList registro = ddl_auditoria(d, tabelas_dados());
    const bool copy = destino.motor() == Banco::Motor::PostgreSQL;
    // Deferring indexes and triggers applies only to a new PostgreSQL target. A new SQLite target
    // gets all its DDL up front, and an existing target keeps its own structure.
    const bool indices_depois = v_destino == 0 && copy;
    // Memory for building the indexes after the rows (the server's default
    // is small for a word index over a million products).
    if (copy)
        destino.executa(QStringLiteral("set local maintenance_work_mem = '256MB'"));
    if (v_destino == 0) {
        aviso(QStringLiteral("Criando as tabelas no destino..."));
        for (const QString& s : d.ddl_preparo())
            destino.executa(s);
        // Runs each data table's DDL now, except the statements deferred until that table's rows
        // are in.
        for (const DefTabela& t : tabelas_dados())
            for (const QString& s : ddl_tabela(d, t))
                if (!indices_depois || !depois_das_linhas(s))
                    destino.executa(s);
        // Only the record's table is created now; the rest of its statements run after all the
        // rows.
        destino.executa(registro.first());
    } else {
        // The record's triggers (and its guard against removal) leave for
        // the copy and come back after it.
        for (const QString& s : registro)
            if (s.startsWith(QLatin1String("drop trigger")))
                destino.executa(s);
        for (const DefTabela& t : copiadas)
            destino.executa(QStringLiteral("delete from %1").arg(id(destino, t.nome)));
    }
    // The product's search text is copied as it is: its trigger (which
    // composes a missing one) waits for the end of the copy.
    // (A SQLite target keeps them: they must stay older than the word
    // index's triggers.)
    QStringList texto_busca;
    // On PostgreSQL the search-text triggers are removed for the copy, and their DDL is kept to be
    // run after all tables are filled.
    if (copy)
        for (const DefTabela& t : tabelas_dados()) {
            for (const QString& s : remove_texto_busca_postgres(t))
                destino.executa(s);
            texto_busca << ddl_texto_busca_postgres(t);
        }
    for (const DefTabela& t : std::as_const(copiadas)) {
        QElapsedTimer relogio;
        relogio.start();
        ResumoTabela r;
        r.tabela = t.nome;
        QCryptographicHash h(QCryptographicHash::Sha256);
        // Exactly one writer exists per table: COPY on PostgreSQL, batched inserts otherwise.
        std::unique_ptr<CopiaPg> pg = copy ? std::make_unique<CopiaPg>(destino, t) : nullptr;
        std::unique_ptr<Lote> lote = copy ? nullptr : std::make_unique<Lote>(destino, t);
        // Each source row is hashed and written in the same pass, so the source is read only once
        // for both the copy and its checksum.
        le_tabela(origem, t, [&](const QVariantList& linha) {
            soma_linha(h, t, linha);
            if (pg)
                pg->insere(linha);
            else
                lote->insere(linha);
            if (++r.linhas % 100000 == 0)
                aviso(QStringLiteral("  %1: %2 linhas...").arg(t.nome).arg(r.linhas));
        });
        // Sends what is still buffered: COPY's last buffer and end, or the final partial insert
        // batch.
        if (pg)
            pg->termina();
        else
            lote->envia();
        const qint64 copiou = relogio.elapsed();
        // Builds this table's deferred indexes and triggers right after its rows, when they are
        // built once over the full data.
        if (indices_depois)
            for (const QString& s : ddl_tabela(d, t))
                if (depois_das_linhas(s))
                    destino.executa(s);
        r.soma = h.result();
        // Runs whatever statements the dialect gives to adjust the row-key state after explicit
        // keys were inserted.
        for (const QString& s : destino.dialeto().acerta_chave_linha(t))
            destino.executa(s);
        if (r.linhas > 0)
            aviso(QStringLiteral("%1: %2 linhas copiadas em %3 s (índices em %4 s).")
                      .arg(t.nome)
                      .arg(r.linhas)
                      .arg(copiou / 1000.0, 0, 'f', 1)
                      .arg((relogio.elapsed() - copiou) / 1000.0, 0, 'f', 1));
        resumo << r;
    }
    aviso(QStringLiteral("Criando o registro de alterações..."));
    // The search-text triggers run first, then every record statement: indexes, the guard and the
    // triggers. The copy itself was therefore never logged as a change.
    for (const QString& s : texto_busca + registro)
        destino.executa(s);
    // Only a new target gets its version table, written with this program's schema version.
    if (v_destino == 0) {
        destino.executa(QStringLiteral("create table esquema_versao (versao integer not null)"));
        destino.executa(QStringLiteral("insert into esquema_versao (versao) values (?)"), {versao_esquema()});
    }
    aviso(QStringLiteral("Conferindo as contagens e as somas de verificação..."));
    QElapsedTimer conferencia;
    conferencia.start();
    for (const ResumoTabela& r : std::as_const(resumo)) {
        // Each summary is matched back to its definition by name; the record's table is not in the
        // data table lookup.
        const DefTabela& t = r.tabela == def_auditoria().nome ? def_auditoria() : *def_tabela(r.tabela);
        // The target is read back independently, through COPY on PostgreSQL, and must match the
        // source count and hash exactly. Any mismatch throws before the commit.
        const ResumoTabela copia = copy ? soma_tabela_pg(destino, t) : soma_tabela(destino, t);
        if (copia.linhas != r.linhas || copia.soma != r.soma)
            throw ErroCadastros(
                QStringLiteral("A cópia da tabela %1 não confere com a origem (%2 linhas na origem, "
                               "%3 no destino); nada foi gravado.")
                    .arg(r.tabela)
                    .arg(r.linhas)
                    .arg(copia.linhas));
    }
    aviso(QStringLiteral("Conferido em %1 s.").arg(conferencia.elapsed() / 1000.0, 0, 'f', 1));
    tr.confirma();
    return resumo;
}

// Copies the files in four data subfolders and returns how many files were copied; identical files
// already present are not counted.
int copia_arquivos_dados(const QString& de, const QString& para, bool substitui,
                         const std::function<void(const QString&)>& aviso)
{
    int n = 0;
    for (const char* sub : {"documentos", "imagens", "compras", "os"}) {
        const QDir origem(QDir(de).filePath(QString::fromLatin1(sub)));
        // A subfolder missing from the source is skipped, not treated as an error.
        if (!origem.exists())
            continue;
        const QDir destino(QDir(para).filePath(QString::fromLatin1(sub)));
        if (!QDir().mkpath(destino.path()))
            throw ErroCadastros(QStringLiteral("Não foi possível criar a pasta %1.").arg(destino.path()));
        // Only files, hidden ones included, are copied; nested folders are not walked.
        for (const QFileInfo& f : origem.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString alvo = destino.filePath(f.fileName());
            if (QFileInfo::exists(alvo)) {
                QFile a(f.absoluteFilePath()), b(alvo);
                // Sizes are compared first so that different files are usually told apart without
                // reading them. Equal sizes lead to a full read of both files into memory.
                const bool iguais = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                                    a.size() == b.size() && a.readAll() == b.readAll();
                if (iguais)
                    continue;
                // Without substitui, a differing existing file is kept and only reported.
                if (!substitui) {
                    if (aviso)
                        aviso(QStringLiteral("Mantido (já existe com outro conteúdo): %1").arg(alvo));
                    continue;
                }
                // QFile::copy does not overwrite, so the old file is removed first.
                QFile::remove(alvo);
            }
            if (!QFile::copy(f.absoluteFilePath(), alvo))
                throw ErroCadastros(
                    QStringLiteral("Não foi possível copiar %1 para %2.").arg(f.absoluteFilePath(), alvo));
            ++n;
        }
    }
    return n;
}
