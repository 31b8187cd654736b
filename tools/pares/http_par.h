#pragma once
// A tiny HTTP/1.1 server for the test peers: one request per connection,
// listening on 127.0.0.1 only.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

struct PedidoPar {
    QByteArray metodo, alvo, corpo;
    QHash<QByteArray, QByteArray> cabecalhos; // names in lower case
    QHostAddress de;
    QByteArray caminho() const { return alvo.left(alvo.indexOf('?') < 0 ? alvo.size() : alvo.indexOf('?')); }
    QByteArray consulta() const
    {
        return alvo.indexOf('?') < 0 ? QByteArray() : alvo.mid(alvo.indexOf('?') + 1);
    }
};

class ServidorPar : public QObject
{
    Q_OBJECT
public:
    // The handler answers through responde() or leaves the socket alone
    // (silence) or drives it itself.
    using Tratador = std::function<void(const PedidoPar&, QTcpSocket*)>;
    ServidorPar(Tratador tratador, QObject* parent = nullptr);
    // Listens on 127.0.0.1 at porta (0 = any free port) and prints
    // "porta N" on stdout. False when the port cannot be opened.
    bool escuta(quint16 porta);

    static void responde(QTcpSocket* socket, int status, const QByteArray& tipo, const QByteArray& corpo,
                         const QList<QPair<QByteArray, QByteArray>>& extras = {});

private:
    void le(QTcpSocket* socket);
    QTcpServer servidor_;
    Tratador tratador_;
};

// Command line of a peer: "--name value" pairs after the kind.
QString opcao(const QStringList& args, const QString& nome, const QString& padrao = {});
