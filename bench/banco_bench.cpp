// What the benchmarks share (see banco_bench.h).
#include "banco_bench.h"

#include "data/ddl.h"
#include "data/esquema.h"
#include "comum/erros.h"

#include <QDir>
#include <cstdlib>
#include <cstdio>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <sys/resource.h>

namespace
{

QHash<QString, QString> config_pg()
{
    QHash<QString, QString> r;
    for (const QString& par : qEnvironmentVariable("CADASTROS_PG").split(u' ', Qt::SkipEmptyParts))
        r.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    return r;
}

} // namespace

std::unique_ptr<Banco> abre_banco_bench(const QString& motor, const QString& nome, const QString& pasta,
                                        bool& novo)
{
    novo = false;
    if (motor == QLatin1String("sqlite")) {
        QDir().mkpath(pasta);
        const QString arq = pasta + u'/' + nome + QStringLiteral(".db");
        novo = !QFileInfo::exists(arq);
        auto b = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
        b->abre_sqlite(arq, true);
        return b;
    }
    const auto c = config_pg();
    if (c.isEmpty())
        throw ErroCadastros(QStringLiteral("Defina CADASTROS_PG para medir no PostgreSQL."));
    // The name comes from the benchmark itself (letters, digits, "_").
    const QString banco = QStringLiteral("cad_bench_") + nome;
    Banco adm(QString(), Banco::Motor::PostgreSQL);
    adm.abre_postgres(c.value("host"), c.value("port").toInt(), c.value("dbname"), c.value("user"),
                      c.value("password"));
    if (adm.escalar("select count(*) from pg_database where datname = ?", {banco}).toInt() == 0) {
        adm.executa(QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                   "lc_collate 'C' lc_ctype 'C.UTF-8'")
                        .arg(banco));
        novo = true;
    }
    auto b = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
    b->abre_postgres(c.value("host"), c.value("port").toInt(), banco, c.value("user"), c.value("password"));
    return b;
}

void prepara_banco_bench(Banco& b, const QString& tabela, const std::function<void(Banco&)>& gera)
{
    cria_esquema(b, tabelas_dados());
    gera(b);
    if (b.motor() == Banco::Motor::SQLite) {
        b.executa("analyze");
        b.executa("pragma wal_checkpoint(truncate)");
    } else {
        // The table name comes from the benchmark, never from input.
        b.executa(QStringLiteral("vacuum analyze %1").arg(tabela));
    }
}

OpcoesBench le_opcoes(const QStringList& a, const QString& opcao_linhas, int linhas_padrao)
{
    OpcoesBench o;
    o.linhas = linhas_padrao;
    o.pasta = QDir::tempPath() + QStringLiteral("/cad_bench");
    // --help answers at once (and so does a mistyped option) instead of
    // starting to generate a million rows.
    const auto ajuda = [&](FILE* onde) {
        std::fprintf(onde,
                     "Uso: %s [--motor sqlite|postgres] [%s N] [--pasta PASTA]\n"
                     "  --motor   banco medido (padrão sqlite; postgres lê CADASTROS_PG)\n"
                     "  %s N  linhas geradas na primeira vez (padrão %d); ficam guardadas entre execuções\n"
                     "  --pasta   onde fica o arquivo SQLite (padrão %s)\n",
                     qPrintable(QFileInfo(a.value(0)).fileName()), qPrintable(opcao_linhas),
                     qPrintable(opcao_linhas), linhas_padrao, qPrintable(o.pasta));
    };
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--help") || a[i] == QLatin1String("-h")) {
            ajuda(stdout);
            std::exit(0);
        }
        const bool conhecida =
            a[i] == QLatin1String("--motor") || a[i] == opcao_linhas || a[i] == QLatin1String("--pasta");
        if (!conhecida || i + 1 >= a.size()) {
            std::fprintf(stderr, "Opção desconhecida ou sem valor: %s\n", qPrintable(a[i]));
            ajuda(stderr);
            std::exit(2);
        }
        ++i;
    }
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--motor"))
            o.motor = a[i + 1];
        else if (a[i] == opcao_linhas)
            o.linhas = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--pasta"))
            o.pasta = a[i + 1];
    }
    return o;
}

long memoria_pico_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

double Medidas::pct(double p) const
{
    if (ms.empty())
        return 0;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}
