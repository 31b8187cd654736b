// Test peer: the vendor's service host serving the tax tables (and any other
// file) from a folder, with the ways such a host goes wrong. The first path
// segment may name a behaviour:
//   /lento/...   the file arrives in four pieces, 300 ms apart
//   /falha/...   "500" with an error page
//   /errado/...  "200" with an HTML page instead of the file
//   /mudo/...    the request is never answered
// Any other path is the file under the folder ("404" when missing). Paths are
// kept inside the folder.
#include "http_par.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
QString raiz;

QString arquivo_de(const QByteArray& caminho)
{
    const QString limpo = QDir::cleanPath(QStringLiteral("/") + QString::fromUtf8(QByteArray::fromPercentEncoding(caminho)));
    return QDir::cleanPath(raiz + limpo);
}

void envia_aos_poucos(QTcpSocket* s, const QByteArray& corpo)
{
    QByteArray cab = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                     QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n";
    s->write(cab);
    QPointer<QTcpSocket> sock(s);
    const int pedaco = int(corpo.size() / 4) + 1;
    for (int i = 0; i < 4; ++i)
        QTimer::singleShot(300 * (i + 1), [sock, corpo, pedaco, i] {
            if (!sock)
                return;
            sock->write(corpo.mid(i * pedaco, pedaco));
            if (i == 3)
                sock->disconnectFromHost();
        });
}

void atende(const PedidoPar& p, QTcpSocket* s)
{
    QByteArray caminho = p.caminho();
    QByteArray modo;
    for (const QByteArray& m : {QByteArray("lento"), QByteArray("falha"), QByteArray("errado"), QByteArray("mudo")})
        if (caminho.startsWith("/" + m + "/")) {
            modo = m;
            caminho = caminho.mid(m.size() + 1);
        }
    if (modo == "mudo")
        return;
    if (modo == "falha") {
        ServidorPar::responde(s, 500, "text/html", "<html><body>Erro interno</body></html>");
        return;
    }
    if (modo == "errado") {
        ServidorPar::responde(s, 200, "text/html",
                              "<!DOCTYPE html><html><head><title>Manutencao</title></head>"
                              "<body><h1>Site em manutencao</h1></body></html>\n");
        return;
    }
    QFile f(arquivo_de(caminho));
    if (!f.open(QIODevice::ReadOnly)) {
        ServidorPar::responde(s, 404, "text/html", "<html><body>Nao encontrado</body></html>");
        return;
    }
    const QByteArray corpo = f.readAll();
    if (modo == "lento")
        envia_aos_poucos(s, corpo);
    else
        ServidorPar::responde(s, 200, "text/plain", corpo);
}
} // namespace

int par_tabelas(const QStringList& args)
{
    raiz = QDir(opcao(args, QStringLiteral("--pasta"), QStringLiteral("."))).absolutePath();
    ServidorPar servidor(atende);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("0")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
