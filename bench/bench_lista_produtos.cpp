// Product list benchmark: marking every product (CTRL+A) and unmarking
// (CTRL+U), scrolling the grid with the marks and stock colours, deleting
// products with their dependent rows, and the peak memory of the process,
// on a catalogue of many products (default 1,000,000).
//
//   bench_lista_produtos [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
//
// The benchmark deletes products, so it works on its own copy of the
// catalogue: SQLite DIR/lista_produtos_N.db (default DIR /tmp/cad_bench_lista),
// copied from /tmp/cad_bench/produtos_N.db when that exists; PostgreSQL the
// database cad_bench_lista_produtos_N, made from cad_bench_produtos_N as a
// template when that exists. Otherwise the catalogue is generated.
#include "banco_bench.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/modelo_grade.h"
#include "demo.h"
#include "products/apaga_produto.h"
#include "products/marcas_produtos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <cstdio>

namespace
{

constexpr int LINHAS_TELA = 25;
const QString terminal = QStringLiteral("BANCADA");

QHash<QString, QString> config_pg()
{
    QHash<QString, QString> r;
    for (const QString& par : qEnvironmentVariable("CADASTROS_PG").split(u' ', Qt::SkipEmptyParts))
        r.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    return r;
}

// Our own copy of the shared catalogue, so the deletes below never touch it.
void copia_catalogo(const QString& motor, int n, const QString& pasta)
{
    const QString nome = QStringLiteral("lista_produtos_%1").arg(n);
    if (motor == QLatin1String("sqlite")) {
        const QString origem = QStringLiteral("/tmp/cad_bench/produtos_%1.db").arg(n);
        const QString destino = pasta + u'/' + nome + QStringLiteral(".db");
        if (QFile::exists(destino) || !QFile::exists(origem))
            return;
        QDir().mkpath(pasta);
        // The online backup reads a consistent copy whatever the source's journal holds.
        Banco b(QStringLiteral("copia"), Banco::Motor::SQLite);
        b.abre_sqlite(origem);
        b.executa(QStringLiteral("vacuum into ?"), {destino});
        std::printf("catálogo copiado de %s\n", qPrintable(origem));
        return;
    }
    const auto c = config_pg();
    if (c.isEmpty())
        return;
    Banco adm(QStringLiteral("copia"), Banco::Motor::PostgreSQL);
    adm.abre_postgres(c.value("host"), c.value("port").toInt(), c.value("dbname"), c.value("user"),
                      c.value("password"));
    const QString destino = QStringLiteral("cad_bench_") + nome;
    const QString origem = QStringLiteral("cad_bench_produtos_%1").arg(n);
    if (adm.escalar("select count(*) from pg_database where datname = ?", {destino}).toInt() > 0 ||
        adm.escalar("select count(*) from pg_database where datname = ?", {origem}).toInt() == 0)
        return;
    // Names made here from digits only.
    adm.executa(QStringLiteral("create database %1 template %2").arg(destino, origem));
    std::printf("catálogo copiado de %s\n", qPrintable(origem));
}

// Every cell and look of the grid rows [de, de + LINHAS_TELA).
void pinta_tela(ModeloGrade& m, int de)
{
    const int ate = std::min(m.rowCount(), de + LINHAS_TELA);
    for (int r = de; r < ate; ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            (void)m.data(i, Qt::DisplayRole);
            (void)m.data(i, Qt::BackgroundRole);
            (void)m.data(i, Qt::ForegroundRole);
        }
}

double ms_desde(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 1000000);
    if (!app.arguments().contains(QStringLiteral("--pasta")))
        o.pasta = QDir::tempPath() + QStringLiteral("/cad_bench_lista");
    const int n = o.linhas;
    try {
        copia_catalogo(o.motor, n, o.pasta);
        bool novo = false;
        std::unique_ptr<Banco> b = abre_banco_bench(o.motor, QStringLiteral("lista_produtos_%1").arg(n), o.pasta, novo);
        if (novo) {
            QElapsedTimer t;
            t.start();
            prepara_banco_bench(*b, QStringLiteral("produtos"), [n](Banco& banco) {
                gera_produtos(banco, n, 2026, [](const QString& s) { std::fprintf(stderr, "\r%s", qPrintable(s)); });
                std::fprintf(stderr, "\n");
            });
            std::printf("catálogo gerado: %d produtos em %.1f s\n", n, t.elapsed() / 1000.0);
        }
        const int total = b->escalar("select count(*) from produtos").toInt();
        std::printf("motor %s, %d produtos\n", qPrintable(b->dialeto().nome()), total);
        b->executa(QStringLiteral("delete from prod8 where nome_terminal = ?"), {terminal});

        // The list as the window opens it: ordered by description, the
        // window's columns, marks and stock colours.
        Cursor c(*b, QStringLiteral("produtos"));
        c.setIndice(QStringLiteral("descricao"));
        c.abre();
        MarcasVisiveis marcas(c, terminal);
        QObject::connect(&c, &Cursor::dados_mudaram, [&marcas] { marcas.esquece(); });
        ModeloGrade m(&c, {{"codigo"}, {"ref"}, {"descricao"}, {"un"}, {"qtde"}, {"venda"}, {"custo"}, {"marca"},
                           {"barra"}, {"similar"}, {"prateleira"}, {"box"}, {"minimo"}});
        m.setRegraCor([&](int linha, int papel) { return aparencia_linha_produto(c, marcas, linha, papel); });

        // CTRL+A on the whole catalogue, again (nothing left to mark), CTRL+U.
        QElapsedTimer t;
        t.start();
        const int marcados = marca_todos(c, terminal);
        const double ms_marca = ms_desde(t);
        t.restart();
        const int de_novo = marca_todos(c, terminal);
        const double ms_de_novo = ms_desde(t);
        std::printf("CTRL+A: %d marcas em %.0f ms; de novo: %d marcas em %.0f ms\n", marcados, ms_marca, de_novo,
                    ms_de_novo);
        t.restart();
        const int desmarcados = desmarca_todos(*b, terminal);
        std::printf("CTRL+U: %d marcas em %.0f ms\n", desmarcados, ms_desde(t));

        // Marks on every third product for the scrolling: blue rows among
        // the others.
        b->executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) select codigo, ? from produtos "
                                  "where codigo % 3 = 0"),
                   {terminal});
        marcas.esquece();

        // Scrolling: screen after screen from the top, then jumps across the list.
        Medidas seguidas, saltos;
        for (int tela = 0; tela < 200; ++tela) {
            t.restart();
            if (m.canFetchMore({}) && (tela + 1) * LINHAS_TELA >= m.rowCount())
                m.fetchMore({});
            pinta_tela(m, tela * LINHAS_TELA);
            seguidas.add(ms_desde(t));
        }
        QRandomGenerator rnd(2026);
        for (int k = 0; k < 10; ++k) {
            const int linha = rnd.bounded(std::max(1, total - LINHAS_TELA));
            t.restart();
            c.vai_para(linha + 1);
            pinta_tela(m, std::max(0, c.numero_registro() - 1));
            saltos.add(ms_desde(t));
        }
        std::printf("rolar uma tela (marcas e cores): p50 %.1f ms, p95 %.1f ms, máx %.1f ms\n", seguidas.pct(0.5),
                    seguidas.pct(0.95), seguidas.pct(1.0));
        std::printf("saltar e pintar uma tela: p50 %.1f ms, p95 %.1f ms, máx %.1f ms\n", saltos.pct(0.5),
                    saltos.pct(0.95), saltos.pct(1.0));

        // Delete with dependent rows: products with composition, branch
        // stock, pictures and marks.
        QList<qint64> codigos;
        // Products spread over the catalogue, others at every run (each run
        // deletes the ones it takes).
        const int resto = int(QDateTime::currentSecsSinceEpoch() % 4999);
        for (const QVariantMap& r : b->consulta(QStringLiteral("select codigo from produtos where codigo % 4999 = ? "
                                                               "order by codigo limit 100"),
                                                {resto}))
            codigos << r.value(QStringLiteral("codigo")).toLongLong();
        {
            Transacao tr(*b);
            for (qint64 cod : codigos) {
                for (int i = 1; i <= 3; ++i)
                    b->executa(QStringLiteral("insert into prod1 (produto, codigo, qtde) values (?, ?, 1)"),
                               {cod, cod + i});
                b->executa(QStringLiteral("insert into prod2 (codigo, qtde, codigo_filial) values (?, 1, 1)"), {cod});
                b->executa(QStringLiteral("insert into prod4 (codigo, descricao) values (?, 'FOTO')"), {cod});
                b->executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (?, 'OUTRO')"), {cod});
            }
            tr.confirma();
        }
        // The marking above left a large write-ahead log on SQLite; the
        // shop's next write folds it back once. Measure the deletes after it.
        if (b->motor() == Banco::Motor::SQLite)
            b->consulta(QStringLiteral("pragma wal_checkpoint(truncate)"));
        // The statements alone (one transaction per product, as the window
        // runs them), then for a few products the whole operation with the
        // list reading its rows again around the deleted one.
        Medidas apagar, com_lista;
        for (int i = 0; i < codigos.size(); ++i) {
            const qint64 cod = codigos[i];
            if (i % 20 == 19) {
                if (!c.localiza(QStringLiteral("codigo"), cod))
                    continue;
                t.restart();
                apaga_produto(c);
                com_lista.add(ms_desde(t));
                continue;
            }
            const QVariant chave = b->escalar(QStringLiteral("select rowkey from produtos where codigo = ?"), {cod});
            if (!chave.isValid())
                continue;
            t.restart();
            apaga_linhas_produto(*b, cod, chave.toLongLong());
            apagar.add(ms_desde(t));
        }
        std::printf("apagar com dependentes (transação): p50 %.1f ms, p95 %.1f ms, máx %.1f ms, n=%zu\n",
                    apagar.pct(0.5), apagar.pct(0.95), apagar.pct(1.0), apagar.ms.size());
        std::printf("apagar com dependentes e reler a lista: p50 %.1f ms, p95 %.1f ms, máx %.1f ms, n=%zu\n",
                    com_lista.pct(0.5), com_lista.pct(0.95), com_lista.pct(1.0), com_lista.ms.size());
        b->executa(QStringLiteral("delete from prod8 where nome_terminal = ?"), {terminal});
        std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
