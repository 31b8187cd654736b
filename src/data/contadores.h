#pragma once
// The shared number counters of the `sistema` row: taking the next number
// and the start-up repair. Each function has a form on a given connection
// (tests, tools) and one on dm().dbdados().
class Banco;

// Next product code. An empty counter first takes the highest product code,
// so it never hands out 1 twice.
int proximo_codigo_produto(Banco& banco);
int proximo_codigo_produto();
// Takes `quantos` product codes at once (in the caller's transaction, or
// one of its own) and returns the first; the others follow it. 0 when
// `quantos` is not positive.
int reserva_codigos_produto(Banco& banco, int quantos);
// Next client code (an empty counter starts from the highest client code).
int proximo_codigo_cliente(Banco& banco);
int proximo_codigo_cliente();
// Next movement number, inside the caller's transaction (one of its own
// when none is open).
int proximo_movimento(Banco& banco);
int proximo_movimento();
// Brings the OS, CUPOM, CLI and CR counters ahead of their tables.
void corrigir_sequenciais(Banco& banco);
void corrigir_sequenciais();
