#pragma once
// A statement prepared once and run many times with new values, for the
// table updates that write thousands of rows in one transaction. Runs on the
// connection of a Banco (so it joins its open transaction); a failure throws
// ErroBanco with the engine's message and the statement, never the values.
#include "data/banco.h"

#include <QSqlQuery>

class ComandoLote {
public:
    ComandoLote(Banco& banco, const QString& sql);
    // Binds the values in order and runs; returns the rows affected.
    int executa(const QVariantList& valores);

private:
    QSqlQuery q_;
    QString sql_;
};
