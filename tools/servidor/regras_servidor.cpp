#include "regras_servidor.h"

#include <QNetworkInterface>
#include <QRegularExpression>

QString RedePermitida::texto() const
{
    return base.toString() + QLatin1Char('/') + QString::number(prefixo);
}

namespace
{
QHostAddress como_ipv4(const QHostAddress& a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

bool privado(const QHostAddress& a)
{
    static const QList<QPair<QHostAddress, int>> faixas = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),
    };
    for (const auto& [base, prefixo] : faixas)
        if (a.isInSubnet(base, prefixo))
            return true;
    return false;
}
} // namespace

bool le_redes(const QString& texto, QList<RedePermitida>& redes, QString* erro)
{
    static const QRegularExpression separador(QStringLiteral("[,\\s]+"));
    for (const QString& item : texto.split(separador, Qt::SkipEmptyParts)) {
        RedePermitida r;
        if (item.contains(QLatin1Char('/'))) {
            const auto [base, prefixo] = QHostAddress::parseSubnet(item);
            if (base.isNull() || prefixo < 0) {
                if (erro)
                    *erro = QStringLiteral("Rede inválida: %1").arg(item);
                return false;
            }
            r.base = como_ipv4(base);
            r.prefixo = prefixo;
        } else {
            QHostAddress a;
            if (!a.setAddress(item)) {
                if (erro)
                    *erro = QStringLiteral("Endereço inválido: %1").arg(item);
                return false;
            }
            r.base = como_ipv4(a);
            r.prefixo = r.base.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        }
        redes << r;
    }
    return true;
}

QList<RedePermitida> redes_privadas_locais()
{
    QList<RedePermitida> r = {{QHostAddress(QStringLiteral("127.0.0.0")), 8},
                              {QHostAddress(QStringLiteral("::1")), 128}};
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress ip = como_ipv4(e.ip());
            if (!privado(ip) || e.prefixLength() < 0)
                continue;
            // The network itself, not the host: its base address.
            const auto [base, prefixo] = QHostAddress::parseSubnet(ip.toString() + QLatin1Char('/') +
                                                                   QString::number(e.prefixLength()));
            if (!base.isNull())
                r << RedePermitida{base, prefixo};
        }
    }
    return r;
}

bool rede_permite(const QList<RedePermitida>& redes, const QHostAddress& endereco)
{
    const QHostAddress a = como_ipv4(endereco);
    for (const RedePermitida& r : redes)
        if (a.isInSubnet(r.base, r.prefixo))
            return true;
    return false;
}

bool nome_arquivo_valido(const QString& nome)
{
    if (nome.isEmpty() || nome.toUtf8().size() > 255 || nome.startsWith(QLatin1Char('.')))
        return false;
    if (nome.endsWith(QLatin1Char('.')) || nome.endsWith(QLatin1Char(' ')) || nome != nome.trimmed())
        return false;
    for (const QChar c : nome) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    }
    // Device names of the shop's other computers, with or without an extension.
    static const QRegularExpression dispositivo(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return !dispositivo.match(nome).hasMatch();
}

const QStringList& subpastas_dados()
{
    static const QStringList s = {QStringLiteral("documentos"), QStringLiteral("compras"),
                                  QStringLiteral("os"), QStringLiteral("imagens")};
    return s;
}

namespace
{
QString normaliza(QString p)
{
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.contains(QStringLiteral("//")))
        p.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// Workstation spellings of a drive path ("c:/...") compare without case.
Qt::CaseSensitivity caixa(const QString& base)
{
    return base.size() > 1 && base.at(1) == QLatin1Char(':') ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QString subpasta(const QString& nome)
{
    for (const QString& s : subpastas_dados())
        if (nome.compare(s, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}
} // namespace

QString pasta_local(const QString& raiz, const QStringList& apelidos, const QString& pasta)
{
    const QString pedida = normaliza(pasta.trimmed());
    const QString r = normaliza(raiz);
    if (pedida.isEmpty())
        return {};
    if (const QString s = subpasta(pedida); !s.isEmpty())
        return r + QLatin1Char('/') + s;
    for (const QString& apelido : QStringList{raiz} + apelidos) {
        const QString base = normaliza(apelido.trimmed());
        if (base.isEmpty())
            continue;
        const Qt::CaseSensitivity cs = caixa(base);
        if (pedida.compare(base, cs) == 0)
            return r;
        if (pedida.size() > base.size() + 1 && pedida.startsWith(base + QLatin1Char('/'), cs)) {
            const QString s = subpasta(pedida.mid(base.size() + 1));
            if (!s.isEmpty())
                return r + QLatin1Char('/') + s;
        }
    }
    return {};
}
