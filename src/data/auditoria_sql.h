#pragma once
// The audit triggers of each engine (used by the dialects; see auditoria.h).
#include <QStringList>

class Dialeto;
struct DefTabela;

QStringList ddl_auditoria_sqlite(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                 const QStringList& senhas);
// The one-row table through which this program names itself to the
// triggers, and the triggers that keep the record append-only.
QStringList ddl_preparo_auditoria_sqlite();
// The engines' refusal of a change or removal of a record.
QString mensagem_auditoria_protegida();

QStringList ddl_preparo_auditoria_postgres();
QStringList ddl_auditoria_postgres(const Dialeto& d, const DefTabela& t, const QStringList& campos,
                                   const QStringList& senhas);
