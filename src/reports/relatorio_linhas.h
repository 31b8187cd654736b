#pragma once
// Fixed-pitch line reports: lines of text already laid out in columns
// (histories, relations, lists) printed one per detail band in "Courier"
// 8 pt under the company heading, which repeats on every page.
#include "reports/cabecalho.h"

#include <QStringList>

class TabelaMemoria;

struct OpcoesRelatorioLinhas {
    QString titulo;       // in the heading and as the document title
    QString arquivo_logo; // usually arquivo_logo(); missing: no picture
    QSizeF folha = Documento::a4();
    Fonte fonte{QStringLiteral("Courier"), 8};
    bool mostra_hora = true;
    bool emitido_em = false; // see OpcoesCabecalho
    // FALSE: the company heading is a title printed once, on the first page,
    // and the following pages carry lines only.
    bool cabecalho_em_toda_pagina = true;
    QDate data = QDate::currentDate();
    QTime hora = QTime::currentTime();
};

// Height of one line in mm for a font size in points (1.2 times the size).
inline double altura_linha(double pontos)
{
    return pontos * 1.2 * 25.4 / 72.0;
}

Documento relatorio_linhas(const DadosEmpresa& empresa, const QStringList& linhas,
                           const OpcoesRelatorioLinhas& opcoes);
// The same, with the lines of a line buffer of `dmr` (`tbllista`, `tblrelcli`).
Documento relatorio_linhas(const DadosEmpresa& empresa, const TabelaMemoria& tabela,
                           const OpcoesRelatorioLinhas& opcoes);
