// CSV export of the client grid (see exporta_clientes.h).
#include "clients/exporta_clientes.h"

#include "services/dialogos_arquivo.h"
#include "services/exporta_csv.h"
#include "services/exporta_csv_grade.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QStandardPaths>
#include <QTableView>

void exporta_grade_clientes(QTableView* grade)
{
    const QString nome = interacao().escolhe_caminho(
        Interacao::Escolha::SalvarArquivo, QStringLiteral("Exportar CSV"),
        pasta_desktop(), filtro_exporta_grade());
    if (nome.isEmpty())
        return;
    // The grid as it shows: visual order, hidden columns left out, every
    // row of the filter fetched, the same values as every grid export.
    const QString arquivo = nome_pede_xlsx(nome) ? nome : nome + QStringLiteral(".csv");
    try {
        AvisoExportacao aviso;
        if (nome_pede_xlsx(nome))
            grava_xlsx_grade(*grade, arquivo, aviso.funcao());
        else
            grava_csv_grade(*grade, arquivo, aviso.funcao());
    } catch (const ErroArquivo&) {
        recusa(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(" !"));
        return;
    }
    alerta(QStringLiteral("Os dados foram exportados para ") + arquivo, 0);
}
