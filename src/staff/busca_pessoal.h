#pragma once
// The searches of the service list and picker, the service-class window, the
// employee picker and the cost-centre picker, on the shared cursors. Every
// typed text reaches SQL as a bound value or as the words of the word search.
#include "clients/busca_clientes.h"
#include "data/cursor.h"

#include <QString>

// Orders of the service windows (`rgordem`): primary index (codigo),
// "descricao", "grupo".
QString indice_servicos(int item);

// One change of the search text of the service list or picker: empty text
// shows every service; a description that begins with the text only moves
// the current row; any other text keeps the services where the description,
// the group or the subgroup holds every word.
EfeitoBusca busca_servicos(Cursor& tblservicos, const QString& texto);

// The class window: the locate uses the field of the order (0 `codigo`,
// 1 `descricao`); otherwise the words are sought in the description and the
// code.
EfeitoBusca busca_classes(Cursor& tblclassemo, const QString& texto, int ordem);

// The employee picker (index "nome"): positions on the first name that
// begins with the text and returns true; false when no name does (the caller
// takes the last character back and beeps). An empty text goes to the first
// employee.
bool busca_funcionario_prefixo(Cursor& tblfunc, const QString& texto);

// The ESC filters of the pickers: no row passes, so the caller reading the
// current row finds none.
void sem_escolha(Cursor& cursor);
