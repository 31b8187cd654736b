// Birthday condition (see aniversarios.h).
#include "clients/aniversarios.h"

#include "data/banco.h"
#include "data/dialeto.h"

const QStringList& nomes_meses()
{
    static const QStringList m = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return m;
}

Condicao condicao_mes_nascimento(Banco& banco, int mes)
{
    return Condicao::texto(QStringLiteral("(") + banco.dialeto().mes_de(QStringLiteral("dtnascim")) +
                               QStringLiteral(" = ?)"),
                           {mes});
}
