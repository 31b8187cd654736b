#pragma once
// The service and staff reports from the windows: each reads what it
// prints, builds the page description and shows the preview or prints, as
// the local settings say (the badges always open in the preview). Database
// errors are shown to the person; nothing is thrown.
#include <QString>

class Cursor;
struct ListaPagamentos;
struct DadosRecibo;

void imprime_lista_servicos(Cursor& tblservicos);
void imprime_lista_grupo(Cursor& tblservicos);
void imprime_pagamentos(const ListaPagamentos& lista);
// The receipt of the cursor's current payment for the employee named.
void imprime_recibo(Cursor& despesas, const QString& funcionario);
// Gives badge codes to the employees without one, then the badge sheet.
void imprime_crachas();
