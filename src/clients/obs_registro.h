#pragma once
// Notes of a client or a product, kept as text files in the data folder's
// "documentos"; saving product notes also rewrites the product's search text.
#include <QString>

class Cursor;

// The search text of a product: `ref`, `descricao`, `barra`, `marca`, `linha`,
// `ref1` .. `ref4` of the current product and the notes, joined by single
// blanks, in the workstation's code page, with "/", "\", "," and the double
// quote turned into blanks.
QString texto_busca_produto(const Cursor& tblprod, const QString& obs);

QString arquivo_obs_produto(qint64 codigo);

// Reads the notes of the current row (client: 1, product: 0); throws
// ErroCadastros when they could not be read.
QString le_obs_registro(const Cursor& tabela, int tipo_de_registro);
// Saves them: for a product the search text and the notes file in one
// transaction, committed only once the file is written. Throws ErroCadastros
// when the row cannot be written; returns false when the notes file could not
// be written (nothing is then changed).
bool grava_obs_registro(Cursor& tabela, int tipo_de_registro, const QString& obs);
