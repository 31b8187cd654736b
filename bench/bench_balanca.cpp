// Scale export of the flagged products for each of the nine scale models, as
// the window runs it: the flagged products read, the scale codes given to
// those without one (half of them, from their short numeric bar codes, with
// new internal bar codes), the items built and the model's load files
// written. Target: <= 2 s for 20,000 flagged products per model.
// Filizola and Ramuza number the products in a four-digit field, so they
// are measured with the most they take (9,999 flagged products).
// Progress reports (the window repaints at each) are counted: one per block.
//   bench_balanca [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
#include "banco_bench.h"
#include "comum/erros.h"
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
    const OpcoesBench o = le_opcoes(
        app.arguments(), QStringLiteral("--produtos"), 20000,
        QStringLiteral("Exportação para as nove balanças: N produtos marcados, metade recebe código de balança."));
    bool novo = false;
    auto banco = abre_banco_bench(o.motor, QStringLiteral("balanca_%1").arg(o.linhas), o.pasta, novo);
    if (novo)
        prepara_banco_bench(*banco, QStringLiteral("produtos"), [&](Banco& b) {
            b.executa(QStringLiteral("insert into sistema (fantasia, codigo) values (?, ?)"),
                      {QStringLiteral("BENCH"), 7});
            Transacao t(b);
            for (int i = 1; i <= o.linhas; ++i)
                b.executa(QStringLiteral("insert into produtos (codigo, descricao, un, barra, venda, balanca, "
                                         "codigo_balanca, validade) values (?,?,?,?,?,?,?,?)"),
                          {i, QStringLiteral("PRODUTO DE BALANCA %1").arg(i), i % 2 ? "KG" : "UN",
                           QString::number(10000 + i), 10.0 + i % 100, true, i % 2 ? i : 0, 3});
            t.confirma();
        });
    QTemporaryDir destino;
    Cursor produtos(*banco, QStringLiteral("produtos"));
    produtos.abre();
    const QStringList modelos = modelos_balanca();
    for (int modelo = 0; modelo < modelos.size(); ++modelo) {
        // Every model starts from the same state: half the products with a
        // scale code, half with a short numeric bar code (up to five digits,
        // which every model's code field holds) and none.
        const int marcados = (modelo == 0 || modelo == 7) ? qMin(o.linhas, 9999) : o.linhas;
        {
            Transacao t(*banco);
            banco->executa(QStringLiteral("update produtos set balanca = ?, codigo_balanca = case when codigo % 2 = 1 "
                                          "then codigo else 0 end, barra = cast(10000 + codigo as varchar(20))"),
                           {true});
            banco->executa(QStringLiteral("update produtos set balanca = ? where codigo > ?"), {false, marcados});
            banco->executa(QStringLiteral("update sistema set prod_numero_sequencial = ?"), {o.linhas});
            t.confirma();
        }
        QElapsedTimer t;
        t.start();
        int passos = 0;
        ResultadoBalanca r;
        try {
            r = exporta_balanca(produtos, *banco, modelo, destino.path(), [&](int, int) { ++passos; });
        } catch (const ErroCadastros& e) {
            std::printf("%s %s: %s\n", qPrintable(o.motor), qPrintable(modelos[modelo]),
                        qPrintable(e.mensagem().section(QLatin1Char('\n'), 0, 1)));
            return 1;
        }
        std::printf("%s %-16s %6d marcados, %6d exportados, %3d passos de andamento, %5lld ms  (%s)\n",
                    qPrintable(o.motor), qPrintable(modelos[modelo]), r.marcados, r.exportados, passos, t.elapsed(),
                    qPrintable(r.arquivos.join(QStringLiteral(", "))));
        std::fflush(stdout);
    }
    return 0;
}
