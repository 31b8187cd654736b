// The shop's file server: the protocol the program's client speaks, the
// shop key, names confined to the data folder and to regular files, size and
// time limits, the caps on connections, the allow-list of client networks,
// and many clients at once.
#include "processo_servidor.h"
#include "regras_servidor.h"
#include "services/chave_loja.h"
#include "services/servidor_arquivos.h"
#include "services/texto_1252.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace
{
// Port 0 makes the system choose a free port. The port is released again when s is destroyed on
// return.
int porta_livre()
{
    QTcpServer s;
    s.listen(QHostAddress::Any, 0);
    return s.serverPort();
}

// One raw HTTP exchange, driven by the event loop so that many run at once.
struct Troca : QObject {
    // Raw request and response bytes are handled here, without any HTTP client library, so
    // malformed and partial requests can be sent too.
    QTcpSocket s;
    // Everything received, headers included, as it arrived.
    QByteArray resposta;
    // Set on disconnect, or on any socket error other than the peer closing. A remote close is
    // followed by disconnected, which sets it there.
    bool terminou = false;
    Troca(int porta, const QByteArray& pedido, const QHostAddress& de = {})
    {
        // The request is written only once the connection is up.
        connect(&s, &QTcpSocket::connected, this, [this, pedido] { s.write(pedido); });
        connect(&s, &QTcpSocket::readyRead, this, [this] { resposta += s.readAll(); });
        connect(&s, &QTcpSocket::disconnected, this, [this] {
            // Reads what remains after the peer closes, so the last bytes are not lost.
            resposta += s.readAll();
            terminou = true;
        });
        connect(&s, &QTcpSocket::errorOccurred, this, [this] {
            if (s.error() != QAbstractSocket::RemoteHostClosedError)
                terminou = true;
        });
        // Binding first makes the server see this address as the peer, which the network and
        // per-computer tests rely on. The destination is always 127.0.0.1.
        if (!de.isNull())
            s.bind(de);
        s.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(porta));
    }
    // Everything after the first blank line. An empty response gives an empty body.
    QByteArray corpo() const { return resposta.mid(resposta.indexOf("\r\n\r\n") + 4); }
    // Reads the three digits after "HTTP/1.1 ", so "HTTP/1.1 403 Forbidden" gives 403. Anything
    // else gives 0.
    int status() const { return resposta.startsWith("HTTP/1.1 ") ? resposta.mid(9, 3).toInt() : 0; }
};

// The header line proving the shop key, for a request made at a given time.
QByteArray prova(const QByteArray& metodo, const QByteArray& envelope, const QByteArray& chave = chave_teste,
                 qint64 quando = QDateTime::currentSecsSinceEpoch())
{
    // Builds a header named cabecalho_chave_loja whose value assina_pedido computes over the key,
    // the method, the envelope bytes and the time. The time defaults to now, and callers pass an
    // older one to test stale proofs.
    return QByteArray(cabecalho_chave_loja) + ": " + assina_pedido(chave, metodo, envelope, quando) + "\r\n";
}

QByteArray post(const QString& envelope, const QByteArray& chave = chave_teste)
{
    // The envelope is sent as Windows-1252 bytes. The proof and Content-Length are both computed
    // over those same bytes, so a character like "ç" counts as one byte.
    const QByteArray corpo = para_1252(envelope);
    return "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\n" +
           prova("POST", corpo, chave) + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" +
           corpo;
}

QByteArray get(const QString& envelope)
{
    // For GET the envelope rides in the query, percent-encoded. The proof signs the 1252 bytes
    // before encoding. There is no body, so a blank line ends the header.
    const QByteArray bytes = para_1252(envelope);
    return "GET /?" + bytes.toPercentEncoding() + " HTTP/1.1\r\nHost: x\r\n" + prova("GET", bytes) + "\r\n";
}

// Blocks while running the event loop, for at most 15 seconds. A timeout returns "SEM RESPOSTA" so
// comparisons fail visibly. The status is stored only when a pointer is given.
QByteArray troca(int porta, const QByteArray& pedido, int* status = nullptr, const QHostAddress& de = {})
{
    Troca t(porta, pedido, de);
    if (!QTest::qWaitFor([&] { return t.terminou; }, 15000))
        return "SEM RESPOSTA";
    if (status)
        *status = t.status();
    return t.corpo();
}

QString env(const QString& tpreq, const QList<QPair<QString, QString>>& filhos)
{
    // Raw requests carry exactly the envelope the program's client builds.
    return ClienteArquivos::envelope(tpreq, filhos);
}

// A workstation's one-shot server, as the file server sees it: answers any
// GET with the given bytes.
struct Estacao : QObject {
    QTcpServer servidor;
    QByteArray conteudo;
    // Listens on the given address and port. For each connection it answers once, after the end of
    // a request header is seen, and ignores what was asked.
    Estacao(const QHostAddress& endereco, int porta, QByteArray dados) : conteudo(std::move(dados))
    {
        servidor.listen(endereco, quint16(porta));
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = servidor.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // The "feito" property on the socket keeps a later readyRead on the same
                // connection from sending a second answer.
                if (!s->readAll().contains("\r\n\r\n") || s->property("feito").toBool())
                    return;
                s->setProperty("feito", true);
                // Sends the bytes with an exact Content-Length and "Connection: close", then
                // disconnects. The socket deletes itself once disconnected.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(conteudo.size()) +
                         "\r\nConnection: close\r\n\r\n" + conteudo);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
    }
};

QByteArray aleatorio(int n, quint32 semente)
{
    // Seeded generator: the same size and seed always give the same bytes.
    QRandomGenerator g(semente);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}
} // namespace

class tst_servidor_loja : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nomes_data();
    void nomes();
    void pastas_data();
    void pastas();
    void redes();
    void protocolo_do_programa();
    void recusa_nomes_fora_da_pasta_data();
    void recusa_nomes_fora_da_pasta();
    void limites_de_tamanho();
    void chave_da_loja_data();
    void chave_da_loja();
    void chave_repetida_e_arquivo_da_chave();
    void links_e_arquivos_especiais();
    void conexoes_por_computador();
    void memoria_de_um_envio();
    void cliente_lento_e_cortado();
    void rede_fora_da_lista();
    void cinquenta_clientes_ao_mesmo_tempo();
};

void tst_servidor_loja::nomes_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aceito");
    // The accepted rows are an ordinary note name and one with accents and spaces. Each other row
    // is refused: empty, "..", a climb out in either separator style, absolute or drive paths,
    // hidden names, device names even with an extension, a trailing dot, a control character, and
    // 256 characters.
    QTest::newRow("nota") << "obscli_12.txt" << true;
    QTest::newRow("acentos") << "ação çé.jpg" << true;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("ponto-ponto") << ".." << false;
    QTest::newRow("sobe") << "../x.txt" << false;
    QTest::newRow("sobe windows") << "..\\x.txt" << false;
    QTest::newRow("absoluto") << "/etc/passwd" << false;
    QTest::newRow("unidade") << "c:x.txt" << false;
    QTest::newRow("oculto") << ".bashrc" << false;
    QTest::newRow("dispositivo") << "NUL" << false;
    QTest::newRow("dispositivo com extensão") << "com1.txt" << false;
    QTest::newRow("ponto final") << "nota." << false;
    QTest::newRow("controle") << QString("a\nb.txt") << false;
    QTest::newRow("comprido") << QString(256, 'a') << false;
}

void tst_servidor_loja::nomes()
{
    QFETCH(QString, nome);
    QFETCH(bool, aceito);
    // nome_arquivo_valido() is checked on its own, without any server running.
    QCOMPARE(nome_arquivo_valido(nome), aceito);
}

void tst_servidor_loja::pastas_data()
{
    QTest::addColumn<QString>("pedida");
    QTest::addColumn<QString>("local");
    // pasta_local() maps a requested folder to one under the root, or to "" when it is refused.
    // Backslashes and a trailing separator are normalized. An alias listed in lower case matches
    // "C:\\XEL\\rv17-x\\dados\\Documentos" regardless of case. A bare name is taken as a
    // sub-folder of the root.
    QTest::newRow("raiz") << "/srv/dados"
                          << "/srv/dados";
    QTest::newRow("documentos") << "/srv/dados/documentos"
                                << "/srv/dados/documentos";
    QTest::newRow("barras do windows") << "\\srv\\dados\\imagens\\"
                                       << "/srv/dados/imagens";
    QTest::newRow("apelido sem caixa") << "C:\\XEL\\rv17-x\\dados\\Documentos"
                                       << "/srv/dados/documentos";
    QTest::newRow("só a subpasta") << "os"
                                   << "/srv/dados/os";
    // A climb with "..", another folder, anything deeper than one sub-folder, a root name that
    // only shares a prefix, and an empty request all map to "".
    QTest::newRow("sobe") << "/srv/dados/documentos/../../etc"
                          << "";
    QTest::newRow("sobe da raiz") << "/srv/dados/.."
                                  << "";
    QTest::newRow("outra pasta") << "/etc"
                                 << "";
    QTest::newRow("mais fundo") << "/srv/dados/documentos/x"
                                << "";
    QTest::newRow("prefixo parecido") << "/srv/dadosx/documentos"
                                      << "";
    QTest::newRow("vazia") << ""
                           << "";
}

void tst_servidor_loja::pastas()
{
    QFETCH(QString, pedida);
    QFETCH(QString, local);
    QCOMPARE(pasta_local("/srv/dados", {"c:\\xel\\rv17-x\\dados"}, pedida), local);
}

void tst_servidor_loja::redes()
{
    QList<RedePermitida> r;
    // Entries are separated by commas and are either CIDR ranges or single addresses.
    QVERIFY(le_redes("192.168.0.0/24, 10.1.2.3", r, nullptr));
    QCOMPARE(r.size(), 2);
    QVERIFY(rede_permite(r, QHostAddress("192.168.0.77")));
    QVERIFY(rede_permite(r, QHostAddress("::ffff:192.168.0.77")));
    QVERIFY(!rede_permite(r, QHostAddress("192.168.1.77")));
    QVERIFY(rede_permite(r, QHostAddress("10.1.2.3")));
    QVERIFY(!rede_permite(r, QHostAddress("10.1.2.4")));
    QString erro;
    QList<RedePermitida> ruim;
    // A prefix of 99 fails the parse, and the error text names the bad entry.
    QVERIFY(!le_redes("192.168.0.0/99", ruim, &erro));
    QVERIFY(erro.contains("192.168.0.0/99"));
    // The default list holds this computer and only private networks.
    const QList<RedePermitida> padrao = redes_privadas_locais();
    QVERIFY(rede_permite(padrao, QHostAddress::LocalHost));
    QVERIFY(!rede_permite(padrao, QHostAddress("8.8.8.8")));
}

// What the program's own client does against the server, end to end.
void tst_servidor_loja::protocolo_do_programa()
{
    QTemporaryDir raiz, trabalho;
    const int retorno = porta_livre();
    // Only loopback clients are allowed. The return port is where the server pulls uploaded files
    // from the workstation.
    ServidorTeste s(
        {"--pasta", raiz.path(), "--porta-retorno", QString::number(retorno), "--redes", "127.0.0.0/8"});
    QVERIFY(s.ativo());
    ConfigArquivos c;
    c.remoto = true;
    c.endereco = "127.0.0.1";
    c.porta = s.porta();
    c.dados = raiz.path();
    c.trabalho = trabalho.path();
    // The client's own server port must match the return port the file server was given.
    c.porta_embutido = retorno;
    c.chave = chave_teste;
    ClienteArquivos cli(c);
    QVERIFY(cli.servidor_ativo());
    QVERIFY(cli.pasta_existe(raiz.path()));
    QVERIFY(cli.pasta_existe(raiz.path() + "\\documentos"));
    // A workstation that names no data folder sends the built-in one.
    QVERIFY(cli.pasta_existe(pasta_dados_padrao + "\\imagens"));
    // A folder outside the data folder does not exist as far as the client can tell.
    QVERIFY(!cli.pasta_existe("/etc"));

    const QString nota = "Cliente pagou à vista; ligar às 14h.\nSegunda linha";
    QVERIFY(cli.envia_texto(nota, raiz.path() + "\\documentos", "obscli_7.txt"));
    QCOMPARE(cli.recebe_texto(raiz.path() + "\\documentos", "obscli_7.txt"), nota);
    // Stored in UTF-8, as the local mode writes them, so the folder can move.
    QFile f(raiz.path() + "/documentos/obscli_7.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), nota);
    // A missing file reads back as an empty string, not an error.
    QCOMPARE(cli.recebe_texto(raiz.path() + "\\documentos", "nao_existe.txt"), QString());

    // A 300 KiB random picture is written to the work folder and uploaded from there.
    const QByteArray foto = aleatorio(300 * 1024, 1);
    const QString origem = trabalho.filePath("foto.jpg");
    QFile o(origem);
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write(foto);
    o.close();
    // envia_arquivo names the source file, then baixa_arquivo and copia_local yield the local
    // copy, which must equal the original.
    QVERIFY(cli.envia_arquivo(raiz.path() + "\\imagens", "cli20261213.jpg", origem));
    QVERIFY(cli.baixa_arquivo(raiz.path() + "\\imagens", "cli20261213.jpg"));
    QFile copia(cli.copia_local("cli20261213.jpg"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(copia.readAll(), foto);
    // Downloading a file that was never stored returns false.
    QVERIFY(!cli.baixa_arquivo(raiz.path() + "\\imagens", "outra.jpg"));
    // The log names the files, never what they hold.
    QTRY_VERIFY(s.registro().contains("obscli_7.txt"));
    QVERIFY(!s.registro().contains("pagou"));
}

void tst_servidor_loja::recusa_nomes_fora_da_pasta_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("arquivo sobe") << "documentos"
                                  << "../fora.txt";
    QTest::newRow("arquivo sobe windows") << "documentos"
                                          << "..\\fora.txt";
    QTest::newRow("arquivo absoluto") << "documentos"
                                      << "/tmp/fora.txt";
    QTest::newRow("pasta sobe") << "documentos/.."
                                << "fora.txt";
    QTest::newRow("pasta absoluta") << "/tmp"
                                    << "fora.txt";
    QTest::newRow("dispositivo") << "documentos"
                                 << "CON";
}

// Every request kind refuses a name outside the data folder and writes
// nothing outside it.
void tst_servidor_loja::recusa_nomes_fora_da_pasta()
{
    QFETCH(QString, pasta);
    QFETCH(QString, arquivo);
    QTemporaryDir base;
    // The data folder sits inside base, so base/fora.txt is a real file just outside it.
    const QString raiz = base.filePath("dados");
    QDir().mkpath(raiz);
    QFile segredo(base.filePath("fora.txt"));
    QVERIFY(segredo.open(QIODevice::WriteOnly));
    segredo.write("segredo");
    segredo.close();
    ServidorTeste s({"--pasta", raiz, "--redes", "127.0.0.1"});
    QVERIFY(s.ativo());
    // Relative folders are joined under the data folder. "/tmp" and the joined paths stay
    // absolute.
    const QString p = pasta.startsWith('/') ? pasta : raiz + "/" + pasta;
    // The absolute-file row is pointed at the real secret outside the data folder, so a read would
    // find it.
    const QString a = arquivo == "/tmp/fora.txt" ? base.filePath("fora.txt") : arquivo;
    const QList<QPair<QString, QString>> filhos = {{"pasta", p}, {"arquivo", a}};

    int status = 0;
    // DOWNLOAD is refused at the HTTP level: 403 and an empty body. The POST kinds answer with an
    // ERRO status inside the envelope.
    QCOMPARE(troca(s.porta(), get(env("DOWNLOAD", filhos)), &status), QByteArray());
    QCOMPARE(status, 403);
    QVERIFY(troca(s.porta(), post(env("RECTXT", filhos))).contains("<status>ERRO</status>"));
    QVERIFY(troca(s.porta(), post(env("ENVIO", filhos + QList<QPair<QString, QString>>{{"texto", "x"}})))
                .contains("<status>ERRO</status>"));
    QVERIFY(troca(s.porta(), post(env("UPLOAD", filhos + QList<QPair<QString, QString>>{{"origem", "/x"}})))
                .contains("<status>ERRO</status>"));
    // The secret is unchanged, and base still holds only that file.
    QVERIFY(segredo.open(QIODevice::ReadOnly));
    QCOMPARE(segredo.readAll(), QByteArray("segredo"));
    QCOMPARE(QDir(base.path()).entryList(QDir::Files), QStringList{"fora.txt"});
}

void tst_servidor_loja::limites_de_tamanho()
{
    QTemporaryDir raiz;
    const int retorno = porta_livre();
    // With "--limite-arquivo 1", a 2 MiB upload is refused and a 100 KiB one is stored.
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.1", "--limite-arquivo", "1",
                     "--porta-retorno", QString::number(retorno)});
    QVERIFY(s.ativo());
    // A request announcing a body beyond the limit is refused before it is read.
    int status = 0;
    // Content-Length announces 50,000,000 bytes but only "<xel>" follows. The 413 must come
    // without waiting for the rest.
    const QByteArray grande = "POST / HTTP/1.1\r\n" + prova("POST", "<xel>") + "Content-Length: 50000000\r\n\r\n<xel>";
    troca(s.porta(), grande, &status);
    QCOMPARE(status, 413);
    // So is a header that never ends.
    troca(s.porta(), "GET /?" + QByteArray(40000, 'a'), &status);
    QCOMPARE(status, 431);
    // A note beyond the request limit is refused and not stored.
    const QString texto(1100 * 1024, 'x');
    troca(s.porta(),
          post(env("ENVIO", {{"pasta", "documentos"}, {"arquivo", "grande.txt"}, {"texto", texto}})),
          &status);
    QCOMPARE(status, 413);
    QVERIFY(!QFile::exists(raiz.filePath("documentos/grande.txt")));
    // An upload beyond the file limit is refused and leaves nothing behind,
    // not even a half-written file; a small one is stored.
    {
        // Each Estacao lives in its own block, so the first releases the return port before the
        // second listens on it.
        Estacao estacao(QHostAddress::LocalHost, retorno, aleatorio(2 * 1024 * 1024, 2));
        const QByteArray r =
            troca(s.porta(),
                  post(env("UPLOAD", {{"pasta", "imagens"}, {"arquivo", "g.jpg"}, {"origem", "/f.jpg"}})));
        QVERIFY2(r.contains("<status>ERRO</status>"), r.constData());
        // The images folder is left with no files at all, partial ones included.
        QCOMPARE(QDir(raiz.filePath("imagens")).entryList(QDir::Files), QStringList());
    }
    {
        Estacao estacao(QHostAddress::LocalHost, retorno, aleatorio(100 * 1024, 3));
        QVERIFY(troca(s.porta(),
                      post(env("UPLOAD", {{"pasta", "imagens"}, {"arquivo", "p.jpg"}, {"origem", "/f.jpg"}})))
                    .contains("<status>OK</status>"));
        // The stored file has exactly the size that was served.
        QCOMPARE(QFileInfo(raiz.filePath("imagens/p.jpg")).size(), 100 * 1024);
    }
}

// A client that sends half a request is cut off after the time limit while
// others are served meanwhile.
void tst_servidor_loja::cliente_lento_e_cortado()
{
    QTemporaryDir raiz;
    // "--tempo-pedido 1" gives each request one second. The slow client announces 100 bytes and
    // sends only 5.
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.1", "--tempo-pedido", "1"});
    QVERIFY(s.ativo());
    Troca lento(s.porta(), "POST / HTTP/1.1\r\n" + prova("POST", "<xel>") + "Content-Length: 100\r\n\r\n<xel>");
    // troca() runs the event loop, so while the slow client is pending another request is served
    // in full.
    QVERIFY(troca(s.porta(), post(env("ATIVO", {}))).contains("<status>OK</status>"));
    // Right after that exchange the slow client has not yet been cut. Within five seconds it must
    // be, with nothing sent back.
    QVERIFY(!lento.terminou);
    QTRY_VERIFY_WITH_TIMEOUT(lento.terminou, 5000);
    QVERIFY(lento.resposta.isEmpty());
    QTRY_VERIFY(s.registro().contains("tempo esgotado"));
}

void tst_servidor_loja::rede_fora_da_lista()
{
    QTemporaryDir raiz;
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.2/32"});
    QVERIFY(s.ativo());
    // 127.0.0.1 is outside the list: the connection is closed unanswered.
    QCOMPARE(troca(s.porta(), post(env("ATIVO", {})), nullptr, QHostAddress("127.0.0.1")), QByteArray());
    QVERIFY(troca(s.porta(), post(env("ATIVO", {})), nullptr, QHostAddress("127.0.0.2"))
                .contains("<status>OK</status>"));
    // The log line gives the peer address, then "-", then the reason.
    QTRY_VERIFY(s.registro().contains("127.0.0.1 -: recusado: rede não permitida"));
}

// Fifty workstations store notes and pictures and read them back at the same
// time: every file arrives whole and each one reads back its own.
void tst_servidor_loja::cinquenta_clientes_ao_mesmo_tempo()
{
    constexpr int n = 50;
    QTemporaryDir raiz;
    const int retorno = porta_livre();
    // Every loopback address is one computer for the cap per computer: the
    // fifty stand for fifty workstations here.
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.0/8", "--porta-retorno", QString::number(retorno),
                     "--max-por-estacao", "200"});
    QVERIFY(s.ativo());
    std::vector<std::unique_ptr<Estacao>> estacoes;
    std::vector<std::unique_ptr<Troca>> trocas;
    for (int i = 0; i < n; ++i) {
        // Each workstation has its own address, so the server pulls each
        // picture from the one that sent it.
        const QHostAddress eu(QStringLiteral("127.0.1.%1").arg(i + 1));
        // Sizes differ per station, 20000 + i * 997 bytes, and each station has its own seed, so a
        // picture fetched from the wrong station would not match.
        estacoes.push_back(std::make_unique<Estacao>(eu, retorno, aleatorio(20000 + i * 997, 100 + i)));
        QVERIFY(estacoes.back()->servidor.isListening());
        // Both the upload and the note leave from the station's own address; all 100 exchanges are
        // started before any is awaited.
        trocas.push_back(std::make_unique<Troca>(
            s.porta(),
            post(env("UPLOAD",
                     {{"pasta", "imagens"}, {"arquivo", QString("f%1.jpg").arg(i)}, {"origem", "/x"}})),
            eu));
        trocas.push_back(std::make_unique<Troca>(
            s.porta(),
            post(env("ENVIO", {{"pasta", "documentos"},
                               {"arquivo", QString("obscli_%1.txt").arg(i)},
                               {"texto", QString("nota nº %1 ").arg(i).repeated(200)}})),
            eu));
    }
    // One 60-second wait covers the whole round.
    QVERIFY(QTest::qWaitFor(
        [&] { return std::all_of(trocas.begin(), trocas.end(), [](const auto& t) { return t->terminou; }); },
        60000));
    for (const auto& t : trocas)
        QVERIFY2(t->corpo().contains("<status>OK</status>"), t->resposta.left(200).constData());
    // Clearing destroys the sockets of the first round before the read-back round starts.
    trocas.clear();
    // Read-backs are not bound to an address. Each station's download sits at index 2*i and its
    // note at 2*i+1.
    for (int i = 0; i < n; ++i) {
        trocas.push_back(std::make_unique<Troca>(
            s.porta(), get(env("DOWNLOAD", {{"pasta", "imagens"}, {"arquivo", QString("f%1.jpg").arg(i)}}))));
        trocas.push_back(std::make_unique<Troca>(
            s.porta(),
            post(env("RECTXT", {{"pasta", "documentos"}, {"arquivo", QString("obscli_%1.txt").arg(i)}}))));
    }
    QVERIFY(QTest::qWaitFor(
        [&] { return std::all_of(trocas.begin(), trocas.end(), [](const auto& t) { return t->terminou; }); },
        60000));
    for (int i = 0; i < n; ++i) {
        // The downloaded bytes must equal what station i served, proving the server pulled from
        // the address the upload came from.
        QCOMPARE(trocas[2 * i]->corpo(), estacoes[i]->conteudo);
        // The reply is decoded from 1252 and compared with the whole expected envelope, the 200
        // repeats of the note included.
        QCOMPARE(de_1252(trocas[2 * i + 1]->corpo()), "<xel><resp><status>OK</status><texto>" +
                                                          QString("nota nº %1 ").arg(i).repeated(200) +
                                                          "</texto></resp></xel>");
    }
}

void tst_servidor_loja::chave_da_loja_data()
{
    QTest::addColumn<QByteArray>("pedido");
    QTest::addColumn<int>("status");
    const QString ativo = env("ATIVO", {});
    const QByteArray corpo = para_1252(ativo);
    // A request header with no proof line, ended later by the caller.
    const QByteArray inicio = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    // Only the first row has a valid proof and expects 200. The others are: no proof, a proof made
    // with another key, a malformed header value, and a proof timed one hour ago. The hour-old row
    // adds its proof line to the header before the blank line.
    QTest::newRow("com a chave") << post(ativo) << 200;
    QTest::newRow("sem a chave") << inicio + "\r\n" + corpo << 403;
    QTest::newRow("outra chave") << post(ativo, "outra-chave-qualquer-0123456789") << 403;
    QTest::newRow("cabeçalho estragado") << inicio + cabecalho_chave_loja + ": v1 123 abc def\r\n\r\n" + corpo << 403;
    QTest::newRow("hora de uma hora atrás")
        << inicio + prova("POST", corpo, chave_teste, QDateTime::currentSecsSinceEpoch() - 3600) + "\r\n" + corpo
        << 403;
    // A proof made for one envelope does not carry another.
    const QByteArray envio =
        para_1252(env("ENVIO", {{"pasta", "documentos"}, {"arquivo", "trocado.txt"}, {"texto", "x"}}));
    // The proof covers the ATIVO body, but an ENVIO body is sent. If accepted, that would create
    // trocado.txt.
    QTest::newRow("envelope trocado") << "POST / HTTP/1.1\r\nHost: x\r\n" + prova("POST", corpo) +
                                             "Content-Length: " + QByteArray::number(envio.size()) + "\r\n\r\n" +
                                             envio
                                      << 403;
    // A GET with no proof line.
    QTest::newRow("get sem a chave")
        << "GET /?" + para_1252(env("DOWNLOAD", {{"pasta", "documentos"}, {"arquivo", "nota.txt"}})).toPercentEncoding() +
               " HTTP/1.1\r\nHost: x\r\n\r\n"
        << 403;
}

// Only requests proved with the shop key are answered; anything else gets a
// refusal and touches nothing.
void tst_servidor_loja::chave_da_loja()
{
    QFETCH(QByteArray, pedido);
    QFETCH(int, status);
    QTemporaryDir raiz;
    // A secret note exists so a refused request could be seen reading it.
    QDir().mkpath(raiz.filePath("documentos"));
    QFile nota(raiz.filePath("documentos/nota.txt"));
    QVERIFY(nota.open(QIODevice::WriteOnly));
    nota.write("segredo da loja");
    nota.close();
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.1"});
    QVERIFY(s.ativo());
    int recebido = 0;
    const QByteArray corpo = troca(s.porta(), pedido, &recebido);
    QCOMPARE(recebido, status);
    // Accepted requests only need an OK status.
    if (status == 200) {
        QVERIFY(corpo.contains("<status>OK</status>"));
        return;
    }
    // Refused requests get an empty body and create no file, and the log says so.
    QVERIFY(corpo.isEmpty());
    QVERIFY(!QFile::exists(raiz.filePath("documentos/trocado.txt")));
    QTRY_VERIFY(s.registro().contains("recusado"));
}

// A request seen on the network cannot be sent again; the server does not
// start without a key file that only its owner reads; the program's client
// gets in with the right key only.
void tst_servidor_loja::chave_repetida_e_arquivo_da_chave()
{
    QTemporaryDir raiz;
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.1"});
    QVERIFY(s.ativo());
    // The exact same bytes are sent twice, proof and timestamp included.
    const QByteArray pedido = post(env("ENVIO", {{"pasta", "documentos"}, {"arquivo", "n.txt"}, {"texto", "um"}}));
    QVERIFY(troca(s.porta(), pedido).contains("<status>OK</status>"));
    // The first copy stored the file, which is then removed, so the refused second copy can be
    // seen not to re-create it.
    QVERIFY(QFile::remove(raiz.filePath("documentos/n.txt")));
    int status = 0;
    troca(s.porta(), pedido, &status);
    QCOMPARE(status, 403);
    QVERIFY(!QFile::exists(raiz.filePath("documentos/n.txt")));
    QTRY_VERIFY(s.registro().contains("pedido repetido"));

    ConfigArquivos c;
    c.remoto = true;
    c.endereco = "127.0.0.1";
    c.porta = s.porta();
    c.dados = raiz.path();
    c.chave = "outra-chave-qualquer-0123456789";
    // The program's client with a wrong key, then with none, is not seen as an active server. With
    // chave_teste it is.
    QVERIFY(!ClienteArquivos(c).servidor_ativo());
    c.chave.clear();
    QVERIFY(!ClienteArquivos(c).servidor_ativo());
    c.chave = chave_teste;
    QVERIFY(ClienteArquivos(c).servidor_ativo());

    // Without a key, or with a key file others can read, it does not start.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("chave");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(chave_teste);
    f.close();
    // The owner can read and write, and others can read too.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ServidorTeste legivel({"--pasta", raiz.path(), "--chave-arquivo", arquivo});
    QVERIFY(!legivel.ativo());
    // The server must exit with code 2 and mention "chmod 600" in its log.
    QCOMPARE(legivel.termina(), 2);
    QVERIFY2(legivel.registro().contains("chmod 600"), qPrintable(legivel.registro()));
    // A key file that does not exist also stops the start with code 2.
    ServidorTeste sem({"--pasta", raiz.path(), "--chave-arquivo", pasta.filePath("nao-existe")});
    QVERIFY(!sem.ativo());
    QCOMPARE(sem.termina(), 2);
}

// Links, devices, FIFOs and folders inside the data folder are never read,
// written through or waited on; a sub-folder that is a link is refused.
void tst_servidor_loja::links_e_arquivos_especiais()
{
    QTemporaryDir base;
    const QString raiz = base.filePath("dados");
    QDir().mkpath(raiz + "/documentos");
    QDir().mkpath(base.filePath("fora"));
    QFile segredo(base.filePath("segredo.txt"));
    QVERIFY(segredo.open(QIODevice::WriteOnly));
    segredo.write("segredo");
    segredo.close();
    QFile longe(base.filePath("fora/nota.txt"));
    QVERIFY(longe.open(QIODevice::WriteOnly));
    longe.write("fora");
    longe.close();
    // The setup puts inside documentos a link to the outside secret, a link to /dev/zero, a FIFO
    // and a folder named like a file. It also makes "compras" a link to a folder outside, plus one
    // regular file.
    QVERIFY(QFile::link(base.filePath("segredo.txt"), raiz + "/documentos/ligado.txt"));
    QVERIFY(QFile::link("/dev/zero", raiz + "/documentos/zero.txt"));
    QVERIFY(::mkfifo(QFile::encodeName(raiz + "/documentos/fila.txt").constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(raiz + "/documentos/pasta.txt"));
    QVERIFY(QFile::link(base.filePath("fora"), raiz + "/compras"));
    QFile comum(raiz + "/documentos/comum.txt");
    QVERIFY(comum.open(QIODevice::WriteOnly));
    comum.write("nota comum");
    comum.close();
    const int retorno = porta_livre();
    ServidorTeste s({"--pasta", raiz, "--redes", "127.0.0.1", "--porta-retorno", QString::number(retorno)});
    QVERIFY(s.ativo());
    Estacao estacao(QHostAddress::LocalHost, retorno, "conteúdo enviado");
    auto arq = [](const QString& pasta, const QString& nome) {
        return QList<QPair<QString, QString>>{{"pasta", pasta}, {"arquivo", nome}};
    };

    QElapsedTimer t;
    t.start();
    // Each special name is refused by DOWNLOAD with 403 and an empty body, and by RECTXT with
    // ERRO.
    for (const QString nome : {"ligado.txt", "zero.txt", "fila.txt", "pasta.txt"}) {
        int status = 0;
        QCOMPARE(troca(s.porta(), get(env("DOWNLOAD", arq("documentos", nome))), &status), QByteArray());
        QVERIFY2(status == 403, qPrintable(nome));
        QVERIFY2(troca(s.porta(), post(env("RECTXT", arq("documentos", nome)))).contains("<status>ERRO</status>"),
                 qPrintable(nome));
    }
    // The FIFO held nobody: every answer came at once.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(troca(s.porta(), post(env("RECTXT", arq("documentos", "comum.txt")))).contains("nota comum"));

    // Writes neither go through the link nor replace it.
    QVERIFY(troca(s.porta(), post(env("ENVIO", arq("documentos", "ligado.txt") +
                                                   QList<QPair<QString, QString>>{{"texto", "invasor"}})))
                .contains("<status>ERRO</status>"));
    QVERIFY(troca(s.porta(), post(env("UPLOAD", arq("documentos", "ligado.txt") +
                                                    QList<QPair<QString, QString>>{{"origem", "/f.jpg"}})))
                .contains("<status>ERRO</status>"));
    QVERIFY(segredo.open(QIODevice::ReadOnly));
    QCOMPARE(segredo.readAll(), QByteArray("segredo"));
    segredo.close();
    QVERIFY(QFileInfo(raiz + "/documentos/ligado.txt").isSymLink());

    // A sub-folder that is a link leads nowhere.
    QVERIFY(troca(s.porta(), post(env("PATH", {{"pasta", "compras"}}))).contains("<status>ERRO</status>"));
    QVERIFY(troca(s.porta(), post(env("RECTXT", arq("compras", "nota.txt")))).contains("<status>ERRO</status>"));
    QVERIFY(troca(s.porta(), post(env("ENVIO", arq("compras", "nova.txt") +
                                                   QList<QPair<QString, QString>>{{"texto", "x"}})))
                .contains("<status>ERRO</status>"));
    QCOMPARE(QDir(base.filePath("fora")).entryList(QDir::Files), QStringList{"nota.txt"});
    // A regular file is still written, and nothing temporary stays behind.
    QVERIFY(troca(s.porta(), post(env("ENVIO", arq("documentos", "comum.txt") +
                                                   QList<QPair<QString, QString>>{{"texto", "nova"}})))
                .contains("<status>OK</status>"));
    QVERIFY(comum.open(QIODevice::ReadOnly));
    QCOMPARE(comum.readAll(), QByteArray("nova"));
    // Hidden and system entries are listed too, so any leftover temporary file containing
    // ".cadastros" would show.
    QCOMPARE(QDir(raiz + "/documentos").entryList(QDir::Hidden | QDir::Files | QDir::System).filter(".cadastros"),
             QStringList());
    QTRY_VERIFY(s.registro().contains("não é um arquivo comum"));
}

// Silent connections of one computer take only that computer's share, and
// each is cut at its deadline from the accept.
void tst_servidor_loja::conexoes_por_computador()
{
    QTemporaryDir raiz;
    // Each request gets two seconds, and each computer at most four connections.
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.0/8", "--tempo-pedido", "2",
                     "--max-por-estacao", "4"});
    QVERIFY(s.ativo());
    std::vector<std::unique_ptr<QTcpSocket>> mudos;
    for (int i = 0; i < 4; ++i) {
        mudos.push_back(std::make_unique<QTcpSocket>());
        // Another loopback address is still this computer.
        mudos.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2)));
        mudos.back()->connectToHost(QHostAddress::LocalHost, quint16(s.porta()));
        QVERIFY(mudos.back()->waitForConnected(3000));
    }
    QElapsedTimer t;
    t.start();
    QCOMPARE(troca(s.porta(), post(env("ATIVO", {}))), QByteArray());
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    QTRY_VERIFY(s.registro().contains("conexões demais deste computador"));
    // Cut at two seconds from their accept, their places are free again.
    for (auto& m : mudos)
        QTRY_VERIFY_WITH_TIMEOUT(m->state() == QAbstractSocket::UnconnectedState, 5000);
    // Once they are cut, a normal request is served again.
    QVERIFY(troca(s.porta(), post(env("ATIVO", {}))).contains("<status>OK</status>"));
}

// Peak memory of the server while a picture near the size limit is pulled
// from a workstation: bounded, not the size of the file.
void tst_servidor_loja::memoria_de_um_envio()
{
    QTemporaryDir raiz;
    const int retorno = porta_livre();
    ServidorTeste s({"--pasta", raiz.path(), "--redes", "127.0.0.1", "--porta-retorno", QString::number(retorno)});
    QVERIFY(s.ativo());
    const QByteArray bloco = aleatorio(1024 * 1024, 7);
    // The workstation serves 60 MiB: one random 1 MiB block repeated 60 times.
    Estacao estacao(QHostAddress::LocalHost, retorno, bloco.repeated(60));
    QVERIFY(troca(s.porta(), post(env("UPLOAD", {{"pasta", "imagens"}, {"arquivo", "g.jpg"}, {"origem", "/f.jpg"}})))
                .contains("<status>OK</status>"));
    QCOMPARE(QFileInfo(raiz.filePath("imagens/g.jpg")).size(), 60 * 1024 * 1024);
    // On Linux, VmHWM in /proc/<pid>/status is the process's peak resident memory in kB, for
    // example "VmHWM:   12345 kB".
    QFile status(QStringLiteral("/proc/%1/status").arg(s.pid()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 pico_kb = -1;
    // The number is the first word after the "VmHWM:" label. pico_kb stays -1 if the line is
    // missing, which fails the next check.
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            pico_kb = l.mid(6).trimmed().split(' ').value(0).toLongLong();
    QVERIFY(pico_kb > 0);
    qInfo("pico do servidor: %.1f MB", pico_kb / 1024.0);
    // The peak must stay under 64 * 1024 kB.
    QVERIFY2(pico_kb < 64 * 1024, qPrintable(QString::number(pico_kb)));
}

// A QCoreApplication is enough here; no window is opened.
QTEST_GUILESS_MAIN(tst_servidor_loja)
#include "tst_servidor_loja.moc"
