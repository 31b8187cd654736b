// Scale export of the flagged products, as the window runs it: the walk of
// the product cursor, the scale codes given to products without one (half of
// them on the first run) and the load file written. Target: <= 2 s for
// 20,000 flagged products.
//   bench_balanca [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
#include "banco_bench.h"
#include "data/cursor.h"
#include "labels/balancas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 20000);
    bool novo = false;
    auto banco = abre_banco_bench(o.motor, QStringLiteral("balanca_%1").arg(o.linhas), o.pasta, novo);
    if (novo)
        prepara_banco_bench(*banco, QStringLiteral("produtos"), [&](Banco& b) {
            b.executa(QStringLiteral("insert into sistema (fantasia, codigo) values (?, ?)"),
                      {QStringLiteral("BENCH"), 7});
        });
    // Every run starts from the same state: half the products with a scale
    // code, half with a short numeric bar code and none.
    {
        Transacao t(*banco);
        banco->executa(QStringLiteral("delete from produtos"));
        for (int i = 1; i <= o.linhas; ++i)
            banco->executa(QStringLiteral("insert into produtos (codigo, descricao, un, barra, venda, balanca, "
                                          "codigo_balanca, validade) values (?,?,?,?,?,?,?,?)"),
                           {i, QStringLiteral("PRODUTO DE BALANCA %1").arg(i), i % 2 ? "KG" : "UN",
                            QString::number(100000 + i), 10.0 + i % 100, true, i % 2 ? i : 0, 3});
        banco->executa(QStringLiteral("update sistema set prod_numero_sequencial = ?"), {o.linhas});
        t.confirma();
    }
    QTemporaryDir destino;
    Cursor produtos(*banco, QStringLiteral("produtos"));
    produtos.abre();
    for (int rodada = 1; rodada <= 2; ++rodada) {
        QElapsedTimer t;
        t.start();
        int passos = 0;
        const int n = exporta_balanca(produtos, *banco, 5, destino.path(), [&](int, int) { ++passos; });
        std::printf("%s rodada %d (%s): %d itens exportados, %d passos de andamento, %lld ms\n",
                    qPrintable(o.motor), rodada, rodada == 1 ? "metade recebe código" : "todos com código", n,
                    passos, t.elapsed());
    }
    return 0;
}
