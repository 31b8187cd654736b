#include "services/dialogos_arquivo.h"

#include "comum/interacao.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace
{
// Restores the current directory when the picker returns, whatever the
// person browsed to.
class GuardaDiretorio
{
public:
    GuardaDiretorio() : pasta_(QDir::currentPath()) {}
    ~GuardaDiretorio() { QDir::setCurrent(pasta_); }

private:
    QString pasta_;
};

QString& filtro_salvar()
{
    static QString filtro = QStringLiteral("Arquivos XML|*.XML");
    return filtro;
}
QString& filtro_imagem()
{
    static QString filtro = QStringLiteral("Bitmaps (*.bmp)|*.bmp|");
    return filtro;
}
} // namespace

QString filtro_qt(const QString& filtro)
{
    if (!filtro.contains(QLatin1Char('|')))
        return filtro;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        if (partes[i].isEmpty() && partes[i + 1].isEmpty())
            continue;
        QString padrao = partes[i + 1];
        padrao.replace(QLatin1Char(';'), QLatin1Char(' '));
        saida << partes[i] + QStringLiteral(" (") + padrao + QLatin1Char(')');
    }
    return saida.join(QStringLiteral(";;"));
}

QString pasta_desktop()
{
    // A computer without a desktop folder starts in the home folder (a
    // folder that does not exist would be offered as the file's name).
    const QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return p.isEmpty() || !QDir(p).exists() ? QDir::homePath() : p;
}

QString escolhe_arquivo_salvar(const QString& nome, const QString& filtro)
{
    GuardaDiretorio guarda;
    if (!filtro.isEmpty())
        filtro_salvar() = filtro;
    return interacao().escolhe_caminho(Interacao::Escolha::SalvarArquivo, QStringLiteral("Salvar arquivo..."),
                                       nome.isEmpty() ? pasta_desktop() : nome, filtro_qt(filtro_salvar()));
}

QString escolhe_imagem(const QString& nome, const QString& filtro)
{
    GuardaDiretorio guarda;
    if (!filtro.isEmpty())
        filtro_imagem() = filtro;
    return interacao().escolhe_caminho(Interacao::Escolha::Imagem, QString(), nome,
                                       filtro_qt(filtro_imagem()));
}

QString escolhe_pasta(const QString& pasta)
{
    GuardaDiretorio guarda;
    const QString escolhida =
        interacao().escolhe_caminho(Interacao::Escolha::Pasta, QString(), pasta, QString());
    return escolhida.isEmpty() ? pasta : escolhida;
}
