// Hostile HTTP peers: a stream that never ends, a huge download, a peer that
// trickles one byte now and then. Every request ends with a clear message,
// within the deadline of its service, with the memory of the program
// bounded. Its own executable, so the peak memory measured is this test's.
#include "par_teste.h"
#include "comum/erros.h"
#include "services/consulta_web.h"
#include "services/http.h"
#include "services/servidor_arquivos.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace
{
// Peak resident memory of this process so far, in MB.
double pico_mb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

QUrl endereco(const ParTeste& par)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(par.porta()));
}
} // namespace

class TstHttpHostil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Answers kept in memory (the lookups, the file server's envelopes) and
    // downloads written to a file: the limit is enforced as the bytes arrive.
    void fluxo_sem_fim_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("em_arquivo");
        QTest::addColumn<qint64>("limite");
        QTest::newRow("resposta em partes sem fim") << "enxurrada" << false << qint64(32) * 1024 * 1024;
        QTest::newRow("download sem fim para arquivo") << "sem_tamanho" << true << qint64(300) * 1024 * 1024;
        QTest::newRow("resposta em partes para arquivo") << "enxurrada" << true << qint64(300) * 1024 * 1024;
    }
    void fluxo_sem_fim()
    {
        QFETCH(QString, modo);
        QFETCH(bool, em_arquivo);
        QFETCH(qint64, limite);
        ParTeste par({QStringLiteral("hostil"), QStringLiteral("--modo"), modo});
        QVERIFY(par.ativo());
        OpcoesHttp o;
        o.limite_corpo = limite;
        o.total_ms = 60000; // only the size may end it here
        QTemporaryDir dir;
        QFile arquivo(dir.filePath(QStringLiteral("baixado.bin")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        QElapsedTimer t;
        t.start();
        const RespostaHttp r = http_get(endereco(par), o, em_arquivo ? &arquivo : nullptr);
        arquivo.close();
        QVERIFY(!r.ok);
        QVERIFY2(r.erro.contains(QStringLiteral("excedeu o tamanho máximo")), qPrintable(r.erro));
        QVERIFY(r.corpo.isEmpty());
        // Cut at the limit, not long after it.
        QVERIFY2(r.tamanho <= limite + 1024 * 1024, qPrintable(QString::number(r.tamanho)));
        if (em_arquivo)
            QVERIFY(arquivo.size() <= limite);
        qInfo("%s: %lld bytes, pico de %.1f MB, %lld ms", qPrintable(modo), r.tamanho, pico_mb(), t.elapsed());
        QVERIFY2(pico_mb() < 100, qPrintable(QStringLiteral("pico de %1 MB em %2 ms").arg(pico_mb()).arg(t.elapsed())));
    }

    // A declared size beyond the limit is refused before its body is read.
    void tamanho_declarado_grande()
    {
        ParTeste par({QStringLiteral("hostil"), QStringLiteral("--modo"), QStringLiteral("grande")});
        QVERIFY(par.ativo());
        OpcoesHttp o;
        const RespostaHttp r = http_get(endereco(par), o);
        QVERIFY(!r.ok);
        QVERIFY2(r.erro.contains(QStringLiteral("excedeu o tamanho máximo aceito (32 MB)")), qPrintable(r.erro));
        QVERIFY(r.tamanho < 4 * 1024 * 1024);
    }

    // One byte now and then keeps the idle time-outs from running out; the
    // whole request still ends at connect + read time-out and says so.
    void gotejamento()
    {
        ParTeste par({QStringLiteral("hostil"), QStringLiteral("--modo"), QStringLiteral("gotejo"),
                      QStringLiteral("--intervalo"), QStringLiteral("300")});
        QVERIFY(par.ativo());
        OpcoesHttp o;
        o.conecta_ms = 1000;
        o.leitura_ms = 1500;
        QCOMPARE(prazo_total_ms(o), 2500);
        QElapsedTimer t;
        t.start();
        const RespostaHttp r = http_post(endereco(par), "<xel></xel>", tipo_formulario, o);
        QVERIFY(!r.ok);
        QVERIFY2(t.elapsed() >= 2200 && t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(r.erro.contains(QStringLiteral("não respondeu a tempo")), qPrintable(r.erro));

        // The file server's requests take the same deadline: the failure
        // answer, not a wait of minutes.
        ConfigArquivos c;
        c.remoto = true;
        c.endereco = QStringLiteral("127.0.0.1");
        c.porta = par.porta();
        c.http = o;
        ClienteArquivos cli(c);
        t.restart();
        QVERIFY(!cli.servidor_ativo());
        QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
    }

    // Endless answers to a POST, as to a GET: the file server's client and
    // the lookup service's client stop at the body limit with bounded memory
    // and within their whole-request deadline, and answer the failure.
    void post_sem_fim_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("arquivos");
        QTest::newRow("servidor de arquivos, em partes") << "enxurrada" << true;
        QTest::newRow("servidor de arquivos, sem tamanho") << "sem_tamanho" << true;
        QTest::newRow("serviço de consulta, em partes") << "enxurrada" << false;
        QTest::newRow("serviço de consulta, tamanho enorme") << "grande" << false;
    }
    void post_sem_fim()
    {
        QFETCH(QString, modo);
        QFETCH(bool, arquivos);
        ParTeste par({QStringLiteral("hostil"), QStringLiteral("--modo"), modo});
        QVERIFY(par.ativo());
        OpcoesHttp o;
        o.conecta_ms = 2500;
        o.leitura_ms = 2500; // 5 s for the whole request
        QElapsedTimer t;
        t.start();
        if (arquivos) {
            ConfigArquivos c;
            c.remoto = true;
            c.endereco = QStringLiteral("127.0.0.1");
            c.porta = par.porta();
            c.http = o;
            c.chave = "chave-de-teste-da-loja-0123456789";
            ClienteArquivos cli(c);
            QCOMPARE(cli.envia_requisicao(ClienteArquivos::envelope(QStringLiteral("ATIVO"), {})), resposta_falha);
        } else {
            ConfigConsulta c;
            c.host = QStringLiteral("127.0.0.1");
            c.porta = par.porta();
            c.http = o;
            ClienteConsulta cli(c);
            QVERIFY(!cli.consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP")).definido);
            QVERIFY(cli.ultima_falhou());
        }
        qInfo("%s: pico de %.1f MB, %lld ms", qPrintable(modo), pico_mb(), t.elapsed());
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(pico_mb() < 100, qPrintable(QStringLiteral("pico de %1 MB").arg(pico_mb())));
    }

    // A redirect to another place (here another port of this computer) is
    // not followed by the file server's client nor by the lookup service's
    // client: the proof of the shop key and the service's key never reach it.
    void redirecionamento_para_outro_lugar()
    {
        QTcpServer outro;
        QVERIFY(outro.listen(QHostAddress::LocalHost, 0));
        int chegaram = 0;
        connect(&outro, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = outro.nextPendingConnection()) {
                ++chegaram;
                s->abort();
                s->deleteLater();
            }
        });
        QTcpServer desvio;
        QVERIFY(desvio.listen(QHostAddress::LocalHost, 0));
        const QByteArray para = "http://127.0.0.1:" + QByteArray::number(outro.serverPort()) + "/";
        int desviados = 0;
        connect(&desvio, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = desvio.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [&, s] {
                    const QByteArray p = s->property("p").toByteArray() + s->readAll();
                    s->setProperty("p", p);
                    const qsizetype fim = p.indexOf("\r\n\r\n");
                    if (fim < 0 || s->property("feito").toBool())
                        return;
                    s->setProperty("feito", true);
                    ++desviados;
                    s->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + para +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        ConfigArquivos c;
        c.remoto = true;
        c.endereco = QStringLiteral("127.0.0.1");
        c.porta = desvio.serverPort();
        c.chave = "chave-de-teste-da-loja-0123456789";
        QTemporaryDir trabalho;
        c.trabalho = trabalho.path();
        ClienteArquivos cli(c);
        QVERIFY(!cli.servidor_ativo());
        QVERIFY(cli.recebe_texto(QStringLiteral("documentos"), QStringLiteral("n.txt")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, cli.baixa_arquivo(QStringLiteral("imagens"), QStringLiteral("f.jpg")));
        ConfigConsulta cc;
        cc.host = QStringLiteral("127.0.0.1");
        cc.porta = desvio.serverPort();
        ClienteConsulta consulta(cc);
        QVERIFY(!consulta.consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP")).definido);
        QCOMPARE(consulta.cadastra_empresa([] {
                     TCadastro_cliente e;
                     e.cnpj = QStringLiteral("11222333000181");
                     return e;
                 }()),
                 QStringLiteral("99999"));
        QCOMPARE(desviados, 5);
        QTest::qWait(100);
        QCOMPARE(chegaram, 0);
    }
};

QTEST_GUILESS_MAIN(TstHttpHostil)
#include "tst_http_hostil.moc"
