// Test peer: a network camera that answers every GET with one JPEG picture
// (a coloured frame with a bar that grows frame by frame), for the capture window. --modo lixo
// answers bytes that are no picture; --modo mudo accepts the connection and
// never answers (a camera that hangs).
#include "http_par.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

namespace
{
QString modo = QStringLiteral("jpeg");
int quadros = 0;

QByteArray quadro()
{
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((quadros * 37) % 360, 160, 220));
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawRect(10, 10, 300, 220);
    // A bar that grows with each frame, so successive frames differ.
    p.fillRect(20, 200, 10 + (quadros * 7) % 280, 16, Qt::darkBlue);
    p.end();
    ++quadros;
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 80);
    return jpeg;
}

void trata(const PedidoPar&, QTcpSocket* s)
{
    if (modo == QLatin1String("mudo"))
        return;  // the socket stays open, nothing is sent
    if (modo == QLatin1String("lixo")) {
        ServidorPar::responde(s, 200, "image/jpeg", QByteArray("isto nao e uma imagem ").repeated(50));
        return;
    }
    ServidorPar::responde(s, 200, "image/jpeg", quadro());
}
} // namespace

int par_camera(const QStringList& args)
{
    modo = opcao(args, QStringLiteral("--modo"), modo);
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("8080")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
