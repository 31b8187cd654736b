#pragma once
// The single-byte code pages a label layout may select for its printer
// (`ETQ_PaginaDeCodigo`: 0 none, 1 437, 2 850, 3 852, 4 860, 5 1250,
// 6 1252) and the conversion of element text into them.
#include <QByteArray>
#include <QString>

// The code page number (437, 850 ...) of the layout's code; 0 for "none"
// and for codes outside the list.
int pagina_de_codigo(int codigo_layout);

// The text in the code page (437, 850, 852, 860, 1250 or 1252). A
// character the code page lacks is written as its letter without accent
// when the code page has that letter ("Õ" in 437 as "O"), otherwise as "?".
// Any other number (0: none) writes the workstation's code page,
// Windows-1252, by the same rule.
QByteArray para_pagina_codigo(const QString& texto, int pagina);
