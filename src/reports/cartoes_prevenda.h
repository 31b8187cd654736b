#pragma once
// The pre-sale cards: a sheet of numbered cards that staff hand to a customer
// at the counter; the cashier reads the card's bar code to find the sale.
#include "reports/cabecalho.h"

class TabelaMemoria;

// The fixed sentence printed on every card.
extern const char* const frase_cartao_prevenda;
// The small credit line at the foot of every card.
extern const char* const credito_cartao_prevenda;

// "520000" + the number as six digits + the EAN-13 check digit.
QString codigo_cartao_prevenda(int numero);
// The card number printed in large type: four characters of the code from position 9.
QString numero_cartao_prevenda(const QString& codigo_barras);

// Empties the cards dataset and appends cards 1 to quantidade.
void preenche_cartoes_prevenda(TabelaMemoria& cartoes, int quantidade = 300);

// The card report (A4 portrait, one card per detail band, six to a page).
// pasta is the working folder that may hold "pre.bmp" (the current one when empty).
Documento relatorio_cartoes_prevenda(const DadosEmpresa& empresa, const TabelaMemoria& cartoes,
                                     const QString& pasta = {});

// What the company window prints: fills `tblcartaoprevenda` of `dmr` with the
// 300 cards and builds the report with the company's data read from the
// registry database of `dm`.
Documento cartoes_prevenda_da_empresa();

// "Imprimir cartão pré venda" of the company window: builds the cards as
// above and shows them in the preview, where the person prints them
// (cad_relatorios_ui).
void imprime_cartoes_prevenda();
