#pragma once
// The client history: a fixed-width statement of one client's sales (not
// reversed), their items and services, and the client's receivables, with
// totals. Built as lines, then shown as a line report in a fixed-pitch font.
#include <QDate>
#include <QStringList>

class Banco;

// The lines of the history of client `codigo`, reading `cupom`, `cupom1`,
// `cupom3` and `cr` through the display rules. `hoje` decides which open
// receivables are overdue (due before today); an open receivable without a
// due date counts as not yet due.
QStringList linhas_historico(Banco& banco, int codigo, const QDate& hoje = QDate::currentDate());
