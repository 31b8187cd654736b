// How long a keystroke in the client list takes to reach its first screen:
// the search of the list (locate a name, else the word search over the eight
// fields) run on the client cursor, then the first 30 rows of the grid model
// read as the grid paints them. Typed letter by letter for a fixed mix of
// texts; p50 and p95 over every keystroke.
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--clientes"), 500000);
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

        // Names that begin a name (locate), common words, rare words, two words.
        const QStringList textos = {QStringLiteral("MARIA"),        QStringLiteral("SILVA"),
                                    QStringLiteral("JOSE SANTOS"),  QStringLiteral("CAMPINAS"),
                                    QStringLiteral("RUA DAS"),      QStringLiteral("XAVANTINA"),
                                    QStringLiteral("OLIVEIRA COM"), QStringLiteral("ANA")};
        Medidas tempos;
        for (const QString& texto : textos) {
            for (int i = 1; i <= texto.size(); ++i) {
                QElapsedTimer t;
                t.start();
                busca_clientes(tblcli, texto.left(i), TipoCadastro::Tudo);
                const int linhas = std::min(30, modelo.rowCount());
                for (int r = 0; r < linhas; ++r)
                    for (int c = 0; c < colunas.size(); ++c)
                        modelo.data(modelo.index(r, c));
                tempos.add(t.nsecsElapsed() / 1e6);
                if (qEnvironmentVariableIsSet("CADASTROS_DETALHE")) {
                    std::printf("%s: %.1f ms\n", qPrintable(texto.left(i)), tempos.ms.back());
                    std::fflush(stdout);
                }
            }
            busca_clientes(tblcli, QString(), TipoCadastro::Tudo);
        }
        std::printf("teclas: %zu  p50: %.1f ms  p95: %.1f ms  máx: %.1f ms  memória de pico: %ld MB\n",
                    tempos.ms.size(), tempos.pct(0.50), tempos.pct(0.95), tempos.pct(1.0), memoria_pico_mb());
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
