#pragma once
// A database connection (the registry data `dbdados` or the local `dblocal`),
// its dialect, transactions, the shared statement runner (`qru`/`qrul`) and
// the one database error type.
#include "comum/erros.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class Dialeto;
class QSqlQuery;

// A failed statement: the engine's message and the statement (never its
// bound values, which may hold secrets). mensagem() is Portuguese and can be
// shown as it is.
class ErroBanco : public ErroCadastros {
public:
    ErroBanco(const QString& mensagem, const QString& comando, const QString& do_motor);
    const QString& comando() const { return comando_; }
    const QString& do_motor() const { return do_motor_; }

private:
    QString comando_;
    QString do_motor_;
};

class Banco {
public:
    enum class Motor { SQLite, PostgreSQL };
    Banco(const QString& nome_conexao, Motor motor);
    ~Banco();
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;

    // Opens a SQLite file (created when missing only if cria is true).
    void abre_sqlite(const QString& arquivo, bool cria = false);
    // Opens a PostgreSQL database. Errors name what is wrong, never the password.
    void abre_postgres(const QString& host, int porta, const QString& banco,
                       const QString& usuario, const QString& senha);
    void fecha();
    bool aberto() const;

    Motor motor() const { return motor_; }
    const Dialeto& dialeto() const { return *dialeto_; }
    QSqlDatabase conexao() const;
    QString nome_conexao() const { return nome_; }
    // SQLite: the folder holding the database file. PostgreSQL: empty.
    QString diretorio() const { return diretorio_; }

    // Runs one statement with bound values ('?' placeholders). Throws ErroBanco.
    // Returns the number of rows affected.
    int executa(const QString& sql, const QVariantList& valores = {});
    // Runs a statement that returns rows; each row as name → value (lower-case names).
    QList<QVariantMap> consulta(const QString& sql, const QVariantList& valores = {});
    // First column of the first row, or null.
    QVariant escalar(const QString& sql, const QVariantList& valores = {});

    // Transactions nest by counting: only the outermost begins and commits.
    void inicia_transacao();
    void confirma();
    void desfaz();
    bool em_transacao() const { return profundidade_ > 0; }

private:
    // Prepares (when there are values), binds and runs one statement; a
    // failure marks the open transaction as failed and throws ErroBanco.
    void roda(QSqlQuery& q, const QString& sql, const QVariantList& valores);

    QString nome_;
    Motor motor_;
    std::unique_ptr<Dialeto> dialeto_;
    QString diretorio_;
    int profundidade_ = 0;
    bool falhou_ = false;
};

// Every change is one transaction: rolls back unless confirmed.
class Transacao {
public:
    explicit Transacao(Banco& banco);
    ~Transacao();
    void confirma();

private:
    Banco& banco_;
    bool feita_ = false;
};

// The shared statement runner the system calls `qru` (registry data) and
// `qrul` (local database): a statement text built line by line with bound
// values, executed as one script inside a transaction, then cleared.
class Consulta {
public:
    explicit Consulta(Banco& banco) : banco_(banco) {}
    void limpa();
    // Appends a statement (one line of the script) with its bound values.
    void adiciona(const QString& sql, const QVariantList& valores = {});
    bool vazia() const;
    int linhas() const;
    // Runs every collected statement in one transaction, then clears.
    // On error everything is rolled back and ErroBanco is thrown.
    void executa();
    // Runs the collected statements, the last of which returns rows, and
    // gives its rows (lower-case names); then clears. No transaction of its
    // own: the caller's, if any, holds.
    QList<QVariantMap> abre();
    Banco& banco() { return banco_; }

private:
    Banco& banco_;
    QList<QPair<QString, QVariantList>> comandos_;
};
