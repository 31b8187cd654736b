#pragma once
// Opening the "Auditoria" window for the program: asks for access 7, then
// shows the record of the registry database.
class QWidget;

// The access code of the window in the `acesso` catalogue.
constexpr int acesso_auditoria = 7;

void abre_auditoria(QWidget* pai);
// The import window over the registry database, on clients (the client
// utilities) or on products (the product utilities; the product list is
// read again after an import).
void abre_importa_planilha(QWidget* pai);
void abre_importa_planilha_produtos(QWidget* pai);
