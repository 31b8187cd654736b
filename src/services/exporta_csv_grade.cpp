#include "services/exporta_csv_grade.h"

#include "services/exporta_csv.h"

#include <QHeaderView>
#include <QTableView>

void exporta_csv(const QTableView& grade)
{
    if (!grade.model())
        return;
    const QHeaderView* cabecalho = grade.horizontalHeader();
    QList<int> colunas;
    for (int visual = 0; visual < cabecalho->count(); ++visual) {
        const int logica = cabecalho->logicalIndex(visual);
        if (!cabecalho->isSectionHidden(logica))
            colunas << logica;
    }
    exporta_csv(*grade.model(), colunas);
}
