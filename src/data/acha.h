#pragma once
// Table helpers: they move the shared cursors of dm() and leave them on the
// row found, for the caller to read.
#include <QString>

// True when more than one city has exactly this name. Leaves `tblcidades`
// on index "cidade", filtered by the name.
bool cidade_ambigua(const QString& nome);
// Positions `tblprod` (no filter, primary index) on the product code.
bool acha_produto(const QString& codigo);
// Positions `tblfunc` (no filter, primary index) on the employee code
// (an empty code looks for 0).
bool acha_funcionario(const QString& codigo);
// `nome` of that employee, or empty.
QString nome_funcionario(const QString& codigo);
// `nome` of the client with that code, or empty (moves `tblcli`).
QString nome_cliente(const QString& codigo);
// Finds a client by CNPJ/CPF, then IE, then id; when none matches and the
// text is at most 9 digits, by code. Leaves `tblcli` on the row found.
bool acha_cliente(const QString& texto);
// Reports open in the on-screen preview (the `path` setting).
bool preview_relatorios();
