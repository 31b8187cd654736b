#pragma once
// Hooks the product editor, the similar products dialog and the group
// register into the program: the hook `abre_editor` of the product windows,
// the dialog localiza_produto opens, and the main menu's "B - Grupos de
// Produtos" (opened without an access check).
void registra_editor_produtos();
