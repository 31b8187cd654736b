#pragma once
// Import of products from a spreadsheet (.xlsx or .csv), beside the import
// of clients and with the same steps: titles tied to fields (by the field's
// name, the editor's label, the list's column title or a few usual names, or
// the person's choice), a dry run that reports every line, and a real run in
// one transaction that writes nothing when a line was refused and refused
// lines were not to be skipped.
//
// Every line is saved as the product editor saves it: the boxes get the
// editor's common exit step (similar code, margin, numbers), the editor's
// checks (description, GTIN check digit, NCM of 8 digits), then
// grava_produto, so new products take their code from the product counter,
// a product without a bar code gets the internal one, and the searchable
// text, the word index and the stock row are the editor's.
//
// A registered product is found by its code, its bar code or its reference.
// A group code must be of a registered group (its name fills an empty
// "linha", as in the editor). The NCM is checked as the editor checks it
// (8 digits), not against the NCM table, which many shops leave empty.
#include "planilhas/importacao_comum.h"

class Banco;

// The fields a column can go to (columns of `produtos`).
QStringList campos_importacao_produtos();
// The field a title goes to by itself ("" when none).
QString campo_do_titulo_produto(const QString& titulo);

// Reads the file and checks every line; with simulacao FALSE also writes.
// progresso(feitas, total) is called as lines go (checking, then writing).
// Throws ErroArquivo for a file that cannot be read or has no description
// column, ErroCadastros/ErroBanco when the writing fails; nothing is written
// on any throw.
ResultadoImportacao importa_produtos(Banco& banco, const OpcoesImportacao& opcoes, bool simulacao,
                                     const std::function<void(int, int)>& progresso = {});
