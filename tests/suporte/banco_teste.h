#pragma once
// Fresh registry databases for tests, on SQLite and on PostgreSQL.
//
//   void tst::caso_data() { BancoTeste::motores(); }     // rows "sqlite", "postgres"
//   void tst::caso() {
//       QFETCH(QString, motor);
//       BancoTeste b(motor);          // QSKIPs when PostgreSQL is not set up
//       if (!b.pronto()) return;
//       b.banco().executa(...);
//   }
//
// PastaTeste builds a working folder (temp dir) with the local database, a
// `path` row pointing at a data database, and installs a Tdm on it.
#include "data/banco.h"
#include "data/udm.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

class BancoTeste {
public:
    // motor: "sqlite" or "postgres". With esquema false the database is
    // empty (no tables). PostgreSQL without CADASTROS_PG: QSKIP via pronto().
    // arquivo: where the SQLite file goes (default: a temporary folder).
    explicit BancoTeste(const QString& motor, bool esquema = true, const QString& arquivo = {});
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // False when the engine is not available here (the caller returns; the
    // QSKIP has already been recorded when called through PRONTO_OU_PULA).
    bool pronto() const { return banco_ != nullptr; }
    QString motivo() const { return motivo_; }
    Banco& banco() { return *banco_; }
    // A second, independent connection to the same database.
    std::unique_ptr<Banco> outra_conexao() const;
    // Connection settings for other processes: "sqlite:<file>" or the
    // PostgreSQL keyword string with dbname.
    QString endereco() const;

    // The data-driven rows "sqlite" and "postgres" (column "motor").
    static void motores();
    static bool tem_postgres();

    // PostgreSQL settings of this database (for a `path` row).
    QString pg_host() const { return host_; }
    int pg_porta() const { return porta_; }
    QString pg_banco() const { return nome_banco_; }
    QString pg_usuario() const { return usuario_; }
    QString pg_senha() const { return senha_; }
    QString arquivo_sqlite() const { return arquivo_; }

private:
    QString motivo_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Banco> banco_;
    QString arquivo_;
    QString host_, usuario_, senha_, nome_banco_;
    int porta_ = 5432;
};

// Skips the current test when the engine is not available.
#define PRONTO_OU_PULA(b)                                                                                              \
    do {                                                                                                               \
        if (!(b).pronto())                                                                                             \
            QSKIP(qPrintable((b).motivo()));                                                                           \
    } while (0)

// A working folder with local.db (full local schema and a `path` row) and,
// for "sqlite", a data folder with cadastros.db; for "postgres" the path row
// points at a fresh server database. The current directory moves into the
// folder while the object lives and the Tdm is installed as dm().
class PastaTeste {
public:
    explicit PastaTeste(const QString& motor = QStringLiteral("sqlite"));
    ~PastaTeste();
    bool pronto() const { return dados_ && dados_->pronto(); }
    QString motivo() const { return dados_ ? dados_->motivo() : QString(); }
    QString pasta() const { return dir_.path(); }
    QString pasta_dados() const;
    // Creates the Tdm (after any change to the path row) and installs it.
    Tdm& cria_dm();
    Tdm& modulo() { return *dm_; }
    // The local database, open before any Tdm exists (to change `path`).
    Banco& local() { return *local_; }
    BancoTeste& dados() { return *dados_; }

private:
    QTemporaryDir dir_;
    QString anterior_;
    std::unique_ptr<BancoTeste> dados_;
    std::unique_ptr<Banco> local_;
    std::unique_ptr<Tdm> dm_;
};
