#pragma once
// The small changes the product list asks for through its modal windows,
// without widgets: a composition row, a single sale price, the mass
// promotion of the marked products and the product filter's conditions.
// Every typed text reaches SQL as a bound value; each change is one
// transaction, so a failure leaves nothing half written. Refusals throw
// ErroCadastros with the message the window shows.
#include "data/cursor.h"

#include <QDate>
#include <QString>
#include <QTime>

class Banco;

// --- composition -------------------------------------------------------------

// One composition row as the window's boxes hold it.
struct ItemComposicao {
    qint64 produto = 0;     // the composed product
    qint64 componente = 0;  // the product that goes into it (0: none chosen)
    QString qtde;           // the quantity box as typed
};
// Appends (rowkey 0) or changes the `prod1` row. No component: "Falta dados
// para salvar o registro !"; the product itself or a code that is no product:
// refused; a quantity of 0 is saved as 1. Returns the quantity saved.
double grava_item_composicao(Banco& banco, const ItemComposicao& item, qint64 rowkey);

// --- single price ------------------------------------------------------------

// Sets `venda` of the product to the typed price. FALSE when there is no such
// product (nothing written). Throws ErroCadastros for a price that is no number.
bool altera_preco_venda(Banco& banco, qint64 codigo, const QString& novo_preco);

// The number a money or quantity box holds, or ErroCadastros naming the box
// ("Valor inválido em <nome> !") when it is no number or beyond 10^13.
double numero_da_caixa(const QString& texto, const QString& nome);

// --- mass promotion ----------------------------------------------------------

struct DadosPromocao {
    QString desconto;  // "Desconto %"
    QString preco;     // fixed price
    QDate dti, dtf;
    QTime hi, hf;
};
// The refusal message for the boxes (both or neither of discount and price
// greater than 0, a number that is no number); empty when they can be used.
QString confere_promocao(const DadosPromocao& dados);
// Appends one offer for every product of the cursor's current selection
// (filter and word search) that is marked on the workstation: the fixed
// price when it is greater than 0, else the sale price less the discount.
// One statement in one transaction: all or none. Returns the offers added.
int gera_promocoes(Cursor& tblprod, const QString& terminal, const DadosPromocao& dados);
// Whether the product is among the rows the list shows now (its filter and
// word search).
bool produto_na_selecao(const Cursor& tblprod, const QVariant& codigo);
// How many products gera_promocoes would give an offer now.
int conta_promocoes(Cursor& tblprod, const QString& terminal);

// --- product filter ----------------------------------------------------------

struct CriteriosFiltroProduto {
    QString ref, descricao, un, marca, prateleira, box;
    QString grupo;                // group code (digits) or empty
    int balanca = 2;              // 0 sent to the scale, 1 not sent, 2 all
    int tipo = 2;                 // 0 composed, 1 simple, 2 all
    int status = 2;               // 0 active, 1 inactive, 2 all
    bool sem_estoque = false;     // F5: hide products without stock
    bool estoque_baixo = false;   // F6
    bool estoque_negativo = false;  // F7 (wins over F5)
};
struct FiltroProduto {
    Condicao condicao;  // empty: no condition chosen
    QString texto;      // the same conditions written out, for the main window's record
};
// The conditions chosen, each only when its box is filled or its option
// chosen; the text conditions match the typed text anywhere, "%" and "_"
// taken literally. Throws ErroCadastros for a group code that is no number.
FiltroProduto monta_filtro_produto(const CriteriosFiltroProduto& c);
// Puts the filter on `tblprod` (closed, filtered, opened) or takes it off
// when it is empty.
void aplica_filtro_produto(Cursor& tblprod, const FiltroProduto& filtro);
