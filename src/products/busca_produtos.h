#pragma once
// The incremental search of the product list and of the product picker, the
// picker's "like" filter, the orders and the row colours of the list. They
// work on the shared product cursor: a text that begins the ordering key
// only moves the current row; any other text becomes a word search over the
// product's searchable text `produto`.
#include "data/cursor.h"

#include <QString>

// The word pattern of a typed text: a blank ends a word ("* "), a typed "*"
// is dropped, the result trimmed and ended by "*" ("PARAF SEXT" gives
// "PARAF* SEXT*", "ABC*" gives "ABC*"; only blanks and stars give "*").
QString padrao_busca_produtos(const QString& texto);

// Key field of the list's orders (`rgordem`): 0 "ref", 1 "descricao",
// 2 "marca", 3 "similar". The index of the same name orders the list.
QString campo_ordem_lista(int item);
// Key field of the picker's orders (`rgp`): 0 "descricao", 1 "ref", 2 "marca".
QString campo_ordem_picker(int item);

enum class EfeitoBuscaProduto {
    Limpou,   // empty text: no filter at all
    Moveu,    // a key begins with the text: current row moved, filter kept
    Filtrou   // word search over `produto`
};

// One change of the list's search text: locate the typed text as the
// beginning of the key field (case counts), else filter by the word pattern.
EfeitoBuscaProduto busca_produtos_lista(Cursor& tblprod, const QString& texto, int item_ordem);
// The picker's search: the same, but the locate looks for the pattern.
EfeitoBuscaProduto busca_produtos_picker(Cursor& tblprod, const QString& texto, int item_ordem);
// A click on the list's order: the index changes; with a search text the
// filter is cleared and the search runs again in the new order.
void muda_ordem_lista(Cursor& tblprod, const QString& texto, int item_ordem);

// The picker's "F10 - Filtrar": products whose description, application,
// brand, any reference or bar code contains the text, the blanks between
// its words standing for any run of characters. A "%" or "_" typed is a
// character like the others. Empty text: no condition.
Condicao condicao_filtro_picker(const QString& texto);
// The picker's ESC: a filter no product meets, so the caller finds nothing
// chosen.
Condicao condicao_nenhum_produto();

// How a product row is written, by its minimum and its stock (display texts
// as the grid shows them): with a minimum above zero, maroon when the stock
// is at or below it ("Estoque baixo"), grey when there is no stock ("Sem
// estoque", wins over maroon); a product without minimum stays normal.
enum class CorEstoque { Normal, EstoqueBaixo, SemEstoque };
CorEstoque cor_estoque(const QString& minimo, const QString& qtde);
