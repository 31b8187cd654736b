#pragma once
// Operator passwords are stored as Argon2id hash strings (libsodium's
// crypto_pwhash_str format, about 100 characters), never as typed.
#include <QString>

// The hash string of a password. Throws ErroCadastros when out of memory.
QString hash_senha(const QString& senha);
// TRUE when the password matches the stored hash string. A stored value that
// is not such a hash (empty, or an old plain text) never matches.
bool confere_senha(const QString& senha, const QString& hash);
// What an operator editor stores: a new hash for a typed password, and the
// stored hash unchanged when the password box was left empty.
QString grava_senha(const QString& digitada, const QString& guardada);
// TRUE when the stored value is a hash string of this program.
bool e_hash_senha(const QString& guardada);
// A password stored as typed (a database brought from the shop's earlier
// program): TRUE when the typed one is the same text. Compared in constant
// time, so the time taken says nothing of how much of it matched. An empty
// stored value or a hash never matches here.
bool confere_senha_em_claro(const QString& digitada, const QString& guardada);
