// The tax-table updates against the loopback tables peer: a good host, a
// slow one, one that fails, one that serves a web page instead of the file
// and one that never answers. Titles and progress as the window shows them.
#include "fixture_fiscal.h"

#include "fiscal/ibpt.h"
#include "services/http.h"
#include "services/par_teste.h"
#include "services/servidor_arquivos.h"
#include "services/texto_1252.h"
#include "suporte/interacao_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Tela {
    QStringList titulos;
    QList<QPair<int, int>> progresso;
    TelaAtualizacao tela()
    {
        TelaAtualizacao t;
        t.titulo = [this](const QString& texto, bool) { titulos << texto; };
        t.progresso = [this](int a, int m) { progresso << qMakePair(a, m); };
        t.baixa = [](const QString& url, const QString& arquivo) {
            OpcoesHttp o;
            o.conecta_ms = 1000;
            o.leitura_ms = 800;
            o.total_ms = 5000;
            return baixa_url(url, arquivo, o);
        };
        return t;
    }
};

// The host's folder: the state's IBPT table, the CEST list and the ICMS file.
void prepara_host(const QString& raiz)
{
    QDir(raiz).mkpath(QStringLiteral("ibpt"));
    auto grava = [&](const QString& nome, const QByteArray& b) {
        QFile f(QDir(raiz).filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    grava(QStringLiteral("ibpt/TabelaIBPTaxSP.csv"),
          cabecalho_ibpt + linha_ibpt("22030000", "Cervejas de malte novas", "13.45", "25.00") +
              linha_ibpt("0402", para_1252(QStringLiteral("Leite em pó")), "4.0", "7.0") +
              linha_ibpt("99", "linha ruim", "abc", "1"));
    grava(QStringLiteral("ibpt/tabela_cest.txt"), "03.002.00;2203.00.00;Cerveja\r\n17.001.00;2106.90.10;Bebidas\r\n");
    grava(QStringLiteral("icms.csv"), "NCM;UF;ALIQ;\r\n22030000;RN;20;\r\n22030000;SP;18;\r\n");
}
} // namespace

class TstDownloadsFiscais : public QObject {
    Q_OBJECT

    QTemporaryDir raiz_;
    std::unique_ptr<ParTeste> par_;

private Q_SLOTS:
    void initTestCase()
    {
        prepara_host(raiz_.path());
        par_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("tabelas"), QStringLiteral("--pasta"), raiz_.path()});
        QVERIFY2(par_->ativo(), "the tables peer did not start");
    }
    void cleanupTestCase() { par_.reset(); }

    void ibpt_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("modo");
        for (const char* motor : {"sqlite", "postgres"})
            for (const char* modo : {"", "lento", "falha", "errado"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(motor), QLatin1String(modo))))
                    << QString::fromLatin1(motor) << QString::fromLatin1(modo);
    }
    void ibpt()
    {
        QFETCH(QString, motor);
        QFETCH(QString, modo);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tela tela;
        QString host = QStringLiteral("127.0.0.1:%1").arg(par_->porta());
        if (!modo.isEmpty())
            host += QLatin1Char('/') + modo;
        atualiza_tabela_ibpt(f.banco(), host, QStringLiteral("sp"), f.pasta.pasta(), tela.tela());
        QCOMPARE(tela.titulos.first(), QStringLiteral("Fazendo download dos dados..."));
        QCOMPARE(tela.titulos.last(), titulo_cf());
        QVERIFY(tela.titulos.contains(QStringLiteral("Fazendo download da tabela CEST...")));
        const bool bom = modo.isEmpty() || modo == QLatin1String("lento");
        if (bom) {
            QVERIFY2(seam.mostrou(QStringLiteral("Atualização concluída !")), qPrintable(seam.eventos.join('\n')));
            QVERIFY(tela.titulos.contains(QStringLiteral("Dados carregados. Processando banco de dados...")));
            QVERIFY(tela.titulos.contains(QStringLiteral("Atualizando a tabela CEST...")));
            QCOMPARE(tela.progresso.first(), qMakePair(0, 2));
            QCOMPARE(tela.progresso.last(), qMakePair(2, 2));
            QCOMPARE(f.cf(QStringLiteral("22030000")).value("descricao").toString(),
                     QStringLiteral("CERVEJAS DE MALTE NOVAS"));
            QCOMPARE(f.cf(QStringLiteral("04020000")).value("descricao").toString(), QStringLiteral("LEITE EM PÓ"));
            QCOMPARE(f.conta(QStringLiteral("cest")), 2);
            // The bad line is counted in what the person reads at the end.
            const auto m = seam.mensagens.last();
            QVERIFY2(m.lista.join(' ').contains(QStringLiteral("1 linha(s) inválida(s)")), qPrintable(m.lista.join('|')));
        } else {
            QVERIFY(!seam.mostrou(QStringLiteral("Atualização concluída !")));
            QCOMPARE(f.cf(QStringLiteral("22030000")).value("descricao").toString(),
                     QStringLiteral("CERVEJAS DE MALTE"));
            QCOMPARE(f.conta(QStringLiteral("cf")), 2);
            QCOMPARE(f.conta(QStringLiteral("cest")), 0);
            if (modo == QLatin1String("falha"))
                QVERIFY(seam.recusou(QStringLiteral("Download da tabela falhou. Tente mais tarde !!")));
            else
                QVERIFY2(seam.mostrou(QStringLiteral("Nenhuma tabela foi atualizada !")) &&
                             seam.mensagens.last().lista.join(' ').contains(QStringLiteral("não é a tabela")),
                         qPrintable(seam.eventos.join('\n')));
        }
    }

    // The ICMS update: a good file, a failing host, a host that never answers,
    // an empty address.
    void icms_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("modo");
        for (const char* motor : {"sqlite", "postgres"})
            for (const char* modo : {"", "falha", "mudo", "errado", "vazio"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(motor), QLatin1String(modo))))
                    << QString::fromLatin1(motor) << QString::fromLatin1(modo);
    }
    void icms()
    {
        QFETCH(QString, motor);
        QFETCH(QString, modo);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tela tela;
        QString base = QStringLiteral("http://127.0.0.1:%1").arg(par_->porta());
        if (modo == QLatin1String("vazio"))
            base.clear();
        else if (!modo.isEmpty())
            base += QLatin1Char('/') + modo;
        atualiza_aliquotas_icms(f.banco(), base + QLatin1Char('/'), f.pasta.pasta(), tela.tela());
        QCOMPARE(tela.titulos.first(), QStringLiteral("Fazendo download de ICMS..."));
        QCOMPARE(tela.titulos.last(), titulo_cf());
        if (modo.isEmpty()) {
            QVERIFY(seam.mostrou(QStringLiteral("Atualização concluída !")));
            QVERIFY(tela.titulos.contains(QStringLiteral("Atualizando ICMS 22030000 RN")));
            QCOMPARE(f.cf(QStringLiteral("22030000")).value("irn").toDouble(), 20.0);
        } else {
            QVERIFY(!seam.mostrou(QStringLiteral("Atualização concluída !")));
            QVERIFY(f.cf(QStringLiteral("22030000")).value("irn").isNull());
            QCOMPARE(seam.beeps, 1);
            if (modo == QLatin1String("errado"))
                QVERIFY(seam.ultima_mensagem().contains(QStringLiteral("não é a tabela de ICMS")));
            else
                QVERIFY(seam.recusou(QStringLiteral("Download da tabela de ICMS falhou. Tente mais tarde !!")));
        }
    }
};

QTEST_GUILESS_MAIN(TstDownloadsFiscais)
#include "tst_downloads_fiscais.moc"
