#include "services/servidor_embutido.h"

#include "services/extrai_tag.h"
#include "services/texto_1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
constexpr qsizetype limite_cabecalho = 64 * 1024; // request line and headers
constexpr qsizetype limite_corpo = 64 * 1024;     // an envelope is a few hundred bytes
constexpr int espera_pedido_ms = 10000;           // a connection that never finishes its request

// Percent-decoding of form text; the bytes are read as UTF-8 when they are
// valid UTF-8 and otherwise as the single-byte code page.
QString decodifica(QByteArray bytes)
{
    bytes.replace('+', ' ');
    const QByteArray cru = QByteArray::fromPercentEncoding(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(cru);
    return utf8.hasError() ? de_1252(cru) : texto;
}

bool e_local(const QHostAddress& a)
{
    return a.isLoopback() ||
           a.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4);
}
} // namespace

ServidorEmbutido::ServidorEmbutido(QObject* parent) : QObject(parent) {}

ServidorEmbutido::~ServidorEmbutido()
{
    para();
}

bool ServidorEmbutido::ativa(quint16 porta, const QString& arquivo, const QHostAddress& par)
{
    para();
    ++ativacao_;
    erro_.clear();
    servidor_ = new QTcpServer(this);
    if (!servidor_->listen(QHostAddress::Any, porta)) {
        if (servidor_->serverError() == QAbstractSocket::SocketAccessError)
            erro_ = QStringLiteral("Sem permissão para abrir a porta %1 do envio de arquivos: portas abaixo de 1024 "
                                   "exigem a permissão cap_net_bind_service para o programa (scripts/permite_porta.sh).")
                        .arg(porta);
        else
            erro_ = QStringLiteral("Não foi possível abrir a porta %1 do envio de arquivos: %2")
                        .arg(porta)
                        .arg(servidor_->errorString());
        delete servidor_;
        servidor_ = nullptr;
        return false;
    }
    arquivo_ = normaliza(arquivo);
    par_ = par;
    connect(servidor_, &QTcpServer::newConnection, this, &ServidorEmbutido::nova_conexao);
    return true;
}

void ServidorEmbutido::para()
{
    if (!servidor_)
        return;
    servidor_->close();
    servidor_->deleteLater();
    servidor_ = nullptr;
    arquivo_.clear();
}

bool ServidorEmbutido::ativo() const
{
    return servidor_ && servidor_->isListening();
}

quint16 ServidorEmbutido::porta() const
{
    return servidor_ ? servidor_->serverPort() : 0;
}

QString ServidorEmbutido::normaliza(const QString& caminho)
{
    QString c = caminho;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c.isEmpty() ? c : QDir::cleanPath(c);
}

QString ServidorEmbutido::texto_parametros(const QByteArray& alvo, const QByteArray& corpo)
{
    QStringList linhas;
    const qsizetype q = alvo.indexOf('?');
    if (q >= 0)
        linhas << decodifica(alvo.mid(q + 1));
    if (!corpo.isEmpty())
        linhas << decodifica(corpo);
    return linhas.join(QLatin1Char('\n'));
}

void ServidorEmbutido::nova_conexao()
{
    while (servidor_ && servidor_->hasPendingConnections()) {
        QTcpSocket* socket = servidor_->nextPendingConnection();
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setProperty("ativacao", ativacao_);
        // Only the file server (and this computer) is served; with no file
        // server named, this computer only.
        const QHostAddress de = socket->peerAddress();
        if (!e_local(de) && (par_.isNull() || !de.isEqual(par_, QHostAddress::ConvertV4MappedToIPv4))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* limite = new QTimer(socket);
        limite->setSingleShot(true);
        connect(limite, &QTimer::timeout, socket, [socket] { socket->abort(); });
        limite->start(espera_pedido_ms);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { le(socket); });
    }
}

void ServidorEmbutido::le(QTcpSocket* socket)
{
    // Accepted by an earlier activation (or after this one stopped): it is
    // not this activation's request.
    if (!ativo() || socket->property("ativacao").toULongLong() != ativacao_) {
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        socket->abort();
        return;
    }
    QByteArray dados = socket->property("recebido").toByteArray() + socket->readAll();
    const qsizetype fim_cab = dados.indexOf("\r\n\r\n");
    if (fim_cab < 0) {
        if (dados.size() > limite_cabecalho) {
            socket->abort();
            return;
        }
        socket->setProperty("recebido", dados);
        return;
    }
    const QList<QByteArray> linhas = dados.left(fim_cab).split('\n');
    qint64 comprimento = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        if (l.toLower().startsWith("content-length:"))
            comprimento = l.mid(15).trimmed().toLongLong();
    }
    if (comprimento < 0 || comprimento > limite_corpo) {
        socket->abort();
        return;
    }
    const QByteArray corpo = dados.mid(fim_cab + 4);
    if (corpo.size() < comprimento) {
        socket->setProperty("recebido", dados);
        return;
    }
    socket->setProperty("recebido", QByteArray());
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> pedido = linhas.value(0).trimmed().split(' ');
    responde(socket, pedido.value(1), corpo.left(comprimento));
}

void ServidorEmbutido::responde(QTcpSocket* socket, const QByteArray& alvo, const QByteArray& corpo)
{
    const QString texto = texto_parametros(alvo, corpo);
    bool serviu = false;
    const bool envelope = texto.contains(QLatin1String("<xel>")) && texto.contains(QLatin1String("</xel>")) &&
                          texto.contains(QLatin1String("<req>")) && texto.contains(QLatin1String("</req>"));
    if (envelope && !arquivo_.isEmpty()) {
        const QString arquivo = normaliza(extrai_tag(QStringLiteral("arquivo"), texto));
        const QString tpreq = extrai_tag(QStringLiteral("tpreq"), texto);
        QFile f(arquivo_);
        if (tpreq == QLatin1String("DOWNLOAD") && arquivo == arquivo_ && QFileInfo(arquivo_).isFile() &&
            f.open(QIODevice::ReadOnly)) {
            const QByteArray conteudo = f.readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                          QByteArray::number(conteudo.size()) + "\r\nConnection: close\r\n\r\n");
            socket->write(conteudo);
            serviu = true;
        }
    }
    // Served or refused, the connection is closed and the server stops: one
    // request per activation. A refused request gets no answer at all.
    if (serviu)
        socket->disconnectFromHost();
    else
        socket->abort();
    para();
    Q_EMIT atendeu(serviu);
}
