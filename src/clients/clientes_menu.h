#pragma once
// Hooks the client windows into the program: the main menu's "Clientes"
// button opens the client list (access code 100 is checked by the menu).
void registra_clientes();
