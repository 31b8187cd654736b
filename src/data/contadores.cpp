// Counters: incremented and read in one transaction that holds the
// `sistema` row (PostgreSQL: the UPDATE locks the row until commit; SQLite:
// BEGIN IMMEDIATE holds the write lock), so two computers never read the
// same number.
#include "data/contadores.h"
#include "data/banco.h"
#include "data/udm.h"

#include <cmath>

namespace {

// Advances the counter by `quantos` and returns its new value (the last
// number taken).
int proximo(Banco& b, const QString& contador, const QString& tabela, const QString& campo, int quantos = 1)
{
    Transacao t(b);
    // An empty counter would stay empty after "+1" and hand out the same
    // number forever: start it from the highest code in use.
    const int n = b.executa(QStringLiteral("update sistema set %1 = coalesce(%1, (select coalesce(max(%3), 0) from %2)) + ?")
                                .arg(contador, tabela, campo),
                            {quantos});
    if (n == 0)
        throw ErroCadastros(QStringLiteral("A tabela sistema não tem o registro da empresa; não há como numerar %1.")
                                .arg(tabela));
    const QVariant v = b.escalar(QStringLiteral("select %1 from sistema").arg(contador));
    t.confirma();
    return v.isNull() ? 1 : v.toInt();
}

} // namespace

int proximo_codigo_produto(Banco& banco)
{
    return proximo(banco, QStringLiteral("prod_numero_sequencial"), QStringLiteral("produtos"), QStringLiteral("codigo"));
}

int reserva_codigos_produto(Banco& banco, int quantos)
{
    if (quantos <= 0)
        return 0;
    const int ultimo = proximo(banco, QStringLiteral("prod_numero_sequencial"), QStringLiteral("produtos"),
                               QStringLiteral("codigo"), quantos);
    return ultimo - quantos + 1;
}

int proximo_codigo_cliente(Banco& banco)
{
    return proximo(banco, QStringLiteral("cli_numero_sequencial"), QStringLiteral("cliente"), QStringLiteral("codigo"));
}

int proximo_movimento(Banco& banco)
{
    // Runs in the caller's transaction; Transacao nests, so with none open
    // it still takes the number safely on its own.
    Transacao t(banco);
    banco.executa(QStringLiteral("update sistema set movimento = coalesce(movimento, 0) + 1"));
    const QVariant v = banco.escalar(QStringLiteral("select movimento from sistema"));
    t.confirma();
    return v.isNull() ? 0 : v.toInt();
}

void corrigir_sequenciais(Banco& banco)
{
    struct Regra {
        const char* contador;
        const char* tabela;
        const char* campo;
        bool estrito; // behind = strictly less (OS) or less or equal (the others)
    };
    static const Regra regras[] = {
        {"os_numero_sequencial", "os", "numero", true},
        {"cupom_numero_sequencial", "cupom", "numero", false},
        {"cli_numero_sequencial", "cliente", "codigo", false},
        {"cr_numero_sequencial", "cr", "nro", false},
    };
    for (const Regra& r : regras) {
        const QString contador = QString::fromLatin1(r.contador);
        const QVariant atual = banco.escalar(QStringLiteral("select %1 from sistema").arg(contador));
        const QVariant maximo = banco.escalar(
            QStringLiteral("select max(%1) from %2").arg(QString::fromLatin1(r.campo), QString::fromLatin1(r.tabela)));
        qint64 novo = -1;
        if (!atual.isNull()) {
            const qint64 n = qint64(std::trunc(atual.toDouble()));
            if (!maximo.isNull()) {
                const qint64 m = qint64(std::trunc(maximo.toDouble()));
                if (r.estrito ? n < m : n <= m)
                    novo = m + 1;
            }
        } else {
            novo = maximo.isNull() ? 1 : qint64(std::trunc(maximo.toDouble())) + 1;
        }
        if (novo < 0)
            continue;
        Transacao t(banco);
        banco.executa(QStringLiteral("update sistema set %1 = ?").arg(contador), {novo});
        t.confirma();
    }
}

int proximo_codigo_produto() { return proximo_codigo_produto(dm().dbdados()); }
int proximo_codigo_cliente() { return proximo_codigo_cliente(dm().dbdados()); }
int proximo_movimento() { return proximo_movimento(dm().dbdados()); }
void corrigir_sequenciais() { corrigir_sequenciais(dm().dbdados()); }
