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

bool e_hash_senha(const QString& guardada)
{
    return guardada.trimmed().startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool confere_senha_em_claro(const QString& digitada, const QString& guardada)
{
    if (guardada.isEmpty() || digitada.isEmpty() || e_hash_senha(guardada))
        return false;
    inicia_sodium();
    // Both sides reduced to digests of the same length first, so that not
    // even the stored password's length shows in the time taken.
    auto resumo = [](const QString& t) {
        const QByteArray b = t.toUtf8();
        QByteArray r(crypto_generichash_BYTES, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(r.data()), size_t(r.size()),
                           reinterpret_cast<const unsigned char*>(b.constData()), size_t(b.size()), nullptr, 0);
        return r;
    };
    const QByteArray a = resumo(digitada);
    const QByteArray b = resumo(guardada);
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
