#include "services/exporta_csv.h"

#include "services/dialogos_arquivo.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QSaveFile>

void grava_csv(QAbstractItemModel& modelo, const QList<int>& colunas_dadas, const QString& arquivo)
{
    QList<int> colunas = colunas_dadas;
    if (colunas.isEmpty())
        for (int c = 0; c < modelo.columnCount(); ++c)
            colunas << c;

    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo %1 !").arg(arquivo));
    auto escreve = [&](const QString& linha) {
        if (f.write(para_1252(linha) + "\r\n") < 0)
            throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
    };

    QString linha;
    for (int c : colunas)
        linha += modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + QLatin1Char(';');
    escreve(linha);
    // Grids fetch rows as they are shown: every row is fetched here.
    for (int r = 0;; ++r) {
        while (r >= modelo.rowCount() && modelo.canFetchMore({}))
            modelo.fetchMore({});
        if (r >= modelo.rowCount())
            break;
        linha.clear();
        for (int c : colunas)
            linha += modelo.data(modelo.index(r, c), Qt::DisplayRole).toString() + QLatin1Char(';');
        escreve(linha);
    }
    if (!f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
}

void exporta_csv(QAbstractItemModel& modelo, const QList<int>& colunas)
{
    QString nome;
    {
        const QString atual = QDir::currentPath();
        nome = interacao().escolhe_caminho(Interacao::Escolha::SalvarArquivo,
                                           QStringLiteral("Salvar arquivo..."), pasta_desktop(),
                                           filtro_qt(QStringLiteral("Arquivos CSV|*.CSV")));
        QDir::setCurrent(atual);
    }
    if (nome.isEmpty())
        return;
    grava_csv(modelo, colunas, nome + QStringLiteral(".csv"));
    alerta(QStringLiteral("Os dados foram exportados para ") + nome + QStringLiteral(".csv"));
}
