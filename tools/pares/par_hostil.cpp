// Test peer: an HTTP server that misbehaves on purpose, to show that the
// program's requests end with a clear message and bounded memory.
//
//   cadastros-pares hostil --modo enxurrada   chunked answer that never ends, sent as fast as possible
//   cadastros-pares hostil --modo grande      a declared 64 GB body, sent as fast as possible
//   cadastros-pares hostil --modo sem_tamanho a body of no declared size that never ends
//   cadastros-pares hostil --modo gotejo [--intervalo 1000]
//                                             one byte of the body every interval, forever
#include "http_par.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

namespace
{
QString modo;
int intervalo_ms = 1000;
const QByteArray bloco(64 * 1024, 'x');

// Keeps the socket's send buffer full: another block whenever the last one left.
void enche(QTcpSocket* s, const QByteArray& pedaco)
{
    auto manda = [s, pedaco] {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * pedaco.size())
            s->write(pedaco);
    };
    QObject::connect(s, &QTcpSocket::bytesWritten, s, manda);
    manda();
}

void trata(const PedidoPar&, QTcpSocket* s)
{
    if (modo == QLatin1String("enxurrada")) {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
        enche(s, QByteArray::number(bloco.size(), 16) + "\r\n" + bloco + "\r\n");
    } else if (modo == QLatin1String("sem_tamanho")) {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
        enche(s, bloco);
    } else if (modo == QLatin1String("grande")) {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 68719476736\r\n\r\n");
        enche(s, bloco);
    } else {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000000\r\n\r\n");
        auto* relogio = new QTimer(s);
        QObject::connect(relogio, &QTimer::timeout, s, [s] { s->write("x"); });
        relogio->start(intervalo_ms);
    }
}
} // namespace

int par_hostil(const QStringList& args)
{
    modo = opcao(args, QStringLiteral("--modo"), QStringLiteral("gotejo"));
    intervalo_ms = opcao(args, QStringLiteral("--intervalo"), QStringLiteral("1000")).toInt();
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("0")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
