#pragma once
// The printed product lists of the utilities window (price, stock, cost and
// inventory lists) and the A4 and half-A4 posters, on the products of the
// product list's current selection, with their totals.
//
// The totals are sums over the selection in one statement each (products
// with positive stock only), or a few statements of a block of products each
// when a notice shows the progress; never a walk of the rows: the same
// figures the row-by-row walk over the displayed stock, cost and price gives.
#include "reports/cabecalho.h"
#include "reports/paginador.h"

#include <QDate>
#include <QList>
#include <QTime>

#include <functional>

class Banco;
class Cursor;

// The display texts of one product line.
struct LinhaListaProduto {
    QString ref, descricao, un, marca, custo, qtde, tcusto, venda, tvenda, falta, barra, similar;
};
// The products of the cursor's selection in its current order, read forwards
// once (LeitorCursor); the cursor is not moved.
QList<LinhaListaProduto> linhas_lista_produtos(Cursor& tblprod);

struct TotaisEstoque {
    double itens = 0;  // sum of the positive stocks
    double custo = 0;  // sum of stock × cost over them
    double venda = 0;  // sum of stock × sale price over them
};
// The totals over the cursor's selection in one statement; with
// `progresso`, block by block (`por_bloco` products in code order each),
// calling progresso(done, count) after each block so a notice can say how
// far the count has gone.
TotaisEstoque totais_estoque(Cursor& tblprod, const std::function<void(int, int)>& progresso = {},
                             int por_bloco = 2000);
// The stock value of every branch stock row (`prod2`) of every product,
// whatever the selection: sum of positive branch stock × cost; 0 when none.
double total_inventario(Banco& dados);

struct OpcoesListaProdutos {
    QDate data = QDate::currentDate();
    QTime hora = QTime::currentTime();
    QString logo = arquivo_logo();
};

enum class ListaProdutos { precos, estoque, custos, inventario };
// The list's document. The totals are printed by the lists that carry them
// (stock: items, cost and sale totals; cost: cost total and items;
// inventory: `total_inventario`).
Documento documento_lista_produtos(ListaProdutos tipo, const DadosEmpresa& empresa,
                                   const QList<LinhaListaProduto>& linhas, const TotaisEstoque& totais,
                                   double inventario, const OpcoesListaProdutos& opcoes = {});

// The same list with its rows read from the cursor's selection (as it is
// now) while its pages are laid out, for the preview, the printer and PDF
// files: never the whole list in memory. The printed pages are those of
// documento_lista_produtos over linhas_lista_produtos(tblprod).
RelatorioSobDemanda lista_produtos_sob_demanda(ListaProdutos tipo, const DadosEmpresa& empresa,
                                               const Cursor& tblprod, const TotaisEstoque& totais,
                                               double inventario, const OpcoesListaProdutos& opcoes = {});

// A poster of one product: the whole A4 page or its upper half, over the
// background picture ("promocao1.bmp" / "promocao2.bmp") when it exists.
struct DadosCartaz {
    QString descricao, marca, venda, barra, ref;
};
DadosCartaz dados_cartaz(const Cursor& tblprod);
Documento documento_cartaz(const DadosCartaz& produto, bool meia_pagina, const QString& pasta = {});

// Adds the lists and posters to the reports known by name (cadastros-pdf).
void registra_relatorios_produtos();
