// Backups and restores on both engines.
#include "copias.h"

#include "data/arquivo_banco.h"
#include "data/auditoria.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/texto_busca.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace
{
const QRegularExpression padrao_nome(QStringLiteral("^cadastros-\\d{8}-\\d{6}-v\\d+\\.(db|dump)$"));

sqlite3* handle_de(Banco& banco)
{
    const QVariant h = banco.conexao().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw ErroCadastros(QStringLiteral("Conexão SQLite sem o acesso direto ao arquivo."));
    return *static_cast<sqlite3* const*>(h.data());
}

// Copies the whole database of de into the file para (created), through
// the online backup: one read snapshot, so a writer may go on meanwhile.
void copia_sqlite(sqlite3* de, const QString& para)
{
    sqlite3* alvo = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(para).constData(), &alvo,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(alvo);
        throw ErroCadastros(QStringLiteral("Não foi possível criar o arquivo %1.").arg(para));
    }
    sqlite3_busy_timeout(de, 15000);
    sqlite3_backup* b = sqlite3_backup_init(alvo, "main", de, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b)
        sqlite3_backup_finish(b);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(alvo));
    sqlite3_close(alvo);
    if (rc != SQLITE_DONE) {
        QFile::remove(para);
        throw ErroCadastros(QStringLiteral("A cópia do banco falhou: %1").arg(msg));
    }
}

// Connection settings of the PostgreSQL tools, in their environment: the
// password never appears on a command line.
QProcessEnvironment ambiente_pg(const Destino& d)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("PGHOST"), d.host);
    e.insert(QStringLiteral("PGPORT"), QString::number(d.porta));
    e.insert(QStringLiteral("PGDATABASE"), d.banco);
    if (!d.usuario.isEmpty())
        e.insert(QStringLiteral("PGUSER"), d.usuario);
    if (!d.senha.isEmpty())
        e.insert(QStringLiteral("PGPASSWORD"), d.senha);
    e.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return e;
}

QString programa_pg(const QString& nome)
{
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (p.isEmpty())
        throw ErroCadastros(
            QStringLiteral("O programa %1 não foi encontrado (instale postgresql-client).").arg(nome));
    return p;
}

QByteArray roda(const QString& programa, const QStringList& args, const QProcessEnvironment& e,
                const QString& o_que)
{
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(programa_pg(programa), args);
    if (!p.waitForStarted(10000))
        throw ErroCadastros(QStringLiteral("Não foi possível executar %1.").arg(programa));
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QByteArray saida = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw ErroCadastros(QStringLiteral("%1 falhou: %2")
                                .arg(o_que, QString::fromUtf8(p.readAllStandardError()).trimmed()));
    return saida;
}

// The database name as a connection string: quoted, so no character of it
// can add another connection setting.
QString texto_conexao(QString banco)
{
    banco.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("dbname='") + banco + QLatin1Char('\'');
}

} // namespace

QString nome_copia(const QString& pasta, bool postgres, int versao)
{
    return QDir(pasta).filePath(
        QStringLiteral("cadastros-%1-v%2.%3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(versao)
            .arg(postgres ? QStringLiteral("dump") : QStringLiteral("db")));
}

QString faz_copia(const Destino& origem, const QString& para, int manter)
{
    auto banco = abre_destino(origem, false);
    const int versao = versao_gravada(*banco);
    if (versao == 0)
        throw ErroCadastros(
            QStringLiteral("O banco %1 não tem as tabelas do sistema.").arg(origem.descricao()));
    const bool pasta = QFileInfo(para).isDir() || para.endsWith(QLatin1Char('/'));
    if (pasta)
        QDir().mkpath(para);
    const QString arquivo = pasta ? nome_copia(para, origem.postgres(), versao) : para;
    if (QFileInfo::exists(arquivo))
        throw ErroCadastros(QStringLiteral("O arquivo %1 já existe.").arg(arquivo));
    // Written beside the target and renamed when whole: a failure never
    // leaves a half backup under a backup's name.
    const QString temporario = arquivo + QStringLiteral(".parcial");
    QFile::remove(temporario);
    try {
        if (origem.postgres()) {
            banco->fecha();
            roda(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                  QStringLiteral("--no-privileges"), QStringLiteral("--file"), temporario},
                 ambiente_pg(origem), QStringLiteral("pg_dump"));
        } else {
            copia_sqlite(handle_de(*banco), temporario);
        }
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    QFile::setPermissions(temporario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        throw ErroCadastros(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
    }
    if (pasta && manter > 0)
        poda_copias(para, manter);
    return arquivo;
}

bool copia_postgres(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCadastros(QStringLiteral("Não foi possível ler a cópia %1.").arg(arquivo));
    const QByteArray inicio = f.read(16);
    if (inicio.startsWith("PGDMP"))
        return true;
    if (inicio.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    throw ErroCadastros(
        QStringLiteral("O arquivo %1 não é uma cópia de banco de dados deste sistema.").arg(arquivo));
}

int versao_da_copia(const QString& arquivo)
{
    if (copia_postgres(arquivo)) {
        // Only the data of the version table, as text, without a server.
        const QByteArray dados =
            roda(QStringLiteral("pg_restore"),
                 {QStringLiteral("--data-only"), QStringLiteral("--table=esquema_versao"),
                  QStringLiteral("--file=-"), arquivo},
                 QProcessEnvironment::systemEnvironment(), QStringLiteral("A leitura da cópia"));
        int versao = 0;
        bool dentro = false;
        for (const QByteArray& l : dados.split('\n')) {
            if (l.startsWith("COPY ") && l.contains("esquema_versao")) {
                dentro = true;
            } else if (dentro) {
                if (l == "\\.")
                    break;
                versao = qMax(versao, l.trimmed().toInt());
            }
        }
        return versao;
    }
    Banco b(QString(), Banco::Motor::SQLite);
    b.abre_sqlite(arquivo, false);
    const int v = versao_gravada(b);
    b.fecha();
    return v;
}

namespace
{

// What the program declares, by name: every table, trigger and function its
// own statements create (and the few that upgrades removed, which an older
// backup may still hold). A restored database is built from the declaration
// and receives only rows; anything else a backup holds is refused.
struct Declarados {
    QSet<QString> tabelas, gatilhos, funcoes, virtuais;
};

Declarados declarados(const Dialeto& d)
{
    Declarados r;
    QStringList ddl = d.ddl_preparo();
    for (const DefTabela& t : tabelas_dados()) {
        r.tabelas << t.nome.toLower();
        ddl << ddl_tabela(d, t);
    }
    ddl << ddl_auditoria(d, tabelas_dados());
    r.tabelas << QStringLiteral("esquema_versao");
    static const QRegularExpression criacao(
        QStringLiteral(R"(^\s*create\s+(?:or\s+replace\s+)?(trigger|function|table|virtual\s+table)\s+)"
                       R"((?:if\s+not\s+exists\s+)?(?:public\.)?"?([A-Za-z0-9_]+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : ddl) {
        const QRegularExpressionMatch m = criacao.match(s);
        if (!m.hasMatch())
            continue;
        const QString tipo = m.captured(1).toLower(), nome = m.captured(2).toLower();
        if (tipo == QLatin1String("trigger"))
            r.gatilhos << nome;
        else if (tipo == QLatin1String("function"))
            r.funcoes << nome;
        else if (tipo == QLatin1String("table"))
            r.tabelas << nome;
        else
            r.virtuais << nome;
    }
    // Removed by upgrades 2 and 6.
    r.gatilhos << QStringLiteral("aud_prod8") << QStringLiteral("aud_prod8_i") << QStringLiteral("aud_prod8_u")
               << QStringLiteral("aud_prod8_d");
    r.funcoes << QStringLiteral("cad_palavras");
    return r;
}

[[noreturn]] void recusa_objetos(const QString& arquivo, const QStringList& estranhos)
{
    throw ErroCadastros(
        QStringLiteral("A cópia %1 traz objetos que este programa não cria (%2); ela não foi restaurada. Uma cópia "
                       "alterada pode fazer o banco executar comandos de outra pessoa: restaure uma cópia feita "
                       "por \"cadastros-admin backup\".")
            .arg(arquivo, estranhos.mid(0, 5).join(QStringLiteral(", "))));
}

// A SQLite backup opened read-only, as an immutable file (no lock, no
// write-ahead log made beside it).
struct ArquivoSqlite {
    sqlite3* s = nullptr;
    explicit ArquivoSqlite(const QString& arquivo)
    {
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(arquivo).absoluteFilePath(), "/") +
                               "?immutable=1";
        if (sqlite3_open_v2(uri.constData(), &s, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            throw ErroCadastros(QStringLiteral("Não foi possível abrir a cópia %1 (%2).")
                                    .arg(arquivo, QString::fromUtf8(sqlite3_errmsg(s))));
    }
    ~ArquivoSqlite() { sqlite3_close(s); }
    // Rows of a query as texts; false with erro set when it fails.
    bool linhas(const char* sql, QList<QStringList>& r, QString& erro) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s, sql, -1, &st, nullptr) != SQLITE_OK) {
            erro = QString::fromUtf8(sqlite3_errmsg(s));
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList l;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                l << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            r << l;
        }
        if (rc != SQLITE_DONE)
            erro = QString::fromUtf8(sqlite3_errmsg(s));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }
};

// A SQLite backup must be whole (the engine's integrity check of every
// page) and hold nothing but what the program declares: an extra trigger
// or view would run on the shop's data once restored.
void confere_copia_sqlite(const QString& arquivo)
{
    const ArquivoSqlite a(arquivo);
    QList<QStringList> r;
    QString erro;
    if (!a.linhas("pragma integrity_check(20)", r, erro) || r.size() != 1 || r.first().value(0) != QLatin1String("ok")) {
        QStringList achados;
        for (const QStringList& l : r)
            achados << l.value(0);
        if (!erro.isEmpty())
            achados << erro;
        throw ErroCadastros(QStringLiteral("A cópia %1 está danificada (%2); ela não foi restaurada. Use outra cópia.")
                                .arg(arquivo, achados.join(QStringLiteral("; ")).left(300)));
    }
    r.clear();
    if (!a.linhas("select type, lower(name) from sqlite_master", r, erro))
        throw ErroCadastros(QStringLiteral("Não foi possível ler a cópia %1 (%2).").arg(arquivo, erro));
    const auto d = cria_dialeto_sqlite();
    const Declarados decl = declarados(*d);
    QStringList estranhos;
    for (const QStringList& l : std::as_const(r)) {
        const QString tipo = l.value(0), nome = l.value(1);
        if (nome.startsWith(QLatin1String("sqlite_")) || tipo == QLatin1String("index"))
            continue;  // the engine's own tables; indexes are made again from the declaration
        bool conhecido = false;
        if (tipo == QLatin1String("trigger"))
            conhecido = decl.gatilhos.contains(nome);
        else if (tipo == QLatin1String("table")) {
            conhecido = decl.tabelas.contains(nome) || decl.virtuais.contains(nome);
            // The word index's own tables ("produtos_busca_data", ...).
            for (const QString& v : decl.virtuais)
                conhecido = conhecido || nome.startsWith(v + u'_');
        }
        if (!conhecido)
            estranhos << (tipo == QLatin1String("trigger") ? QStringLiteral("gatilho ")
                          : tipo == QLatin1String("view")  ? QStringLiteral("visão ")
                          : tipo == QLatin1String("table") ? QStringLiteral("tabela ")
                                                           : tipo + u' ')
                             + nome;
    }
    if (!estranhos.isEmpty())
        recusa_objetos(arquivo, estranhos);
}

// The tables whose rows a backup carries: the registry and the record of
// changes (the version table is the new database's own).
QList<DefTabela> tabelas_da_copia()
{
    QList<DefTabela> r = tabelas_dados();
    r << def_auditoria();
    return r;
}

// Triggers that would change the rows as they come in (the record of
// changes would record the restore; autoinc numbering would fill a null):
// dropped for the copy of the rows and made again after it.
QStringList gatilhos_fora(const Dialeto& d)
{
    QStringList r;
    for (const QString& s : ddl_auditoria(d, tabelas_dados()))
        if (s.startsWith(QLatin1String("drop trigger")))
            r << s;
    // (SQLite keeps the composing triggers of the search text, which must
    // stay older than the word index's: a restored product without its text
    // gets it composed.)
    const bool sqlite = d.nome() == QLatin1String("SQLite");
    if (!sqlite)
        for (const DefTabela& t : tabelas_dados())
            r << remove_texto_busca_postgres(t);
    for (const DefTabela& t : tabelas_dados())
        for (const DefCampo& c : t.campos)
            if (c.tipo == TipoCampo::Autoinc) {
                const QString nome = QStringLiteral("%1_%2_autoinc").arg(t.nome.toLower(), c.nome.toLower());
                r << (sqlite ? QStringLiteral("drop trigger if exists %1").arg(nome)
                          : QStringLiteral("drop trigger if exists %1 on %2").arg(nome, d.identificador(t.nome)));
            }
    return r;
}

QStringList gatilhos_de_volta(const Dialeto& d)
{
    QStringList r;
    const bool sqlite = d.nome() == QLatin1String("SQLite");
    for (const DefTabela& t : tabelas_dados()) {
        if (!sqlite)
            r << ddl_texto_busca_postgres(t);
        for (const DefCampo& c : t.campos)
            if (c.tipo == TipoCampo::Autoinc)
                r << d.ddl_autoinc(t, c.nome);
    }
    r << ddl_auditoria(d, tabelas_dados());
    return r;
}

void restaura_sqlite(const QString& arquivo, const QString& alvo)
{
    const QString temporario = alvo + QStringLiteral(".restaurando");
    for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temporario + s);
    try {
        Banco b(QString(), Banco::Motor::SQLite);
        b.abre_sqlite(temporario, true);
        const Dialeto& d = b.dialeto();
        cria_esquema(b, tabelas_dados());
        b.executa(QStringLiteral("attach database ? as copia"), {QFileInfo(arquivo).absoluteFilePath()});
        {
            Transacao tr(b);
            for (const QString& s : gatilhos_fora(d))
                b.executa(s);
            for (const DefTabela& t : tabelas_da_copia()) {
                QSet<QString> na_copia;
                for (const QVariantMap& l :
                     b.consulta(QStringLiteral("select lower(name) as nome from pragma_table_info(?, 'copia')"),
                                {t.nome.toLower()}))
                    na_copia.insert(l.value(QStringLiteral("nome")).toString());
                if (!na_copia.contains(QStringLiteral("rowkey")))
                    continue;  // a table of a later upgrade: no rows to carry
                QStringList cols{QStringLiteral("rowkey")};
                for (const DefCampo& c : t.campos)
                    if (na_copia.contains(c.nome.toLower()))
                        cols << d.identificador(c.nome);
                const QString lista = cols.join(QLatin1Char(','));
                b.executa(QStringLiteral("insert into main.%1 (%2) select %2 from copia.%1")
                              .arg(d.identificador(t.nome), lista));
            }
            for (const QString& s : gatilhos_de_volta(d))
                b.executa(s);
            tr.confirma();
        }
        b.executa(QStringLiteral("detach database copia"));
        if (const QString defeitos = defeitos_sqlite(b, false); !defeitos.isEmpty())
            throw ErroCadastros(QStringLiteral("O banco restaurado não passou na verificação (%1).").arg(defeitos));
        b.fecha();
    } catch (...) {
        for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(temporario + s);
        throw;
    }
    QFile::setPermissions(temporario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QString& s : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(alvo + s);
    QFile::remove(alvo);
    if (!QFile::rename(temporario, alvo))
        throw ErroCadastros(QStringLiteral("Não foi possível gravar %1.").arg(alvo));
}

// The entries of a PostgreSQL archive ("pg_restore -l"): kind and name.
struct Entrada {
    QString linha, tipo, nome;
};

QList<Entrada> entradas_pg(const QString& arquivo)
{
    // Kinds of more than one word first, so "TABLE DATA" is not read as TABLE.
    static const QStringList tipos = {
        QStringLiteral("TABLE DATA"),     QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("SEQUENCE SET"),
        QStringLiteral("FK CONSTRAINT"),  QStringLiteral("DEFAULT ACL"),       QStringLiteral("EVENT TRIGGER"),
        QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("FOREIGN TABLE"),  QStringLiteral("USER MAPPING"),
        QStringLiteral("DATABASE PROPERTIES"), QStringLiteral("TEXT SEARCH CONFIGURATION"),
        QStringLiteral("TEXT SEARCH DICTIONARY"), QStringLiteral("LARGE OBJECT"), QStringLiteral("BLOB"),
    };
    const QByteArray saida = roda(QStringLiteral("pg_restore"), {QStringLiteral("--list"), arquivo},
                                  QProcessEnvironment::systemEnvironment(), QStringLiteral("A leitura da cópia"));
    QList<Entrada> r;
    for (const QByteArray& b : saida.split('\n')) {
        const QString l = QString::fromUtf8(b).trimmed();
        if (l.isEmpty() || l.startsWith(u';'))
            continue;
        const int pv = int(l.indexOf(QLatin1String("; ")));
        if (pv < 0)
            continue;
        QStringList p = l.mid(pv + 2).split(u' ', Qt::SkipEmptyParts);
        if (p.size() < 3)
            continue;
        p = p.mid(2);  // the catalogue and object numbers
        const QString resto = p.join(u' ');
        Entrada e;
        e.linha = l;
        for (const QString& t : tipos)
            if (resto.startsWith(t + u' ')) {
                e.tipo = t;
                break;
            }
        if (e.tipo.isEmpty())
            e.tipo = p.first();
        QStringList nome = resto.mid(e.tipo.size()).split(u' ', Qt::SkipEmptyParts);
        // schema ... name ... owner
        if (nome.size() >= 2) {
            nome.removeFirst();
            nome.removeLast();
        }
        e.nome = nome.join(u' ');
        r << e;
    }
    return r;
}

// A PostgreSQL backup may hold only tables, their data, keys, sequences and
// indexes, and the triggers and functions the program declares.
QList<Entrada> confere_copia_pg(const QString& arquivo)
{
    const auto d = cria_dialeto_postgres();
    const Declarados decl = declarados(*d);
    static const QSet<QString> aceitos = {
        QStringLiteral("TABLE DATA"), QStringLiteral("SEQUENCE"), QStringLiteral("SEQUENCE OWNED BY"),
        QStringLiteral("SEQUENCE SET"), QStringLiteral("DEFAULT"), QStringLiteral("CONSTRAINT"),
        QStringLiteral("INDEX"), QStringLiteral("ACL"), QStringLiteral("DEFAULT ACL"), QStringLiteral("SCHEMA"),
        QStringLiteral("ENCODING"), QStringLiteral("STDSTRINGS"), QStringLiteral("SEARCHPATH"),
        QStringLiteral("DATABASE"), QStringLiteral("DATABASE PROPERTIES"), QStringLiteral("COMMENT"),
    };
    const QList<Entrada> lista = entradas_pg(arquivo);
    QStringList estranhos;
    for (const Entrada& e : lista) {
        bool conhecido = aceitos.contains(e.tipo);
        if (e.tipo == QLatin1String("TABLE"))
            conhecido = decl.tabelas.contains(e.nome.toLower());
        else if (e.tipo == QLatin1String("TRIGGER"))
            conhecido = decl.gatilhos.contains(e.nome.section(u' ', -1).toLower());
        else if (e.tipo == QLatin1String("FUNCTION"))
            conhecido = decl.funcoes.contains(e.nome.section(u'(', 0, 0).toLower());
        else if (e.tipo == QLatin1String("EXTENSION"))
            conhecido = e.linha.endsWith(QLatin1String(" unaccent")) || e.linha.contains(QLatin1String(" unaccent "));
        if (!conhecido)
            estranhos << e.tipo.toLower() + u' ' + e.nome;
    }
    if (!estranhos.isEmpty())
        recusa_objetos(arquivo, estranhos);
    return lista;
}

PGconn* conexao_pg(Banco& banco)
{
    const QVariant h = banco.conexao().driver()->handle();
    if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)
        throw ErroCadastros(QStringLiteral("Conexão PostgreSQL sem acesso direto para a restauração."));
    return *static_cast<PGconn* const*>(h.data());
}

QString sem_aspas(QString nome)
{
    nome = nome.trimmed();
    if (nome.startsWith(QLatin1String("public.")))
        nome = nome.mid(7);
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
        nome = nome.mid(1, nome.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return nome.toLower();
}

// Streams the rows of the archive's declared tables into the open
// transaction of banco: pg_restore writes the data as COPY blocks, and each
// block goes in through a COPY statement of this program's own, over the
// columns the declaration knows. Nothing else of the archive runs.
void carrega_linhas_pg(Banco& banco, const QString& arquivo, const QList<Entrada>& entradas)
{
    QHash<QString, const DefTabela*> por_nome;
    static const QList<DefTabela> tabelas = tabelas_da_copia();
    for (const DefTabela& t : tabelas)
        por_nome.insert(t.nome.toLower(), &t);
    QTemporaryFile lista;
    if (!lista.open())
        throw ErroCadastros(QStringLiteral("Não foi possível criar um arquivo temporário."));
    for (const Entrada& e : entradas)
        if (e.tipo == QLatin1String("TABLE DATA") && por_nome.contains(e.nome.toLower()))
            lista.write(e.linha.toUtf8() + '\n');
    lista.flush();

    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(programa_pg(QStringLiteral("pg_restore")),
            {QStringLiteral("--data-only"), QStringLiteral("--use-list=") + lista.fileName(), QStringLiteral("--file=-"),
             arquivo});
    if (!p.waitForStarted(10000))
        throw ErroCadastros(QStringLiteral("Não foi possível executar pg_restore."));
    p.closeWriteChannel();
    PGconn* c = conexao_pg(banco);
    const Dialeto& d = banco.dialeto();
    static const QRegularExpression copy(QStringLiteral(R"(^COPY\s+(\S+)\s+\((.*)\)\s+FROM\s+stdin;$)"));
    bool copiando = false;
    auto linha = [&p](QByteArray& l) {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(-1)) {
                l = p.readAll();
                return !l.isEmpty();
            }
        }
        l = p.readLine();
        return true;
    };
    auto falha = [&](const QString& t) {
        p.kill();
        p.waitForFinished();
        throw ErroCadastros(QStringLiteral("A restauração falhou: %1").arg(t));
    };
    QByteArray l;
    while (linha(l)) {
        if (copiando) {
            if (l == "\\.\n" || l == "\\.") {
                copiando = false;
                bool ok = PQputCopyEnd(c, nullptr) == 1;
                while (PGresult* r = PQgetResult(c)) {
                    ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
                    PQclear(r);
                }
                if (!ok)
                    falha(QString::fromUtf8(PQerrorMessage(c)).trimmed());
                continue;
            }
            if (PQputCopyData(c, l.constData(), int(l.size())) != 1)
                falha(QString::fromUtf8(PQerrorMessage(c)).trimmed());
            continue;
        }
        const QRegularExpressionMatch m = copy.match(QString::fromUtf8(l).trimmed());
        if (!m.hasMatch())
            continue;  // settings and comments of the script
        const DefTabela* t = por_nome.value(sem_aspas(m.captured(1)));
        if (!t)
            falha(QStringLiteral("tabela desconhecida na cópia (%1).").arg(m.captured(1)));
        QStringList cols;
        for (const QString& col : m.captured(2).split(u','))
            cols << sem_aspas(col);
        QStringList ids;
        for (const QString& col : cols) {
            if (col != QLatin1String("rowkey") && !t->campo(col))
                falha(QStringLiteral("coluna desconhecida na cópia (%1.%2).").arg(t->nome, col));
            ids << d.identificador(col);
        }
        const QByteArray sql =
            QStringLiteral("copy %1 (%2) from stdin").arg(d.identificador(t->nome), ids.join(u',')).toUtf8();
        PGresult* r = PQexec(c, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ok)
            falha(QString::fromUtf8(PQerrorMessage(c)).trimmed());
        copiando = true;
    }
    p.waitForFinished(-1);
    if (copiando)
        falha(QStringLiteral("a cópia terminou no meio de uma tabela."));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        falha(QString::fromUtf8(p.readAllStandardError()).trimmed());
}

void restaura_pg(const QString& arquivo, const QList<Entrada>& entradas, const Destino& destino, bool substitui)
{
    auto banco = abre_destino(destino, true);
    const int atual = versao_gravada(*banco);
    if (atual > 0 && !substitui)
        throw ErroCadastros(
            QStringLiteral("O banco %1 já tem tabelas; restaure num banco vazio ou use --substitui.")
                .arg(destino.descricao()));
    const Dialeto& d = banco->dialeto();
    // One transaction: the schema made from the declaration (as the
    // database's owner; the dump's own statements, its extension among
    // them, never run), then the rows, then the triggers. A failure leaves
    // the target as it was.
    for (const QString& s : d.ddl_preparo())
        banco->executa(s);
    Transacao tr(*banco);
    for (const QString& s : d.sem_avisos_na_transacao())
        banco->executa(s);
    if (atual > 0 || substitui) {
        QStringList velhas{QStringLiteral("esquema_versao")};
        for (const DefTabela& t : tabelas_da_copia())
            velhas << t.nome;
        for (const QString& t : velhas)
            banco->executa(QStringLiteral("drop table if exists %1 cascade").arg(d.identificador(t)));
    }
    cria_esquema(*banco, tabelas_dados());
    for (const QString& s : gatilhos_fora(d))
        banco->executa(s);
    carrega_linhas_pg(*banco, arquivo, entradas);
    for (const QString& s : gatilhos_de_volta(d))
        banco->executa(s);
    for (const DefTabela& t : tabelas_da_copia())
        for (const QString& s : d.acerta_chave_linha(t))
            banco->executa(s);
    tr.confirma();
}

} // namespace

int restaura_copia(const QString& arquivo, const Destino& destino, bool substitui)
{
    const bool pg = copia_postgres(arquivo);
    if (pg != destino.postgres())
        throw ErroCadastros(
            pg ? QStringLiteral("A cópia é de um servidor PostgreSQL; restaure-a com --pg.")
               : QStringLiteral("A cópia é de um banco SQLite; restaure-a com --sqlite (para levar os "
                                "dados a um servidor use \"migra\")."));
    // Checked before anything of the backup is opened as a database.
    QList<Entrada> entradas;
    if (pg)
        entradas = confere_copia_pg(arquivo);
    else
        confere_copia_sqlite(arquivo);
    const int versao = versao_da_copia(arquivo);
    if (versao == 0)
        throw ErroCadastros(QStringLiteral("A cópia %1 não tem as tabelas do sistema.").arg(arquivo));
    if (versao > versao_esquema())
        throw ErroCadastros(
            QStringLiteral("A cópia é da versão %1 do esquema, mais nova que a deste programa (%2); "
                           "restaure-a com a versão do programa que a fez.")
                .arg(versao)
                .arg(versao_esquema()));
    if (!pg) {
        const QString alvo = destino.sqlite;
        if (QFileInfo(alvo).exists() && QFileInfo(alvo).size() > 0 && !substitui)
            throw ErroCadastros(
                QStringLiteral("O arquivo %1 já existe; use --substitui para trocá-lo pela cópia.")
                    .arg(alvo));
        restaura_sqlite(arquivo, alvo);
    } else {
        restaura_pg(arquivo, entradas, destino, substitui);
    }
    // The rows went into the current schema: an older backup comes back
    // upgraded.
    return versao_esquema();
}

void poda_copias(const QString& pasta, int manter)
{
    QStringList copias;
    for (const QString& n : QDir(pasta).entryList(QDir::Files, QDir::Name))
        if (padrao_nome.match(n).hasMatch())
            copias << n;
    // The names begin with the date and time: name order is age order.
    while (copias.size() > manter)
        QFile::remove(QDir(pasta).filePath(copias.takeFirst()));
}
