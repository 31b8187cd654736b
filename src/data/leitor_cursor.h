#pragma once
// A forward-only reader of the rows a cursor shows: its filter, word search
// and index order, read once from the first row to the last without ever
// skipping rows already read, each row giving its values and display texts
// by the same rules as the cursor (stored, calculated and lookup fields).
//
// For work that goes through a whole selection once (long reports): the
// cursor reads windows of rows for a grid that jumps about, and walking a
// long selection through those windows makes the engine skip again every row
// already read at each new window. The cursor itself is neither moved nor
// changed; the reader takes its selection when it is created.
//
// Nothing is held open between two rows when the order is one field (or
// none) and the row key, as every product index: the rows come in batches,
// each found through the index from the last row read, so the program's
// other statements may run between two rows. Other orders are read by one
// statement; an engine that drops its pending rows when another statement
// runs on the connection is answered by reading on from the next row. A
// master-detail link of the cursor is not followed.
#include "data/esquema.h"

#include <QVariant>
#include <memory>

class Cursor;

class LeitorCursor : public LeitorRegistro
{
public:
    // inicio: the 0-based position of the first row to read (the rows before
    // it are skipped by the engine, once). Throws ErroBanco.
    explicit LeitorCursor(const Cursor& cursor, qint64 inicio = 0);
    ~LeitorCursor() override;
    LeitorCursor(const LeitorCursor&) = delete;
    LeitorCursor& operator=(const LeitorCursor&) = delete;

    // Moves to the next row (the first one at the first call); false after
    // the last. Throws ErroBanco when the engine fails half-way.
    bool proximo();
    // 0-based position of the current row in the cursor's order; -1 before the first.
    qint64 posicao() const;

    // The current row (null / empty before the first and after the last).
    QVariant valor(const QString& campo) const override;
    QString texto(const QString& campo) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
