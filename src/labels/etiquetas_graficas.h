#pragma once
// The graphic labels: product labels printed on an ordinary A4 sheet, two
// columns of 100 x 30.7 mm labels with the description (two lines), the bar
// code with its digits and the price in a box.
#include "reports/pagina.h"
#include "reports/paginador.h"

#include <QList>
#include <QString>

class Cursor;

struct EtiquetaGrafica {
    QString barra;
    QString descricao;
    QString preco; // already formatted
};

// Labels on one A4 page: two columns of nine.
constexpr int etiquetas_graficas_por_pagina = 18;

// The report `Tqretiquetas`: A4 portrait, margins 5 mm, two columns without a
// gap, labels filled left to right, then down.
Documento relatorio_etiquetas_graficas(const QList<EtiquetaGrafica>& etiquetas);

// The products of the list's selection marked on this workstation, in the
// order of their descriptions, as graphic labels laid out a page at a time:
// the preview shows the first page at once however many there are.
// `quantos` is their number (0: nothing to print).
RelatorioSobDemanda etiquetas_graficas_marcadas(Cursor& tblprod, const QString& terminal, int* quantos);
