#pragma once
// What the benchmarks share: the database they measure (generated once and
// kept between runs), percentiles and the process's peak memory.
#include "data/banco.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Opens the benchmark database "nome" on the engine ("sqlite": the file
// pasta/nome.db; "postgres": database cad_bench_<nome> on the server of
// CADASTROS_PG). novo says it was just created and still needs its rows.
// Throws ErroBanco, or ErroCadastros when CADASTROS_PG is missing.
std::unique_ptr<Banco> abre_banco_bench(const QString& motor, const QString& nome, const QString& pasta,
                                        bool& novo);

// Adds to a kept database what the current schema has and it lacks
// (indexes of a later version), saying what it added.
void completa_bench(Banco& b);

// Creates the schema and runs gera (the rows of tabela), then refreshes the
// engine's statistics of tabela so the planner sees the real sizes.
void prepara_banco_bench(Banco& b, const QString& tabela, const std::function<void(Banco&)>& gera);

// The command line every benchmark takes: --motor sqlite|postgres, the
// number of rows (opcao_linhas, e.g. "--clientes") and --pasta for SQLite;
// flags (options without a value) the benchmark names in `sinais`.
// --help (or -h) prints the usage with `ajuda` (what the benchmark measures
// and its own flags) and ends the program before any data is made.
struct OpcoesBench {
    QString motor = QStringLiteral("sqlite");
    int linhas = 0;
    QString pasta;
    QStringList sinais; // the flags given
};
OpcoesBench le_opcoes(const QStringList& argumentos, const QString& opcao_linhas, int linhas_padrao,
                      const QString& ajuda = {}, const QStringList& sinais = {});

long memoria_pico_mb();

struct Medidas {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    // Percentile p (0..1), nearest rank.
    double pct(double p) const;
};
