// Endless answers to a POST from a hostile peer (cadastros-pares hostil):
// the file server's client (ATIVO) and the shop's lookup service through the
// lookup chain (CEP), each against a chunked answer that never ends, a body
// of no declared size that never ends, a declared 64 GB body, and one byte a
// second. Prints the time of each request and the peak resident memory of
// this process after each kind.
//
//   bench_resposta_sem_fim [--vezes N]
//
// Targets: peak ≤ 100 MB; each request ends within its whole-request
// deadline (the file server's client: connect + read time-out, 10 s; the
// lookup chain: 5 s).
#include "services/cadeia_consultas.h"
#include "services/http.h"
#include "services/servidor_arquivos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace
{
double pico_mb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

struct Par {
    QProcess processo;
    int porta = 0;
    explicit Par(const QString& modo)
    {
        processo.start(QStringLiteral(CADASTROS_PARES), {QStringLiteral("hostil"), QStringLiteral("--modo"), modo,
                                                          QStringLiteral("--porta"), QStringLiteral("0")});
        if (processo.waitForStarted(5000) && processo.waitForReadyRead(5000))
            porta = processo.readAllStandardOutput().mid(6).trimmed().toInt();
    }
    ~Par()
    {
        processo.kill();
        processo.waitForFinished(3000);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help"))) {
        std::printf("bench_resposta_sem_fim [--vezes N]\n");
        return 0;
    }
    const int i = args.indexOf(QStringLiteral("--vezes"));
    const int vezes = i >= 0 ? args.value(i + 1).toInt() : 3;
    if (vezes <= 0) {
        std::fprintf(stderr, "--vezes espera um número\n");
        return 2;
    }
    QTemporaryDir dir;
    std::printf("%-22s %-12s %6s %10s %10s %10s\n", "cliente", "resposta", "vezes", "max ms", "prazo ms", "pico MB");
    bool dentro = true;
    for (const QString modo : {"enxurrada", "sem_tamanho", "grande", "gotejo"}) {
        Par par(modo);
        if (par.porta <= 0) {
            std::fprintf(stderr, "o par hostil não iniciou\n");
            return 1;
        }
        for (const bool arquivos : {true, false}) {
            qint64 maximo = 0;
            int prazo = 0;
            for (int v = 0; v < vezes; ++v) {
                QElapsedTimer t;
                t.start();
                bool falhou = false;
                if (arquivos) {
                    ConfigArquivos c;
                    c.remoto = true;
                    c.endereco = QStringLiteral("127.0.0.1");
                    c.porta = par.porta;
                    c.chave = "chave-do-bench-0123456789abcdef";
                    prazo = prazo_total_ms(c.http);
                    ClienteArquivos cli(c);
                    falhou = !cli.servidor_ativo();
                } else {
                    ConfigCadeia cc;
                    cc.internet = false;
                    cc.usa_cache = false;
                    cc.arquivo_cache = dir.filePath(QStringLiteral("consultas.db"));
                    prazo = cc.tempo_total_ms;
                    ConfigConsulta loja;
                    loja.host = QStringLiteral("127.0.0.1");
                    loja.porta = par.porta;
                    falhou = !CadeiaConsultas(cc, loja).consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP")).definido;
                }
                maximo = std::max(maximo, t.elapsed());
                dentro = dentro && falhou;
            }
            dentro = dentro && maximo <= prazo + 500 && pico_mb() <= 100;
            std::printf("%-22s %-12s %6d %10lld %10d %10.1f\n", arquivos ? "servidor de arquivos" : "cadeia de consultas",
                        qPrintable(modo), vezes, maximo, prazo, pico_mb());
            std::fflush(stdout);
        }
    }
    std::printf(dentro ? "dentro dos limites\n" : "FORA DOS LIMITES\n");
    return dentro ? 0 : 1;
}
