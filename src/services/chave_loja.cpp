#include "services/chave_loja.h"

#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace
{
QByteArray mac_de(const QByteArray& chave, const QByteArray& metodo, const QByteArray& envelope, qint64 quando,
                  const QByteArray& nonce)
{
    QMessageAuthenticationCode m(QCryptographicHash::Sha256, chave);
    m.addData("cadastros-chave-v1\n");
    m.addData(metodo);
    m.addData("\n");
    m.addData(QByteArray::number(quando));
    m.addData("\n");
    m.addData(nonce);
    m.addData("\n");
    m.addData(envelope);
    return m.result().toHex();
}

bool hexadecimal(const QByteArray& b, qsizetype tamanho)
{
    if (b.size() != tamanho)
        return false;
    for (char c : b)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace

QByteArray assina_pedido(const QByteArray& chave, const QByteArray& metodo, const QByteArray& envelope,
                         qint64 quando, QByteArray nonce)
{
    if (nonce.isEmpty()) {
        QByteArray aleatorio(16, '\0');
        QRandomGenerator::system()->generate(aleatorio.begin(), aleatorio.end());
        nonce = aleatorio.toHex();
    }
    return "v1 " + QByteArray::number(quando) + ' ' + nonce + ' ' + mac_de(chave, metodo, envelope, quando, nonce);
}

bool le_prova(const QByteArray& valor, ProvaChave& prova)
{
    const QList<QByteArray> partes = valor.trimmed().split(' ');
    if (partes.size() != 4 || partes[0] != "v1")
        return false;
    bool ok = false;
    prova.quando = partes[1].toLongLong(&ok);
    if (!ok || prova.quando <= 0)
        return false;
    prova.nonce = partes[2];
    prova.mac = partes[3];
    return hexadecimal(prova.nonce, 32) && hexadecimal(prova.mac, 64);
}

bool confere_prova(const QByteArray& chave, const QByteArray& metodo, const QByteArray& envelope,
                   const ProvaChave& prova)
{
    if (chave.isEmpty())
        return false;
    const QByteArray esperado = mac_de(chave, metodo, envelope, prova.quando, prova.nonce);
    if (esperado.size() != prova.mac.size())
        return false;
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < esperado.size(); ++i)
        diferenca |= static_cast<unsigned char>(esperado[i] ^ prova.mac[i]);
    return diferenca == 0;
}

QByteArray envelope_da_url(const QByteArray& alvo)
{
    const qsizetype q = alvo.indexOf('?');
    return q < 0 ? QByteArray() : QByteArray::fromPercentEncoding(alvo.mid(q + 1));
}

QByteArray gera_chave_loja()
{
    QByteArray b(32, '\0');
    QRandomGenerator::system()->generate(b.begin(), b.end());
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
