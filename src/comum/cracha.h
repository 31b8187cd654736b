#pragma once
// What an employee badge's bar code carries: the badge number, which anyone
// can work out ("56", the branch in 2 digits, the employee code in 8, the
// EAN-13 check digit), followed by a secret of random digits made when the
// badge is printed. Only the hash of the secret is stored (funcion.cracha_senha,
// hashed like a password), so the number alone, or a copy of the database,
// opens nothing. Digits only: every badge reader sends them the same on any
// keyboard layout, with or without caps lock.
#include <QString>
#include <optional>

inline constexpr int DIGITOS_NUMERO_CRACHA = 13;
inline constexpr int DIGITOS_SEGREDO_CRACHA = 11;

struct PartesCracha {
    QString numero;   // the 13-digit badge number (funcion.id)
    QString segredo;  // empty: a badge printed without a secret
};

// The parts of a text read from a badge: a badge number ("56", a valid
// EAN-13) alone or followed by exactly DIGITOS_SEGREDO_CRACHA digits;
// nothing for any other text (a login name).
std::optional<PartesCracha> partes_cracha(const QString& texto);

// A new secret: DIGITOS_SEGREDO_CRACHA digits from the system's
// cryptographic random source.
QString segredo_cracha_novo();

// The text the badge's bar code carries.
inline QString texto_cracha(const QString& numero, const QString& segredo) { return numero + segredo; }
