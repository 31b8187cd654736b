#include "services/exporta_csv.h"

#include "services/dialogos_arquivo.h"
#include "services/planilha_xlsx.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSaveFile>

void grava_csv(QAbstractItemModel& modelo, const QList<int>& colunas_dadas, const QString& arquivo,
               const std::function<void(int, int)>& progresso)
{
    QList<int> colunas = colunas_dadas;
    if (colunas.isEmpty())
        for (int c = 0; c < modelo.columnCount(); ++c)
            colunas << c;
    QList<bool> fixos;
    for (int c : colunas)
        fixos << coluna_texto_fixo(modelo, c);

    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo %1 !").arg(arquivo));
    // Lines are gathered and written in pieces of about a megabyte.
    QByteArray pedaco;
    const auto despeja = [&] {
        if (f.write(pedaco) != pedaco.size())
            throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
        pedaco.clear();
    };
    QString linha;
    const auto escreve = [&] {
        linha += QStringLiteral("\r\n");
        pedaco += para_1252(linha);
        linha.clear();
        if (pedaco.size() >= 1024 * 1024)
            despeja();
    };

    for (int c : colunas)
        linha += modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + QLatin1Char(';');
    escreve();
    // Grids fetch rows as they are shown: every row is fetched here.
    for (int r = 0;; ++r) {
        while (r >= modelo.rowCount() && modelo.canFetchMore({}))
            modelo.fetchMore({});
        if (r >= modelo.rowCount())
            break;
        if (progresso && r % 5000 == 0)
            progresso(r, modelo.rowCount());
        for (int i = 0; i < colunas.size(); ++i)
            linha += protege_formula(texto_para_arquivo(
                         modelo.data(modelo.index(r, colunas[i]), Qt::DisplayRole).toString(), fixos[i])) +
                     QLatin1Char(';');
        escreve();
    }
    despeja();
    if (!f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
}

AvisoExportacao::AvisoExportacao() = default;

AvisoExportacao::~AvisoExportacao()
{
    if (aberto_)
        interacao().fecha_aviso();
}

void AvisoExportacao::operator()(int feitas, int total)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    interacao().aviso(QStringLiteral("Exportando os dados..."),
                      QStringLiteral("Linha %1 de %2").arg(brasil.toString(feitas), brasil.toString(total)));
    aberto_ = true;
    // The notice is painted and the windows too; nothing the person types
    // reaches them while the file is written.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::function<void(int, int)> AvisoExportacao::funcao()
{
    return [this](int feitas, int total) { (*this)(feitas, total); };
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
    {
        AvisoExportacao aviso;
        grava_csv(modelo, colunas, nome + QStringLiteral(".csv"), aviso.funcao());
    }
    alerta(QStringLiteral("Os dados foram exportados para ") + nome + QStringLiteral(".csv"));
}
