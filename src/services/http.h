#pragma once
// A small synchronous HTTP layer over QNetworkAccessManager.
//
// Every call returns only when the exchange is over, as the callers expect,
// but waits in a local event loop so the windows keep painting. Each call
// uses a client of its own that is discarded afterwards, and asks the server
// to close the connection. Bodies are capped and every exchange has an
// overall deadline, so a hostile or broken peer can neither exhaust memory
// nor hold the program.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QIODevice;
class QSslConfiguration;

struct OpcoesHttp {
    // Time without any progress before the exchange is given up; covers the
    // connect wait and every read wait (the file server's 5000 ms each).
    int conecta_ms = 5000;
    int leitura_ms = 5000;
    // Overall deadline of one exchange, from the request to the last byte: a
    // peer that trickles a byte now and then never lets the idle time-outs
    // above run out, and is cut here. -1 (the default) = connect plus read
    // time-out, the longest a person waits on the services that name those
    // two; 0 = none.
    int total_ms = -1;
    QByteArray user_agent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
    QByteArray accept = "text/html, */*";
    bool segue_redirecionamentos = true;
    // Redirects followed only to the same scheme, host and port: a request
    // that carries a secret (the shop key's proof, the lookup service's key
    // in its body) never goes to another computer.
    bool so_mesma_origem = false;
    int max_redirecionamentos = 10;
    // Largest body kept in memory or written to a file; beyond it the
    // exchange fails. The network layer reads at most a small buffer ahead of
    // what has been taken, so a peer that streams without end is cut here
    // with bounded memory, and a download reaches the disk as it arrives.
    qint64 limite_corpo = 32 * 1024 * 1024;
    QList<QPair<QByteArray, QByteArray>> cabecalhos; // extra request headers
    const QSslConfiguration* ssl = nullptr;          // client certificate, protocols
};

struct RespostaHttp {
    bool ok = false;                                 // a 2xx answer read to its end
    int status = 0;                                  // HTTP status, 0 when none arrived
    QByteArray corpo;                                // empty when written to a device
    QByteArray tipo;                                 // Content-Type as received
    QByteArray charset;                              // charset parameter of Content-Type, lower case
    qint64 tamanho = 0;                              // bytes received
    QString erro;                                    // Portuguese description of the failure
    QList<QPair<QByteArray, QByteArray>> cabecalhos; // response headers as received
};

// The form content type the file server and the lookup service expect.
inline constexpr const char* tipo_formulario = "application/x-www-form-urlencoded";

// The overall deadline that applies to a request with these options, in ms
// (0 = none).
int prazo_total_ms(const OpcoesHttp& opcoes);

RespostaHttp http_get(const QUrl& url, const OpcoesHttp& opcoes, QIODevice* destino = nullptr);
RespostaHttp http_post(const QUrl& url, const QByteArray& corpo, const QByteArray& tipo,
                       const OpcoesHttp& opcoes);
// A multipart form with one file part (field name, content type, file name, bytes).
RespostaHttp http_post_arquivo(const QUrl& url, const QByteArray& campo, const QByteArray& tipo_parte,
                               const QString& nome_arquivo, const QByteArray& conteudo,
                               const OpcoesHttp& opcoes);

// Builds a URL from text already percent-encoded (the envelopes of the file
// server go in the query as the code page's bytes).
QUrl url_codificada(const QByteArray& texto);
