#pragma once
// Watching the statements a connection runs, for the tests that check the
// engines' plans of the statements the cursors really make (EXPLAIN of the
// same text with the same values). Off unless a test turns it on; nothing
// is kept or logged by the program itself.
#include <QString>
#include <QVariantList>
#include <functional>

using ObservadorSql = std::function<void(const QString& sql, const QVariantList& valores)>;
// Every statement run by any connection from now on is handed to the
// observer before it runs; an empty observer turns it off.
void observa_sql(ObservadorSql observador);
