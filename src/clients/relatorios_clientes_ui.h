#pragma once
// The client reports as the windows call them: built from the shared client
// cursor and the company data, then previewed or printed.

// The history of a client (always previewed). The client cursor keeps its
// filter, order and current row. False when the client does not exist.
bool historico_cliente(int codigo);
// "Relação p/Vendedor": leaves the client cursor unfiltered on its first row.
void relacao_por_vendedor();
// "F5 - Listagem": every client as the list filters and orders them.
void lista_clientes();
// "Imprimir endereço para correspondências": the current client (always previewed).
void endereco_cliente();
// "F9 - Cartão fidelidade": one card per client (always previewed).
void cartoes_fidelidade();
