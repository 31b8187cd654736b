#pragma once
// Opening "Importar NF-e (XML)" for the program: from the product utilities
// and from the main menu's products area ("btnfe").
class QWidget;

void abre_importa_nfe(QWidget* pai);
// Installs the opener in the product utilities and the main menu.
void registra_nfe();
