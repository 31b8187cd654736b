#include "servidor_loja.h"

#include "services/extrai_tag.h"
#include "services/servidor_embutido.h"
#include "services/texto_1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
constexpr qsizetype limite_cabecalho = 16 * 1024;
constexpr qint64 pedaco = 64 * 1024;

QString ok(const QString& extra = {})
{
    return QStringLiteral("<xel><resp><status>OK</status>") + extra + QStringLiteral("</resp></xel>");
}
const QString erro_env = QStringLiteral("<xel><resp><status>ERRO</status></resp></xel>");

// Notes files are UTF-8; older ones in the code page are read as such.
QString decodifica_texto(const QByteArray& dados)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(dados);
    return utf8.hasError() ? de_1252(dados) : t;
}
} // namespace

// One client connection: reads one request within the time limit and the
// size limits, answers it and closes.
class ConexaoLoja : public QObject
{
public:
    ConexaoLoja(ServidorLoja* servidor, QTcpSocket* socket) : QObject(servidor), s_(servidor), socket_(socket)
    {
        de_ = socket->peerAddress();
        socket_->setParent(this);
        relogio_.setSingleShot(true);
        connect(&relogio_, &QTimer::timeout, this, [this] {
            s_->registra(de_, tpreq_.isEmpty() ? QStringLiteral("-") : tpreq_, {}, {},
                         QStringLiteral("tempo esgotado"));
            fecha();
        });
        relogio_.start(s_->config_.tempo_pedido_ms);
        connect(socket_, &QTcpSocket::readyRead, this, &ConexaoLoja::le);
        connect(socket_, &QTcpSocket::disconnected, this, &ConexaoLoja::fecha);
        connect(socket_, &QTcpSocket::bytesWritten, this, &ConexaoLoja::continua_envio);
    }

    void fecha()
    {
        if (fechada_)
            return;
        fechada_ = true;
        relogio_.stop();
        if (resposta_)
            resposta_->abort();
        if (destino_)
            destino_->cancelWriting();
        socket_->disconnect(this);
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->abort();
        s_->terminou(this);
    }

private:
    void le()
    {
        if (lido_)
            return; // one request per connection: anything after it is ignored
        buf_ += socket_->readAll();
        const qsizetype fim = buf_.indexOf("\r\n\r\n");
        if (fim < 0) {
            if (buf_.size() > limite_cabecalho)
                recusa(431, QStringLiteral("cabeçalho grande demais"));
            return;
        }
        if (fim > limite_cabecalho)
            return recusa(431, QStringLiteral("cabeçalho grande demais"));
        const QList<QByteArray> linhas = buf_.left(fim).split('\n');
        const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
        metodo_ = primeira.value(0);
        alvo_ = primeira.value(1);
        qint64 tamanho = 0;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dp = linhas[i].indexOf(':');
            if (dp <= 0)
                continue;
            const QByteArray nome = linhas[i].left(dp).trimmed().toLower();
            const QByteArray valor = linhas[i].mid(dp + 1).trimmed();
            if (nome == "content-length") {
                bool ok = false;
                tamanho = valor.toLongLong(&ok);
                if (!ok || tamanho < 0)
                    return recusa(400, QStringLiteral("tamanho inválido"));
            } else if (nome == "transfer-encoding") {
                return recusa(411, QStringLiteral("corpo sem tamanho"));
            }
        }
        if (metodo_ != "GET" && metodo_ != "POST")
            return recusa(405, QStringLiteral("método %1").arg(QString::fromLatin1(metodo_.left(10))));
        if (tamanho + fim + 4 > s_->config_.limite_pedido)
            return recusa(413, QStringLiteral("pedido grande demais (%1 bytes)").arg(tamanho));
        if (buf_.size() - fim - 4 < tamanho)
            return; // the rest of the body is still coming
        lido_ = true;
        const QByteArray corpo = buf_.mid(fim + 4, tamanho);
        buf_.clear();
        atende(corpo);
    }

    void recusa(int status, const QString& motivo)
    {
        lido_ = true;
        s_->registra(de_, QStringLiteral("-"), {}, {}, QStringLiteral("recusado: %1").arg(motivo));
        http(status, "text/plain", QByteArray());
    }

    void http(int status, const QByteArray& tipo, const QByteArray& corpo, qint64 tamanho = -1)
    {
        static const QHash<int, QByteArray> textos = {{200, "OK"},
                                                      {400, "Bad Request"},
                                                      {403, "Forbidden"},
                                                      {405, "Method Not Allowed"},
                                                      {411, "Length Required"},
                                                      {413, "Payload Too Large"},
                                                      {431, "Request Header Fields Too Large"},
                                                      {500, "Internal Server Error"}};
        QByteArray cab =
            "HTTP/1.1 " + QByteArray::number(status) + ' ' + textos.value(status, "Erro") + "\r\n";
        cab += "Content-Type: " + tipo +
               "\r\nContent-Length: " + QByteArray::number(tamanho >= 0 ? tamanho : corpo.size()) +
               "\r\nConnection: close\r\n\r\n";
        socket_->write(cab);
        socket_->write(corpo);
        if (!arquivo_.isOpen())
            termina_envio();
    }

    void envelope(const QString& texto) { http(200, "text/html; charset=windows-1252", para_1252(texto)); }

    void termina_envio()
    {
        enviando_ = true;
        relogio_.start(s_->config_.tempo_retorno_ms); // a reader that stops reading is dropped
        if (socket_->bytesToWrite() == 0)
            fecha();
    }

    void continua_envio()
    {
        if (arquivo_.isOpen()) {
            while (socket_->bytesToWrite() < 4 * pedaco && !arquivo_.atEnd()) {
                const QByteArray b = arquivo_.read(pedaco);
                if (b.isEmpty())
                    break;
                socket_->write(b);
            }
            relogio_.start(s_->config_.tempo_retorno_ms);
            if (!arquivo_.atEnd())
                return;
            arquivo_.close();
            termina_envio();
            return;
        }
        if (enviando_ && socket_->bytesToWrite() == 0)
            fecha();
    }

    void atende(const QByteArray& corpo)
    {
        relogio_.stop();
        // A GET carries the envelope in its query; a POST body is the
        // envelope itself, in the code page, not form-encoded.
        const QString env = metodo_ == "GET" ? ServidorEmbutido::texto_parametros(alvo_, {}) : de_1252(corpo);
        tpreq_ = extrai_tag(QStringLiteral("tpreq"), env);
        const QString pasta_pedida = extrai_tag(QStringLiteral("pasta"), env);
        const QString arquivo = extrai_tag(QStringLiteral("arquivo"), env);
        const ConfigServidor& c = s_->config_;
        const QString pasta = pasta_local(c.raiz, c.apelidos, pasta_pedida);
        const QString pasta_log =
            pasta.isEmpty() ? QStringLiteral("?") : QDir(c.raiz).relativeFilePath(pasta);
        const QString nome_log = arquivo.left(80);
        auto registra = [&](const QString& resultado, qint64 bytes = -1) {
            s_->registra(de_, tpreq_.left(20), pasta_log, nome_log, resultado, bytes);
        };

        if (tpreq_ == QLatin1String("ATIVO")) {
            registra(QStringLiteral("ok"));
            return envelope(ok());
        }
        if (tpreq_ == QLatin1String("PATH")) {
            const bool existe = !pasta.isEmpty() && QFileInfo(pasta).isDir();
            registra(existe ? QStringLiteral("ok") : QStringLiteral("pasta fora dos dados ou ausente"));
            return envelope(existe ? ok() : erro_env);
        }
        const bool valido = !pasta.isEmpty() && nome_arquivo_valido(arquivo);
        const QString caminho = pasta + QLatin1Char('/') + arquivo;
        if (tpreq_ == QLatin1String("DOWNLOAD")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return http(403, "text/plain", QByteArray());
            }
            const QFileInfo info(caminho);
            if (!info.isFile()) {
                registra(QStringLiteral("não existe"));
                return http(200, "application/octet-stream", QByteArray());
            }
            if (info.size() > c.limite_arquivo) {
                registra(QStringLiteral("recusado: arquivo grande demais"), info.size());
                return http(413, "text/plain", QByteArray());
            }
            arquivo_.setFileName(caminho);
            if (!arquivo_.open(QIODevice::ReadOnly)) {
                registra(QStringLiteral("erro de leitura"));
                return http(500, "text/plain", QByteArray());
            }
            registra(QStringLiteral("ok"), info.size());
            http(200, "application/octet-stream", QByteArray(), info.size());
            return continua_envio();
        }
        if (tpreq_ == QLatin1String("ENVIO")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return envelope(erro_env);
            }
            const QByteArray dados = extrai_tag(QStringLiteral("texto"), env).toUtf8();
            QSaveFile f(caminho);
            const bool gravou = f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit();
            registra(gravou ? QStringLiteral("ok") : QStringLiteral("erro de gravação"), dados.size());
            return envelope(gravou ? ok() : erro_env);
        }
        if (tpreq_ == QLatin1String("RECTXT")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return envelope(erro_env);
            }
            QFile f(caminho);
            if (QFileInfo(caminho).size() > c.limite_pedido || !f.open(QIODevice::ReadOnly)) {
                registra(QFileInfo::exists(caminho) ? QStringLiteral("recusado: texto grande demais")
                                                    : QStringLiteral("não existe"));
                return envelope(erro_env);
            }
            const QByteArray dados = f.readAll();
            registra(QStringLiteral("ok"), dados.size());
            return envelope(
                ok(QStringLiteral("<texto>") + decodifica_texto(dados) + QStringLiteral("</texto>")));
        }
        if (tpreq_ == QLatin1String("UPLOAD")) {
            const QString origem = extrai_tag(QStringLiteral("origem"), env);
            if (!valido || origem.isEmpty()) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return envelope(erro_env);
            }
            return puxa(caminho, origem, registra);
        }
        registra(QStringLiteral("pedido desconhecido"));
        envelope(erro_env);
    }

    // Fetches the file of an UPLOAD from the workstation's one-shot server
    // into a temporary file beside the target; the target is replaced only
    // when the whole file arrived within the limits.
    template <typename F> void puxa(const QString& caminho, const QString& origem, F registra)
    {
        const ConfigServidor& c = s_->config_;
        destino_ = std::make_unique<QSaveFile>(caminho);
        if (!destino_->open(QIODevice::WriteOnly)) {
            destino_.reset();
            registra(QStringLiteral("erro de gravação"));
            return envelope(erro_env);
        }
        const QString env = QStringLiteral("<xel><req><tpreq>DOWNLOAD</tpreq><pasta></pasta><arquivo>") +
                            origem + QStringLiteral("</arquivo></req></xel>");
        QHostAddress ip = de_;
        bool v4 = false;
        const quint32 n = de_.toIPv4Address(&v4);
        if (v4)
            ip = QHostAddress(n);
        const QString host = ip.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + ip.toString() + QLatin1Char(']')
                                 : ip.toString();
        const QByteArray url = "http://" + host.toLatin1() + ":" + QByteArray::number(c.porta_retorno) +
                               "/?" + env.toUtf8().toPercentEncoding();
        QNetworkRequest pedido(QUrl::fromEncoded(url));
        pedido.setTransferTimeout(c.tempo_retorno_ms);
        pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        resposta_ = s_->rede_->get(pedido);
        const QString pasta_log = QDir(c.raiz).relativeFilePath(QFileInfo(caminho).absolutePath());
        const QString nome = QFileInfo(caminho).fileName();
        connect(resposta_, &QNetworkReply::readyRead, this, [this, c] {
            const QByteArray b = resposta_->readAll();
            recebidos_ += b.size();
            if (recebidos_ > c.limite_arquivo) {
                grande_ = true;
                resposta_->abort();
                return;
            }
            if (destino_->write(b) != b.size())
                resposta_->abort();
        });
        connect(resposta_, &QNetworkReply::finished, this, [this, pasta_log, nome] {
            QNetworkReply* r = resposta_;
            resposta_ = nullptr;
            r->deleteLater();
            if (!grande_ && r->error() == QNetworkReply::NoError) {
                const QByteArray resto = r->readAll();
                recebidos_ += resto.size();
                if (recebidos_ > s_->config_.limite_arquivo)
                    grande_ = true;
                else if (destino_->write(resto) != resto.size())
                    recebidos_ = 0;
            }
            const bool gravou =
                !grande_ && r->error() == QNetworkReply::NoError && recebidos_ > 0 && destino_->commit();
            if (!gravou)
                destino_->cancelWriting();
            destino_.reset();
            s_->registra(de_, tpreq_, pasta_log, nome,
                         gravou    ? QStringLiteral("ok")
                         : grande_ ? QStringLiteral("recusado: arquivo grande demais")
                                   : QStringLiteral("falha ao buscar o arquivo na estação"),
                         recebidos_);
            if (!fechada_)
                envelope(gravou ? ok() : erro_env);
        });
    }

    ServidorLoja* s_;
    QTcpSocket* socket_;
    QHostAddress de_;
    QTimer relogio_;
    QByteArray buf_, metodo_, alvo_;
    QString tpreq_;
    QFile arquivo_;
    std::unique_ptr<QSaveFile> destino_;
    QNetworkReply* resposta_ = nullptr;
    qint64 recebidos_ = 0;
    bool grande_ = false;
    bool lido_ = false;
    bool enviando_ = false;
    bool fechada_ = false;
};

ServidorLoja::ServidorLoja(ConfigServidor config, Registro registro, QObject* pai)
    : QObject(pai), config_(std::move(config)), registro_(std::move(registro))
{
    config_.raiz = QDir::cleanPath(QFileInfo(config_.raiz).absoluteFilePath());
}

ServidorLoja::~ServidorLoja()
{
    for (ConexaoLoja* c : std::as_const(conexoes_))
        c->disconnect();
}

bool ServidorLoja::escuta(QString* erro)
{
    if (!QFileInfo(config_.raiz).isDir()) {
        if (erro)
            *erro = QStringLiteral("A pasta de dados %1 não existe.").arg(config_.raiz);
        return false;
    }
    for (const QString& s : subpastas_dados())
        QDir(config_.raiz).mkpath(s);
    rede_ = new QNetworkAccessManager(this);
    servidor_ = new QTcpServer(this);
    servidor_->setMaxPendingConnections(config_.max_conexoes);
    if (!servidor_->listen(config_.escuta, config_.porta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível escutar na porta %1: %2")
                        .arg(config_.porta)
                        .arg(servidor_->errorString());
        return false;
    }
    connect(servidor_, &QTcpServer::newConnection, this, &ServidorLoja::nova_conexao);
    return true;
}

quint16 ServidorLoja::porta() const
{
    return servidor_ ? servidor_->serverPort() : 0;
}

void ServidorLoja::nova_conexao()
{
    while (servidor_->hasPendingConnections()) {
        QTcpSocket* s = servidor_->nextPendingConnection();
        const QHostAddress de = s->peerAddress();
        if (!rede_permite(config_.redes, de)) {
            registra(de, QStringLiteral("-"), {}, {}, QStringLiteral("recusado: rede não permitida"));
            s->abort();
            s->deleteLater();
            continue;
        }
        if (conexoes_.size() >= config_.max_conexoes) {
            registra(de, QStringLiteral("-"), {}, {}, QStringLiteral("recusado: conexões demais"));
            s->abort();
            s->deleteLater();
            continue;
        }
        conexoes_.insert(new ConexaoLoja(this, s));
    }
}

void ServidorLoja::terminou(ConexaoLoja* c)
{
    if (conexoes_.remove(c))
        c->deleteLater();
}

void ServidorLoja::registra(const QHostAddress& de, const QString& tpreq, const QString& pasta,
                            const QString& arquivo, const QString& resultado, qint64 bytes)
{
    if (!registro_)
        return;
    QString linha = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                    de.toString() + QLatin1Char(' ') + tpreq;
    if (!pasta.isEmpty())
        linha += QLatin1Char(' ') + pasta;
    if (!arquivo.isEmpty()) {
        // Names come from the network: control characters are not written.
        QString nome = arquivo;
        for (QChar& ch : nome)
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                ch = QLatin1Char('?');
        linha += QLatin1Char(' ') + nome;
    }
    linha += QStringLiteral(": ") + resultado;
    if (bytes >= 0)
        linha += QStringLiteral(" (%1 bytes)").arg(bytes);
    registro_(linha);
}
