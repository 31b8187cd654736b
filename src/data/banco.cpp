// Connections, transactions and the shared statement runner.
#include "data/banco.h"
#include "data/auditoria.h"
#include "data/texto_nulo.h"
#include "data/observa_sql.h"
#include "data/dialeto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <cstdio>

ErroBanco::ErroBanco(const QString& mensagem, const QString& comando, const QString& do_motor)
    : ErroCadastros(mensagem), comando_(comando), do_motor_(do_motor)
{
}

namespace {

QString texto_erro(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

// A Portuguese message for an engine error, with the engine's own words at
// the end for whoever has to look into it.
QString mensagem_erro(const QSqlError& e)
{
    const QString motor = texto_erro(e);
    const QString baixo = motor.toLower();
    QString msg;
    if (baixo.contains(QLatin1String("unique")) || baixo.contains(QLatin1String("duplicate key")))
        msg = QStringLiteral("Já existe um registro com esta chave; nada foi gravado.");
    else if (baixo.contains(QLatin1String("locked")) || baixo.contains(QLatin1String("busy")) ||
             baixo.contains(QLatin1String("deadlock")) || baixo.contains(QLatin1String("could not serialize")))
        msg = QStringLiteral("O registro está em uso por outro computador; tente de novo.");
    else if (baixo.contains(QLatin1String("too long")))
        msg = QStringLiteral("Um valor é maior do que o campo permite; nada foi gravado.");
    else
        msg = QStringLiteral("Erro no banco de dados; a operação foi desfeita.");
    return msg + QStringLiteral(" (") + motor + u')';
}

} // namespace

Banco::Banco(const QString& nome_conexao, Motor motor)
    : nome_(nome_conexao.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : nome_conexao),
      motor_(motor)
{
    QSqlDatabase::addDatabase(motor == Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), nome_);
    dialeto_ = motor == Motor::SQLite ? cria_dialeto_sqlite() : cria_dialeto_postgres();
}

Banco::~Banco()
{
    fecha();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase Banco::conexao() const { return QSqlDatabase::database(nome_, false); }

bool Banco::aberto() const { return conexao().isOpen(); }

void Banco::fecha()
{
    {
        QSqlDatabase db = conexao();
        if (db.isOpen()) {
            if (profundidade_ > 0)
                QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
        }
    }
    profundidade_ = 0;
    falhou_ = false;
}

void Banco::abre_sqlite(const QString& arquivo, bool cria)
{
    if (motor_ != Motor::SQLite)
        throw ErroCadastros(QStringLiteral("Conexão de PostgreSQL aberta como SQLite."));
    if (arquivo == QLatin1String(":memory:")) {
        // A private in-memory database (the report datasets).
        fecha();
        QSqlDatabase db = conexao();
        db.setDatabaseName(arquivo);
        if (!db.open())
            throw ErroBanco(QStringLiteral("Não foi possível criar o banco de dados em memória."), QString(),
                            texto_erro(db.lastError()));
        dialeto_->prepara_conexao(db);
        diretorio_.clear();
        return;
    }
    const QFileInfo fi(arquivo);
    if (!fi.absoluteDir().exists())
        throw ErroCadastros(QStringLiteral("A pasta do banco de dados não existe: %1").arg(fi.absolutePath()));
    if (!cria && !fi.exists())
        throw ErroCadastros(QStringLiteral("O arquivo do banco de dados não foi encontrado: %1").arg(fi.absoluteFilePath()));
    fecha();
    QSqlDatabase db = conexao();
    db.setDatabaseName(fi.absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1 (%2)")
                            .arg(fi.absoluteFilePath(), texto_erro(db.lastError())),
                        QString(), texto_erro(db.lastError()));
    dialeto_->prepara_conexao(db);
    diretorio_ = fi.absolutePath();
}

void Banco::abre_postgres(const QString& host, int porta, const QString& banco, const QString& usuario,
                          const QString& senha)
{
    if (motor_ != Motor::PostgreSQL)
        throw ErroCadastros(QStringLiteral("Conexão de SQLite aberta como PostgreSQL."));
    fecha();
    QSqlDatabase db = conexao();
    db.setHostName(host);
    db.setPort(porta);
    db.setDatabaseName(banco);
    db.setUserName(usuario);
    db.setPassword(senha);
    db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=cadastros"));
    const bool ok = db.open();
    db.setPassword(QString()); // not kept in memory longer than needed
    if (!ok) {
        const QString motor = texto_erro(db.lastError());
        const QString baixo = motor.toLower();
        QString msg;
        if (baixo.contains(QLatin1String("password")) || baixo.contains(QLatin1String("authentication")))
            msg = QStringLiteral("O servidor de banco de dados %1 recusou o usuário \"%2\" ou a sua senha.")
                      .arg(host, usuario);
        else if (baixo.contains(QLatin1String("database")) && baixo.contains(QLatin1String("does not exist")))
            msg = QStringLiteral("O banco de dados \"%1\" não existe no servidor %2.").arg(banco, host);
        else
            msg = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1, porta %2. "
                                 "Verifique o endereço, a porta e se o servidor está ligado.")
                      .arg(host)
                      .arg(porta);
        // The engine's text never holds the password; keep it for diagnosis.
        throw ErroBanco(msg, QString(), motor);
    }
    QSqlQuery(db).exec(QStringLiteral("set client_min_messages = warning"));
    dialeto_->prepara_conexao(db);
    diretorio_.clear();
}

namespace {

// CADASTROS_TRACO_SQL=1 prints every statement with the time it took to run
// (not to fetch) on stderr, to find slow ones. Only the statement text: the
// bound values (which may hold personal data or passwords) never show.
struct TracoSql {
    const QString& sql;
    QElapsedTimer relogio;
    explicit TracoSql(const QString& s) : sql(s)
    {
        if (ligado())
            relogio.start();
    }
    ~TracoSql()
    {
        if (relogio.isValid())
            std::fprintf(stderr, "[%.1f ms] %s\n", relogio.nsecsElapsed() / 1e6, qPrintable(sql));
    }
    static bool ligado()
    {
        static const bool l = qEnvironmentVariableIsSet("CADASTROS_TRACO_SQL");
        return l;
    }
};

ObservadorSql& observador_sql()
{
    static ObservadorSql o;
    return o;
}

void liga_valores(QSqlQuery& q, const QVariantList& valores)
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
}

} // namespace

namespace {

// PostgreSQL refuses a text holding the character U+0000 with an engine
// error (and writes the failing statement to its log); SQLite stores it, and
// then a filter of that one character matches every row. Such a text is
// refused here, before any statement runs, the same way on both engines.
// Binary values (pictures) are byte arrays and may hold any byte.
bool tem_nulo(const QVariantList& valores)
{
    for (const QVariant& v : valores)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            return true;
    return false;
}

const QString texto_nulo = QStringLiteral("O texto informado contém um caractere nulo (código 0), que não pode "
                                               "ser gravado nem pesquisado. Apague-o e tente de novo.");

} // namespace

QString mensagem_texto_nulo() { return texto_nulo; }
void observa_sql(ObservadorSql observador)
{
    observador_sql() = std::move(observador);
}

void Banco::roda(QSqlQuery& q, const QString& sql, const QVariantList& valores)
{
    if (tem_nulo(valores)) {
        if (profundidade_ > 0)
            falhou_ = true;
        throw ErroBanco(texto_nulo, sql, QString());
    }
    if (observador_sql())
        observador_sql()(sql, valores);
    const TracoSql traco(sql);
    bool ok;
    if (valores.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            liga_valores(q, valores);
            ok = q.exec();
        }
    }
    if (!ok) {
        if (profundidade_ > 0)
            falhou_ = true;
        throw ErroBanco(mensagem_erro(q.lastError()), sql, texto_erro(q.lastError()));
    }
}

namespace {

// SQLite: the record of changes learns who writes from the one-row table
// auditoria_sessao, filled after the outermost begin and emptied before the
// commit, so it is never seen outside this program's own write transaction
// (writers take turns on the file). A database without the table (the local
// one, a version before it) refuses the statement and nothing else happens.
void nomeia_escritor(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.prepare(QStringLiteral("insert or replace into auditoria_sessao (rowkey, estacao, operador) values (1, ?, ?)"))) {
        q.addBindValue(estacao_auditoria());
        q.addBindValue(operador_auditoria());
        q.exec();
    }
}

// Empties the table before the commit; false when the table exists and the
// row could not be removed (the commit must not carry it).
bool esquece_escritor(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("delete from auditoria_sessao")))
        return true;
    return texto_erro(q.lastError()).contains(QLatin1String("no such table"));
}

// A statement that changes rows (run outside a transaction, it gets one of
// its own on SQLite, so its changes are recorded with this program's name).
bool altera_linhas(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == u'('))
        ++i;
    const QStringView inicio = QStringView(sql).mid(i, 8);
    for (const char* p : {"insert", "update", "delete", "replace"})
        if (inicio.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

int Banco::executa(const QString& sql, const QVariantList& valores)
{
    if (motor_ == Motor::SQLite && profundidade_ == 0 && altera_linhas(sql)) {
        Transacao t(*this);
        const int n = executa(sql, valores);
        t.confirma();
        return n;
    }
    QSqlDatabase db = conexao();
    QSqlQuery q(db);
    roda(q, sql, valores);
    return q.numRowsAffected();
}

QList<QVariantMap> Banco::consulta(const QString& sql, const QVariantList& valores)
{
    QSqlDatabase db = conexao();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    roda(q, sql, valores);
    QList<QVariantMap> r;
    const QSqlRecord rec = q.record();
    QStringList nomes;
    for (int i = 0; i < rec.count(); ++i)
        nomes << rec.fieldName(i).toLower();
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < nomes.size(); ++i)
            m.insert(nomes.at(i), q.value(i));
        r << m;
    }
    return r;
}

QVariant Banco::escalar(const QString& sql, const QVariantList& valores)
{
    QSqlDatabase db = conexao();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    roda(q, sql, valores);
    if (q.next())
        return q.value(0);
    return {};
}

void Banco::inicia_transacao()
{
    if (profundidade_ == 0) {
        // SQLite: take the write lock at once, so two writers wait for each
        // other at the start instead of failing half-way.
        const QString sql = motor_ == Motor::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin");
        QSqlQuery q(conexao());
        if (!q.exec(sql))
            throw ErroBanco(mensagem_erro(q.lastError()), sql, texto_erro(q.lastError()));
        falhou_ = false;
        if (motor_ == Motor::SQLite)
            nomeia_escritor(conexao());
    }
    ++profundidade_;
}

void Banco::confirma()
{
    if (profundidade_ == 0)
        throw ErroCadastros(QStringLiteral("Confirmação sem transação aberta."));
    if (--profundidade_ > 0)
        return;
    QSqlQuery q(conexao());
    if (falhou_) {
        // A statement of this transaction failed: nothing of it is kept.
        q.exec(QStringLiteral("rollback"));
        falhou_ = false;
        throw ErroBanco(QStringLiteral("Um comando da transação falhou; nada foi gravado."), QStringLiteral("commit"),
                        QString());
    }
    if (motor_ == Motor::SQLite && !esquece_escritor(conexao())) {
        q.exec(QStringLiteral("rollback"));
        throw ErroBanco(QStringLiteral("Não foi possível concluir a gravação; nada foi gravado."),
                        QStringLiteral("delete from auditoria_sessao"), QString());
    }
    if (!q.exec(QStringLiteral("commit"))) {
        const QSqlError e = q.lastError();
        QSqlQuery(conexao()).exec(QStringLiteral("rollback"));
        throw ErroBanco(mensagem_erro(e), QStringLiteral("commit"), texto_erro(e));
    }
}

void Banco::desfaz()
{
    if (profundidade_ == 0)
        return;
    falhou_ = true;
    if (--profundidade_ > 0)
        return;
    QSqlQuery(conexao()).exec(QStringLiteral("rollback"));
    falhou_ = false;
}

Transacao::Transacao(Banco& banco) : banco_(banco) { banco_.inicia_transacao(); }

Transacao::~Transacao()
{
    if (!feita_)
        banco_.desfaz();
}

void Transacao::confirma()
{
    feita_ = true;
    banco_.confirma();
}

void Consulta::limpa() { comandos_.clear(); }

void Consulta::adiciona(const QString& sql, const QVariantList& valores) { comandos_.append({sql, valores}); }

bool Consulta::vazia() const { return comandos_.isEmpty(); }

int Consulta::linhas() const { return int(comandos_.size()); }

void Consulta::executa()
{
    const auto comandos = comandos_;
    comandos_.clear();
    Transacao t(banco_);
    for (const auto& c : comandos)
        banco_.executa(c.first, c.second);
    t.confirma();
}

QList<QVariantMap> Consulta::abre()
{
    const auto comandos = comandos_;
    comandos_.clear();
    if (comandos.isEmpty())
        return {};
    for (int i = 0; i + 1 < comandos.size(); ++i)
        banco_.executa(comandos.at(i).first, comandos.at(i).second);
    return banco_.consulta(comandos.last().first, comandos.last().second);
}
