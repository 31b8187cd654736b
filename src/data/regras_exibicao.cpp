#include "data/tabelas_decl.h"
void aplica_regras_exibicao(QList<DefTabela>&) {}
