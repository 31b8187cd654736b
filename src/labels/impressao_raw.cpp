#include "labels/impressao_raw.h"

#include <QFile>
#include <cups/cups.h>

QString nome_trabalho_raw()
{
    return QStringLiteral("CADASTROS - Documento");
}

QString envia_raw(const QString& impressora, const QString& arquivo)
{
    const QByteArray fila = impressora.toUtf8();
    cups_dest_t* destino = impressora.trimmed().isEmpty()
                               ? nullptr
                               : cupsGetNamedDest(CUPS_HTTP_DEFAULT, fila.constData(), nullptr);
    if (!destino)
        return QStringLiteral("Impressora não encontrada");
    cupsFreeDests(1, destino);

    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo de impressão %1.").arg(arquivo);
    const QByteArray dados = f.readAll();
    f.close();

    // The raw option keeps the queue from filtering the stream: the printer
    // receives exactly the bytes of the file.
    cups_option_t* opcoes = nullptr;
    int n = cupsAddOption("raw", "true", 0, &opcoes);
    const QByteArray nome = nome_trabalho_raw().toUtf8();
    const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, fila.constData(), nome.constData(), n, opcoes);
    cupsFreeOptions(n, opcoes);
    if (trabalho <= 0)
        return QStringLiteral("A impressora recusou o trabalho: %1").arg(QString::fromUtf8(cupsLastErrorString()));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila.constData(), trabalho, nome.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, fila.constData(), trabalho, 0);
        return QStringLiteral("A impressora recusou o trabalho: %1").arg(QString::fromUtf8(cupsLastErrorString()));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, fila.constData(), trabalho, 0);
        return QStringLiteral("Falha ao enviar a etiqueta para a impressora: %1")
            .arg(QString::fromUtf8(cupsLastErrorString()));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.constData()) != IPP_STATUS_OK)
        return QStringLiteral("Falha ao enviar a etiqueta para a impressora: %1")
            .arg(QString::fromUtf8(cupsLastErrorString()));
    return QString();
}

QStringList impressoras_disponiveis()
{
    QStringList nomes;
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    for (int i = 0; i < n; ++i)
        nomes << QString::fromUtf8(destinos[i].name);
    cupsFreeDests(n, destinos);
    return nomes;
}
