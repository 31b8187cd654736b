// How long a keystroke in the client list takes to reach its first screen:
// the search of the list (locate a name, else the word search over the eight
// fields) run on the client cursor as the list window runs it (anchored on a
// located client), then the screen of the grid model around the current row
// read as the grid paints it. Typed letter by letter for a fixed mix of
// texts; p50, p95 and the slowest keystroke by kind and over all.
//
//   bench_busca_clientes [--motor sqlite|postgres] [--clientes N] [--pasta DIR]
//
// The register is generated once and kept (SQLite: DIR/clientes_N.db;
// PostgreSQL: database cad_bench_clientes_N from CADASTROS_PG).
// CADASTROS_DETALHE=1 prints every keystroke, to see which searches are slow.
#include "banco_bench.h"
#include "clients/busca_clientes.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/modelo_grade.h"
#include "demo.h"
#include "comum/erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(
        app.arguments(), QStringLiteral("--clientes"), 500000,
        QStringLiteral("Mede cada tecla da busca da lista de clientes até a primeira tela da grade, por tipo\n"
                       "(localiza, comum, rara, duas palavras, nada). CADASTROS_DETALHE=1 mostra cada tecla."));
    const QString& motor = o.motor;
    const int n = o.linhas;
    const QString& pasta = o.pasta;
    try {
        bool novo = false;
        std::unique_ptr<Banco> b = abre_banco_bench(motor, QStringLiteral("clientes_%1").arg(n), pasta, novo);
        Banco& banco = *b;
        if (novo) {
            QElapsedTimer t;
            t.start();
            prepara_banco_bench(banco, QStringLiteral("cliente"), [n](Banco& bb) { gera_clientes(bb, n, 7); });
            std::printf("gerados %d clientes em %.1f s\n", n, t.elapsed() / 1000.0);
        }
        std::printf("motor %s, %d clientes\n", qPrintable(banco.dialeto().nome()),
                    banco.escalar("select count(*) from cliente").toInt());
        std::fflush(stdout);
        Cursor tblcli(banco, QStringLiteral("cliente"));
        tblcli.setAncora(true); // as the list window keeps its grid
        tblcli.setIndice(QStringLiteral("nome"));
        tblcli.abre();
        QList<ColunaGrade> colunas;
        for (const char* c :
             {"codigo", "nome", "endereco", "bairro", "cidade", "uf", "fone", "cnpj", "limite"}) {
            ColunaGrade col;
            col.campo = QLatin1String(c);
            colunas << col;
        }
        ModeloGrade modelo(&tblcli, colunas);

        // Names that begin a name (locate), common words, rare words, two
        // words, a text nothing matches.
        const QList<QPair<QString, QString>> textos = {
            {"localiza", "MARIA"},   {"comum", "SILVA"},          {"duas", "JOSE SANTOS"},
            {"comum", "CAMPINAS"},   {"duas", "RUA DAS"},         {"rara", "XAVANTINA"},
            {"duas", "OLIVEIRA COM"}, {"localiza", "ANA"},        {"localiza", "PEDRO HENR"},
            {"nada", "QXZW KJ"}};
        std::map<QString, Medidas> por_tipo;
        Medidas tempos;
        const bool detalhe = qEnvironmentVariableIsSet("CADASTROS_DETALHE");
        for (const auto& [tipo, texto] : textos) {
            for (int i = 1; i <= texto.size(); ++i) {
                QElapsedTimer t;
                t.start();
                busca_clientes(tblcli, texto.left(i), TipoCadastro::Tudo);
                const int atual = std::max(0, tblcli.linha_grade());
                while (atual + 15 >= modelo.rowCount() && modelo.canFetchMore({}))
                    modelo.fetchMore({});
                const int de = std::max(0, atual - 15);
                const int ate = std::min(modelo.rowCount(), de + 30);
                for (int r = de; r < ate; ++r)
                    for (int c = 0; c < colunas.size(); ++c)
                        modelo.data(modelo.index(r, c));
                const double ms = t.nsecsElapsed() / 1e6;
                tempos.add(ms);
                por_tipo[tipo].add(ms);
                if (detalhe) {
                    std::printf("[%s] %s: %.1f ms\n", qPrintable(tipo), qPrintable(texto.left(i)), ms);
                    std::fflush(stdout);
                }
            }
            busca_clientes(tblcli, QString(), TipoCadastro::Tudo);
        }
        for (const auto& [tipo, md] : por_tipo)
            std::printf("  %-9s n=%3zu  p50 %6.1f ms  p95 %6.1f ms  máx %6.1f ms\n", qPrintable(tipo), md.ms.size(),
                        md.pct(0.5), md.pct(0.95), md.pct(1.0));
        std::printf("teclas: %zu  p50: %.1f ms  p95: %.1f ms  máx: %.1f ms  memória de pico: %ld MB\n",
                    tempos.ms.size(), tempos.pct(0.50), tempos.pct(0.95), tempos.pct(1.0), memoria_pico_mb());
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
