#pragma once
// Clients born in a month: the condition the birthday window filters with,
// written by the engine's dialect.
#include "data/cursor.h"

#include <QStringList>

class Banco;

// "Janeiro" ... "Dezembro".
const QStringList& nomes_meses();
// Rows whose `dtnascim` falls in month 1..12 (a client without a birth date
// never does).
Condicao condicao_mes_nascimento(Banco& banco, int mes);
