#pragma once
// Deleting a product with the rows that belong to it: its composition (the
// rows where it is the composed product; rows where it is a component of
// another product stay), its branch stock, complements, pictures and every
// workstation's marks. The notes document and the picture files stay.
class Cursor;

// Deletes the current product of the cursor and its dependent rows in one
// transaction: on any failure nothing is deleted and ErroBanco is thrown.
void apaga_produto(Cursor& tblprod);
