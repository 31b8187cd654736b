#pragma once
// What the client windows ask of the outside world — the notes files in the
// data folder, the lookup service, the public registries and the desktop's
// browser — gathered behind one set of replaceable functions. The program
// uses the real services; tests replace any of them to see what was asked
// and to answer without a network.
#include "services/consulta_web.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

struct ServicosClientes {
    // Notes file in the data folder's "documentos" (empty when missing).
    std::function<QString(const QString& arquivo)> le_obs;
    // Writes a notes file; false when it could not be written.
    std::function<bool(const QString& texto, const QString& arquivo)> grava_obs;
    // The lookup service: registers a company (answer ignored), asks for a
    // company by document, asks for an address by CEP.
    std::function<void(const TCadastro_cliente& empresa)> cadastra_empresa;
    std::function<TCadastro_cliente(const QString& documento)> consulta_empresa;
    std::function<TEndereco(const QString& cep, const QString& uf)> consulta_cep;
    // Public registries (their own windows): SEFAZ by CNPJ and UF, the federal
    // registry by CNPJ. The program installs these from the window library.
    std::function<TCadastro_cliente(const QString& cnpj, const QString& uf)> consulta_sefaz;
    std::function<TCadastro_cliente(const QString& cnpj)> consulta_rfb;
    // The service and employee search windows of the staff registers: the
    // code chosen, 0 when none was (or when those registers are absent).
    std::function<int()> busca_servico;
    std::function<int()> busca_funcionario;
    // Opens a web page in the desktop's browser (never through a shell).
    std::function<bool(const QUrl& endereco)> abre_pagina;
    // The contents of the "Imagens" page of the client list (editor false)
    // and of the client editor (editor true), from the images subsystem. The
    // list's page holds its grid as "dbgridimagens". Unset or null: the page
    // stays empty.
    std::function<QWidget*(QWidget* pai, bool editor)> cria_pagina_imagens;
    // The spreadsheet import window, from the utilities; unset: its button is hidden.
    std::function<void(QWidget* pai)> importa_planilha;
};

// The functions in force (the real services until a test replaces them).
ServicosClientes& servicos_clientes();
// Puts the real services back.
void restaura_servicos_clientes();

// The address a typed page text opens: "http://" + the text, unless the text
// already names its scheme. Empty URL when the text is no web address.
QUrl endereco_pagina(const QString& pagina);
