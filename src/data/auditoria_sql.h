#pragma once
// The audit triggers of each engine (used by the dialects; see auditoria.h).
#include <QStringList>

class Dialeto;
struct DefTabela;
struct sqlite3;

QStringList ddl_auditoria_sqlite(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                 const QStringList& senhas);
// Registers cad_sessao_auditoria(n) on a SQLite connection.
void registra_sessao_auditoria_sqlite(sqlite3* s);

QStringList ddl_preparo_auditoria_postgres();
QStringList ddl_auditoria_postgres(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                   const QStringList& senhas);
