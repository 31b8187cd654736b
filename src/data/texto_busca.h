#pragma once
// The product's search text (`produtos.produto`, the field its word index
// covers) is composed by the program from the bar code, references,
// description, brand and complements. Another program of the suite that
// writes a product without it (or changes those fields and leaves it as it
// was) gets it composed by a trigger in plain SQL, so its products are found
// by words too. The program's own saves set it themselves and are left alone.
#include <QStringList>

struct DefTabela;

// Statements (drop, then create) of the trigger(s) for the table; empty for
// a table without a composed search text.
QStringList ddl_texto_busca_sqlite(const DefTabela& tabela);
QStringList ddl_texto_busca_postgres(const DefTabela& tabela);
// The drop statements alone (bulk copies carry the text as it is).
QStringList remove_texto_busca_sqlite(const DefTabela& tabela);
QStringList remove_texto_busca_postgres(const DefTabela& tabela);
