// The record of changes: what it adds to a product save, and the audit
// window's first screen over a large record.
//   bench_auditoria [--motor sqlite|postgres] [--registros 1000000] [--pasta DIR]
#include "banco_bench.h"

#include "data/auditoria.h"
#include "data/dialeto.h"
#include "data/esquema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>

namespace
{
Medidas salva(Banco& b, int vezes)
{
    Medidas m;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        Transacao tr(b);
        // A save rewrites the editor's fields; a few of them are enough to
        // give the trigger its work of comparing every followed field.
        b.executa(QStringLiteral("update produtos set venda = ?, descricao = ?, custo = ?, qtde = ? where codigo = ?"),
                  {10.0 + i % 7, QStringLiteral("Produto %1 rev %2").arg(1 + i % 500).arg(i), 5.0 + i % 3, double(i),
                   1 + i % 500});
        tr.confirma();
        m.add(t.nsecsElapsed() / 1e6);
    }
    return m;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench op = le_opcoes(app.arguments(), QStringLiteral("--registros"), 1000000);
    bool novo = false;
    auto b = abre_banco_bench(op.motor, QStringLiteral("auditoria"), op.pasta, novo);
    if (novo)
        prepara_banco_bench(*b, QStringLiteral("produtos"), [](Banco& banco) {
            Transacao tr(banco);
            for (int i = 1; i <= 500; ++i)
                banco.executa(QStringLiteral("insert into produtos (codigo, descricao, venda, custo, barra) values (?, ?, ?, ?, ?)"),
                              {i, QStringLiteral("Produto %1").arg(i), 10.0, 5.0, QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))});
            tr.confirma();
        });
    define_sessao_auditoria(QStringLiteral("BENCH"), QStringLiteral("1 - BENCH"));

    const int vezes = 400;
    salva(*b, 50);  // warm-up
    const Medidas com = salva(*b, vezes);
    const DefTabela* prod = def_tabela(QStringLiteral("produtos"));
    for (const QString& s : {QStringLiteral("drop trigger if exists aud_produtos_i"),
                             QStringLiteral("drop trigger if exists aud_produtos_u"),
                             QStringLiteral("drop trigger if exists aud_produtos_d")})
        if (op.motor == QLatin1String("sqlite"))
            b->executa(s);
    if (op.motor != QLatin1String("sqlite"))
        b->executa(QStringLiteral("drop trigger if exists aud_produtos on produtos"));
    salva(*b, 50);
    const Medidas sem = salva(*b, vezes);
    for (const QString& s : ddl_auditoria(b->dialeto(), {*prod}))
        b->executa(s);
    std::printf("%s: salvar produto p50 %.2f / p95 %.2f ms com auditoria, p50 %.2f / p95 %.2f ms sem; "
                "acréscimo p95 %.2f ms\n",
                qPrintable(op.motor), com.pct(0.5), com.pct(0.95), sem.pct(0.5), sem.pct(0.95),
                com.pct(0.95) - sem.pct(0.95));

    // A large record: synthetic rows spread over the last year.
    const int existentes = b->escalar(QStringLiteral("select count(*) from auditoria")).toInt();
    if (existentes < op.linhas) {
        const int faltam = op.linhas - existentes;
        QElapsedTimer t;
        t.start();
        if (op.motor == QLatin1String("sqlite"))
            b->executa(QStringLiteral(
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                           "insert into auditoria (momento, estacao, operador, tabela, chave, operacao, campos) "
                           "select strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime', '-' || (i % 525600) || ' minutes'), "
                           "'CAIXA' || (i % 9), (i % 40) || ' - OPERADOR', 'produtos', cast(i % 50000 as text), 'U', "
                           "'[[\"venda\",1.5,2.5]]' from n")
                           .arg(faltam));
        else
            b->executa(QStringLiteral(
                           "insert into auditoria (momento, estacao, operador, tabela, chave, operacao, campos) "
                           "select localtimestamp(0) - make_interval(mins => i % 525600), 'CAIXA' || (i % 9), "
                           "(i % 40) || ' - OPERADOR', 'produtos', (i % 50000)::text, 'U', "
                           "'[[\"venda\",1.5,2.5]]' from generate_series(1, %1) as i")
                           .arg(faltam));
        std::printf("%d registros gerados em %.1f s\n", faltam, t.elapsed() / 1000.0);
    }
    Medidas tela;
    for (int i = 0; i < 7; ++i) {
        FiltroAuditoria f;
        f.desde = QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0));
        f.ate = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        f.limite = 1000;
        QElapsedTimer t;
        t.start();
        const auto l = consulta_auditoria(*b, f);
        tela.add(t.nsecsElapsed() / 1e6);
        if (l.size() != 1000)
            std::printf("aviso: %lld registros na tela\n", static_cast<long long>(l.size()));
    }
    std::printf("%s: primeira tela da Auditoria (1000 de %d registros) p50 %.0f ms, pior %.0f ms; memória %ld MB\n",
                qPrintable(op.motor), b->escalar(QStringLiteral("select count(*) from auditoria")).toInt(),
                tela.pct(0.5), tela.pct(1.0), memoria_pico_mb());
    return 0;
}
