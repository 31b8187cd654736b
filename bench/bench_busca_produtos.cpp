// Product list benchmark: a catalogue of many products (default 1,000,000),
// the incremental search of the product list typed letter by letter through
// the same cursor and grid model the window uses, the same searches as raw
// engine queries and as a plain LIKE scan, opening the list and jumping to
// its last row, and the peak memory of the process.
//
//   bench_busca_produtos [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
//
// The catalogue is generated once and kept (SQLite: DIR/produtos_N.db;
// PostgreSQL: database cad_bench_produtos_N from CADASTROS_PG).
#include "banco_bench.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "data/modelo_grade.h"
#include "demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <map>

namespace
{

constexpr int LINHAS_TELA = 25;

// The first screen of the grid: every cell of the visible rows.
void primeira_tela(ModeloGrade& m)
{
    const int n = std::min(m.rowCount(), LINHAS_TELA);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            (void)m.data(m.index(r, c));
}

void tela_em_volta(ModeloGrade& m, int linha)
{
    const int de = std::max(0, linha - LINHAS_TELA / 2);
    const int ate = std::min(m.rowCount(), de + LINHAS_TELA);
    for (int r = de; r < ate; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            (void)m.data(m.index(r, c));
}

// The product list's pattern for a typed text: a blank ends a word, "*" is
// dropped.
QString padrao_de(const QString& texto)
{
    QString w;
    for (QChar c : texto) {
        if (c == u' ')
            w += QStringLiteral("* ");
        else if (c != u'*')
            w += c;
    }
    return w.trimmed();
}

struct Busca {
    QString tipo;
    QString texto;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 1000000);
    const QString& motor = o.motor;
    const int n = o.linhas;
    const QString& pasta = o.pasta;
    try {
        bool novo = false;
        std::unique_ptr<Banco> b = abre_banco_bench(motor, QStringLiteral("produtos_%1").arg(n), pasta, novo);
        if (novo) {
            QElapsedTimer t;
            t.start();
            prepara_banco_bench(*b, QStringLiteral("produtos"), [n](Banco& banco) {
                gera_produtos(banco, n, 2026,
                              [](const QString& s) { std::fprintf(stderr, "\r%s", qPrintable(s)); });
                std::fprintf(stderr, "\n");
            });
            std::printf("catálogo gerado: %d produtos em %.1f s\n", n, t.elapsed() / 1000.0);
        }
        const int total = b->escalar("select count(*) from produtos").toInt();
        std::printf("motor %s, %d produtos\n", qPrintable(b->dialeto().nome()), total);

        // Words of a sample of the catalogue, to pick common and rare ones.
        std::map<QString, int> freq;
        QStringList descricoes;
        for (const QVariantMap& r :
             b->consulta("select descricao, produto from produtos where rowkey % 50 = 0 limit 20000")) {
            for (const QString& w : palavras_busca(r.value("produto").toString()))
                if (w.size() >= 4 && !w.at(0).isDigit())
                    ++freq[w];
            descricoes << r.value("descricao").toString();
        }
        std::vector<std::pair<int, QString>> ordem;
        for (const auto& [w, f] : freq)
            ordem.push_back({f, w});
        std::sort(ordem.rbegin(), ordem.rend());
        const QString comum1 = ordem.at(0).second.toUpper();
        const QString comum2 = ordem.at(3).second.toUpper();
        QStringList raras;
        for (const auto& [f, w] : ordem)
            if (f == 2 && raras.size() < 3)
                raras << w.toUpper();
        const QString media = ordem.at(std::min<size_t>(ordem.size() - 1, 60)).second.toUpper();

        QList<Busca> buscas;
        buscas << Busca{"localiza", descricoes.at(descricoes.size() / 3).left(7)}
               << Busca{"localiza", descricoes.at(descricoes.size() * 2 / 3).left(9)}
               << Busca{"comum", comum1} << Busca{"comum", comum2} << Busca{"rara", raras.value(0)}
               << Busca{"rara", raras.value(1)} << Busca{"duas", comum1 + u' ' + media}
               << Busca{"duas", comum2 + u' ' + raras.value(2)};

        Cursor c(*b, QStringLiteral("produtos"));
        ModeloGrade m(&c, {{"codigo"}, {"descricao"}, {"marca"}, {"venda"}, {"qtde"}});

        // Opening the list and jumping to its last row.
        Medidas abrir, fim;
        for (int k = 0; k < 5; ++k) {
            c.fecha();
            c.setFiltrado(false);
            c.limpaBuscaPalavras();
            QElapsedTimer t;
            t.start();
            c.setIndice("descricao");
            c.abre();
            primeira_tela(m);
            abrir.add(t.nsecsElapsed() / 1e6);
            t.restart();
            c.ultimo();
            tela_em_volta(m, c.numero_registro() - 1);
            fim.add(t.nsecsElapsed() / 1e6);
        }
        std::printf("abrir a lista: p50 %.1f ms; ir ao fim: p50 %.1f ms (máx %.1f)\n", abrir.pct(0.5),
                    fim.pct(0.5), fim.pct(1.0));

        // Keystrokes through the cursor, as the product list does them.
        std::map<QString, Medidas> por_tipo;
        Medidas todas;
        for (const Busca& bu : buscas) {
            c.fecha();
            c.limpaBuscaPalavras();
            c.setIndice("descricao");
            c.abre();
            for (int i = 1; i <= bu.texto.size(); ++i) {
                const QString texto = bu.texto.left(i);
                QElapsedTimer t;
                t.start();
                if (!c.localiza("descricao", texto, true, false))
                    c.setBuscaPalavras({"produto"}, padrao_de(texto));
                tela_em_volta(m, std::max(0, c.numero_registro() - 1));
                const double ms = t.nsecsElapsed() / 1e6;
                por_tipo[bu.tipo].add(ms);
                todas.add(ms);
            }
        }
        for (const auto& [tipo, md] : por_tipo)
            std::printf("tecla (%s): p50 %.1f ms, p95 %.1f ms, n=%zu\n", qPrintable(tipo), md.pct(0.5),
                        md.pct(0.95), md.ms.size());
        std::printf("tecla (todas): p50 %.1f ms, p95 %.1f ms\n", todas.pct(0.5), todas.pct(0.95));

        // The same word searches straight on the engine: the indexed search
        // ordered by description (first screen), and a LIKE scan.
        Medidas motor_idx, ingenua;
        for (const Busca& bu : buscas) {
            if (bu.tipo == QLatin1String("localiza"))
                continue;
            for (int i = 1; i <= bu.texto.size(); ++i) {
                const QString texto = bu.texto.left(i);
                QVariantList v;
                const QString cond = b->dialeto().condicao_palavras(c.definicao(), {"produto"}, texto, v);
                if (cond.isEmpty())
                    continue;
                QElapsedTimer t;
                t.start();
                b->consulta(
                    QStringLiteral("select codigo, descricao, marca, venda, qtde from produtos where %1 "
                                   "order by descricao limit %2")
                        .arg(cond)
                        .arg(LINHAS_TELA),
                    v);
                motor_idx.add(t.nsecsElapsed() / 1e6);
                QStringList likes;
                QVariantList vl;
                for (const QString& w : palavras_busca(texto)) {
                    likes << "lower(produto) like ?";
                    vl << u'%' + w + u'%';
                }
                t.restart();
                b->consulta(
                    QStringLiteral("select codigo, descricao, marca, venda, qtde from produtos where %1 "
                                   "order by descricao limit %2")
                        .arg(likes.join(" and "))
                        .arg(LINHAS_TELA),
                    vl);
                ingenua.add(t.nsecsElapsed() / 1e6);
            }
        }
        std::printf("consulta direta indexada: p50 %.1f ms, p95 %.1f ms\n", motor_idx.pct(0.5),
                    motor_idx.pct(0.95));
        std::printf("varredura like: p50 %.1f ms, p95 %.1f ms\n", ingenua.pct(0.5), ingenua.pct(0.95));
        std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
        std::printf("buscas: ");
        for (const Busca& bu : buscas)
            std::printf("[%s] %s  ", qPrintable(bu.tipo), qPrintable(bu.texto));
        std::printf("\n");
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
