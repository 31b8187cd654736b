// Lookups against loopback peers that imitate the public providers: a CEP
// from the cache (with the city matched to the full municipality table), a
// first lookup through a responsive provider, and every provider silent (the
// chain gives up within its time-out while the event loop keeps running).
//
//   bench_consultas [--vezes N]
//
// Targets: cached ≤ 20 ms, first lookup ≤ 1 s, all down ≤ 5 s.
#include "banco_bench.h"
#include "operacoes.h"

#include "data/municipios.h"
#include "services/cadeia_consultas.h"
#include "services/http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{
void linha(const char* nome, const Medidas& m)
{
    std::printf("%-36s n=%4zu  p50 %8.2f ms  p95 %8.2f ms  max %8.2f ms\n", nome, m.ms.size(), m.pct(0.5),
                m.pct(0.95), m.pct(1.0));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--vezes"));
    const int vezes = i >= 0 ? args.value(i + 1).toInt() : 200;

    QTemporaryDir dir;
    auto banco = abre_destino(Destino::de_sqlite(dir.filePath(QStringLiteral("dados.db"))), true);
    cria_banco(*banco); // seeds the 5,570 municipalities

    QProcess par;
    par.start(QStringLiteral(CADASTROS_PARES),
              {QStringLiteral("publicos"), QStringLiteral("--porta"), QStringLiteral("0")});
    if (!par.waitForStarted(5000) || !par.waitForReadyRead(5000)) {
        std::fprintf(stderr, "o par de teste não iniciou\n");
        return 1;
    }
    const int porta = par.readAllStandardOutput().mid(6).trimmed().toInt();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(porta);

    ConfigCadeia c;
    for (const Provedor& p : provedores_publicos())
        c.enderecos.insert(
            (p.tipo == TipoConsulta::Cep ? QStringLiteral("cep/") : QStringLiteral("cnpj/")) + p.nome, base);
    c.arquivo_cache = dir.filePath(QStringLiteral("consultas.db"));
    const ConfigConsulta sem_loja;

    auto preenche = [&](CadeiaConsultas& cadeia, const QString& cep) {
        TEndereco e = cadeia.consulta_cep(cep, QStringLiteral("SP"));
        if (const auto m = casa_municipio(*banco, e.cidade, e.uf)) {
            e.cidade = m->cidade;
            e.ibge = m->ibge;
        }
        return e;
    };

    // First lookup: the cache off, so every call goes to the provider.
    {
        ConfigCadeia sem_cache = c;
        sem_cache.usa_cache = false;
        CadeiaConsultas cadeia(sem_cache, sem_loja);
        Medidas m;
        for (int n = 0; n < vezes; ++n) {
            QElapsedTimer t;
            t.start();
            const TEndereco e = preenche(cadeia, QStringLiteral("01001000"));
            m.add(t.nsecsElapsed() / 1e6);
            if (!e.definido || e.ibge != QLatin1String("3550308"))
                return 2;
        }
        linha("primeira consulta (provedor na rede)", m);
    }

    // Cached: one lookup fills the cache, the rest read it.
    {
        CadeiaConsultas cadeia(c, sem_loja);
        preenche(cadeia, QStringLiteral("01001000"));
        Medidas m;
        for (int n = 0; n < vezes * 5; ++n) {
            QElapsedTimer t;
            t.start();
            const TEndereco e = preenche(cadeia, QStringLiteral("01001000"));
            m.add(t.nsecsElapsed() / 1e6);
            if (e.fonte != QLatin1String("cache"))
                return 3;
        }
        linha("CEP do cache (com cidade da tabela)", m);
    }

    // Cached, the city written without accents: the state's cities are
    // compared one by one.
    {
        ConfigCadeia sem_acento = c;
        sem_acento.cep = {QStringLiteral("awesomeapi")};
        sem_acento.arquivo_cache = dir.filePath(QStringLiteral("consultas_sem_acento.db"));
        CadeiaConsultas cadeia(sem_acento, sem_loja);
        preenche(cadeia, QStringLiteral("01001000"));
        Medidas m;
        for (int n = 0; n < vezes * 5; ++n) {
            QElapsedTimer t;
            t.start();
            const TEndereco e = preenche(cadeia, QStringLiteral("01001000"));
            m.add(t.nsecsElapsed() / 1e6);
            if (e.fonte != QLatin1String("cache") || e.cidade != QStringLiteral("São Paulo"))
                return 5;
        }
        linha("CEP do cache (\"Sao Paulo\" -> tabela)", m);
    }

    // Every provider silent: each lookup gives up within the chain's time-out
    // while timers keep firing (the window would keep painting).
    {
        http_get(QUrl(base +
                      QStringLiteral("/controle?viacep=silencio&brasilapi-cep=silencio&awesomeapi=silencio")),
                 OpcoesHttp());
        ConfigCadeia sem_cache = c;
        sem_cache.usa_cache = false;
        CadeiaConsultas cadeia(sem_cache, sem_loja);
        Medidas m, intervalo;
        for (int n = 0; n < 3; ++n) {
            esquece_provedores_fora();
            QElapsedTimer t, batida;
            double maior = 0;
            QTimer relogio;
            QObject::connect(&relogio, &QTimer::timeout, [&] {
                maior = std::max(maior, batida.nsecsElapsed() / 1e6);
                batida.restart();
            });
            relogio.start(20);
            batida.start();
            t.start();
            const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP"));
            m.add(t.nsecsElapsed() / 1e6);
            intervalo.add(maior);
            if (e.situacao != SituacaoConsulta::SemResposta)
                return 4;
        }
        linha("todos fora do ar (desiste)", m);
        linha("maior pausa do laço de eventos", intervalo);
    }
    par.kill();
    par.waitForFinished(3000);
    return 0;
}
