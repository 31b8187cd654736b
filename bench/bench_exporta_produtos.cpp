// Export of the product list (the window's columns, ordered by description)
// to CSV and to an Excel workbook: time, progress notices and peak memory.
//   bench_exporta_produtos [--motor sqlite|postgres] [--produtos 100000] [--pasta DIR]
// The catalogue is generated once (SQLite DIR/exporta_produtos_N.db, default
// DIR /tmp/cad_bench_exporta; PostgreSQL cad_bench_exporta_produtos_N) and kept.
#include "banco_bench.h"
#include "demo.h"

#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/modelo_grade.h"
#include "services/exporta_csv.h"
#include "services/planilha_xlsx.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace
{
QString carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

QList<ColunaGrade> colunas_lista()
{
    QList<ColunaGrade> r;
    for (const char* c : {"codigo", "ref", "descricao", "un", "qtde", "venda", "custo", "marca", "barra", "similar",
                          "prateleira", "box", "minimo"})
    {
        ColunaGrade g;
        g.campo = QLatin1String(c);
        r << g;
    }
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 100000,
                              QStringLiteral("Exporta a lista de produtos para CSV e para .xlsx: tempo, avisos de "
                                             "progresso e memória de pico."));
    if (!app.arguments().contains(QStringLiteral("--pasta")))
        o.pasta = QDir::tempPath() + QStringLiteral("/cad_bench_exporta");
    QDir().mkpath(o.pasta);
    const int n = o.linhas;
    bool novo = false;
    std::unique_ptr<Banco> b = abre_banco_bench(o.motor, QStringLiteral("exporta_produtos_%1").arg(n), o.pasta, novo);
    if (novo) {
        QElapsedTimer t;
        t.start();
        prepara_banco_bench(*b, QStringLiteral("produtos"), [n](Banco& banco) {
            gera_produtos(banco, n, 2026, [](const QString& s) { std::fprintf(stderr, "\r%s", qPrintable(s)); });
            std::fprintf(stderr, "\n");
        });
        std::printf("catálogo gerado: %d produtos em %.1f s\n", n, t.elapsed() / 1000.0);
    }
    std::printf("motor %s, %d produtos\n", qPrintable(b->dialeto().nome()),
                b->escalar(QStringLiteral("select count(*) from produtos")).toInt());

    bool ok = true;
    for (const QString& tipo : {QStringLiteral("csv"), QStringLiteral("xlsx")}) {
        // The list as the window opens it, read from its first row.
        Cursor c(*b, QStringLiteral("produtos"));
        c.setIndice(QStringLiteral("descricao"));
        c.abre();
        ModeloGrade m(&c, colunas_lista());
        const QString arquivo = o.pasta + QStringLiteral("/lista.") + tipo;
        int avisos = 0;
        const auto progresso = [&](int, int) { ++avisos; };
        QElapsedTimer t;
        t.start();
        if (tipo == QLatin1String("csv"))
            grava_csv(m, {}, arquivo, progresso);
        else
            grava_xlsx(m, {}, {}, arquivo, progresso);
        const double s = t.elapsed() / 1000.0;
        std::printf("%-4s  %6.2f s  %6lld KB  %d linhas  %d avisos de progresso  carga %s\n", qPrintable(tipo), s,
                    QFileInfo(arquivo).size() / 1024, m.rowCount(), avisos, qPrintable(carga()));
        ok = ok && m.rowCount() == n;
    }
    std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
    return ok ? 0 : 1;
}
