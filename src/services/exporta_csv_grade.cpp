#include "services/exporta_csv_grade.h"

#include "services/dialogos_arquivo.h"
#include "services/exporta_csv.h"
#include "services/planilha_xlsx.h"
#include "comum/interacao.h"

#include <QDir>
#include <QHeaderView>
#include <QTableView>

namespace
{
QList<int> colunas_visiveis(const QTableView& grade)
{
    const QHeaderView* cabecalho = grade.horizontalHeader();
    QList<int> colunas;
    for (int visual = 0; visual < cabecalho->count(); ++visual) {
        const int logica = cabecalho->logicalIndex(visual);
        if (!cabecalho->isSectionHidden(logica))
            colunas << logica;
    }
    return colunas;
}
} // namespace

QString filtro_exporta_grade()
{
    return QStringLiteral("Arquivos CSV (*.CSV);;Planilha do Excel (*.xlsx)");
}

bool nome_pede_xlsx(const QString& nome) { return nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive); }

void grava_xlsx_grade(const QTableView& grade, const QString& arquivo, const std::function<void(int, int)>& progresso)
{
    const QList<int> colunas = colunas_visiveis(grade);
    QList<int> larguras;
    for (int c : colunas)
        larguras << grade.columnWidth(c);
    grava_xlsx(*grade.model(), colunas, larguras, arquivo, progresso);
}

void grava_csv_grade(const QTableView& grade, const QString& arquivo, const std::function<void(int, int)>& progresso)
{
    grava_csv(*grade.model(), colunas_visiveis(grade), arquivo, progresso);
}

void exporta_csv(const QTableView& grade)
{
    if (!grade.model())
        return;
    QString nome;
    {
        const QString atual = QDir::currentPath();
        nome = interacao().escolhe_caminho(Interacao::Escolha::SalvarArquivo, QStringLiteral("Salvar arquivo..."),
                                           pasta_desktop(), filtro_exporta_grade());
        QDir::setCurrent(atual);
    }
    if (nome.isEmpty())
        return;
    const QString arquivo = nome_pede_xlsx(nome) ? nome : nome + QStringLiteral(".csv");
    {
        AvisoExportacao aviso;
        if (nome_pede_xlsx(nome))
            grava_xlsx_grade(grade, arquivo, aviso.funcao());
        else
            grava_csv_grade(grade, arquivo, aviso.funcao());
    }
    alerta(QStringLiteral("Os dados foram exportados para ") + arquivo);
}
