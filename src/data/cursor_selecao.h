#pragma once
// The rows a cursor shows now as one SQL condition with bound values, for
// statements that work on the whole current selection at once (mark every
// product the list shows, write files for each of them) instead of walking
// the rows one by one.
#include "data/cursor.h"

// The filter (when the filtered switch is on) and the word search of the
// cursor, joined by "and"; empty when every row of the table passes. The
// column names are the table's own, unqualified: use it in a statement whose
// FROM names the cursor's table. A master-detail link is not part of it.
Condicao condicao_da_selecao(const Cursor& cursor);
