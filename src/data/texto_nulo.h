#pragma once
// The refusal of a text holding the character U+0000: the same words on both
// engines and for every writer (Banco refuses such a value before any
// statement runs; writers that bind their own statements repeat the check).
#include <QString>

QString mensagem_texto_nulo();
