// Test peer: the suite's file server over a folder. Answers DOWNLOAD, UPLOAD,
// ENVIO, RECTXT, ATIVO and PATH; an UPLOAD is pulled back from the caller's
// one-shot server. A file "<raiz>/.respostas/<TPREQ>" (or
// "<TPREQ>_<arquivo>") is sent as the raw answer instead, so tests can give
// odd answers; its content "SILENCIO" means no answer at all.
#include "http_par.h"
#include "services/extrai_tag.h"
#include "services/servidor_embutido.h"
#include "services/texto_1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

namespace
{
QString raiz;
int porta_retorno = 80;

QString ok(const QString& extra = {})
{
    return QStringLiteral("<xel><resp><status>OK</status>") + extra + QStringLiteral("</resp></xel>");
}
const QString falha = QStringLiteral("<xel><resp><status>ERRO</status></resp></xel>");

// A folder of the request, kept inside the root: an absolute path under the
// root is used as it is, anything else is taken relative to the root.
QString pasta_de(QString pasta)
{
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (pasta.startsWith(raiz))
        pasta = pasta.mid(raiz.size());
    if (pasta.size() > 1 && pasta.at(1) == QLatin1Char(':'))
        pasta = pasta.mid(2);
    const QString limpa = QDir::cleanPath(QStringLiteral("/") + pasta);
    return QDir::cleanPath(raiz + limpa);
}

QString arquivo_de(const QString& pasta, QString arquivo)
{
    arquivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return pasta + QLatin1Char('/') + QFileInfo(arquivo).fileName();
}

void envia(QTcpSocket* s, const QString& resposta)
{
    ServidorPar::responde(s, 200, "text/html; charset=windows-1252", para_1252(resposta));
}

bool resposta_fixa(QTcpSocket* s, const QString& tpreq, const QString& arquivo)
{
    for (const QString& nome : {tpreq + QLatin1Char('_') + arquivo, tpreq}) {
        QFile f(raiz + QStringLiteral("/.respostas/") + nome);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray corpo = f.readAll();
        if (corpo.trimmed() != "SILENCIO")
            ServidorPar::responde(s, 200, "text/html", corpo);
        return true;
    }
    return false;
}

// Pulls the file of an UPLOAD from the caller's one-shot server.
QByteArray puxa(const QHostAddress& de, const QString& origem)
{
    const QString env = QStringLiteral("<xel><req><tpreq>DOWNLOAD</tpreq><pasta></pasta><arquivo>") + origem +
                        QStringLiteral("</arquivo></req></xel>");
    QHostAddress ip(de.toIPv4Address());
    const QByteArray url = "http://" + ip.toString().toLatin1() + ":" + QByteArray::number(porta_retorno) +
                           "/?" + env.toUtf8().toPercentEncoding();
    QNetworkAccessManager rede;
    QNetworkReply* r = rede.get(QNetworkRequest(QUrl::fromEncoded(url)));
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
    const QByteArray corpo = r->error() == QNetworkReply::NoError ? r->readAll() : QByteArray();
    delete r;
    return corpo;
}

void trata(const PedidoPar& p, QTcpSocket* s)
{
    // A GET carries the envelope in the query; a POST body is the envelope
    // itself, in the code page, not form-encoded.
    const QString env = p.metodo == "GET" ? ServidorEmbutido::texto_parametros(p.alvo, {}) : de_1252(p.corpo);
    const QString tpreq = extrai_tag(QStringLiteral("tpreq"), env);
    const QString arquivo = extrai_tag(QStringLiteral("arquivo"), env);
    if (resposta_fixa(s, tpreq, QFileInfo(arquivo).fileName()))
        return;
    const QString pasta = pasta_de(extrai_tag(QStringLiteral("pasta"), env));
    const QString caminho = arquivo_de(pasta, arquivo);
    if (tpreq == QLatin1String("DOWNLOAD")) {
        QFile f(caminho);
        ServidorPar::responde(s, 200, "application/octet-stream",
                              f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    } else if (tpreq == QLatin1String("ATIVO")) {
        envia(s, ok());
    } else if (tpreq == QLatin1String("PATH")) {
        envia(s, QFileInfo(pasta).isDir() ? ok() : falha);
    } else if (tpreq == QLatin1String("ENVIO")) {
        QFile f(caminho);
        const bool gravou = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                            f.write(extrai_tag(QStringLiteral("texto"), env).toUtf8()) >= 0;
        envia(s, gravou ? ok() : falha);
    } else if (tpreq == QLatin1String("RECTXT")) {
        QFile f(caminho);
        envia(s, f.open(QIODevice::ReadOnly) ? ok(QStringLiteral("<texto>") + QString::fromUtf8(f.readAll()) +
                                                  QStringLiteral("</texto>"))
                                             : falha);
    } else if (tpreq == QLatin1String("UPLOAD")) {
        const QByteArray conteudo = puxa(p.de, extrai_tag(QStringLiteral("origem"), env));
        QFile f(caminho);
        const bool gravou = !conteudo.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                            f.write(conteudo) == conteudo.size();
        envia(s, gravou ? ok() : falha);
    } else {
        envia(s, falha);
    }
}
} // namespace

int par_arquivos(const QStringList& args)
{
    raiz = QDir::cleanPath(
        QFileInfo(opcao(args, QStringLiteral("--pasta"), QDir::currentPath())).absoluteFilePath());
    porta_retorno = opcao(args, QStringLiteral("--porta-retorno"), QStringLiteral("80")).toInt();
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("12003")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
