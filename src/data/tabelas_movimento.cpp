// Movement tables written by the suite's other programs: sales, purchases,
// returns, losses, stock counts, receivables and payables, cash.
#include "data/tabelas_decl.h"

using namespace decl;

void tabelas_movimento(QList<DefTabela>& dados, QList<DefTabela>& locais) {}
