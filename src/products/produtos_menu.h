#pragma once
// Hooks the product windows into the program: the main menu's "P - Produto"
// button opens the product list (access code 300 is checked by the menu);
// when it closes, the product cursor and its satellite tables are closed.
void registra_produtos();
