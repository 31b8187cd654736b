#pragma once
// The windows of other subsystems that the fiscal and financial windows open
// (the client search, the city search), reached through one replaceable set
// of functions. The program installs the real windows (main.cpp); tests put
// their own in and see what was asked. Until installed, each tells the person
// that the window is not part of this installation and finds nothing.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct ClienteEscolhido {
    QString codigo, nome;
};
struct CidadeEscolhida {
    QString cidade, uf;
};

struct ServicosFiscal {
    // The client search without a filter: the client current when it closes.
    std::function<std::optional<ClienteEscolhido>(QWidget* pai)> busca_cliente;
    // The client found by a typed code, CNPJ, IE or id (acha_cliente).
    std::function<std::optional<ClienteEscolhido>(const QString& texto)> acha_cliente;
    // The city search, limited to the cities with exactly that name (empty:
    // every city): the city current when it closes.
    std::function<std::optional<CidadeEscolhida>(QWidget* pai, const QString& nome)> busca_cidade;
    // The record of changes ("Auditoria"), opened from the company window;
    // empty: its button is hidden.
    std::function<void(QWidget* pai)> abre_auditoria;
};

ServicosFiscal& servicos_fiscal();
void restaura_servicos_fiscal();
