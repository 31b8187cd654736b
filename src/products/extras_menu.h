#pragma once
// Installs the product list's extra windows into its hooks: history, composition,
// single price update, mass promotion, utilities (lists, posters, the
// product filter) (and the product search dialog the
// composition window opens when the product picker is part of the build).
void registra_extras_produtos();
