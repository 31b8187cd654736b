#include "comum/arquivos.h"

#include "comum/erros.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>

qint64 tamanho_arquivo(const QString& arquivo)
{
    // Opened read-only, as the original did; Linux has no exclusive sharing
    // mode, and the size of a file being written by another program is
    // simply the size at this moment.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1 !").arg(arquivo));
    return f.size();
}

bool grava_texto(const QString& texto, const QString& arquivo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(
            QStringLiteral("Não foi possível gravar o arquivo %1 : %2 !").arg(arquivo, f.errorString()));
    const QByteArray dados = texto.toUtf8();
    if (f.write(dados) != dados.size() || !f.commit())
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo %1 : %2 !").arg(arquivo, f.errorString()));
    return true;
}

QString le_texto(const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return QString();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo %1 !").arg(arquivo));
    const QByteArray dados = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8(dados);
    if (!utf8.hasError())
        return t;
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        return ansi(dados);
    return QString::fromLatin1(dados);
}

void protege_se_tem_senha(const QString& arquivo_ini)
{
    if (!QFileInfo::exists(arquivo_ini))
        return;
    const QSettings ini(arquivo_ini, QSettings::IniFormat);
    for (const QString& chave : ini.allKeys()) {
        const QString nome = chave.section(QLatin1Char('/'), -1).toLower();
        if ((nome.contains(QLatin1String("senha")) || nome.contains(QLatin1String("password"))) &&
            !ini.value(chave).toString().isEmpty()) {
            QFile::setPermissions(arquivo_ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
    }
}
