#pragma once
// Hooks the product windows into the program: the main menu's "P - Produto"
// button opens the product list (access code 300 is checked by the menu);
// when it closes, the product cursor and its satellite tables are closed.
void registra_produtos();

class QWidget;
// The product search window for another part of the program that wants a
// product code: the code chosen, 0 when none was (ESC). The product cursor's
// filter, order and row are put back afterwards.
int escolhe_produto(QWidget* pai);
