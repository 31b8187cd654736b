#include "http_par.h"

#include <QTcpSocket>
#include <QTextStream>
#include <cstdio>

ServidorPar::ServidorPar(Tratador tratador, QObject* parent) : QObject(parent), tratador_(std::move(tratador))
{
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (servidor_.hasPendingConnections()) {
            QTcpSocket* s = servidor_.nextPendingConnection();
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { le(s); });
        }
    });
}

bool ServidorPar::escuta(quint16 porta)
{
    if (!servidor_.listen(QHostAddress::LocalHost, porta))
        return false;
    std::printf("porta %u\n", unsigned(servidor_.serverPort()));
    std::fflush(stdout);
    return true;
}

void ServidorPar::le(QTcpSocket* s)
{
    QByteArray dados = s->property("dados").toByteArray() + s->readAll();
    const qsizetype fim = dados.indexOf("\r\n\r\n");
    if (fim < 0 || dados.size() > 8 * 1024 * 1024) {
        if (dados.size() > 8 * 1024 * 1024)
            s->abort();
        else
            s->setProperty("dados", dados);
        return;
    }
    PedidoPar p;
    const QList<QByteArray> linhas = dados.left(fim).split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    p.metodo = primeira.value(0);
    p.alvo = primeira.value(1);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype dp = linhas[i].indexOf(':');
        if (dp > 0)
            p.cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
    }
    const qint64 tamanho = p.cabecalhos.value("content-length").toLongLong();
    if (dados.size() - fim - 4 < tamanho) {
        s->setProperty("dados", dados);
        return;
    }
    p.corpo = dados.mid(fim + 4, tamanho);
    p.de = s->peerAddress();
    s->setProperty("dados", QByteArray());
    disconnect(s, &QTcpSocket::readyRead, this, nullptr);
    tratador_(p, s);
}

void ServidorPar::responde(QTcpSocket* s, int status, const QByteArray& tipo, const QByteArray& corpo,
                           const QList<QPair<QByteArray, QByteArray>>& extras)
{
    QByteArray cab = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Erro") + "\r\n";
    cab += "Content-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(corpo.size()) +
           "\r\nConnection: close\r\n";
    for (const auto& [n, v] : extras)
        cab += n + ": " + v + "\r\n";
    s->write(cab + "\r\n");
    s->write(corpo);
    s->disconnectFromHost();
}

QString opcao(const QStringList& args, const QString& nome, const QString& padrao)
{
    const qsizetype i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : padrao;
}
