// Product editor save benchmark: a changed product written the way the
// editor writes it (lock, duplicate bar-code check, UPDATE of every column
// with the word index, stock change row) on a catalogue of a million
// products, and new products inserted with the counter and the internal bar
// code. Prints p50, p95 and the slowest save.
//
//   bench_salva_produto [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
//
// It never writes into the shared catalogue: SQLite works on a copy
// (/tmp/cad_bench_editor/produtos_N.db, made once from DIR/produtos_N.db); PostgreSQL on
// the database cad_bench_editor_N, created once from cad_bench_produtos_N as
// its template.
#include "banco_bench.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "products/regras_produto.h"
#include "products/salva_produto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <cstdio>

namespace {

QMap<QString, QString> config_pg()
{
    QMap<QString, QString> c;
    for (const QString& par : qEnvironmentVariable("CADASTROS_PG").split(u' ', Qt::SkipEmptyParts))
        c.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    return c;
}

std::unique_ptr<Banco> abre_copia(const OpcoesBench& o)
{
    const QString origem = QStringLiteral("produtos_%1").arg(o.linhas);
    if (o.motor == QLatin1String("sqlite")) {
        const QString de = o.pasta + u'/' + origem + QStringLiteral(".db");
        const QString minha = QDir::tempPath() + QStringLiteral("/cad_bench_editor");
        QDir().mkpath(minha);
        const QString para = minha + u'/' + origem + QStringLiteral(".db");
        if (!QFileInfo::exists(para)) {
            if (!QFileInfo::exists(de))
                throw ErroCadastros(QStringLiteral("Falta o catálogo %1 (rode bench_busca_produtos).").arg(de));
            // Copied through the engine's own backup, so a catalogue open in
            // WAL mode comes whole.
            Banco fonte(QStringLiteral("fonte"), Banco::Motor::SQLite);
            fonte.abre_sqlite(de);
            fonte.executa(QStringLiteral("vacuum into ?"), {para});
        }
        auto b = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
        b->abre_sqlite(para);
        return b;
    }
    const auto c = config_pg();
    if (c.isEmpty())
        throw ErroCadastros(QStringLiteral("Defina CADASTROS_PG para medir no PostgreSQL."));
    const QString modelo = QStringLiteral("cad_bench_") + origem;
    const QString banco = QStringLiteral("cad_bench_editor_%1").arg(o.linhas);
    {
        Banco adm(QStringLiteral("adm"), Banco::Motor::PostgreSQL);
        adm.abre_postgres(c.value("host"), c.value("port").toInt(), c.value("dbname"), c.value("user"),
                          c.value("password"));
        if (adm.escalar("select count(*) from pg_database where datname = ?", {banco}).toInt() == 0)
            adm.executa(QStringLiteral("create database %1 template %2").arg(banco, modelo));
    }
    auto b = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
    b->abre_postgres(c.value("host"), c.value("port").toInt(), banco, c.value("user"), c.value("password"));
    return b;
}

void relata(const char* nome, const Medidas& m)
{
    std::printf("%-34s n=%4zu  p50 %7.2f ms  p95 %7.2f ms  máx %7.2f ms\n", nome, m.ms.size(), m.pct(0.5),
                m.pct(0.95), m.pct(1.0));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 1000000);
    try {
        std::unique_ptr<Banco> b = abre_copia(o);
        if (b->escalar(QStringLiteral("select count(*) from sistema")).toInt() == 0)
            b->executa(QStringLiteral("insert into sistema (fantasia, codigo) values ('BENCH', 7)"));
        const int total = b->escalar(QStringLiteral("select count(*) from produtos")).toInt();
        const int maior = b->escalar(QStringLiteral("select max(codigo) from produtos")).toInt();
        std::printf("motor %s, %d produtos\n", qPrintable(b->dialeto().nome()), total);

        QRandomGenerator aleatorio(2026);
        Medidas alteracoes, com_estoque, novos;
        for (int i = 0; i < 300; ++i) {
            const int codigo = 1 + int(aleatorio.bounded(maior));
            const QList<QVariantMap> l = b->consulta(
                QStringLiteral("select descricao, barra, ref, marca, qtde, custo, venda from produtos where codigo = ?"),
                {codigo});
            if (l.isEmpty())
                continue;
            FichaProduto f = ficha_em_branco();
            f.poe("edtcodigo", QString::number(codigo));
            f.poe("edtdescricao", l[0].value("descricao").toString().left(50) + QStringLiteral(" V%1").arg(i % 10));
            f.poe("edtbarra", l[0].value("barra").toString());
            f.poe("edtref", l[0].value("ref").toString());
            f.poe("edtmarca", l[0].value("marca").toString());
            f.poe("edtcusto", formata_qtde(l[0].value("custo").toDouble()).trimmed());
            f.poe("edtvenda", formata_qtde(l[0].value("venda").toDouble() + 1).trimmed());
            const double qtde = l[0].value("qtde").toDouble();
            f.estoque_antigo = qtde;
            const bool muda_estoque = i % 2 == 1;
            f.poe("edtqtde", formata_qtde(qtde + (muda_estoque ? 3 : 0)).trimmed());
            saida_comum(f);
            if (valida_produto(f) != 0)
                f.poe("edtbarra", QString());  // a generated code that is no GTIN: the save would refuse it
            QElapsedTimer t;
            t.start();
            const GravacaoProduto g = grava_produto(*b, f, true);
            const double ms = t.nsecsElapsed() / 1e6;
            if (g.validacao != 0)
                continue;
            (muda_estoque ? com_estoque : alteracoes).add(ms);
        }
        for (int i = 0; i < 100; ++i) {
            FichaProduto f = ficha_em_branco();
            f.poe("edtdescricao", QStringLiteral("PRODUTO NOVO DE BANCADA %1").arg(i));
            f.poe("edtqtde", QStringLiteral("5"));
            saida_comum(f);
            QElapsedTimer t;
            t.start();
            grava_produto(*b, f, true);
            novos.add(t.nsecsElapsed() / 1e6);
        }
        // After a save the editor reopens the product cursor and finds the
        // product on it (the list is ordered by description).
        Medidas reposiciona;
        Cursor tblprod(*b, QStringLiteral("produtos"));
        tblprod.setIndice(QStringLiteral("descricao"));
        for (int i = 0; i < 50; ++i) {
            const int codigo = 1 + int(aleatorio.bounded(maior));
            QElapsedTimer t;
            t.start();
            tblprod.fecha();
            tblprod.abre();
            tblprod.localiza(QStringLiteral("codigo"), codigo);
            reposiciona.add(t.nsecsElapsed() / 1e6);
        }
        Medidas atualiza;
        for (int i = 0; i < 30; ++i) {
            tblprod.vai_para(1 + int(aleatorio.bounded(1000)));
            QElapsedTimer t;
            t.start();
            tblprod.atualiza();
            atualiza.add(t.nsecsElapsed() / 1e6);
        }
        relata("alteração (sem estoque)", alteracoes);
        relata("alteração com linha de estoque", com_estoque);
        Medidas todas = alteracoes;
        for (double v : com_estoque.ms)
            todas.add(v);
        relata("alteração (todas)", todas);
        relata("produto novo (contador, barras)", novos);
        relata("reabrir tblprod e localizar", reposiciona);
        relata("reler tblprod na mesma linha", atualiza);
        std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "bench_salva_produto: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
