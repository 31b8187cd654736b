#pragma once
// The two maintenance actions of the client list, over every row of the
// client cursor as currently filtered: rewriting CPF/CNPJ with their
// punctuation, and moving the old notes memo into notes files.
#include <QString>

class Cursor;

// "123.456.789-09" style for 11 digits, "12.345.678/0001-95" for 14, the
// bare text (without "/", "-", ".") otherwise.
QString documento_pontuado(const QString& cnpj);

// Rewrites `cnpj` of every row; returns the number of rows visited.
int reformata_documentos(Cursor& tblcli);

// Moves each memo `obs` of at least 3 characters into the notes file
// "obscli_" + code + ".txt" (or "obscli_" + code + "(2).txt" when the first
// already exists in `pasta_documentos`), then empties the memo. Shorter
// memos are just emptied. A memo whose file could not be written is kept
// (counted in `falhas`). Returns the number of files written.
int move_obs_para_arquivos(Cursor& tblcli, const QString& pasta_documentos, int* falhas = nullptr);
