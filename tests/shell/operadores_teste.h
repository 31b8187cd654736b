#pragma once
// A small operator fixture shared by the shell tests:
//   1 JOAO   password "123", badge cracha_joao() (number numero_cracha_joao()
//            and the secret SEGREDO_JOAO), codes 1, 5, 100
//   2 MARIA  password "SUP", codes 1, 100, 304 (the supervisor)
//   3 PEDRO  password "X",   no codes
//   4 VELHO  password "ABC" stored as typed (not a hash), codes 1, 100
// and the access catalogue codes 1, 5, 6, 20, 100, 304.
#include "data/banco.h"
#include "comum/cracha.h"
#include "comum/funcoes.h"
#include "comum/senhas.h"

inline QString numero_cracha_joao()
{
    const QString base = QStringLiteral("560100000001");
    return base + digito_ean13(base);
}
inline constexpr const char* SEGREDO_JOAO = "31415926535";
// What the reader sends for JOAO's printed badge.
inline QString cracha_joao() { return texto_cracha(numero_cracha_joao(), QLatin1String(SEGREDO_JOAO)); }

inline void cria_operadores(Banco& b)
{
    auto func = [&](int codigo, const QString& nome, const QString& senha, const QString& id) {
        b.executa(QStringLiteral("insert into funcion (codigo, nome, codenome, senha, id) values (?,?,?,?,?)"),
                  {codigo, nome, nome, senha, id});
    };
    // Hashing is deliberately slow: hash once per test program.
    static const QString h1 = hash_senha(QStringLiteral("123"));
    static const QString h2 = hash_senha(QStringLiteral("SUP"));
    static const QString h3 = hash_senha(QStringLiteral("X"));
    func(1, QStringLiteral("JOAO"), h1, numero_cracha_joao());
    static const QString segredo = hash_senha(QLatin1String(SEGREDO_JOAO));
    b.executa(QStringLiteral("update funcion set cracha_senha = ? where codigo = 1"), {segredo});
    func(2, QStringLiteral("MARIA"), h2, QString());
    func(3, QStringLiteral("PEDRO"), h3, QString());
    func(4, QStringLiteral("VELHO"), QStringLiteral("ABC"), QString());
    const QList<QPair<int, int>> grants{{1, 1}, {1, 5}, {1, 100}, {2, 1}, {2, 100}, {2, 304}, {4, 1}, {4, 100}};
    for (const auto& g : grants)
        b.executa(QStringLiteral("insert into acessos (codigo, acesso) values (?,?)"), {g.first, g.second});
    for (int c : {1, 5, 6, 20, 100, 304})
        b.executa(QStringLiteral("insert into acesso (codigo, descricao) values (?,?)"),
                  {c, QStringLiteral("Operação %1").arg(c)});
}
