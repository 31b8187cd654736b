#pragma once
// The graphic labels: product labels printed on an ordinary A4 sheet, two
// columns of 100 x 30.7 mm labels with the description, the bar code digits
// and the price in a box.
#include "reports/pagina.h"

#include <QList>
#include <QString>

struct EtiquetaGrafica {
    QString barra;
    QString descricao;
    QString preco; // already formatted
};

// The report `Tqretiquetas`: A4 portrait, margins 5 mm, two columns without a
// gap, labels filled left to right, then down.
Documento relatorio_etiquetas_graficas(const QList<EtiquetaGrafica>& etiquetas);
