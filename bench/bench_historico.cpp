// Benchmarks of the product history, the stock totals and the mass
// promotion on a large register: N products (default 1,000,000) and 5 × N
// sale lines (1 per 5 lines a new coupon), of which one product (code 777)
// has 20,000 sale lines plus purchases, returns, losses and counts.
//
//   bench_historico [--motor sqlite|postgres] [--produtos N] [--pasta DIR] [--pdf]
//
// --pdf (last) also writes the price list of the first 100,000 products as a PDF.
//
// The register is generated once, set-based, and kept: SQLite
// DIR/historico_N.db (default DIR /tmp/cad_bench), PostgreSQL the
// database cad_bench_historico_N.
#include "banco_bench.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/esquema.h"
#include "products/acoes_produtos.h"
#include "products/historico_produto.h"
#include "products/listas_produtos.h"
#include "reports/renderizador.h"

#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace
{
constexpr qint64 ALVO = 777;
const QString terminal = QStringLiteral("BANCADA");

// Rows 1..n as a statement prefix: SQLite a recursive CTE, PostgreSQL generate_series.
QString serie(Banco& b, qint64 n)
{
    if (b.motor() == Banco::Motor::SQLite)
        return QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < %1) ").arg(n);
    return {};
}
QString de_serie(Banco& b, qint64 n)
{
    if (b.motor() == Banco::Motor::SQLite)
        return QStringLiteral(" from s");
    return QStringLiteral(" from generate_series(1, %1) as s(n)").arg(n);
}
QString data_menos(Banco& b, const QString& dias)
{
    if (b.motor() == Banco::Motor::SQLite)
        return QStringLiteral("date('now', '-' || (%1) || ' days')").arg(dias);
    return QStringLiteral("(current_date - (%1)::int)").arg(dias);
}

void gera(Banco& b, qint64 n)
{
    const qint64 linhas = 5 * n, cupons = n;
    auto ins = [&](const QString& tabela, const QString& colunas, const QString& valores, qint64 quantos) {
        QElapsedTimer t;
        t.start();
        b.executa(serie(b, quantos) + QStringLiteral("insert into %1 (%2) select %3").arg(tabela, colunas, valores) +
                  de_serie(b, quantos));
        std::printf("  %s: %lld linhas em %.1f s\n", qPrintable(tabela), quantos, t.elapsed() / 1000.0);
        std::fflush(stdout);
    };
    ins(QStringLiteral("produtos"), QStringLiteral("codigo, descricao, ref, un, qtde, custo, venda"),
        QStringLiteral("n, 'PRODUTO ' || n, 'R' || n, 'UN', (n % 50) - 5, 1.5, 2.5"), n);
    ins(QStringLiteral("cupom"), QStringLiteral("numero, data, hora, codigo, vendedor, atendente"),
        data_menos(b, QStringLiteral("n % 365")).prepend(QStringLiteral("n, ")) +
            QStringLiteral(", '10:00:00', n % 1000, 1, 1"),
        cupons);
    // Every 250th line is the target product: 20,000 of 5,000,000.
    ins(QStringLiteral("cupom1"), QStringLiteral("numero, codigo, qtde, valor, desconto"),
        QStringLiteral("(n - 1) / 5 + 1, case when n % 250 = 0 then %1 else (n % %2) + 1 end, 1, 2.5, 0")
            .arg(ALVO)
            .arg(n),
        linhas);
    for (const char* t : {"compra1", "devolve", "perdas", "estoque"}) {
        const QString tab = QLatin1String(t);
        const QString col = tab == QLatin1String("compra1") ? QStringLiteral("numero, item, codigo, qtde, custoreal, venda, data_compra, data_entrada, baixado")
                          : tab == QLatin1String("estoque") ? QStringLiteral("numero, codigo, contagem, estoque, venda, data")
                          : tab == QLatin1String("devolve") ? QStringLiteral("numero, codigo, qtde, venda, dt_lcto, data")
                                                            : QStringLiteral("numero, codigo, qtde, venda, data");
        const QString d = data_menos(b, QStringLiteral("n % 365"));
        const QString val = tab == QLatin1String("compra1") ? QStringLiteral("n, n, case when n % 200 = 0 then %1 else (n % %2) + 1 end, 10, 1.5, 2.5, %3, %3, true")
                          : tab == QLatin1String("estoque") ? QStringLiteral("n, case when n % 200 = 0 then %1 else (n % %2) + 1 end, 10, 9, 2.5, %3")
                          : tab == QLatin1String("devolve") ? QStringLiteral("n, case when n % 200 = 0 then %1 else (n % %2) + 1 end, 1, 2.5, %3, %3")
                                                            : QStringLiteral("n, case when n % 200 = 0 then %1 else (n % %2) + 1 end, 1, 2.5, %3");
        ins(tab, col, val.arg(ALVO).arg(n).arg(d), n / 10);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 1000000);
    const QString pasta = o.pasta;
    QDir().mkpath(pasta);
    try {
        bool novo = false;
        auto b = abre_banco_bench(o.motor, QStringLiteral("historico_%1").arg(o.linhas), pasta, novo);
        if (novo) {
            std::printf("gerando %d produtos e %d linhas de venda...\n", o.linhas, 5 * o.linhas);
            prepara_banco_bench(*b, QStringLiteral("cupom1"), [&](Banco& x) { gera(x, o.linhas); });
        }
        // The workstation's local database.
        const QString arq_local = pasta + QStringLiteral("/local_bench.db");
        QFile::remove(arq_local);
        Banco local(QStringLiteral("local_bench"), Banco::Motor::SQLite);
        local.abre_sqlite(arq_local, true);
        cria_esquema(local, tabelas_locais());

        // History of the product with 20,000 sales.
        const ProdutoHistorico p = le_produto_historico(*b, ALVO);
        int chamadas = 0;
        Medidas hist;
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            n = reconstroi_historico(*b, local, p, EscopoHistorico::individual, QDate::currentDate().addDays(-400),
                                     [&](const QString&, int, int) { ++chamadas; });
            estatisticas_historico(local, QDate::currentDate().addDays(-400), p.estoque, QDate::currentDate());
            hist.add(t.nsecsElapsed() / 1e6);
        }
        std::printf("histórico do produto %lld: %d linhas; reconstrução + estatísticas: mediana %.0f ms, pior %.0f ms; "
                    "%d avisos de progresso por reconstrução\n",
                    ALVO, n, hist.pct(0.5), hist.pct(1.0), chamadas / 3);

        // Stock totals over every product.
        Cursor prod(*b, QStringLiteral("produtos"));
        prod.abre();
        Medidas tot;
        TotaisEstoque tt;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            tt = totais_estoque(prod);
            tot.add(t.nsecsElapsed() / 1e6);
        }
        QElapsedTimer ti;
        ti.start();
        const double inv = total_inventario(*b);
        std::printf("totais de estoque de %d produtos: mediana %.0f ms (itens %.0f, custo %.2f, venda %.2f); "
                    "total de inventário %.0f ms (%.2f)\n",
                    o.linhas, tot.pct(0.5), tt.itens, tt.custo, tt.venda, ti.nsecsElapsed() / 1e6, inv);

        // Mass promotion over 100,000 marked products.
        b->executa(QStringLiteral("delete from prod8 where nome_terminal = ?"), {terminal});
        b->executa(QStringLiteral("delete from ofertas"));
        b->executa(serie(*b, 100000) + QStringLiteral("insert into prod8 (codigo, nome_terminal) select n * 7, '%1'")
                                           .arg(terminal) +
                   de_serie(*b, 100000));
        DadosPromocao d;
        d.desconto = QStringLiteral("10");
        d.preco = QStringLiteral("0");
        d.dti = d.dtf = QDate::currentDate().addDays(1);
        d.hi = QTime(0, 0);
        d.hf = QTime(23, 59);
        QElapsedTimer tp;
        tp.start();
        const int ofertas = gera_promocoes(prod, terminal, d);
        std::printf("promoção em massa: %d ofertas em %.0f ms\n", ofertas, tp.nsecsElapsed() / 1e6);
        b->executa(QStringLiteral("delete from prod8 where nome_terminal = ?"), {terminal});
        b->executa(QStringLiteral("delete from ofertas"));
        std::printf("memória de pico até aqui: %ld MB\n", memoria_pico_mb());

        // The price list of the first 100,000 products as a PDF.
        if (app.arguments().contains(QStringLiteral("--pdf"))) {
            Cursor lista(*b, QStringLiteral("produtos"));
            lista.setIndice(QStringLiteral("descricao"));
            lista.setFiltros(Condicao::texto(QStringLiteral("codigo <= ?"), {100000}), true);
            lista.abre();
            QElapsedTimer tl;
            tl.start();
            DadosEmpresa e;
            e.fantasia = QStringLiteral("LOJA MODELO");
            // Read, laid out and written page by page, as the program prints it.
            int paginas = 0;
            grava_pdf(lista_produtos_sob_demanda(ListaProdutos::precos, e, lista, {}, 0),
                      pasta + QStringLiteral("/lista_precos_100000.pdf"), 150, [&paginas](int n) { paginas = n; });
            std::printf("lista de preço de %d produtos: %d páginas lidas, montadas e gravadas em PDF em %.0f ms; "
                        "memória de pico %ld MB\n",
                        lista.quantidade(), paginas, tl.nsecsElapsed() / 1e6, memoria_pico_mb());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
