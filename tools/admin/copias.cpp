// Backups and restores on both engines.
#include "copias.h"

#include "data/ddl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStandardPaths>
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

int restaura_copia(const QString& arquivo, const Destino& destino, bool substitui)
{
    const bool pg = copia_postgres(arquivo);
    if (pg != destino.postgres())
        throw ErroCadastros(
            pg ? QStringLiteral("A cópia é de um servidor PostgreSQL; restaure-a com --pg.")
               : QStringLiteral("A cópia é de um banco SQLite; restaure-a com --sqlite (para levar os "
                                "dados a um servidor use \"migra\")."));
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
        const QString temporario = alvo + QStringLiteral(".restaurando");
        QFile::remove(temporario);
        {
            Banco b(QString(), Banco::Motor::SQLite);
            b.abre_sqlite(arquivo, false);
            copia_sqlite(handle_de(b), temporario);
            b.fecha();
        }
        for (const QString& s : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(alvo + s);
        QFile::remove(alvo);
        if (!QFile::rename(temporario, alvo))
            throw ErroCadastros(QStringLiteral("Não foi possível gravar %1.").arg(alvo));
        return versao;
    }
    {
        auto banco = abre_destino(destino, true);
        const int atual = versao_gravada(*banco);
        if (atual > 0 && !substitui)
            throw ErroCadastros(
                QStringLiteral("O banco %1 já tem tabelas; restaure num banco vazio ou use --substitui.")
                    .arg(destino.descricao()));
        banco->fecha();
    }
    QStringList args = {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                        QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--dbname=") + texto_conexao(destino.banco)};
    if (substitui)
        args << QStringLiteral("--clean") << QStringLiteral("--if-exists");
    roda(QStringLiteral("pg_restore"), args << arquivo, ambiente_pg(destino), QStringLiteral("pg_restore"));
    return versao;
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
