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
#include <cstdio>
#include <cstdlib>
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
        if (!novo)
            completa_bench(*b);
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
    if (!novo)
        completa_bench(*b);
    return b;
}

void completa_bench(Banco& b)
{
    // A database kept from an older build lacks the indexes the current
    // code reads through (the program itself refuses such a database until
    // "cadastros-admin atualiza"): add them, so the figures are the current
    // code's.
    if (versao_gravada(b) == 0)
        return;
    const FaltasEsquema f = completa_esquema(b, tabelas_dados());
    if (!f.vazio())
        std::printf("banco de medida completado: %s\n", qPrintable(f.descricao()));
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

OpcoesBench le_opcoes(const QStringList& a, const QString& opcao_linhas, int linhas_padrao, const QString& ajuda,
                      const QStringList& sinais)
{
    OpcoesBench o;
    o.linhas = linhas_padrao;
    o.pasta = QDir::tempPath() + QStringLiteral("/cad_bench");
    auto uso = [&](FILE* saida) {
        const QByteArray extras =
            sinais.isEmpty() ? QByteArray() : (QStringLiteral(" [") + sinais.join(QStringLiteral("] [")) + u']').toUtf8();
        std::fprintf(saida,
                     "uso: %s [--motor sqlite|postgres] [%s N] [--pasta DIR]%s\n\n"
                     "  --motor      sqlite (padrão) ou postgres (lê a conexão de CADASTROS_PG)\n"
                     "  %-12s linhas do banco de medida (padrão %d); geradas na primeira vez\n"
                     "  --pasta      pasta dos bancos SQLite (padrão %s)\n",
                     qPrintable(QFileInfo(a.value(0)).fileName()), qPrintable(opcao_linhas),
                     extras.constData(),
                     qPrintable(opcao_linhas), linhas_padrao, qPrintable(o.pasta));
        if (!ajuda.isEmpty())
            std::fprintf(saida, "\n%s\n", qPrintable(ajuda));
    };
    for (int i = 1; i < a.size(); ++i) {
        const QString& x = a[i];
        if (x == QLatin1String("--help") || x == QLatin1String("-h")) {
            uso(stdout);
            std::exit(0);
        }
        if (sinais.contains(x)) {
            o.sinais << x;
            continue;
        }
        const bool com_valor = x == QLatin1String("--motor") || x == opcao_linhas || x == QLatin1String("--pasta");
        if (!com_valor || i + 1 >= a.size()) {
            std::fprintf(stderr, "opção desconhecida ou sem valor: %s\n\n", qPrintable(x));
            uso(stderr);
            std::exit(2);
        }
        const QString& v = a[++i];
        if (x == QLatin1String("--motor"))
            o.motor = v;
        else if (x == opcao_linhas)
            o.linhas = v.toInt();
        else
            o.pasta = v;
    }
    if (o.motor != QLatin1String("sqlite") && o.motor != QLatin1String("postgres")) {
        std::fprintf(stderr, "motor desconhecido: %s\n\n", qPrintable(o.motor));
        uso(stderr);
        std::exit(2);
    }
    if (o.linhas <= 0) {
        std::fprintf(stderr, "%s precisa de um número positivo\n", qPrintable(opcao_linhas));
        std::exit(2);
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
