#include "comum/senhas.h"

#include "comum/erros.h"

#include <sodium.h>

namespace {
void inicia_sodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw ErroCadastros(QStringLiteral("Falha ao iniciar a biblioteca de criptografia !"));
}
}  // namespace

QString hash_senha(const QString& senha)
{
    inicia_sodium();
    const QByteArray s = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, s.constData(), static_cast<unsigned long long>(s.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw ErroCadastros(QStringLiteral("Memória insuficiente para gravar a senha !"));
    return QString::fromLatin1(saida);
}

bool confere_senha(const QString& senha, const QString& hash)
{
    const QByteArray h = hash.trimmed().toLatin1();
    if (h.isEmpty() || h.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES) ||
        !h.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return false;
    inicia_sodium();
    const QByteArray s = senha.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), s.constData(), static_cast<unsigned long long>(s.size())) == 0;
}

QString grava_senha(const QString& digitada, const QString& guardada)
{
    return digitada.isEmpty() ? guardada : hash_senha(digitada);
}
