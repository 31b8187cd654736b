#pragma once
// The record of who changed what: every insert, update and delete of the
// registry tables that shop staff edit is written into `auditoria` by
// database triggers, in the same transaction as the change, whichever path
// made it (a cursor, a plain statement, the admin tool). A rolled-back
// change leaves no record.
//
// The workstation and the operator reach the triggers through the
// connection: the program states them once (define_sessao_auditoria, after
// the identification) and every connection, open or opened later, carries
// them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Banco;
class Dialeto;
class QSqlDatabase;
struct DefTabela;

// The tables recorded, by name.
const QStringList& tabelas_auditadas();
// The fields of a table the record follows (lower-case): all stored fields
// but the sequence counters kept in `sistema`.
QStringList campos_auditados(const DefTabela& tabela);
// Secret fields (passwords, the receipt's secret code): recorded only as
// changed, never with their values.
bool campo_senha(const QString& campo);
// The record's own table as a declaration (moving and restoring a database
// copy and check it like the registry tables; ddl_auditoria creates it).
const DefTabela& def_auditoria();

// The workstation and operator written into the records from now on, on
// every connection of the program.
void define_sessao_auditoria(const QString& estacao, const QString& operador);
QString estacao_auditoria();
QString operador_auditoria();
// Called by the dialects when a connection opens.
void aplica_sessao_auditoria(const Dialeto& dialeto, QSqlDatabase& db);

// The audit table, its indexes, the engine's helpers and the triggers of
// the recorded tables among tabelas (for a new database and for the
// upgrade); nothing when none of them is recorded (the local database).
QStringList ddl_auditoria(const Dialeto& dialeto, const QList<DefTabela>& tabelas);

// One change as the listing shows it.
struct CampoAlterado {
    QString campo;
    QString antes;
    QString depois;
    bool senha = false;  // value not recorded
};
struct RegistroAuditoria {
    qint64 id = 0;
    QDateTime momento;
    QString estacao;
    QString operador;
    QString tabela;
    QString chave;
    QString operacao;  // "Inclusão", "Alteração", "Exclusão"
    QList<CampoAlterado> campos;
    // "campo: antes → depois; ..." for grids and the printed listing.
    QString resumo() const;
};
struct FiltroAuditoria {
    QDateTime desde;   // invalid = no lower limit
    QDateTime ate;     // invalid = no upper limit (inclusive)
    QString operador;  // contains, case-blind; empty = any
    QString tabela;    // exact; empty = any
    QString chave;     // exact; empty = any
    int limite = 1000; // newest first; <= 0 = all
};
QList<RegistroAuditoria> consulta_auditoria(Banco& banco, const FiltroAuditoria& filtro);
// Decodes the stored list of changed fields.
QList<CampoAlterado> campos_de_json(const QString& json);
