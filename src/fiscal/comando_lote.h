#pragma once
// A statement prepared once and run many times with new values, for the
// table updates that write thousands of rows in one transaction. Runs on the
// connection of a Banco (so it joins its open transaction); a failure throws
// ErroBanco with the engine's message and the statement, never the values.
#include "data/banco.h"

#include <QSqlQuery>
#include <memory>

class ComandoLote {
public:
    ComandoLote(Banco& banco, const QString& sql);
    // Binds the values in order and runs; returns the rows affected.
    int executa(const QVariantList& valores);

private:
    QSqlQuery q_;
    QString sql_;
};

// Rows written many at a time: one statement per block of rows, built as
// inicio + linha, linha, ... + fim, where linha holds one row's placeholders
// ("(?,?,?)"). On SQLite every statement that fires the word-index triggers
// also flushes that index, so one statement per row makes a big table's
// update crawl; blocks of rows keep it to a few flushes.
class LoteLinhas {
public:
    LoteLinhas(Banco& banco, QString inicio, QString linha, QString fim, int por_comando = 200);
    // Adds one row's values; writes the block when it is full.
    void adiciona(const QVariantList& valores);
    // Writes what is pending.
    void conclui();
    bool vazio() const { return pendentes_ == 0; }

private:
    QString comando(int linhas) const;
    Banco& banco_;
    QString inicio_, linha_, fim_;
    int por_comando_;
    int pendentes_ = 0;
    QVariantList valores_;
    std::unique_ptr<ComandoLote> cheio_;
};
