#pragma once
// Reports known by name, so any of them can be written to a PDF file without
// a display (the cadastros-pdf command) or listed. Each subsystem offers a
// registering function (registra_relatorios_<subsistema>) that adds its
// reports with registra_relatorio; the command calls those functions.
#include "reports/cabecalho.h"
#include "reports/paginador.h"

#include <QMap>
#include <functional>

struct ParametrosRelatorio {
    QString pasta;                  // the working folder (files such as "logo.bmp", "pre.bmp")
    DadosEmpresa empresa;           // the `sistema` company data, read by the caller
    QMap<QString, QString> valores; // named options of the report ("cliente" = "12")
    bool banco_aberto = false;      // TRUE when `dm` is open on the registry data
};

struct RelatorioRegistrado {
    QString nome;           // command-line name: lower case, words joined by "-"
    QString descricao;      // one line for the list of reports
    bool usa_banco = false; // needs `dm` open (beyond the company data)
    std::function<Documento(const ParametrosRelatorio&)> gera; // throws ErroCadastros on bad options
    // The options it reads, one line each ("cliente=N  código do cliente"),
    // shown by "cadastros-pdf --lista" and "--help".
    QStringList opcoes = {};
    // Optional: the same report laid out page by page as it is written
    // (long lists); used in place of gera when set.
    std::function<RelatorioSobDemanda(const ParametrosRelatorio&)> gera_sob_demanda = {};
};

// Adds a report (replacing one of the same name).
void registra_relatorio(const RelatorioRegistrado& relatorio);
const QList<RelatorioRegistrado>& relatorios_registrados();
// The report of that name, or nullptr.
const RelatorioRegistrado* acha_relatorio(const QString& nome);

// The reports of this library: the pre-sale cards ("cartoes-prevenda").
void registra_relatorios_basicos();
