// How long a keystroke in the client list takes to reach its first screen:
// the search of the list (locate a name, else the word search over the eight
// fields) run on the client cursor, then the first 30 rows of the grid model
// read as the grid paints them. Typed letter by letter for a fixed mix of
// texts; p50 and p95 over every keystroke.
//
//   bench_busca_clientes [clientes] [arquivo.db]
// The database is generated once (demo clients) and kept for later runs.
#include "clients/busca_clientes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/modelo_grade.h"
#include "demo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500000;
    const QString arquivo =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench_clientes_%1.db").arg(n);
    QTextStream out(stdout);
    const bool existe = QFile::exists(arquivo);
    Banco banco(QStringLiteral("bench"), Banco::Motor::SQLite);
    banco.abre_sqlite(arquivo, true);
    if (!existe) {
        QElapsedTimer t;
        t.start();
        cria_esquema(banco, tabelas_dados());
        gera_clientes(banco, n, 7);
        out << "gerados " << n << " clientes em " << t.elapsed() / 1000.0 << " s\n";
        out.flush();
    }
    Cursor tblcli(banco, QStringLiteral("cliente"));
    tblcli.setIndice(QStringLiteral("nome"));
    tblcli.abre();
    QList<ColunaGrade> colunas;
    for (const char* c : {"codigo", "nome", "endereco", "bairro", "cidade", "uf", "fone", "cnpj", "limite"}) {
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
    QList<double> tempos;
    for (const QString& texto : textos) {
        for (int i = 1; i <= texto.size(); ++i) {
            QElapsedTimer t;
            t.start();
            busca_clientes(tblcli, texto.left(i), TipoCadastro::Tudo);
            const int linhas = std::min(30, modelo.rowCount());
            for (int r = 0; r < linhas; ++r)
                for (int c = 0; c < colunas.size(); ++c)
                    modelo.data(modelo.index(r, c));
            tempos << t.nsecsElapsed() / 1e6;
            // CADASTROS_DETALHE=1 prints every keystroke, to see which searches are slow.
            if (qEnvironmentVariableIsSet("CADASTROS_DETALHE"))
                out << texto.left(i) << ": " << tempos.last() << " ms\n";
        }
        busca_clientes(tblcli, QString(), TipoCadastro::Tudo);
    }
    std::sort(tempos.begin(), tempos.end());
    auto p = [&tempos](double q) { return tempos.at(std::min<int>(tempos.size() - 1, int(q * tempos.size()))); };
    out << "teclas: " << tempos.size() << "  p50: " << p(0.50) << " ms  p95: " << p(0.95)
        << " ms  máx: " << tempos.last() << " ms\n";
    return 0;
}
