// CSV export of the client grid (see exporta_clientes.h).
#include "clients/exporta_clientes.h"

#include "services/dialogos_arquivo.h"
#include "services/exporta_csv_grade.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>

void exporta_grade_clientes(QTableView* grade)
{
    const QString nome = interacao().escolhe_caminho(
        Interacao::Escolha::SalvarArquivo, QStringLiteral("Exportar CSV"),
        pasta_desktop(), QStringLiteral("Arquivos CSV (*.CSV);;Planilha do Excel (*.xlsx)"));
    if (nome.isEmpty())
        return;
    if (nome_pede_xlsx(nome)) {
        try {
            grava_xlsx_grade(*grade, nome);
        } catch (const ErroArquivo&) {
            recusa(QStringLiteral("Não foi possível gravar o arquivo ") + nome + QStringLiteral(" !"));
            return;
        }
        alerta(QStringLiteral("Os dados foram exportados para ") + nome, 0);
        return;
    }
    const QString arquivo = nome + QStringLiteral(".csv");
    QAbstractItemModel* modelo = grade->model();
    const QHeaderView* cab = grade->horizontalHeader();
    // The columns as the grid shows them: visual order, hidden ones left out.
    QList<int> colunas;
    for (int v = 0; v < cab->count(); ++v) {
        const int c = cab->logicalIndex(v);
        if (!cab->isSectionHidden(c))
            colunas << c;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        recusa(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(" !"));
        return;
    }
    QString linha;
    for (int c : colunas)
        linha += modelo->headerData(c, Qt::Horizontal).toString() + QLatin1Char(';');
    f.write(para_1252(linha) + "\r\n");
    const int linhas = modelo->rowCount();
    for (int r = 0; r < linhas; ++r) {
        linha.clear();
        for (int c : colunas)
            linha += modelo->index(r, c).data().toString() + QLatin1Char(';');
        f.write(para_1252(linha) + "\r\n");
    }
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        f.close();
        QFile::remove(arquivo);
        recusa(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(" !"));
        return;
    }
    f.close();
    alerta(QStringLiteral("Os dados foram exportados para ") + arquivo, 0);
}
