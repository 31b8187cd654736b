#pragma once
// Deleting a product with the rows that belong to it: its composition (the
// rows where it is the composed product; rows where it is a component of
// another product stay), its branch stock, complements, pictures and every
// workstation's marks. The notes document and the picture files stay.
#include <QtGlobal>

class Banco;
class Cursor;

// The statements alone, in one transaction: the rows of the product `codigo`
// and the product's row `chave_linha`. Throws ErroBanco, nothing deleted.
void apaga_linhas_produto(Banco& banco, qint64 codigo, qint64 chave_linha);

// Deletes the current product of the cursor and its dependent rows in one
// transaction: on any failure nothing is deleted and ErroBanco is thrown.
// The cursor reads its rows again afterwards.
void apaga_produto(Cursor& tblprod);
