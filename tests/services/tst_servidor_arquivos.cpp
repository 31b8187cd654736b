// File-server protocol: the tag reader, the envelopes on the wire, every
// request against the file-server peer, the one-shot upload server, and the
// local behaviour of the same operations.
#include "par_teste.h"
#include "services/extrai_tag.h"
#include "services/texto_1252.h"
#include "services/servidor_arquivos.h"
#include "services/servidor_embutido.h"
#include "comum/erros.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace
{
void grava(const QString& caminho, const QByteArray& dados)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dados);
}
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Captures one raw HTTP request and answers it with a fixed text.
struct Captura {
    QTcpServer servidor;
    QByteArray pedido;
    QByteArray resposta = "HTTP/1.1 200 OK\r\nContent-Length: 45\r\nConnection: close\r\n\r\n"
                          "<xel><resp><status>OK</status></resp></xel>\r\n";
    Captura()
    {
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = servidor.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                pedido += s->readAll();
                const qsizetype fim = pedido.indexOf("\r\n\r\n");
                if (fim < 0)
                    return;
                const QByteArray cab = pedido.left(fim).toLower();
                const qsizetype cl = cab.indexOf("content-length:");
                const int n =
                    cl < 0 ? 0 : cab.mid(cl + 15, cab.indexOf('\r', cl) - cl - 15).trimmed().toInt();
                if (pedido.size() - fim - 4 >= n) {
                    s->write(resposta);
                    s->disconnectFromHost();
                }
            });
        });
    }
    QByteArray corpo() const { return pedido.mid(pedido.indexOf("\r\n\r\n") + 4); }
    QByteArray cabecalho(const QByteArray& nome) const
    {
        for (const QByteArray& l : pedido.left(pedido.indexOf("\r\n\r\n")).split('\n'))
            if (l.toLower().startsWith(nome.toLower() + ":"))
                return l.mid(nome.size() + 1).trimmed();
        return {};
    }
};
} // namespace

class TstServidorArquivos : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz_;     // the file server's folder
    QTemporaryDir trabalho_; // this workstation's working folder
    std::unique_ptr<ParTeste> par_;
    int retorno_ = 0; // port of the one-shot server for uploads

    ConfigArquivos remoto(int porta = -1) const
    {
        ConfigArquivos c;
        c.remoto = true;
        c.endereco = QStringLiteral("127.0.0.1");
        c.porta = porta < 0 ? par_->porta() : porta;
        c.dados = raiz_.path();
        c.trabalho = trabalho_.path();
        c.porta_embutido = retorno_;
        return c;
    }
    void resposta_fixa(const QString& nome, const QByteArray& corpo)
    {
        grava(raiz_.path() + QStringLiteral("/.respostas/") + nome, corpo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        retorno_ = porta_livre();
        par_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("arquivos"), QStringLiteral("--pasta"),
                                                      raiz_.path(), QStringLiteral("--porta-retorno"),
                                                      QString::number(retorno_)});
        QVERIFY(par_->ativo());
        QDir(raiz_.path()).mkpath(QStringLiteral("documentos"));
    }
    void cleanup() { QDir(raiz_.path() + QStringLiteral("/.respostas")).removeRecursively(); }

    void extrai_tag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simples") << "status"
                                 << "<xel><resp><status>OK</status></resp></xel>"
                                 << "OK";
        QTest::newRow("primeira ocorrência") << "a"
                                             << "<a>1</a><a>2</a>"
                                             << "1";
        QTest::newRow("sem abertura") << "texto"
                                      << "<xel><status>OK</status></xel>"
                                      << "";
        QTest::newRow("sem fechamento") << "xLgr"
                                        << "<xLgr>Rua sem fim"
                                        << "";
        QTest::newRow("fechamento antes da abertura") << "status"
                                                      << "</status>x<status>OK"
                                                      << "";
        QTest::newRow("fechamento antes, abertura depois com fechamento") << "status"
                                                                          << "</status><status>OK</status>"
                                                                          << "";
        QTest::newRow("elemento vazio") << "texto"
                                        << "<texto></texto>"
                                        << "";
        QTest::newRow("maiúsculas contam") << "STATUS"
                                           << "<status>OK</status>"
                                           << "";
        QTest::newRow("brancos em volta do nome") << " status "
                                                  << "<status>OK</status>"
                                                  << "OK";
        QTest::newRow("conteúdo com marcas") << "resp"
                                             << "<resp><status>OK</status></resp>"
                                             << "<status>OK</status>";
        QTest::newRow("sem aninhamento") << "a"
                                         << "<a><a>x</a></a>"
                                         << "<a>x";
        QTest::newRow("atributos não são entendidos") << "a"
                                                      << "<a x=\"1\">v</a>"
                                                      << "";
    }
    void extrai_tag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(::extrai_tag(tag, texto), esperado);
    }

    // The POST as the file server reads it: bare base address, the envelope
    // alone as the body in the code page, the fixed headers.
    void post_no_fio()
    {
        Captura cap;
        ConfigArquivos c = remoto(cap.servidor.serverPort());
        ClienteArquivos cli(c);
        QVERIFY(cli.envia_texto(QStringLiteral("Atenção & <ok>"), QStringLiteral("c:\\dados\\documentos"),
                                QStringLiteral("obscli_7.txt")));
        QVERIFY2(cap.pedido.startsWith("POST / HTTP/1.1\r\n"), cap.pedido.left(40).constData());
        QCOMPARE(cap.corpo(), QByteArray("<xel><req><tpreq>ENVIO</tpreq><pasta>c:\\dados\\documentos</pasta>"
                                         "<arquivo>obscli_7.txt</arquivo><texto>Aten\xe7\xe3o & <ok></texto>"
                                         "</req></xel>"));
        QCOMPARE(cap.cabecalho("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(cap.cabecalho("Accept"), QByteArray("text/html, */*"));
        QCOMPARE(cap.cabecalho("User-Agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"));
    }

    void envelopes_data()
    {
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("ATIVO") << 0 << QByteArray("<xel><req><tpreq>ATIVO</tpreq></req></xel>");
        QTest::newRow("PATH") << 1
                              << QByteArray(
                                     "<xel><req><tpreq>PATH</tpreq><pasta>/d/documentos</pasta></req></xel>");
        QTest::newRow("RECTXT") << 2
                                << QByteArray("<xel><req><tpreq>RECTXT</tpreq><pasta>/d/documentos</pasta>"
                                              "<arquivo>obsprod_9.txt</arquivo></req></xel>");
    }
    void envelopes()
    {
        QFETCH(int, operacao);
        QFETCH(QByteArray, corpo);
        Captura cap;
        ClienteArquivos cli(remoto(cap.servidor.serverPort()));
        if (operacao == 0)
            cli.servidor_ativo();
        else if (operacao == 1)
            cli.pasta_existe(QStringLiteral("/d/documentos"));
        else
            cli.recebe_texto(QStringLiteral("/d/documentos"), QStringLiteral("obsprod_9.txt"));
        QCOMPARE(cap.corpo(), corpo);
    }

    void download_no_fio()
    {
        Captura cap;
        cap.resposta = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc";
        ClienteArquivos cli(remoto(cap.servidor.serverPort()));
        QVERIFY(cli.baixa_arquivo(QStringLiteral("/d/imagens"), QStringLiteral("foto 1.jpg")));
        const QByteArray linha = cap.pedido.left(cap.pedido.indexOf("\r\n"));
        QVERIFY(linha.startsWith("GET /?"));
        const QByteArray consulta = linha.mid(6, linha.lastIndexOf(' ') - 6);
        QCOMPARE(QByteArray::fromPercentEncoding(consulta),
                 QByteArray(
                     "<xel><req><tpreq>DOWNLOAD</tpreq><pasta>/d/imagens</pasta><arquivo>foto 1.jpg</arquivo>"
                     "</req></xel>"));
        QCOMPARE(le(trabalho_.path() + QStringLiteral("/temp/foto 1.jpg")), QByteArray("abc"));
    }

    void ativo_e_pasta()
    {
        ClienteArquivos cli(remoto());
        QVERIFY(cli.servidor_ativo());
        QVERIFY(cli.pasta_existe(raiz_.path() + QStringLiteral("/documentos")));
        QVERIFY(!cli.pasta_existe(raiz_.path() + QStringLiteral("/nao_existe")));
    }

    void texto_ida_e_volta()
    {
        ClienteArquivos cli(remoto());
        const QString pasta = cli.pasta_dados() + QStringLiteral("\\documentos");
        QVERIFY(cli.envia_texto(QStringLiteral("Cliente pede entrega às 8h, ração p/ cão"), pasta,
                                QStringLiteral("obscli_12.txt")));
        QCOMPARE(QString::fromUtf8(le(raiz_.path() + QStringLiteral("/documentos/obscli_12.txt"))),
                 QStringLiteral("Cliente pede entrega às 8h, ração p/ cão"));
        QCOMPARE(cli.recebe_texto(pasta, QStringLiteral("obscli_12.txt")),
                 QStringLiteral("Cliente pede entrega às 8h, ração p/ cão"));
        QCOMPARE(cli.recebe_texto(pasta, QStringLiteral("obscli_nenhum.txt")), QString());
    }

    // Only "OK" exactly is success; RECTXT without texto (or empty) is empty.
    void status_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("OK") << QByteArray("<xel><resp><status>OK</status><texto>abc</texto></resp></xel>")
                            << true << "abc";
        QTest::newRow("minúsculas") << QByteArray(
                                           "<xel><resp><status>ok</status><texto>abc</texto></resp></xel>")
                                    << false << "";
        QTest::newRow("branco antes")
            << QByteArray("<xel><resp><status> OK</status><texto>abc</texto></resp></xel>") << false << "";
        QTest::newRow("branco depois")
            << QByteArray("<xel><resp><status>OK </status><texto>abc</texto></resp></xel>") << false << "";
        QTest::newRow("sem texto") << QByteArray("<xel><resp><status>OK</status></resp></xel>") << true << "";
        QTest::newRow("texto vazio") << QByteArray(
                                            "<xel><resp><status>OK</status><texto></texto></resp></xel>")
                                     << true << "";
        QTest::newRow("fechamento antes")
            << QByteArray("<xel><resp></status><status>OK</resp></xel>") << false << "";
        QTest::newRow("binário") << QByteArray("\x00\xff\xfe<status>\x01", 10) << false << "";
    }
    void status()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(bool, sucesso);
        QFETCH(QString, texto);
        resposta_fixa(QStringLiteral("ATIVO"), resposta);
        resposta_fixa(QStringLiteral("RECTXT"), resposta);
        resposta_fixa(QStringLiteral("ENVIO"), resposta);
        ClienteArquivos cli(remoto());
        QCOMPARE(cli.servidor_ativo(), sucesso);
        QCOMPARE(cli.envia_texto(QStringLiteral("x"), QStringLiteral("/d"), QStringLiteral("a.txt")),
                 sucesso);
        QCOMPARE(cli.recebe_texto(QStringLiteral("/d"), QStringLiteral("a.txt")), texto);
    }

    void download()
    {
        grava(raiz_.path() + QStringLiteral("/imagens/cli_1.jpg"), QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
        grava(raiz_.path() + QStringLiteral("/imagens/vazio.jpg"), {});
        ClienteArquivos cli(remoto());
        const QString pasta = raiz_.path() + QStringLiteral("/imagens");
        QVERIFY(cli.baixa_arquivo(pasta, QStringLiteral("cli_1.jpg")));
        QCOMPARE(le(cli.copia_local(QStringLiteral("cli_1.jpg"))), QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
        // A zero-byte file is reported missing and leaves no copy, even over an old one.
        grava(cli.copia_local(QStringLiteral("vazio.jpg")), "antigo");
        QVERIFY(!cli.baixa_arquivo(pasta, QStringLiteral("vazio.jpg")));
        QVERIFY(!QFile::exists(cli.copia_local(QStringLiteral("vazio.jpg"))));
        QVERIFY(!cli.baixa_arquivo(pasta, QStringLiteral("nao_existe.jpg")));
        QVERIFY(!QFile::exists(cli.copia_local(QStringLiteral("nao_existe.jpg"))));
    }

    // A symbolic link planted under a copy's name in the temporary folder
    // (pointing at a file or at nothing yet) is replaced, never written
    // through: remote and local copies and plain URL downloads.
    void copia_nao_segue_link_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("servidor") << "remoto";
        QTest::newRow("pasta local") << "local";
        QTest::newRow("endereço") << "url";
    }
    void copia_nao_segue_link()
    {
        QFETCH(QString, modo);
        QTemporaryDir fora;
        const QString alvo = fora.filePath(QStringLiteral("alvo.txt"));
        const QString inexistente = fora.filePath(QStringLiteral("criado.txt"));
        grava(alvo, "intocado");
        grava(raiz_.path() + QStringLiteral("/imagens/link_1.jpg"), "imagem 1");
        grava(raiz_.path() + QStringLiteral("/imagens/link_2.jpg"), "imagem 2");
        ConfigArquivos c = remoto();
        c.remoto = modo == QLatin1String("remoto");
        ClienteArquivos cli(c);
        QDir().mkpath(trabalho_.path() + QStringLiteral("/temp"));
        for (const auto& [nome, destino] : {std::pair{QStringLiteral("link_1.jpg"), alvo},
                                            std::pair{QStringLiteral("link_2.jpg"), inexistente}}) {
            const QString copia = cli.copia_local(nome);
            QFile::remove(copia);
            QVERIFY(QFile::link(destino, copia));
            if (modo == QLatin1String("url")) {
                const QByteArray env = para_1252(ClienteArquivos::envelope(
                    QStringLiteral("DOWNLOAD"),
                    {{QStringLiteral("pasta"), raiz_.path() + QStringLiteral("/imagens")}, {QStringLiteral("arquivo"), nome}}));
                OpcoesHttp o;
                QVERIFY(baixa_url(QStringLiteral("http://127.0.0.1:%1/?").arg(par_->porta()) +
                                      QString::fromLatin1(env.toPercentEncoding()),
                                  copia, o));
            } else {
                QVERIFY(cli.baixa_arquivo(raiz_.path() + QStringLiteral("/imagens"), nome));
            }
            QVERIFY(!QFileInfo(copia).isSymLink());
            QCOMPARE(le(copia), nome == QLatin1String("link_1.jpg") ? QByteArray("imagem 1") : QByteArray("imagem 2"));
        }
        QCOMPARE(le(alvo), QByteArray("intocado"));
        QVERIFY(!QFileInfo::exists(inexistente));
        QCOMPARE(QDir(trabalho_.path() + QStringLiteral("/temp")).entryList(QDir::Hidden | QDir::Files).filter(
                     QStringLiteral(".baixando")),
                 QStringList());
    }

    // A name from a row or a peer never writes outside its folder: not the
    // downloaded copy, not a local copy, not a notes file.
    void nomes_fora_da_pasta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("sobe uma pasta") << QStringLiteral("../fora.txt");
        QTest::newRow("sobe com barra invertida") << QStringLiteral("..\\fora.txt");
        QTest::newRow("caminho absoluto") << QStringLiteral("/tmp/fora.txt");
        QTest::newRow("subpasta") << QStringLiteral("sub/../../fora.txt");
        QTest::newRow("unidade") << QStringLiteral("c:fora.txt");
        QTest::newRow("só ponto-ponto") << QStringLiteral("..");
    }
    void nomes_fora_da_pasta()
    {
        QFETCH(QString, nome);
        grava(raiz_.path() + QStringLiteral("/fora.txt"), "do servidor");
        QTemporaryDir dados;
        QDir(dados.path()).mkpath(QStringLiteral("documentos"));
        const QString docs = dados.path() + QStringLiteral("/documentos");
        ConfigArquivos local = remoto();
        local.remoto = false;
        local.dados = dados.path();
        const QString origem = trabalho_.path() + QStringLiteral("/origem.txt");
        grava(origem, "origem");
        const QString fora_temp = trabalho_.path() + QStringLiteral("/fora.txt");
        const QString fora_docs = dados.path() + QStringLiteral("/fora.txt");
        QFile::remove(fora_temp);
        QFile::remove(QStringLiteral("/tmp/fora.txt"));

        ClienteArquivos cli(remoto());
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, cli.baixa_arquivo(raiz_.path(), nome));
        ClienteArquivos loc(local);
        grava(docs + QStringLiteral("/x.txt"), "x");
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, loc.baixa_arquivo(docs, nome));
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, loc.envia_texto(QStringLiteral("texto"), docs, nome));
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, loc.envia_arquivo(docs, nome, origem));
        for (const QString& fora : {fora_temp, fora_docs, QStringLiteral("/tmp/fora.txt")})
            QVERIFY2(!QFile::exists(fora), qPrintable(fora));
        // A bare name still goes where it belongs.
        QVERIFY(loc.envia_texto(QStringLiteral("nota"), docs, QStringLiteral("obscli_1.txt")));
        QVERIFY(QFile::exists(docs + QStringLiteral("/obscli_1.txt")));
    }

    // A transport failure of the DOWNLOAD reaches the caller as an error.
    void download_sem_servidor()
    {
        ClienteArquivos cli(remoto(porta_livre()));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros,
                                 cli.baixa_arquivo(QStringLiteral("/d"), QStringLiteral("x.jpg")));
        QVERIFY(!QFile::exists(cli.copia_local(QStringLiteral("x.jpg"))));
    }

    void upload_pelo_servidor_embutido()
    {
        const QString origem = trabalho_.path() + QStringLiteral("/foto.jpg");
        grava(origem, QByteArray(100000, 'f'));
        ClienteArquivos cli(remoto());
        QVERIFY(cli.envia_arquivo(raiz_.path() + QStringLiteral("\\imagens"), QStringLiteral("prod_5.jpg"),
                                  origem));
        QCOMPARE(le(raiz_.path() + QStringLiteral("/imagens/prod_5.jpg")), QByteArray(100000, 'f'));
        QVERIFY(!cli.servidor_embutido().ativo());
    }

    void upload_porta_ocupada()
    {
        QTcpServer ocupante;
        QVERIFY(ocupante.listen(QHostAddress::Any, 0));
        const QString origem = trabalho_.path() + QStringLiteral("/foto.jpg");
        grava(origem, "x");
        ConfigArquivos c = remoto();
        c.porta_embutido = ocupante.serverPort();
        ClienteArquivos cli(c);
        QVERIFY(!cli.envia_arquivo(raiz_.path(), QStringLiteral("y.jpg"), origem));
        QVERIFY(!QFile::exists(raiz_.path() + QStringLiteral("/y.jpg")));
    }

    // An upload the file server refuses leaves nothing offered.
    void upload_recusado()
    {
        resposta_fixa(QStringLiteral("UPLOAD"), "<xel><resp><status>ERRO</status></resp></xel>");
        const QString origem = trabalho_.path() + QStringLiteral("/foto.jpg");
        grava(origem, "x");
        ClienteArquivos cli(remoto());
        QVERIFY(!cli.envia_arquivo(raiz_.path(), QStringLiteral("z.jpg"), origem));
        QVERIFY(!cli.servidor_embutido().ativo());
    }

    // The 5000 ms read limit turns a silent server into the failure answer.
    void tempo_esgotado()
    {
        resposta_fixa(QStringLiteral("ATIVO"), "SILENCIO");
        ClienteArquivos cli(remoto());
        QElapsedTimer t;
        t.start();
        QVERIFY(!cli.servidor_ativo());
        QVERIFY2(t.elapsed() >= 4500 && t.elapsed() < 7000, QByteArray::number(t.elapsed()).constData());
        QCOMPARE(cli.envia_requisicao(QStringLiteral("<xel></xel>")).size() > 0, true);
    }

    void sem_servidor_e_falha()
    {
        ClienteArquivos cli(remoto(porta_livre()));
        QCOMPARE(cli.envia_requisicao(ClienteArquivos::envelope(QStringLiteral("ATIVO"), {})),
                 QStringLiteral("<xel><resp><status>FALHA</status></resp></xel>"));
        QVERIFY(!cli.servidor_ativo());
        QVERIFY(!cli.pasta_existe(QStringLiteral("/d")));
        QCOMPARE(cli.recebe_texto(QStringLiteral("/d"), QStringLiteral("a.txt")), QString());
    }

    void pasta_dados_padrao()
    {
        ConfigArquivos c = remoto();
        c.dados.clear();
        QCOMPARE(ClienteArquivos(c).pasta_dados(), QStringLiteral("c:\\xel\\rv17-x\\dados"));
    }

    // Local mode: the file system only, no traffic (the address goes nowhere).
    void modo_local()
    {
        QTemporaryDir dados;
        ConfigArquivos c;
        c.remoto = false;
        c.endereco = QStringLiteral("192.0.2.1"); // unroutable: any request would hang until time-out
        c.dados = dados.path();
        c.trabalho = trabalho_.path();
        ClienteArquivos cli(c);
        QElapsedTimer t;
        t.start();
        QVERIFY(cli.servidor_ativo());
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(cli.pasta_dados(), dados.path());
        QVERIFY(!cli.pasta_existe(dados.path() + QStringLiteral("\\documentos")));
        QVERIFY(QDir(dados.path()).mkdir(QStringLiteral("documentos")));
        const QString docs = dados.path() + QStringLiteral("\\documentos");
        QVERIFY(cli.pasta_existe(docs));
        QVERIFY(cli.envia_texto(QStringLiteral("nota ç"), docs, QStringLiteral("obsprod_3.txt")));
        QCOMPARE(cli.recebe_texto(docs, QStringLiteral("obsprod_3.txt")), QStringLiteral("nota ç"));
        QCOMPARE(cli.recebe_texto(docs, QStringLiteral("nenhum.txt")), QString());
        QVERIFY(cli.baixa_arquivo(docs, QStringLiteral("obsprod_3.txt")));
        QCOMPARE(QString::fromUtf8(le(cli.copia_local(QStringLiteral("obsprod_3.txt")))),
                 QStringLiteral("nota ç"));
        QVERIFY(!cli.baixa_arquivo(docs, QStringLiteral("nenhum.txt")));
        const QString origem = trabalho_.path() + QStringLiteral("/origem.bin");
        grava(origem, "novo");
        grava(dados.path() + QStringLiteral("/documentos/destino.bin"), "velho");
        QVERIFY(cli.envia_arquivo(docs, QStringLiteral("destino.bin"), origem));
        QCOMPARE(le(dados.path() + QStringLiteral("/documentos/destino.bin")), QByteArray("novo"));
        QVERIFY(
            !cli.envia_arquivo(docs, QStringLiteral("x.bin"), trabalho_.path() + QStringLiteral("/nao_ha")));
    }
};

// The one-shot server on its own: one file, one DOWNLOAD request, then it stops.
class TstServidorEmbutido : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString arquivo_;

    // Sends raw bytes, waits for the answer or the close, returns what came.
    QByteArray pede(quint16 porta, const QByteArray& bruto)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, porta);
        if (!s.waitForConnected(2000))
            return "<sem conexão>";
        s.write(bruto);
        QByteArray r;
        QElapsedTimer t;
        t.start();
        while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            s.waitForReadyRead(20);
            r += s.readAll();
        }
        return r + s.readAll();
    }
    static QByteArray get(const QString& envelope)
    {
        return "GET /?" + envelope.toUtf8().toPercentEncoding() + " HTTP/1.1\r\nHost: x\r\n\r\n";
    }
    QString env(const QString& tpreq, const QString& arquivo) const
    {
        return QStringLiteral(
                   "<xel><req><tpreq>%1</tpreq><pasta>c:\\x</pasta><arquivo>%2</arquivo></req></xel>")
            .arg(tpreq, arquivo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        arquivo_ = dir_.path() + QStringLiteral("/oferecido.jpg");
        grava(arquivo_, "conteúdo oferecido");
        grava(dir_.path() + QStringLiteral("/segredo.txt"), "não deve sair");
    }

    void recusas_data()
    {
        QTest::addColumn<QByteArray>("pedido");
        const QString outro = dir_.path() + QStringLiteral("/segredo.txt");
        QTest::newRow("outro arquivo") << get(env(QStringLiteral("DOWNLOAD"), outro));
        QTest::newRow("subindo pastas")
            << get(env(QStringLiteral("DOWNLOAD"), dir_.path() + QStringLiteral("/../") +
                                                       QFileInfo(dir_.path()).fileName() +
                                                       QStringLiteral("/segredo.txt")));
        QTest::newRow("não é DOWNLOAD") << get(env(QStringLiteral("UPLOAD"), arquivo_));
        QTest::newRow("download minúsculo") << get(env(QStringLiteral("download"), arquivo_));
        QTest::newRow("sem </req>") << get(
            env(QStringLiteral("DOWNLOAD"), arquivo_).remove(QStringLiteral("</req>")));
        QTest::newRow("sem <xel>") << get(
            env(QStringLiteral("DOWNLOAD"), arquivo_).remove(QStringLiteral("<xel>")));
        QTest::newRow("sem consulta") << QByteArray("GET / HTTP/1.1\r\n\r\n");
    }
    void recusas()
    {
        QFETCH(QByteArray, pedido);
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_));
        const quint16 porta = s.porta();
        QSignalSpy atendeu(&s, &ServidorEmbutido::atendeu);
        QCOMPARE(pede(porta, pedido), QByteArray());
        QCOMPARE(atendeu.size(), 1);
        QCOMPARE(atendeu.at(0).at(0).toBool(), false);
        QVERIFY(!s.ativo());
        // Stopped: not even the offered file is served any more.
        QCOMPARE(pede(porta, get(env(QStringLiteral("DOWNLOAD"), arquivo_))), QByteArray("<sem conexão>"));
    }

    void serve_uma_vez_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("como oferecido") << arquivo_;
        QString invertido = arquivo_;
        invertido.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QTest::newRow("barras invertidas") << invertido;
    }
    void serve_uma_vez()
    {
        QFETCH(QString, como);
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_));
        const quint16 porta = s.porta();
        const QByteArray r = pede(porta, get(env(QStringLiteral("DOWNLOAD"), como)));
        QVERIFY2(r.startsWith("HTTP/1.1 200"), r.constData());
        QVERIFY(r.endsWith("conteúdo oferecido"));
        QVERIFY(!s.ativo());
        QCOMPARE(pede(porta, get(env(QStringLiteral("DOWNLOAD"), como))), QByteArray("<sem conexão>"));
    }

    // A connection that never completes its request does not count.
    void conexao_muda_nao_conta()
    {
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_));
        QTcpSocket muda;
        muda.connectToHost(QHostAddress::LocalHost, s.porta());
        QVERIFY(muda.waitForConnected(2000));
        muda.write("GET /?<xel>");
        muda.flush();
        QTest::qWait(200);
        QVERIFY(s.ativo());
        QVERIFY(
            pede(s.porta(), get(env(QStringLiteral("DOWNLOAD"), arquivo_))).endsWith("conteúdo oferecido"));
    }

    // A connection opened under one activation and completed under the next
    // belongs to the first: closed unanswered, whatever it asks for; the new
    // activation neither stops nor gives its file to it, and serves the file
    // server's own request afterwards.
    void conexao_de_ativacao_anterior_data()
    {
        QTest::addColumn<bool>("pede_o_novo");
        QTest::newRow("pede o arquivo novo") << true;
        QTest::newRow("pede o arquivo antigo") << false;
    }
    void conexao_de_ativacao_anterior()
    {
        QFETCH(bool, pede_o_novo);
        const QString novo = dir_.path() + QStringLiteral("/novo.jpg");
        grava(novo, "arquivo novo");
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_));
        const quint16 porta = s.porta();
        QTcpSocket antiga;
        antiga.connectToHost(QHostAddress::LocalHost, porta);
        QVERIFY(antiga.waitForConnected(2000));
        const QByteArray pedido = get(env(QStringLiteral("DOWNLOAD"), pede_o_novo ? novo : arquivo_));
        antiga.write(pedido.left(10));
        antiga.flush();
        QTest::qWait(100);
        QVERIFY(s.ativa(porta, novo)); // the next upload, same port
        QSignalSpy atendeu(&s, &ServidorEmbutido::atendeu);
        antiga.write(pedido.mid(10));
        antiga.flush();
        QByteArray recebido;
        QTRY_VERIFY(antiga.state() == QAbstractSocket::UnconnectedState || !(recebido += antiga.readAll()).isEmpty());
        recebido += antiga.readAll();
        QCOMPARE(recebido, QByteArray());
        QCOMPARE(atendeu.size(), 0);
        QVERIFY(s.ativo());
        QVERIFY(pede(porta, get(env(QStringLiteral("DOWNLOAD"), novo))).endsWith("arquivo novo"));
        QCOMPARE(atendeu.size(), 1);
    }

    // With no file server named only this computer is served.
    void sem_par_so_este_computador()
    {
        QHostAddress externo;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                externo = a;
        if (externo.isNull())
            QSKIP("Este computador não tem endereço IPv4 fora do loopback.");
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_));
        QTcpSocket de_fora;
        QVERIFY(de_fora.bind(externo));
        de_fora.connectToHost(externo, s.porta());
        QVERIFY(de_fora.waitForConnected(2000));
        de_fora.write(get(env(QStringLiteral("DOWNLOAD"), arquivo_)));
        QTRY_VERIFY(de_fora.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(de_fora.readAll(), QByteArray());
        QVERIFY(s.ativo());
    }

    // A port below 1024 without the permission: false, and a reason that
    // says what to do.
    void porta_privilegiada()
    {
        ServidorEmbutido s;
        if (s.ativa(80, arquivo_)) {
            s.para();
            QSKIP("Este processo pode abrir a porta 80 (superusuário ou permissão concedida).");
        }
        QVERIFY2(s.erro().contains(QStringLiteral("porta 80")), qPrintable(s.erro()));
        QVERIFY2(s.erro().contains(QStringLiteral("scripts/permite_porta.sh")), qPrintable(s.erro()));
    }

    // Another computer than the file server: closed unanswered, and the
    // offer stands for the file server.
    void outro_computador()
    {
        QHostAddress externo;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                externo = a;
        if (externo.isNull())
            QSKIP("Este computador não tem endereço IPv4 fora do loopback.");
        ServidorEmbutido s;
        QVERIFY(s.ativa(0, arquivo_, QHostAddress(QStringLiteral("192.0.2.77"))));
        QTcpSocket de_fora;
        QVERIFY(de_fora.bind(externo));
        de_fora.connectToHost(externo, s.porta());
        QVERIFY(de_fora.waitForConnected(2000));
        de_fora.write(get(env(QStringLiteral("DOWNLOAD"), arquivo_)));
        QTRY_VERIFY(de_fora.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(de_fora.readAll(), QByteArray());
        QVERIFY(s.ativo());
        QVERIFY(
            pede(s.porta(), get(env(QStringLiteral("DOWNLOAD"), arquivo_))).endsWith("conteúdo oferecido"));
    }

    void porta_ocupada()
    {
        QTcpServer ocupante;
        QVERIFY(ocupante.listen(QHostAddress::Any, 0));
        ServidorEmbutido s;
        QVERIFY(!s.ativa(ocupante.serverPort(), arquivo_));
        QVERIFY(!s.ativo());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int r = 0;
    {
        TstServidorEmbutido t;
        r |= QTest::qExec(&t, argc, argv);
    }
    {
        TstServidorArquivos t;
        r |= QTest::qExec(&t, argc, argv);
    }
    return r;
}

#include "tst_servidor_arquivos.moc"
