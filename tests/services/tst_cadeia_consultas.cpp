// The lookup chain against loopback peers that imitate the public providers
// (cadastros-pares publicos) and the shop's lookup service (cadastros-pares
// consulta): each provider's published answers, order and fallback, time-outs,
// providers left out after a failure, the cache (hits, expiry, background
// refresh, negative answers), lookups switched off, the shop's service first,
// what leaves the program, letters in a CNPJ; and the answer readers fed
// hostile texts directly.
#include "par_teste.h"
#include "services/cache_consultas.h"
#include "services/cadeia_consultas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString sp = QStringLiteral("SP");
}

class TstCadeiaConsultas : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString registro_, registro_loja_;
    std::unique_ptr<ParTeste> publicos_, loja_;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(publicos_->porta()); }

    // Every provider points at the peer; a fresh cache file per test.
    ConfigCadeia config(const QStringList& cep = provedores_padrao(TipoConsulta::Cep)) const
    {
        ConfigCadeia c;
        c.cep = cep;
        for (const Provedor& p : provedores_publicos()) {
            const QString tipo = p.tipo == TipoConsulta::Cep    ? QStringLiteral("cep")
                                 : p.tipo == TipoConsulta::Cnpj ? QStringLiteral("cnpj")
                                                                : QStringLiteral("produto");
            c.enderecos.insert(tipo + QLatin1Char('/') + p.nome, base());
        }
        c.arquivo_cache = dir_.filePath(QStringLiteral("consultas_%1_%2.db")
                                            .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                 QString::fromLatin1(QTest::currentDataTag())));
        return c;
    }
    ConfigConsulta sem_loja() const { return {}; }
    ConfigConsulta com_loja() const
    {
        ConfigConsulta c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = loja_->porta();
        c.palavra = QStringLiteral("XELWS");
        return c;
    }
    void modo(const QString& consulta)
    {
        OpcoesHttp o;
        QVERIFY(http_get(QUrl(base() + QStringLiteral("/controle?") + consulta), o).ok);
    }
    // Requests the public peer received since the last call.
    QStringList pedidos()
    {
        QFile f(registro_);
        QStringList r;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    r << QString::fromUtf8(l);
        f.close();
        QFile::remove(registro_);
        return r;
    }
    int pedidos_loja()
    {
        QFile f(registro_loja_);
        const int n = f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
        f.close();
        QFile::remove(registro_loja_);
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        registro_ = dir_.filePath(QStringLiteral("publicos.txt"));
        registro_loja_ = dir_.filePath(QStringLiteral("loja.txt"));
        publicos_ = std::make_unique<ParTeste>(
            QStringList{QStringLiteral("publicos"), QStringLiteral("--registro"), registro_});
        loja_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("consulta"),
                                                       QStringLiteral("--palavra"), QStringLiteral("XELWS"),
                                                       QStringLiteral("--registro"), registro_loja_});
        QVERIFY(publicos_->ativo());
        QVERIFY(loja_->ativo());
    }
    void init()
    {
        modo(QStringLiteral("limpa"));
        esquece_provedores_fora();
        pedidos();
        pedidos_loja();
    }

    // Each CEP provider alone, read from its published answer.
    void cep_por_provedor_data()
    {
        QTest::addColumn<QString>("provedor");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("ibge");
        QTest::newRow("viacep") << "viacep"
                                << "São Paulo"
                                << "3550308";
        QTest::newRow("brasilapi") << "brasilapi"
                                   << "São Paulo"
                                   << "";
        QTest::newRow("awesomeapi") << "awesomeapi"
                                    << "Sao Paulo"
                                    << "3550308";
    }
    void cep_por_provedor()
    {
        QFETCH(QString, provedor);
        QFETCH(QString, cidade);
        QFETCH(QString, ibge);
        CadeiaConsultas cadeia(config({provedor}), sem_loja());
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001-000"), sp);
        QVERIFY(e.definido);
        QCOMPARE(e.situacao, SituacaoConsulta::Encontrada);
        QCOMPARE(e.fonte, provedor);
        QCOMPARE(e.cep, QStringLiteral("01001-000"));
        QCOMPARE(e.logradouro, QStringLiteral("Praça da Sé"));
        QCOMPARE(e.bairro, QStringLiteral("Sé"));
        QCOMPARE(e.cidade, cidade);
        QCOMPARE(e.uf, sp);
        QCOMPARE(e.ibge, ibge);
        // Only the key went out: in the path, with no cookie, no key of the
        // shop, no body.
        const QStringList r = pedidos();
        QCOMPARE(r.size(), 1);
        QVERIFY2(r[0].startsWith(QStringLiteral("GET /")) && r[0].contains(QStringLiteral("01001000")),
                 qPrintable(r[0]));
        for (const char* proibido : {"cookie", "authorization", "chave", "XELWS", "content-length"})
            QVERIFY2(!r[0].contains(QLatin1String(proibido), Qt::CaseInsensitive), qPrintable(r[0]));

        // A CEP the provider does not know: "not found", and the provider is
        // not taken for down.
        const TEndereco n = cadeia.consulta_cep(QStringLiteral("99999999"), sp);
        QVERIFY(!n.definido);
        QCOMPARE(n.situacao, SituacaoConsulta::NaoEncontrada);
        QVERIFY(!provedor_fora(TipoConsulta::Cep, provedor));
    }

    void cnpj_por_provedor_data()
    {
        QTest::addColumn<QString>("provedor");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("fone");
        QTest::addColumn<QString>("ie");
        QTest::newRow("brasilapi") << "brasilapi"
                                   << "RUA AUGUSTA"
                                   << "1133334444"
                                   << "";
        QTest::newRow("receitaws") << "receitaws"
                                   << "R AUGUSTA"
                                   << "(11) 3333-4444"
                                   << "";
        QTest::newRow("cnpjws") << "cnpjws"
                                << "RUA AUGUSTA"
                                << "1133334444"
                                << "110042490114";
    }
    void cnpj_por_provedor()
    {
        QFETCH(QString, provedor);
        QFETCH(QString, endereco);
        QFETCH(QString, fone);
        QFETCH(QString, ie);
        ConfigCadeia c = config();
        c.cnpj = {provedor};
        CadeiaConsultas cadeia(c, sem_loja());
        const TCadastro_cliente e = cadeia.consulta_empresa(QStringLiteral("11.222.333/0001-81"));
        QVERIFY(e.consultou);
        QCOMPARE(e.fonte, provedor);
        QCOMPARE(e.cnpj, QStringLiteral("11222333000181"));
        QCOMPARE(e.nome, QStringLiteral("COMERCIO EXEMPLO LTDA"));
        QCOMPARE(e.fantasia, QStringLiteral("EXEMPLO"));
        QCOMPARE(e.endereco, endereco);
        QCOMPARE(e.numero, QStringLiteral("100"));
        QCOMPARE(e.complemento, QStringLiteral("SALA 2"));
        QCOMPARE(e.bairro, QStringLiteral("CONSOLACAO"));
        QCOMPARE(e.cep, QStringLiteral("01305-000"));
        QCOMPARE(e.uf, sp);
        QCOMPARE(e.fone, fone);
        QCOMPARE(e.ie, ie);
        QCOMPARE(e.codigo, 0);
        const TCadastro_cliente n = cadeia.consulta_empresa(QStringLiteral("11444777000161"));
        QVERIFY(!n.consultou);
        QVERIFY(n.cnpj.isEmpty());
        QCOMPARE(n.situacao, SituacaoConsulta::NaoEncontrada);
    }

    void produto()
    {
        ConfigCadeia c = config();
        CadeiaConsultas cadeia(c, sem_loja());
        const TCadastro_prod p = cadeia.consulta_produto(QStringLiteral("7891000100103"));
        QVERIFY(p.definido);
        QCOMPARE(p.descricao, QStringLiteral("Leite Condensado 395 g"));
        QCOMPARE(p.marca, QStringLiteral("Moça"));
        QCOMPARE(p.barra, QStringLiteral("7891000100103"));
        QCOMPARE(p.fonte, QStringLiteral("openfoodfacts"));
        QCOMPARE(cadeia.consulta_produto(QStringLiteral("7891000999990")).situacao,
                 SituacaoConsulta::NaoEncontrada);
    }

    // A provider that misbehaves is skipped within its time-out, the next one
    // answers, and the one that failed is left out of the following lookups.
    void provedor_ruim_data()
    {
        QTest::addColumn<QString>("modo");
        for (const char* m :
             {"lento", "silencio", "html", "lixo", "formato", "redireciona", "enorme", "erro"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void provedor_ruim()
    {
        QFETCH(QString, modo);
        this->modo(QStringLiteral("viacep=") + modo);
        CadeiaConsultas cadeia(config({QStringLiteral("viacep"), QStringLiteral("brasilapi")}), sem_loja());
        QElapsedTimer t;
        t.start();
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        const qint64 ms = t.elapsed();
        QVERIFY(e.definido);
        QCOMPARE(e.fonte, QStringLiteral("brasilapi"));
        QCOMPARE(e.logradouro, QStringLiteral("Praça da Sé"));
        QVERIFY2(ms < 2600, qPrintable(QString::number(ms)));
        QVERIFY(provedor_fora(TipoConsulta::Cep, QStringLiteral("viacep")));
        QVERIFY(!provedor_fora(TipoConsulta::Cep, QStringLiteral("brasilapi")));
        QCOMPARE(pedidos().size(), 2);

        // The next lookup (another CEP, no cache) goes straight to the second.
        const TEndereco outra = cadeia.consulta_cep(QStringLiteral("99999999"), sp);
        QCOMPARE(outra.situacao, SituacaoConsulta::NaoEncontrada);
        const QStringList r = pedidos();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].contains(QStringLiteral("/api/cep/v1/")));
    }

    // The order of the settings is the order asked; the first good answer wins.
    void ordem()
    {
        CadeiaConsultas cadeia(config({QStringLiteral("awesomeapi"), QStringLiteral("viacep")}), sem_loja());
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        QCOMPARE(e.fonte, QStringLiteral("awesomeapi"));
        const QStringList r = pedidos();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].contains(QStringLiteral("/json/01001000")));
    }

    // With every provider silent the chain gives up within its time-out and
    // says nobody answered.
    void todos_fora()
    {
        modo(QStringLiteral("viacep=silencio&brasilapi-cep=silencio&awesomeapi=silencio"));
        CadeiaConsultas cadeia(config(), sem_loja());
        QElapsedTimer t;
        t.start();
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        const qint64 ms = t.elapsed();
        QVERIFY(!e.definido);
        QCOMPARE(e.situacao, SituacaoConsulta::SemResposta);
        QVERIFY2(ms >= 4500 && ms < 5600, qPrintable(QString::number(ms)));
        // Nothing is cached from a lookup nobody answered.
        QVERIFY(!CacheConsultas(config().arquivo_cache).le(TipoConsulta::Cep, QStringLiteral("01001000")));
        // Now every one is left out: the next lookup asks nobody and returns at once.
        t.restart();
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("01310100"), sp).situacao, SituacaoConsulta::SemResposta);
        QVERIFY(t.elapsed() < 200);
    }

    // Cache: a fresh answer comes back without the network; a stale one comes
    // back at once and is fetched again behind; a "does not exist" answer is
    // kept for a day.
    void cache()
    {
        const ConfigCadeia c = config();
        CadeiaConsultas cadeia(c, sem_loja());
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("01001000"), sp).fonte, QStringLiteral("viacep"));
        QCOMPARE(pedidos().size(), 1);
        const TEndereco guardado = cadeia.consulta_cep(QStringLiteral("01001-000"), sp);
        QCOMPARE(guardado.fonte, QStringLiteral("cache"));
        QCOMPARE(guardado.logradouro, QStringLiteral("Praça da Sé"));
        QCOMPARE(guardado.ibge, QStringLiteral("3550308"));
        QVERIFY(pedidos().isEmpty());

        // 181 days old: still used now, refreshed behind the window.
        CacheConsultas cache(c.arquivo_cache);
        EntradaCache velho = *cache.le(TipoConsulta::Cep, QStringLiteral("01001000"));
        velho.quando = QDateTime::currentDateTimeUtc().addDays(-181);
        velho.dados[QStringLiteral("logradouro")] = QStringLiteral("Nome Antigo");
        QVERIFY(cache.grava(TipoConsulta::Cep, QStringLiteral("01001000"), velho));
        QElapsedTimer t;
        t.start();
        const TEndereco antigo = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        QVERIFY(t.elapsed() < 100);
        QCOMPARE(antigo.logradouro, QStringLiteral("Nome Antigo"));
        QVERIFY(espera_atualizacoes());
        const EntradaCache novo = *cache.le(TipoConsulta::Cep, QStringLiteral("01001000"));
        QCOMPARE(novo.dados.value(QStringLiteral("logradouro")).toString(), QStringLiteral("Praça da Sé"));
        QVERIFY(novo.quando.secsTo(QDateTime::currentDateTimeUtc()) < 60);
        QCOMPARE(pedidos().size(), 1);

        // Negative answers: asked once, then kept for a day.
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("99999999"), sp).situacao,
                 SituacaoConsulta::NaoEncontrada);
        QCOMPARE(pedidos().size(), 3); // every provider was asked
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("99999999"), sp).situacao,
                 SituacaoConsulta::NaoEncontrada);
        QVERIFY(pedidos().isEmpty());
        EntradaCache negativo = *cache.le(TipoConsulta::Cep, QStringLiteral("99999999"));
        QVERIFY(!negativo.achou);
        negativo.quando = QDateTime::currentDateTimeUtc().addDays(-2);
        cache.grava(TipoConsulta::Cep, QStringLiteral("99999999"), negativo);
        cadeia.consulta_cep(QStringLiteral("99999999"), sp);
        QCOMPARE(pedidos().size(), 3);

        QCOMPARE(cache.limpa(), 2);
        QVERIFY(!cache.le(TipoConsulta::Cep, QStringLiteral("01001000")));
    }

    // An answer kept from a lower source is checked against the higher ones
    // now and then, behind the window; a success of theirs replaces it. The
    // cache lists and drops one source's answers.
    void fonte_mais_alta_substitui()
    {
        ConfigCadeia c = config({QStringLiteral("viacep"), QStringLiteral("brasilapi")});
        c.fora_s = 0;
        modo(QStringLiteral("viacep=erro"));
        CadeiaConsultas cadeia(c, sem_loja());
        const QString cep = QStringLiteral("01001000");
        QCOMPARE(cadeia.consulta_cep(cep, sp).fonte, QStringLiteral("brasilapi"));
        QCOMPARE(pedidos().size(), 2);
        CacheConsultas cache(c.arquivo_cache);
        auto conferido_ontem = [&] {
            EntradaCache e = *cache.le(TipoConsulta::Cep, cep);
            e.conferido = QDateTime::currentDateTimeUtc().addSecs(-25 * 3600);
            QVERIFY(cache.grava(TipoConsulta::Cep, cep, e));
        };
        // Just asked: the kept answer is served and nobody is asked.
        QCOMPARE(cadeia.consulta_cep(cep, sp).fonte, QStringLiteral("cache"));
        QVERIFY(espera_atualizacoes());
        QVERIFY(pedidos().isEmpty());

        // A day later the higher provider is asked behind the window; still
        // failing, the kept answer stays and is not asked again at once.
        conferido_ontem();
        QElapsedTimer t;
        t.start();
        QCOMPARE(cadeia.consulta_cep(cep, sp).ibge, QString());
        QVERIFY(t.elapsed() < 100);
        QVERIFY(espera_atualizacoes());
        QStringList r = pedidos();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].contains(QStringLiteral("/ws/01001000/json")));
        QCOMPARE(cache.le(TipoConsulta::Cep, cep)->fonte, QStringLiteral("brasilapi"));
        cadeia.consulta_cep(cep, sp);
        QVERIFY(espera_atualizacoes());
        QVERIFY(pedidos().isEmpty());

        // Back, its answer replaces the kept one.
        modo(QStringLiteral("limpa"));
        conferido_ontem();
        QCOMPARE(cadeia.consulta_cep(cep, sp).ibge, QString());
        QVERIFY(espera_atualizacoes());
        QCOMPARE(cache.le(TipoConsulta::Cep, cep)->fonte, QStringLiteral("viacep"));
        QCOMPARE(cadeia.consulta_cep(cep, sp).ibge, QStringLiteral("3550308"));
        QVERIFY(espera_atualizacoes());
        QCOMPARE(pedidos().size(), 1);

        // The shop's service ranks above every public provider.
        conferido_ontem();
        CadeiaConsultas com_a_loja(c, com_loja());
        QCOMPARE(com_a_loja.consulta_cep(cep, sp).longitude, QString());
        QVERIFY(espera_atualizacoes());
        QCOMPARE(pedidos_loja(), 1);
        QCOMPARE(com_a_loja.consulta_cep(cep, sp).longitude, QStringLiteral("-46.6339"));
        QVERIFY(espera_atualizacoes());
        QCOMPARE(pedidos_loja(), 0); // the top source is never checked again

        // Listed with its source; one source's answers dropped.
        CadeiaConsultas(c, sem_loja()).consulta_cep(QStringLiteral("01310100"), sp);
        QCOMPARE(cache.lista().size(), 2);
        const QList<ResumoCache> da_loja = cache.lista(QStringLiteral("loja"));
        QCOMPARE(da_loja.size(), 1);
        QCOMPARE(da_loja[0].chave, cep);
        QCOMPARE(da_loja[0].tipo, QStringLiteral("cep"));
        QCOMPARE(cache.remove_fonte(QStringLiteral("loja")), 1);
        QVERIFY(!cache.le(TipoConsulta::Cep, cep));
        QVERIFY(cache.le(TipoConsulta::Cep, QStringLiteral("01310100")));
    }

    // A cache written by the earlier layout (no record of checks) keeps its
    // answers and is upgraded in place.
    void cache_antigo()
    {
        const ConfigCadeia c = config();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("antigo"));
            db.setDatabaseName(c.arquivo_cache);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral(
                "create table consultas (tipo integer not null, chave text not null, achou integer not null, "
                "dados text not null, fonte text not null, quando integer not null, primary key (tipo, chave))")));
            QVERIFY(q.prepare(QStringLiteral("insert into consultas values (1, '01001000', 1, ?, 'brasilapi', ?)")));
            q.addBindValue(QStringLiteral(R"({"logradouro":"Rua Guardada","cidade":"São Paulo","uf":"SP"})"));
            q.addBindValue(QDateTime::currentSecsSinceEpoch());
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("antigo"));
        CacheConsultas cache(c.arquivo_cache);
        const auto e = cache.le(TipoConsulta::Cep, QStringLiteral("01001000"));
        QVERIFY(e);
        QCOMPARE(e->fonte, QStringLiteral("brasilapi"));
        QVERIFY(!e->conferido.isValid());
        QVERIFY(cache.marca_conferido(TipoConsulta::Cep, QStringLiteral("01001000")));
        QVERIFY(cache.le(TipoConsulta::Cep, QStringLiteral("01001000"))->conferido.isValid());
        // Never checked: the provider above it is asked behind the window.
        CadeiaConsultas cadeia(c, sem_loja());
        EntradaCache velho = *cache.le(TipoConsulta::Cep, QStringLiteral("01001000"));
        velho.conferido = {};
        QVERIFY(cache.grava(TipoConsulta::Cep, QStringLiteral("01001000"), velho));
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("01001000"), sp).logradouro, QStringLiteral("Rua Guardada"));
        QVERIFY(espera_atualizacoes());
        QCOMPARE(cache.le(TipoConsulta::Cep, QStringLiteral("01001000"))->fonte, QStringLiteral("viacep"));
    }

    // A cache file that is not a database (disk trouble, edited by hand)
    // costs only the cache: the lookup still answers.
    void cache_estragado()
    {
        const ConfigCadeia c = config();
        QFile f(c.arquivo_cache);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x7f'));
        f.close();
        CadeiaConsultas cadeia(c, sem_loja());
        for (int i = 0; i < 2; ++i) {
            const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
            QVERIFY(e.definido);
            QCOMPARE(e.fonte, QStringLiteral("viacep"));
        }
    }

    // Lookups switched off: nobody is asked, not even for a stale answer,
    // and nothing is reported as a failure; the cache still answers.
    void internet_desligada()
    {
        ConfigCadeia c = config();
        c.internet = false;
        CadeiaConsultas cadeia(c, sem_loja());
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        QVERIFY(!e.definido);
        QCOMPARE(e.situacao, SituacaoConsulta::NaoConsultada);
        QVERIFY(!cadeia.consulta_empresa(QStringLiteral("11222333000181")).consultou);
        QVERIFY(!cadeia.consulta_produto(QStringLiteral("7891000100103")).definido);
        QVERIFY(pedidos().isEmpty());

        CadeiaConsultas(config(), sem_loja()).consulta_cep(QStringLiteral("01001000"), sp);
        pedidos();
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("01001000"), sp).fonte, QStringLiteral("cache"));
        QVERIFY(pedidos().isEmpty());
    }

    // The shop's service, when configured, is asked first, exactly as
    // before; public providers only when it has no answer or fails.
    void loja_primeiro()
    {
        CadeiaConsultas cadeia(config(), com_loja());
        const TEndereco e = cadeia.consulta_cep(QStringLiteral("01001000"), sp);
        QCOMPARE(e.fonte, QStringLiteral("loja"));
        QCOMPARE(e.complemento, QStringLiteral("lado ímpar"));
        QCOMPARE(pedidos_loja(), 1);
        QVERIFY(pedidos().isEmpty());

        // Not known to the shop: the public providers answer.
        QCOMPARE(cadeia.consulta_cep(QStringLiteral("01310100"), sp).fonte, QStringLiteral("viacep"));
        QCOMPARE(pedidos_loja(), 1);
        QCOMPARE(pedidos().size(), 1);

        const TCadastro_prod prod = cadeia.consulta_produto(QStringLiteral("7891000100103"));
        QCOMPARE(prod.fonte, QStringLiteral("loja"));
        QCOMPARE(prod.descricao, QStringLiteral("LEITE CONDENSADO 395G"));
        QCOMPARE(prod.ncm, QStringLiteral("04029900"));

        // The shop's service alone: a huge answer is a failure (nobody
        // answered), its own "not found" is an answer.
        ConfigCadeia so_loja = config();
        so_loja.internet = false;
        so_loja.arquivo_cache += QStringLiteral(".loja");
        CadeiaConsultas so_a_loja(so_loja, com_loja());
        QCOMPARE(so_a_loja.consulta_cep(QStringLiteral("00000001"), sp).situacao,
                 SituacaoConsulta::SemResposta);
        QCOMPARE(so_a_loja.consulta_cep(QStringLiteral("00000007"), sp).situacao,
                 SituacaoConsulta::NaoEncontrada);
        pedidos_loja();

        // A company the shop knows keeps the shop's registration code.
        const TCadastro_cliente loja = cadeia.consulta_empresa(QStringLiteral("11222333000181"));
        QCOMPARE(loja.fonte, QStringLiteral("loja"));
        QCOMPARE(loja.codigo, 1234);

        // The shop's service down: the public providers answer all the same.
        ConfigConsulta fora = com_loja();
        fora.porta = porta_livre();
        ConfigCadeia c = config();
        c.arquivo_cache += QStringLiteral(".2");
        const TCadastro_cliente emp =
            CadeiaConsultas(c, fora).consulta_empresa(QStringLiteral("11222333000181"));
        QVERIFY(emp.consultou);
        QCOMPARE(emp.fonte, QStringLiteral("brasilapi"));
    }

    // A CNPJ with letters goes as it is to the providers that take it; the
    // others are skipped without a failure.
    void cnpj_alfanumerico()
    {
        ConfigCadeia c = config();
        c.cnpj_alfanumerico = {QStringLiteral("cnpjws")};
        CadeiaConsultas cadeia(c, sem_loja());
        const TCadastro_cliente e = cadeia.consulta_empresa(QStringLiteral("12.abc.345/01de-35"));
        QVERIFY(e.consultou);
        QCOMPARE(e.cnpj, QStringLiteral("12ABC34501DE35"));
        QCOMPARE(e.fonte, QStringLiteral("cnpjws"));
        const QStringList r = pedidos();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].startsWith(QStringLiteral("GET /cnpj/12ABC34501DE35|")));
        QVERIFY(!provedor_fora(TipoConsulta::Cnpj, QStringLiteral("brasilapi")));

        c.cnpj_alfanumerico.clear();
        c.arquivo_cache += QStringLiteral(".2");
        const TCadastro_cliente n =
            CadeiaConsultas(c, sem_loja()).consulta_empresa(QStringLiteral("12ABC34501DE35"));
        QVERIFY(!n.consultou);
        QCOMPARE(n.situacao, SituacaoConsulta::NaoConsultada);
        QVERIFY(pedidos().isEmpty());
    }

    // Keys that are no CEP, CNPJ or bar code never leave the program.
    void chaves()
    {
        QCOMPARE(chave_consulta(TipoConsulta::Cep, QStringLiteral("01001-000")), QStringLiteral("01001000"));
        QCOMPARE(chave_consulta(TipoConsulta::Cep, QStringLiteral("0100100")), QString());
        QCOMPARE(chave_consulta(TipoConsulta::Cep, QStringLiteral("01001/../000")),
                 QStringLiteral("01001000"));
        QCOMPARE(chave_consulta(TipoConsulta::Cep, QStringLiteral("0100A000")), QString());
        QCOMPARE(chave_consulta(TipoConsulta::Cnpj, QStringLiteral("12.abc.345/01de-35")),
                 QStringLiteral("12ABC34501DE35"));
        QCOMPARE(chave_consulta(TipoConsulta::Cnpj, QStringLiteral("12ABC34501DEXY")), QString());
        // A person's CPF typed in the same box never goes to a public provider.
        QCOMPARE(chave_consulta(TipoConsulta::Cnpj, QStringLiteral("111.444.777-35")), QString());
        QCOMPARE(chave_consulta(TipoConsulta::Produto, QStringLiteral("7891000100103")),
                 QStringLiteral("7891000100103"));
        QCOMPARE(chave_consulta(TipoConsulta::Produto, QStringLiteral("789?x=1")), QString());
    }

    // The readers on their own: hostile texts are cleaned and cut to the
    // boxes, answers for another key or of another shape are failures.
    void leitores_data()
    {
        QTest::addColumn<QString>("provedor");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("desfecho");
        // Bodies are written with single quotes, turned into JSON's double quotes.
        auto j = [](const char* t) { return QByteArray(t).replace('\'', '"'); };
        const QByteArray longo = QByteArray(500, 'A');
        QTest::newRow("viacep controle e tamanho")
            << "viacep" << 200
            << (j("{'cep':'01001-000','logradouro':'Rua\\u0000\\u001b[31m ") + longo +
                j("','bairro':'S\\t\xc3\xa9','localidade':'S\xc3\xa3o Paulo','uf':'SP','ibge':'12'}"))
            << int(Desfecho::Achou);
        QTest::newRow("viacep outro cep")
            << "viacep" << 200 << j("{'cep':'02002-000','localidade':'Sao Paulo','uf':'SP'}")
            << int(Desfecho::Falhou);
        QTest::newRow("viacep uf falsa")
            << "viacep" << 200 << j("{'cep':'01001000','localidade':'Sao Paulo','uf':'S.'}")
            << int(Desfecho::Falhou);
        QTest::newRow("viacep lista") << "viacep" << 200 << QByteArray("[1,2]") << int(Desfecho::Falhou);
        QTest::newRow("viacep erro") << "viacep" << 200 << j("{'erro':'true'}") << int(Desfecho::NaoExiste);
        QTest::newRow("viacep 400 html")
            << "viacep" << 400 << QByteArray("<html>Bad Request</html>") << int(Desfecho::Falhou);
        QTest::newRow("brasilapi 404 html")
            << "brasilapi" << 404 << QByteArray("<html>nginx</html>") << int(Desfecho::Falhou);
        QTest::newRow("awesome cidade objeto")
            << "awesomeapi" << 200 << j("{'cep':'01001000','city':{'x':'Sao Paulo'},'state':'SP'}")
            << int(Desfecho::Falhou);
    }
    void leitores()
    {
        QFETCH(QString, provedor);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(int, desfecho);
        const Provedor* p = provedor_publico(TipoConsulta::Cep, provedor);
        QVERIFY(p);
        const RespostaProvedor r = p->interpreta(status, corpo, QStringLiteral("01001000"));
        QCOMPARE(int(r.desfecho), desfecho);
        if (r.desfecho == Desfecho::Achou) {
            QCOMPARE(r.endereco.logradouro.size(), limites_consulta::logradouro);
            QVERIFY(r.endereco.logradouro.startsWith(QStringLiteral("Rua [31m AAA")));
            QCOMPARE(r.endereco.bairro, QStringLiteral("S é"));
            QCOMPARE(r.endereco.ibge, QString()); // "12" is no IBGE code
        }
    }
};

QTEST_GUILESS_MAIN(TstCadeiaConsultas)
#include "tst_cadeia_consultas.moc"
