#include "servidor_loja.h"

#include "pasta_segura.h"

#include "services/chave_loja.h"
#include "services/extrai_tag.h"
#include "services/servidor_embutido.h"
#include "services/texto_1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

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
// size limits, checks the shop key, answers it and closes. Every deadline
// counts from the accept: the whole request must arrive within
// tempo_pedido_ms and the connection never lives past tempo_conexao_ms.
class ConexaoLoja : public QObject
{
public:
    ConexaoLoja(ServidorLoja* servidor, QTcpSocket* socket, QString endereco)
        : QObject(servidor), s_(servidor), socket_(socket), endereco_(std::move(endereco))
    {
        de_ = socket->peerAddress();
        socket_->setParent(this);
        // What the socket holds before it is read stays small whatever a
        // client sends; the request itself is capped in le().
        socket_->setReadBufferSize(4 * pedaco);
        relogio_.setSingleShot(true);
        connect(&relogio_, &QTimer::timeout, this, &ConexaoLoja::esgotou);
        relogio_.start(s_->config_.tempo_pedido_ms);
        vida_.setSingleShot(true);
        connect(&vida_, &QTimer::timeout, this, &ConexaoLoja::esgotou);
        vida_.start(s_->config_.tempo_conexao_ms);
        connect(socket_, &QTcpSocket::readyRead, this, &ConexaoLoja::le);
        connect(socket_, &QTcpSocket::disconnected, this, &ConexaoLoja::fecha);
        connect(socket_, &QTcpSocket::bytesWritten, this, &ConexaoLoja::continua_envio);
    }

    const QString& endereco() const { return endereco_; }

    void fecha()
    {
        if (fechada_)
            return;
        fechada_ = true;
        relogio_.stop();
        vida_.stop();
        if (resposta_)
            resposta_->abort();
        destino_.reset();
        arquivo_.close();
        socket_->disconnect(this);
        socket_->abort();
        s_->terminou(this);
    }

private:
    void esgotou()
    {
        if (!drenando_)
            s_->registra(de_, tpreq_.isEmpty() ? QStringLiteral("-") : tpreq_, {}, {},
                         QStringLiteral("tempo esgotado"));
        fecha();
    }

    void le()
    {
        if (lido_) {
            // One request per connection: what comes after it (or after a
            // refusal, while the answer is read) is dropped, not kept.
            socket_->skip(socket_->bytesAvailable());
            return;
        }
        buf_ += socket_->readAll();
        const qsizetype fim = buf_.indexOf("\r\n\r\n");
        if (fim < 0) {
            if (buf_.size() > limite_cabecalho)
                recusa(431, QStringLiteral("cabeçalho grande demais"));
            return;
        }
        if (fim > limite_cabecalho)
            return recusa(431, QStringLiteral("cabeçalho grande demais"));
        if (!cabecalho_lido_) {
            cabecalho_lido_ = true;
            if (!le_cabecalho(buf_.left(fim)))
                return;
        }
        if (buf_.size() - fim - 4 < tamanho_)
            return; // the rest of the body is still coming
        lido_ = true;
        const QByteArray corpo = buf_.mid(fim + 4, tamanho_);
        buf_.clear();
        socket_->skip(socket_->bytesAvailable());
        // The proof covers the envelope: the query of a GET, the body of a POST.
        const QByteArray envelope = metodo_ == "GET" ? envelope_da_url(alvo_) : corpo;
        if (!confere_chave(envelope))
            return;
        atende(corpo);
    }

    // Method, size and the shop key's header, before any body is read.
    bool le_cabecalho(const QByteArray& cabecalho)
    {
        const QList<QByteArray> linhas = cabecalho.split('\n');
        const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
        metodo_ = primeira.value(0);
        alvo_ = primeira.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dp = linhas[i].indexOf(':');
            if (dp <= 0)
                continue;
            const QByteArray nome = linhas[i].left(dp).trimmed().toLower();
            const QByteArray valor = linhas[i].mid(dp + 1).trimmed();
            if (nome == "content-length") {
                bool ok = false;
                tamanho_ = valor.toLongLong(&ok);
                if (!ok || tamanho_ < 0) {
                    recusa(400, QStringLiteral("tamanho inválido"));
                    return false;
                }
            } else if (nome == "transfer-encoding") {
                recusa(411, QStringLiteral("corpo sem tamanho"));
                return false;
            } else if (nome == QByteArray(cabecalho_chave_loja).toLower()) {
                prova_texto_ = valor;
            }
        }
        if (metodo_ != "GET" && metodo_ != "POST") {
            recusa(405, QStringLiteral("método %1").arg(QString::fromLatin1(metodo_.left(10))));
            return false;
        }
        // Without the key's proof the body is not even read.
        if (!le_prova(prova_texto_, prova_)) {
            recusa(403, QStringLiteral("sem a chave da loja"));
            return false;
        }
        if (tamanho_ + cabecalho.size() + 4 > s_->config_.limite_pedido) {
            recusa(413, QStringLiteral("pedido grande demais (%1 bytes)").arg(tamanho_));
            return false;
        }
        return true;
    }

    bool confere_chave(const QByteArray& envelope)
    {
        const ConfigServidor& c = s_->config_;
        if (!confere_prova(c.chave, metodo_, envelope, prova_)) {
            recusa(403, QStringLiteral("chave da loja errada"));
            return false;
        }
        const qint64 agora = QDateTime::currentSecsSinceEpoch();
        if (qAbs(agora - prova_.quando) > c.janela_chave_s) {
            recusa(403, QStringLiteral("relógio da estação fora da hora do servidor (%1 s)")
                            .arg(prova_.quando - agora));
            return false;
        }
        if (!s_->nonce_novo(prova_.nonce, prova_.quando)) {
            recusa(403, QStringLiteral("pedido repetido"));
            return false;
        }
        return true;
    }

    void recusa(int status, const QString& motivo)
    {
        lido_ = true;
        buf_.clear();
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
            encerra();
    }

    void continua_envio()
    {
        if (fechada_)
            return;
        if (arquivo_.isOpen()) {
            // Never more than the size announced (and checked against the
            // limit) at the open, even if the file grows meanwhile.
            while (socket_->bytesToWrite() < 4 * pedaco && restante_ > 0) {
                const QByteArray b = arquivo_.read(qMin(pedaco, restante_));
                if (b.isEmpty())
                    break;
                restante_ -= b.size();
                socket_->write(b);
            }
            relogio_.start(s_->config_.tempo_retorno_ms);
            if (restante_ > 0 && !arquivo_.atEnd())
                return;
            if (restante_ > 0) {
                // The file shrank under us: the answer cannot be completed.
                s_->registra(de_, tpreq_, {}, {}, QStringLiteral("erro de leitura"));
                return fecha();
            }
            arquivo_.close();
            termina_envio();
            return;
        }
        if (enviando_ && socket_->bytesToWrite() == 0)
            encerra();
    }

    // The answer is all with the system: the sending side is shut, and what
    // the client still sends is read and dropped for a short while before the
    // socket closes. Closing with unread bytes would make the system reset
    // the connection, and a client still sending (a refused large request)
    // would lose the answer it has not read yet.
    void encerra()
    {
        if (drenando_ || fechada_)
            return;
        drenando_ = true;
        lido_ = true;
        socket_->flush();
        if (socket_->state() != QAbstractSocket::ConnectedState || socket_->socketDescriptor() < 0)
            return fecha();
        ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        socket_->skip(socket_->bytesAvailable());
        relogio_.start(s_->config_.tempo_drenagem_ms);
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
        // The folder as the file functions reach it: the data folder or the
        // name of one of its sub-folders.
        const QString sub = pasta.isEmpty() || pasta == QDir::cleanPath(c.raiz) ? QString()
                                                                                 : QFileInfo(pasta).fileName();
        const QString pasta_log =
            pasta.isEmpty() ? QStringLiteral("?") : QDir(c.raiz).relativeFilePath(pasta);
        const QString nome_log = arquivo.left(80);
        auto registra = [&](const QString& resultado, qint64 bytes = -1) {
            s_->registra(de_, tpreq_.left(20), pasta_log, nome_log, resultado, bytes);
        };
        const QString nao_comum = QStringLiteral("recusado: não é um arquivo comum da pasta");

        if (tpreq_ == QLatin1String("ATIVO")) {
            registra(QStringLiteral("ok"));
            return envelope(ok());
        }
        if (tpreq_ == QLatin1String("PATH")) {
            const bool existe = !pasta.isEmpty() && PastaAberta(c.raiz, sub).ok();
            registra(existe ? QStringLiteral("ok") : QStringLiteral("pasta fora dos dados ou ausente"));
            return envelope(existe ? ok() : erro_env);
        }
        const bool valido = !pasta.isEmpty() && nome_arquivo_valido(arquivo);
        if (tpreq_ == QLatin1String("DOWNLOAD")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return http(403, "text/plain", QByteArray());
            }
            int fd = -1;
            qint64 tamanho = 0;
            const PastaAberta p(c.raiz, sub);
            switch (p.ok() ? p.abre_leitura(arquivo, c.limite_arquivo, fd, tamanho) : Abertura::NaoRegular) {
            case Abertura::Ok:
                break;
            case Abertura::NaoExiste:
                registra(QStringLiteral("não existe"));
                return http(200, "application/octet-stream", QByteArray());
            case Abertura::Grande:
                registra(QStringLiteral("recusado: arquivo grande demais"));
                return http(413, "text/plain", QByteArray());
            case Abertura::NaoRegular:
                registra(nao_comum);
                return http(403, "text/plain", QByteArray());
            case Abertura::Erro:
                registra(QStringLiteral("erro de leitura"));
                return http(500, "text/plain", QByteArray());
            }
            if (!arquivo_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                registra(QStringLiteral("erro de leitura"));
                return http(500, "text/plain", QByteArray());
            }
            registra(QStringLiteral("ok"), tamanho);
            restante_ = tamanho;
            http(200, "application/octet-stream", QByteArray(), tamanho);
            return continua_envio();
        }
        if (tpreq_ == QLatin1String("ENVIO")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return envelope(erro_env);
            }
            const QByteArray dados = extrai_tag(QStringLiteral("texto"), env).toUtf8();
            const PastaAberta p(c.raiz, sub);
            GravacaoSegura g(p, arquivo);
            const bool gravou = g.abre() && g.escreve(dados.constData(), dados.size()) && g.conclui();
            registra(gravou                                  ? QStringLiteral("ok")
                     : g.motivo() == Abertura::NaoRegular || !p.ok() ? nao_comum
                                                             : QStringLiteral("erro de gravação"),
                     dados.size());
            return envelope(gravou ? ok() : erro_env);
        }
        if (tpreq_ == QLatin1String("RECTXT")) {
            if (!valido) {
                registra(QStringLiteral("recusado: nome fora da pasta de dados"));
                return envelope(erro_env);
            }
            QByteArray dados;
            const PastaAberta p(c.raiz, sub);
            const Abertura a = p.ok() ? p.le_tudo(arquivo, c.limite_texto, dados) : Abertura::NaoRegular;
            if (a != Abertura::Ok) {
                registra(a == Abertura::NaoExiste    ? QStringLiteral("não existe")
                         : a == Abertura::Grande     ? QStringLiteral("recusado: texto grande demais")
                         : a == Abertura::NaoRegular ? nao_comum
                                                     : QStringLiteral("erro de leitura"));
                return envelope(erro_env);
            }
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
            return puxa(sub, arquivo, origem, pasta_log, registra);
        }
        registra(QStringLiteral("pedido desconhecido"));
        envelope(erro_env);
    }

    // Fetches the file of an UPLOAD from the workstation's one-shot server
    // into a temporary file beside the target, as it arrives (the network
    // layer reads at most a small buffer ahead); the target is replaced only
    // when the whole file arrived within the limits.
    template <typename F>
    void puxa(const QString& sub, const QString& nome, const QString& origem, const QString& pasta_log,
              F registra)
    {
        const ConfigServidor& c = s_->config_;
        const PastaAberta p(c.raiz, sub);
        destino_ = std::make_unique<GravacaoSegura>(p, nome);
        if (!p.ok() || !destino_->abre()) {
            const bool comum = p.ok() && destino_->motivo() != Abertura::NaoRegular;
            destino_.reset();
            registra(comum ? QStringLiteral("erro de gravação")
                           : QStringLiteral("recusado: não é um arquivo comum da pasta"));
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
        // The file goes to disk as it arrives: without a bound the network
        // layer would hold all of a fast sender's bytes in memory.
        resposta_->setReadBufferSize(pedaco * 4);
        connect(resposta_, &QNetworkReply::readyRead, this, [this, c] {
            const QByteArray b = resposta_->readAll();
            recebidos_ += b.size();
            if (recebidos_ > c.limite_arquivo) {
                grande_ = true;
                resposta_->abort();
                return;
            }
            if (!destino_->escreve(b.constData(), b.size()))
                resposta_->abort();
        });
        connect(resposta_, &QNetworkReply::finished, this, [this, pasta_log, nome] {
            QNetworkReply* r = resposta_;
            resposta_ = nullptr;
            r->deleteLater();
            bool escreveu = true;
            if (!grande_ && r->error() == QNetworkReply::NoError) {
                const QByteArray resto = r->readAll();
                recebidos_ += resto.size();
                if (recebidos_ > s_->config_.limite_arquivo)
                    grande_ = true;
                else
                    escreveu = destino_->escreve(resto.constData(), resto.size());
            }
            const bool gravou = !grande_ && escreveu && r->error() == QNetworkReply::NoError && recebidos_ > 0 &&
                                destino_->conclui();
            const bool nao_comum = destino_->motivo() == Abertura::NaoRegular;
            destino_.reset();
            s_->registra(de_, tpreq_, pasta_log, nome,
                         gravou      ? QStringLiteral("ok")
                         : grande_   ? QStringLiteral("recusado: arquivo grande demais")
                         : nao_comum ? QStringLiteral("recusado: não é um arquivo comum da pasta")
                                     : QStringLiteral("falha ao buscar o arquivo na estação"),
                         recebidos_);
            if (!fechada_)
                envelope(gravou ? ok() : erro_env);
        });
    }

    ServidorLoja* s_;
    QTcpSocket* socket_;
    QString endereco_; // the peer as the per-address cap counts it
    QHostAddress de_;
    QTimer relogio_; // the request, then each step of the answer, then the drain
    QTimer vida_;    // the whole connection
    QByteArray buf_, metodo_, alvo_, prova_texto_;
    ProvaChave prova_;
    qint64 tamanho_ = 0;
    QString tpreq_;
    QFile arquivo_;
    std::unique_ptr<GravacaoSegura> destino_;
    QNetworkReply* resposta_ = nullptr;
    qint64 recebidos_ = 0;
    qint64 restante_ = 0; // bytes of a DOWNLOAD still to send
    bool grande_ = false;
    bool cabecalho_lido_ = false;
    bool lido_ = false;
    bool enviando_ = false;
    bool drenando_ = false;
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
    if (config_.chave.size() < 16) {
        if (erro)
            *erro = QStringLiteral("A chave da loja não foi informada ou é curta demais (16 caracteres ou mais): "
                                   "use --chave-arquivo.");
        return false;
    }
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

namespace
{
// The peer as the per-address cap counts it: every loopback address is this
// one computer (any local user may bind 127.0.0.2, 127.0.0.3 ...).
QString chave_endereco(const QHostAddress& a)
{
    bool v4 = false;
    const quint32 n = a.toIPv4Address(&v4);
    const QHostAddress ip = v4 ? QHostAddress(n) : a;
    return ip.isLoopback() ? QStringLiteral("loopback") : ip.toString();
}
} // namespace

void ServidorLoja::nova_conexao()
{
    while (servidor_->hasPendingConnections()) {
        QTcpSocket* s = servidor_->nextPendingConnection();
        const QHostAddress de = s->peerAddress();
        QString recusa;
        const QString endereco = chave_endereco(de);
        if (!rede_permite(config_.redes, de))
            recusa = QStringLiteral("recusado: rede não permitida");
        else if (conexoes_.size() >= config_.max_conexoes)
            recusa = QStringLiteral("recusado: conexões demais");
        else if (por_endereco_.value(endereco) >= config_.max_por_endereco)
            recusa = QStringLiteral("recusado: conexões demais deste computador");
        if (!recusa.isEmpty()) {
            registra(de, QStringLiteral("-"), {}, {}, recusa);
            s->abort();
            s->deleteLater();
            continue;
        }
        ++por_endereco_[endereco];
        conexoes_.insert(new ConexaoLoja(this, s, endereco));
    }
}

void ServidorLoja::terminou(ConexaoLoja* c)
{
    if (!conexoes_.remove(c))
        return;
    if (--por_endereco_[c->endereco()] <= 0)
        por_endereco_.remove(c->endereco());
    c->deleteLater();
}

bool ServidorLoja::nonce_novo(const QByteArray& nonce, qint64 quando)
{
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    // A nonce is kept while a request carrying it could still be accepted.
    if (nonces_.size() >= 4096 && agora - limpeza_nonces_ >= 60) {
        limpeza_nonces_ = agora;
        for (auto it = nonces_.begin(); it != nonces_.end();)
            it = qAbs(agora - it.value()) > config_.janela_chave_s ? nonces_.erase(it) : std::next(it);
    }
    if (nonces_.contains(nonce) || nonces_.size() >= max_nonces)
        return false;
    nonces_.insert(nonce, quando);
    return true;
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
