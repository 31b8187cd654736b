#include "comum/rede.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

namespace
{

QString primeiro_ipv4(const QList<QHostAddress>& enderecos, bool aceita_loopback)
{
    for (const QHostAddress& e : enderecos)
        if (e.protocol() == QAbstractSocket::IPv4Protocol && (aceita_loopback || !e.isLoopback()))
            return e.toString();
    return QString();
}

// IPv4 addresses of the interfaces that are up, loopback excluded.
QList<QHostAddress> enderecos_das_interfaces()
{
    QList<QHostAddress> r;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            r << e.ip();
    }
    return r;
}

// A line of /proc/net/route with destination 0.0.0.0, mask 0.0.0.0 and the
// route up (flag 0x1) is a default route.
bool tem_rota_padrao_ipv4()
{
    QFile f(QStringLiteral("/proc/net/route"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.readLine(); // heading
    while (!f.atEnd()) {
        const QList<QByteArray> c = f.readLine().simplified().split(' ');
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        if (c.size() < 8 || c[0] == "lo")
            continue;
        bool ok = false;
        uint flags = c[3].toUInt(&ok, 16);
        if (ok && c[1] == "00000000" && c[7] == "00000000" && (flags & 0x1))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: destination of 32 zeros with prefix length 00 is
// the default route; the last column is the interface.
bool tem_rota_padrao_ipv6()
{
    QFile f(QStringLiteral("/proc/net/ipv6_route"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QList<QByteArray> c = f.readLine().simplified().split(' ');
        if (c.size() < 10 || c[9] == "lo")
            continue;
        bool ok = false;
        uint flags = c[8].toUInt(&ok, 16);
        // RTF_UP (0x1) and not a rejecting route (RTF_REJECT 0x200).
        if (ok && c[0] == QByteArray(32, '0') && c[1] == "00" && (flags & 0x1) && !(flags & 0x200))
            return true;
    }
    return false;
}

} // namespace

QString nome_computador()
{
    return QSysInfo::machineHostName().left(15);
}

QString ip_local()
{
    // The addresses of the computer's own name come first, as on the shop
    // computers this program was written for. Debian maps the name to the
    // loopback 127.0.1.1, which no other computer can reach, so a loopback
    // answer gives way to the first address of an interface that is up.
    const QList<QHostAddress> do_nome = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    QString ip = primeiro_ipv4(do_nome, false);
    if (ip.isEmpty())
        ip = primeiro_ipv4(enderecos_das_interfaces(), false);
    if (ip.isEmpty())
        ip = primeiro_ipv4(do_nome, true);
    return ip.isEmpty() ? QStringLiteral("127.0.0.1") : ip;
}

QString ip_do_host(const QString& host)
{
    const QString nome = host.trimmed();
    if (nome.isEmpty())
        return ip_local();
    QHostAddress literal;
    if (literal.setAddress(nome))
        return literal.protocol() == QAbstractSocket::IPv4Protocol ? literal.toString() : QString();
    const QHostInfo info = QHostInfo::fromName(nome);
    if (info.error() != QHostInfo::NoError)
        return QString();
    return primeiro_ipv4(info.addresses(), true);
}

bool internet_conectada()
{
    // What is checked: that the kernel has a default route (IPv4 or IPv6)
    // through an interface other than loopback, i.e. that packets for other
    // networks have somewhere to go. Nothing is sent, so a default route to
    // a router that is itself offline still counts as connected.
    return tem_rota_padrao_ipv4() || tem_rota_padrao_ipv6();
}
