#pragma once
// Hooks the service and staff windows into the program: the main menu's
// "S - Serviço" opens the service list and "O - Funcionário / Operador" the
// staff window (their access codes 400 and 600 are checked by the menu), and
// the client editor and filter get the real service and employee pickers.
void registra_pessoal();
