#pragma once
// Installs the label window, the scale export and the label writer into the
// hooks the product windows call (the program calls this at start).
void registra_etiquetas();
