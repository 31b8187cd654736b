// Product list benchmark: a catalogue of many products (default 1,000,000),
// the incremental search of the product list typed letter by letter through
// the same cursor and grid model the window uses (a locate on the order's
// field first, else the word search over `produto`, set with setFiltros; the
// first screen of the grid around the current row), measured by kind of
// search and by order; opening the list, jumping to its last row, the record
// number asked after a locate, a code found nowhere (bar code, references,
// similar code: what a scanner sends for a new product), and the peak memory
// of the process.
//
//   bench_busca_produtos [--motor sqlite|postgres] [--produtos N] [--pasta DIR] [--ingenua] [--com-gravacao]
//
// --com-gravacao starts a second process that saves a product once a
// second while the keystrokes are measured (each save writes a product's
// row again with the values it has, as the editor's save of an unchanged
// product does: the row, its indexes and its word index are written, the
// catalogue stays the same).
//
// The catalogue is generated once and kept (SQLite: DIR/produtos_N.db;
// PostgreSQL: database cad_bench_produtos_N from CADASTROS_PG).
// CADASTROS_DETALHE=1 prints every keystroke.
#include "banco_bench.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "data/modelo_grade.h"
#include "demo.h"
#include "products/localiza_produto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <map>

namespace
{

constexpr int LINHAS_TELA = 25;

// The screen of the grid around a row: every cell of the visible rows, as a
// view that scrolled to it paints them.
void tela_em_volta(ModeloGrade& m, int linha)
{
    while (linha + LINHAS_TELA / 2 >= m.rowCount() && m.canFetchMore({}))
        m.fetchMore({});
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

void imprime(const QString& nome, const Medidas& m)
{
    std::printf("  %-22s n=%3zu  p50 %7.1f ms  p95 %7.1f ms  p99 %7.1f ms  máx %7.1f ms\n", qPrintable(nome),
                m.ms.size(), m.pct(0.5), m.pct(0.95), m.pct(0.99), m.pct(1.0));
}

// The second process of --com-gravacao: once a second, a product written
// again with its own values in a transaction; prints the time of each save.
// Ends when its parent is gone.
int grava_por_segundo(Banco& b)
{
    const int maior = b.escalar("select max(codigo) from produtos").toInt();
    QRandomGenerator aleatorio(7);
    const pid_t pai = getppid();
    while (getppid() == pai) {
        const int codigo = 1 + int(aleatorio.bounded(maior));
        QElapsedTimer t;
        t.start();
        const QList<QVariantMap> l =
            b.consulta("select descricao, produto, venda from produtos where codigo = ?", {codigo});
        if (!l.isEmpty()) {
            Transacao tr(b);
            b.executa("update produtos set descricao = ?, produto = ?, venda = ? where codigo = ?",
                      {l[0].value("descricao"), l[0].value("produto"), l[0].value("venda"), codigo});
            tr.confirma();
            // Microseconds as a whole number: no decimal separator of any locale.
            std::printf("%lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            std::fflush(stdout);
        }
        QThread::msleep(1000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(
        app.arguments(), QStringLiteral("--produtos"), 1000000,
        QStringLiteral("Mede cada tecla da busca da lista de produtos até a primeira tela da grade, por tipo\n"
                       "(localiza, comum, rara, duas palavras, nada) e pelas quatro ordens; abrir a lista, ir\n"
                       "ao fim e o número do registro pedido depois de localizar.\n"
                       "  --ingenua    mede também as mesmas buscas direto no motor e por LIKE (lento)\n"
                       "  --com-gravacao  outro processo grava um produto por segundo enquanto mede\n"
                       "  --grava-por-segundo  (interno) o processo que grava\n"
                       "CADASTROS_DETALHE=1 mostra cada tecla."),
        {QStringLiteral("--ingenua"), QStringLiteral("--com-gravacao"), QStringLiteral("--grava-por-segundo")});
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
        if (o.sinais.contains(QStringLiteral("--grava-por-segundo")))
            return grava_por_segundo(*b);
        const int total = b->escalar("select count(*) from produtos").toInt();
        std::printf("motor %s, %d produtos\n", qPrintable(b->dialeto().nome()), total);
        QProcess gravador;
        if (o.sinais.contains(QStringLiteral("--com-gravacao"))) {
            gravador.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--motor"), motor, QStringLiteral("--produtos"), QString::number(n),
                            QStringLiteral("--pasta"), pasta, QStringLiteral("--grava-por-segundo")});
            if (!gravador.waitForStarted())
                throw ErroCadastros(QStringLiteral("O processo que grava não começou."));
            std::printf("outro processo grava um produto por segundo\n");
        }

        // Words of a sample of the catalogue, to pick common and rare ones.
        std::map<QString, int> freq;
        for (const QVariantMap& r :
             b->consulta("select descricao, produto from produtos where rowkey % 50 = 0 limit 20000")) {
            for (const QString& w : palavras_busca(r.value("produto").toString()))
                if (w.size() >= 4 && !w.at(0).isDigit())
                    ++freq[w];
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

        const QString nada = QStringLiteral("XQZW KJQ");

        Cursor c(*b, QStringLiteral("produtos"));
        c.setAncora(true); // as the list window keeps its grid
        QList<ColunaGrade> colunas;
        for (const char* campo : {"codigo", "ref", "descricao", "marca", "venda", "qtde"}) {
            ColunaGrade col;
            col.campo = QLatin1String(campo);
            colunas << col;
        }
        ModeloGrade m(&c, colunas);

        // Opening the list and jumping to its last row.
        Medidas abrir, fim;
        for (int k = 0; k < 5; ++k) {
            c.fecha();
            c.setFiltros({}, false);
            QElapsedTimer t;
            t.start();
            c.setIndice("descricao");
            c.abre();
            tela_em_volta(m, 0);
            abrir.add(t.nsecsElapsed() / 1e6);
            t.restart();
            c.ultimo();
            tela_em_volta(m, c.linha_grade());
            fim.add(t.nsecsElapsed() / 1e6);
        }
        std::printf("abrir a lista: p50 %.1f ms; ir ao fim: p50 %.1f ms (máx %.1f)\n", abrir.pct(0.5),
                    fim.pct(0.5), fim.pct(1.0));

        // Keystrokes through the cursor, as the product list does them: for
        // each order, its own locate texts and the same word searches.
        const bool detalhe = qEnvironmentVariableIsSet("CADASTROS_DETALHE");
        std::map<QString, Medidas> por_tipo, por_ordem;
        Medidas todas, numero;
        const QStringList ordens{"ref", "descricao", "marca", "similar"};
        QStringList textos_localiza;
        for (const QString& ordem : ordens) {
            // Values of the order's field spread over the catalogue.
            QStringList valores;
            const QString campo = b->dialeto().identificador(ordem);
            for (const QVariantMap& r :
                 b->consulta(QStringLiteral("select %1 as v from produtos where rowkey % 97 = 0 and %1 is not null "
                                            "limit 3000").arg(campo)))
                valores << r.value("v").toString();
            std::sort(valores.begin(), valores.end());
            QList<Busca> buscas;
            for (double f : {0.35, 0.8}) {
                const QString v = valores.value(int(f * (valores.size() - 1)));
                buscas << Busca{"localiza", v.left(ordem == QLatin1String("descricao") ? 9 : 6)};
            }
            buscas << Busca{"comum", comum1} << Busca{"comum", comum2} << Busca{"rara", raras.value(0)}
                   << Busca{"rara", raras.value(1)} << Busca{"duas", comum1 + u' ' + media}
                   << Busca{"duas", comum2 + u' ' + raras.value(2)} << Busca{"nada", nada};
            for (const Busca& bu : buscas) {
                if (bu.tipo == QLatin1String("localiza"))
                    textos_localiza << ordem + u'=' + bu.texto;
                c.fecha();
                c.setFiltros({}, false);
                c.setIndice(ordem);
                c.abre();
                tela_em_volta(m, 0);
                for (int i = 1; i <= bu.texto.size(); ++i) {
                    const QString texto = bu.texto.left(i);
                    QElapsedTimer t;
                    t.start();
                    if (!c.localiza(ordem, texto, true, false))
                        c.setFiltros({}, false, {"produto"}, padrao_de(texto));
                    tela_em_volta(m, std::max(0, c.linha_grade()));
                    const double ms = t.nsecsElapsed() / 1e6;
                    por_tipo[bu.tipo].add(ms);
                    por_ordem[ordem].add(ms);
                    todas.add(ms);
                    if (detalhe)
                        std::printf("  [%s/%s] %s: %.1f ms\n", qPrintable(ordem), qPrintable(bu.tipo),
                                    qPrintable(texto), ms);
                }
                if (bu.tipo == QLatin1String("localiza")) {
                    // The record number asked afterwards (the rows before counted).
                    QElapsedTimer t;
                    t.start();
                    (void)c.numero_registro();
                    numero.add(t.nsecsElapsed() / 1e6);
                }
            }
        }
        // A code found nowhere, as the editor's search box and bar-code box
        // look it up: the bar code and the references, then the bar code and
        // the similar code on the reopened product cursor.
        Medidas nenhum;
        {
            QRandomGenerator aleatorio(30);
            Cursor tblprod(*b, QStringLiteral("produtos"));
            auto reabre = [&](const QString& indice) {
                tblprod.fecha();
                tblprod.setFiltros({}, false);
                tblprod.setIndice(indice);
                tblprod.abre();
            };
            for (int i = 0; i < 40; ++i) {
                const QString codigo = QStringLiteral("7899%1").arg(aleatorio.bounded(100000000), 9, 10, QLatin1Char('0'));
                QElapsedTimer t;
                t.start();
                const bool achou = !codigo_por_referencia(*b, codigo).isNull();
                reabre(QStringLiteral("barra"));
                const bool achou_barra = tblprod.localiza_chave({codigo});
                reabre(QStringLiteral("similar"));
                const bool achou_similar = tblprod.localiza_chave({codigo});
                nenhum.add(t.nsecsElapsed() / 1e6);
                if (achou || achou_barra || achou_similar)
                    std::printf("(o código %s existe)\n", qPrintable(codigo));
            }
        }
        std::printf("tecla até a primeira tela, por tipo:\n");
        for (const auto& [tipo, md] : por_tipo)
            imprime(tipo, md);
        std::printf("por ordem:\n");
        for (const auto& [ordem, md] : por_ordem)
            imprime(ordem, md);
        imprime(QStringLiteral("todas"), todas);
        imprime(QStringLiteral("número do registro (depois)"), numero);
        imprime(QStringLiteral("código em lugar nenhum"), nenhum);
        if (gravador.state() != QProcess::NotRunning) {
            gravador.terminate();
            gravador.waitForFinished(5000);
            Medidas gravacoes;
            for (const QByteArray& l : gravador.readAllStandardOutput().split('\n'))
                if (!l.trimmed().isEmpty())
                    gravacoes.add(l.trimmed().toLongLong() / 1000.0);
            imprime(QStringLiteral("gravações (outro proc.)"), gravacoes);
        }
        std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
        std::printf("buscas: %s | %s | %s | rara %s | duas: %s %s / %s %s | nada %s\n",
                    qPrintable(textos_localiza.join(u' ')), qPrintable(comum1), qPrintable(comum2),
                    qPrintable(raras.join(u' ')), qPrintable(comum1), qPrintable(media), qPrintable(comum2),
                    qPrintable(raras.value(2)), qPrintable(nada));
        std::fflush(stdout);
        if (!o.sinais.contains(QStringLiteral("--ingenua")))
            return 0;
        QList<Busca> buscas;
        buscas << Busca{"comum", comum1} << Busca{"comum", comum2} << Busca{"rara", raras.value(0)}
               << Busca{"duas", comum1 + u' ' + media};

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
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
