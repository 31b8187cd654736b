#pragma once
// The start-up sequence run when the main window first shows: file-server and
// data-folder checks, login, caption, registration code, counter repair and
// the seeding of the label-data catalogue, in that order.
#include <QString>
#include <functional>

class Banco;

// The operations the sequence calls on other parts of the program. Defaults
// (operacoes_inicio_padrao) are the file operations and lookup of the service
// module and the counter repair of the data module; tests replace them.
struct OperacoesInicio {
    std::function<bool()> servidor_ativo;
    std::function<QString()> pasta_dados;
    std::function<bool(const QString&)> pasta_existe;
    // The company code the lookup service has for a CNPJ (digits only); 0 when
    // unknown or unreachable.
    std::function<int(const QString&)> codigo_empresa;
    std::function<void()> corrigir_sequenciais;
};
OperacoesInicio operacoes_inicio_padrao();

struct ResultadoInicio {
    bool continuar = false;  // FALSE: the program ends (its message was shown)
    QString titulo;          // the window caption with the version
    QString frente;          // "frente.bmp" of the working folder, when present
};

// Runs the sequence on the data module in force. titulo_base is the main
// window's caption. Errors other than the three that end the program are
// shown and the sequence goes on with the next step.
ResultadoInicio executa_inicio(const QString& titulo_base, const OperacoesInicio& ops);

// Re-creates the missing standard rows of `etiq2` (present rows are never
// changed) in one transaction. Returns how many rows were created.
int criar_campos_etiqueta(Banco& banco);
