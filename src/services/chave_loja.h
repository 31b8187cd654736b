#pragma once
// The shop key: a secret shared by the shop's file server and its
// workstations, so that only the shop's own computers use the file server.
//
// The key never travels. Each request carries one header,
//
//   X-Cadastros-Chave: v1 <seconds since the epoch> <nonce> <mac>
//
// where mac is the HMAC-SHA256, under the key, of the version, the method,
// the time, the nonce and the envelope bytes (the body of a POST, the
// percent-decoded query of a GET), all in hexadecimal. The server recomputes
// it, accepts a time within a window of its own clock and each nonce once,
// so a request seen on the network can neither be replayed nor altered, and
// nothing in it tells the key. Peers that do not know the header ignore it:
// the envelopes stay exactly as the suite speaks them.
#include <QByteArray>
#include <QString>

inline constexpr const char* cabecalho_chave_loja = "X-Cadastros-Chave";

struct ProvaChave {
    qint64 quando = 0; // seconds since the epoch, UTC
    QByteArray nonce;  // 32 hexadecimal digits
    QByteArray mac;    // 64 hexadecimal digits
};

// The header value for one request. nonce empty: a fresh random one.
QByteArray assina_pedido(const QByteArray& chave, const QByteArray& metodo, const QByteArray& envelope,
                         qint64 quando, QByteArray nonce = {});
// Reads a header value; false when it is not of the form above.
bool le_prova(const QByteArray& valor, ProvaChave& prova);
// True when the proof was made with this key for this method and envelope
// (compared in constant time). The time and the nonce are the caller's to
// check.
bool confere_prova(const QByteArray& chave, const QByteArray& metodo, const QByteArray& envelope,
                   const ProvaChave& prova);
// The envelope bytes a GET signs: its query (after the first "?"),
// percent-decoded.
QByteArray envelope_da_url(const QByteArray& alvo);
// A key good enough for a shop: 32 random bytes, as 43 Base64url characters.
QByteArray gera_chave_loja();
