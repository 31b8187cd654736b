#include "services/http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>

namespace
{

QNetworkRequest monta_pedido(const QUrl& url, const OpcoesHttp& o)
{
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, o.user_agent);
    if (!o.accept.isEmpty())
        pedido.setRawHeader("Accept", o.accept);
    pedido.setRawHeader("Connection", "close");
    for (const auto& [nome, valor] : o.cabecalhos)
        pedido.setRawHeader(nome, valor);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        !o.segue_redirecionamentos ? QNetworkRequest::ManualRedirectPolicy
                        : o.so_mesma_origem        ? QNetworkRequest::SameOriginRedirectPolicy
                                                   : QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(o.max_redirecionamentos);
    // One exchange, one connection: no keep-alive, no pipelining, no HTTP/2.
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (o.ssl)
        pedido.setSslConfiguration(*o.ssl);
    return pedido;
}

QByteArray charset_de(const QByteArray& tipo)
{
    for (const QByteArray& parte : tipo.split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray v = p.mid(8).trimmed();
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v.toLower();
        }
    }
    return {};
}

// How far the network layer may read ahead of what has been taken from it.
// Without a bound it buffers everything a fast peer sends before the limit
// below is ever checked.
constexpr qint64 leitura_adiantada = 256 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) ? 1 : 0);
}

// Waits for the reply in a local event loop, reading as data arrives.
RespostaHttp espera(QNetworkAccessManager& rede, QNetworkReply* resposta, const OpcoesHttp& o,
                    QIODevice* destino)
{
    // A request with a body (POST) is started by a queued call, and a read
    // buffer size set before that start never reaches the network thread:
    // the answer would be read ahead without bound. The start is delivered
    // first, so the bound holds for POST as it does for GET.
    QCoreApplication::sendPostedEvents(resposta, QEvent::MetaCall);
    resposta->setReadBufferSize(leitura_adiantada);
    RespostaHttp r;
    QEventLoop laco;
    QTimer parado; // no progress for this long: time-out
    parado.setSingleShot(true);
    QTimer prazo; // overall deadline
    prazo.setSingleShot(true);
    QString motivo;
    bool conectado = false;

    auto desiste = [&](const QString& m) {
        if (motivo.isEmpty())
            motivo = m;
        resposta->abort();
    };
    auto le = [&] {
        const QByteArray parte = resposta->readAll();
        if (parte.isEmpty())
            return;
        r.tamanho += parte.size();
        if (o.limite_corpo > 0 && r.tamanho > o.limite_corpo) {
            desiste(QStringLiteral("A resposta excedeu o tamanho máximo aceito (%1 MB)").arg(megabytes(o.limite_corpo)));
            return;
        }
        if (destino) {
            if (destino->write(parte) != parte.size())
                desiste(QStringLiteral("Não foi possível gravar o arquivo recebido"));
        } else {
            r.corpo.append(parte);
        }
    };
    QObject::connect(resposta, &QNetworkReply::readyRead, &laco, [&] {
        conectado = true;
        parado.start(o.leitura_ms);
        le();
    });
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, &laco, [&] {
        conectado = true;
        // Again once the exchange is under way, whatever started it.
        resposta->setReadBufferSize(leitura_adiantada);
        parado.start(o.leitura_ms);
        // A declared size beyond the limit is refused before its body is read.
        const qint64 declarado = resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (o.limite_corpo > 0 && declarado > o.limite_corpo)
            desiste(QStringLiteral("A resposta excedeu o tamanho máximo aceito (%1 MB)").arg(megabytes(o.limite_corpo)));
    });
    QObject::connect(resposta, &QNetworkReply::uploadProgress, &laco, [&](qint64 enviados, qint64) {
        if (enviados > 0) {
            conectado = true;
            parado.start(o.leitura_ms);
        }
    });
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QObject::connect(&parado, &QTimer::timeout, &laco, [&] {
        desiste(conectado ? QStringLiteral("Tempo de espera da resposta esgotado")
                          : QStringLiteral("Tempo de espera da conexão esgotado"));
    });
    QObject::connect(resposta, &QNetworkReply::downloadProgress, &laco, [&](qint64 recebidos, qint64 total) {
        if (o.limite_corpo > 0 && (recebidos > o.limite_corpo || total > o.limite_corpo))
            desiste(QStringLiteral("A resposta excedeu o tamanho máximo aceito (%1 MB)").arg(megabytes(o.limite_corpo)));
    });
    const int total_ms = prazo_total_ms(o);
    QObject::connect(&prazo, &QTimer::timeout, &laco, [&] {
        desiste(QStringLiteral("O servidor não respondeu a tempo: a comunicação foi interrompida depois de %1 s")
                    .arg(QString::number(total_ms / 1000.0, 'f', total_ms % 1000 ? 1 : 0)));
    });
    parado.start(o.conecta_ms);
    if (total_ms > 0)
        prazo.start(total_ms);
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    if (motivo.isEmpty())
        le();

    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.tipo = resposta->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (r.tipo.isEmpty())
        r.tipo = resposta->rawHeader("Content-Type");
    r.charset = charset_de(r.tipo);
    r.cabecalhos = resposta->rawHeaderPairs();
    if (!motivo.isEmpty())
        r.erro = motivo;
    else if (resposta->error() != QNetworkReply::NoError)
        r.erro = resposta->errorString();
    else if (r.status >= 300 && r.status < 400)
        r.erro = QStringLiteral("Redirecionamento não aceito (HTTP %1)").arg(r.status);
    else if (r.status != 0 && (r.status < 200 || r.status >= 300))
        r.erro = QStringLiteral("O servidor respondeu HTTP %1").arg(r.status);
    r.ok = r.erro.isEmpty();
    // An error status keeps its body (a SOAP fault explains itself); an
    // exchange cut short keeps nothing.
    if (!motivo.isEmpty() && !destino)
        r.corpo.clear();
    delete resposta;
    Q_UNUSED(rede);
    return r;
}

} // namespace

int prazo_total_ms(const OpcoesHttp& opcoes)
{
    if (opcoes.total_ms >= 0)
        return opcoes.total_ms;
    return std::max(0, opcoes.conecta_ms) + std::max(0, opcoes.leitura_ms);
}

RespostaHttp http_get(const QUrl& url, const OpcoesHttp& opcoes, QIODevice* destino)
{
    QNetworkAccessManager rede;
    QNetworkReply* resposta = rede.get(monta_pedido(url, opcoes));
    return espera(rede, resposta, opcoes, destino);
}

RespostaHttp http_post(const QUrl& url, const QByteArray& corpo, const QByteArray& tipo,
                       const OpcoesHttp& opcoes)
{
    QNetworkAccessManager rede;
    QNetworkRequest pedido = monta_pedido(url, opcoes);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
    QNetworkReply* resposta = rede.post(pedido, corpo);
    return espera(rede, resposta, opcoes, nullptr);
}

RespostaHttp http_post_arquivo(const QUrl& url, const QByteArray& campo, const QByteArray& tipo_parte,
                               const QString& nome_arquivo, const QByteArray& conteudo,
                               const OpcoesHttp& opcoes)
{
    QNetworkAccessManager rede;
    QHttpMultiPart corpo(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentTypeHeader, tipo_parte);
    QByteArray nome = nome_arquivo.toUtf8();
    nome.replace('"', '_');
    parte.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QByteArray("form-data; name=\"") + campo + "\"; filename=\"" + nome + "\"");
    parte.setBody(conteudo);
    corpo.append(parte);
    QNetworkReply* resposta = rede.post(monta_pedido(url, opcoes), &corpo);
    RespostaHttp r = espera(rede, resposta, opcoes, nullptr);
    return r;
}

QUrl url_codificada(const QByteArray& texto)
{
    return QUrl::fromEncoded(texto, QUrl::StrictMode);
}
