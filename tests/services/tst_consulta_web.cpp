// Lookup service: the request key, the four requests and their mappings
// against the lookup peer, the failure handling and hostile answers; the
// publication to the vendor host and the plain URL download.
#include "par_teste.h"
#include "services/consulta_web.h"
#include "services/servidor_arquivos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TstConsultaWeb : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString registro_;
    std::unique_ptr<ParTeste> par_;

    ConfigConsulta config(const QString& palavra = QStringLiteral("XELWS")) const
    {
        ConfigConsulta c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = par_->porta();
        c.palavra = palavra;
        return c;
    }
    // Requests the peer received since the last call.
    QList<QByteArray> recebidos()
    {
        QFile f(registro_);
        QList<QByteArray> linhas;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    linhas << l.mid(l.indexOf(' ') + 1);
        QFile::remove(registro_);
        return linhas;
    }

    // Everything the peer received since the last call, as one text.
    QByteArray bruto()
    {
        QFile f(registro_);
        const QByteArray tudo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(registro_);
        return tudo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        registro_ = dir_.path() + QStringLiteral("/registro.txt");
        par_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("consulta"), QStringLiteral("--palavra"),
                                                      QStringLiteral("XELWS"), QStringLiteral("--registro"),
                                                      registro_});
        QVERIFY(par_->ativo());
    }
    void init() { recebidos(); }

    void chave()
    {
        const QString k = chave_requisicao(QStringLiteral("XELWS"), QTime(14, 25, 30, 7), QDate(2024, 3, 15));
        QCOMPARE(k.size(), 32);
        QCOMPARE(QByteArray::fromBase64(k.toLatin1()), QByteArray("007142530XELWS20241503"));
        QCOMPARE(k, QStringLiteral("MDA3MTQyNTMwWEVMV1MyMDI0MTUwMw=="));
        QCOMPARE(chave_requisicao(QStringLiteral("XELWS")).size(), 32);
    }

    void cep_encontrado()
    {
        ClienteConsulta cli(config());
        const TEndereco e = cli.consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP"));
        QVERIFY(e.definido);
        QCOMPARE(e.logradouro, QStringLiteral("Praça da Sé"));
        QCOMPARE(e.numero, QStringLiteral("s/n"));
        QCOMPARE(e.complemento, QStringLiteral("lado ímpar"));
        QCOMPARE(e.bairro, QStringLiteral("Sé"));
        QCOMPARE(e.cidade, QStringLiteral("São Paulo"));
        QCOMPARE(e.uf, QStringLiteral("SP"));
        QCOMPARE(e.cep, QStringLiteral("01001000"));
        QCOMPARE(e.longitude, QStringLiteral("-46.6339"));
        QCOMPARE(e.latitude, QStringLiteral("-23.5503"));
        const QList<QByteArray> r = recebidos();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].startsWith("<xel><req><chave>"));
        QVERIFY(r[0].endsWith("</chave><tpreq>CEP</tpreq><cep>01001000</cep><uf>SP</uf></req></xel>"));
    }

    // The state element goes only with one of the 27 upper-case abbreviations.
    void cep_uf_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<bool>("envia_uf");
        QTest::newRow("SP") << "SP" << true;
        QTest::newRow("TO") << "TO" << true;
        QTest::newRow("minúscula") << "sp" << false;
        QTest::newRow("inexistente") << "XX" << false;
        QTest::newRow("vazia") << "" << false;
    }
    void cep_uf()
    {
        QFETCH(QString, uf);
        QFETCH(bool, envia_uf);
        ClienteConsulta(config()).consulta_cep(QStringLiteral("01001000"), uf);
        const QList<QByteArray> r = recebidos();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].contains("<uf>"), envia_uf);
    }

    void cep_vazio_nao_envia()
    {
        QVERIFY(!ClienteConsulta(config()).consulta_cep(QString(), QStringLiteral("SP")).definido);
        QVERIFY(recebidos().isEmpty());
    }

    void host_vazio_nao_envia()
    {
        ConfigConsulta c = config();
        c.host.clear();
        ClienteConsulta cli(c);
        QElapsedTimer t;
        t.start();
        QVERIFY(!cli.consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP")).definido);
        QVERIFY(!cli.consulta_produto(QStringLiteral("7891000100103")).definido);
        QCOMPARE(cli.consulta_empresa(QStringLiteral("11222333000181")).cnpj, QString());
        TCadastro_cliente emp;
        emp.cnpj = QStringLiteral("11222333000181");
        QCOMPARE(cli.cadastra_empresa(emp), QStringLiteral("99999"));
        QVERIFY(t.elapsed() < 500);
        QVERIFY(recebidos().isEmpty());
    }

    // Answers that are not success, and hostile answers: never a crash, never
    // a hang, and what can be read is read.
    void respostas_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<bool>("definido");
        QTest::addColumn<QString>("cidade");
        QTest::newRow("status ok minúsculo") << "00000007" << false << "";
        QTest::newRow("status com branco") << "00000008" << false << "";
        QTest::newRow("HTTP 500") << "00000010" << false << "";
        QTest::newRow("redirecionamento para lugar nenhum") << "00000012" << false << "";
        QTest::newRow("não encontrado") << "99999999" << false << "";
        QTest::newRow("corpo enorme") << "00000001" << false << "";
        QTest::newRow("binário") << "00000002" << false << "";
        QTest::newRow("marcas sem fim") << "00000003" << true << "";
        QTest::newRow("latin-1 declarado utf-8") << "00000004" << true << "S?o Paulo";
        QTest::newRow("windows-1252 declarado") << "00000011" << true << "São Paulo";
    }
    void respostas()
    {
        QFETCH(QString, cep);
        QFETCH(bool, definido);
        QFETCH(QString, cidade);
        QElapsedTimer t;
        t.start();
        const TEndereco e = ClienteConsulta(config()).consulta_cep(cep, QStringLiteral("SP"));
        QCOMPARE(e.definido, definido);
        QCOMPARE(e.cidade, cidade);
        QVERIFY(t.elapsed() < 8000);
    }

    void ok_sem_complemento()
    {
        const TEndereco e = ClienteConsulta(config()).consulta_cep(QStringLiteral("00000009"), {});
        QVERIFY(e.definido);
        QCOMPARE(e.complemento, QString());
        QCOMPARE(e.cidade, QStringLiteral("Campinas"));
    }

    void chave_errada()
    {
        QVERIFY(!ClienteConsulta(config(QStringLiteral("OUTRA")))
                     .consulta_cep(QStringLiteral("01001000"), {})
                     .definido);
    }

    // A server that never answers: the failure answer after the 5 s read limit.
    void tempo_esgotado()
    {
        QElapsedTimer t;
        t.start();
        QVERIFY(!ClienteConsulta(config()).consulta_cep(QStringLiteral("00000005"), {}).definido);
        QVERIFY2(t.elapsed() >= 4500 && t.elapsed() < 7000, QByteArray::number(t.elapsed()).constData());
    }

    // A server that trickles bytes forever is cut by the overall deadline.
    void gotejamento()
    {
        ConfigConsulta c = config();
        c.http.total_ms = 2000;
        QElapsedTimer t;
        t.start();
        QVERIFY(!ClienteConsulta(c).consulta_cep(QStringLiteral("00000006"), {}).definido);
        QVERIFY(t.elapsed() < 4000);
    }

    void produto()
    {
        ClienteConsulta cli(config());
        const TCadastro_prod p = cli.consulta_produto(QStringLiteral("7891000100103"));
        QVERIFY(p.definido);
        QCOMPARE(p.descricao, QStringLiteral("LEITE CONDENSADO 395G"));
        QCOMPARE(p.un, QStringLiteral("UN"));
        QCOMPARE(p.barra, QStringLiteral("7891000100103"));
        QCOMPARE(p.marca, QStringLiteral("Moça"));
        QCOMPARE(p.ref, QStringLiteral("LC395"));
        QCOMPARE(p.ncm, QStringLiteral("04029900"));
        QCOMPARE(p.cest, QStringLiteral("1701200"));
        QVERIFY(recebidos().value(0).endsWith(
            "</chave><tpreq>PROD</tpreq><barra>7891000100103</barra><ncm>False</ncm></req></xel>"));
        // Not found: the record keeps what it had.
        TCadastro_prod outro;
        outro.descricao = QStringLiteral("já digitado");
        cli.consulta_produto(QStringLiteral("7890000000000"), outro);
        QVERIFY(!outro.definido);
        QCOMPARE(outro.descricao, QStringLiteral("já digitado"));
    }

    void empresa()
    {
        ClienteConsulta cli(config());
        const TCadastro_cliente c = cli.consulta_empresa(QStringLiteral("11222333000181"));
        QCOMPARE(c.codigo, 1234);
        QCOMPARE(c.cnpj, QStringLiteral("11222333000181"));
        QCOMPARE(c.nome, QStringLiteral("Comércio Exemplo Ltda"));
        QCOMPARE(c.fantasia, QStringLiteral("Exemplo"));
        QCOMPARE(c.endereco, QStringLiteral("Rua Augusta"));
        QCOMPARE(c.numero, QStringLiteral("100"));
        QCOMPARE(c.complemento, QStringLiteral("sala 2"));
        QCOMPARE(c.bairro, QStringLiteral("Consolação"));
        QCOMPARE(c.cidade, QStringLiteral("São Paulo"));
        QCOMPARE(c.uf, QStringLiteral("SP"));
        QCOMPARE(c.cep, QStringLiteral("01305000"));
        QCOMPARE(c.fone, QStringLiteral("1133334444"));
        QCOMPARE(c.ie, QStringLiteral("110042490114")); // normalised to digits
        QVERIFY(recebidos().value(0).endsWith(
            "</chave><tpreq>PART</tpreq><cnpj>11222333000181</cnpj></req></xel>"));
        QCOMPARE(cli.consulta_empresa(QStringLiteral("11444777000161")).codigo, 0); // codigo "ABC"
        TCadastro_cliente antes;
        antes.nome = QStringLiteral("mantido");
        cli.consulta_empresa(QStringLiteral("00000000000000"), antes);
        QCOMPARE(antes.nome, QStringLiteral("mantido"));
    }

    void cadastra()
    {
        TCadastro_cliente c;
        c.cnpj = QStringLiteral("11222333000181");
        c.nome = QStringLiteral("Loja & Cia");
        c.uf = QStringLiteral("SP");
        c.ie = QStringLiteral("110042490114");
        ClienteConsulta cli(config());
        QCOMPARE(cli.cadastra_empresa(c), QStringLiteral("4321"));
        const QByteArray r = recebidos().value(0);
        QVERIFY(
            r.endsWith("</chave><tpreq>CADPART</tpreq><cnpj>11222333000181</cnpj><xNome>Loja & Cia</xNome>"
                       "<xFant></xFant><xLgr></xLgr><nro></nro><xCpl></xCpl><xBairro></xBairro><xMun></xMun>"
                       "<UF>SP</UF><CEP></CEP><fone></fone><IE>110042490114</IE></req></xel>"));
        c.cnpj.clear();
        QCOMPARE(cli.cadastra_empresa(c), QStringLiteral("99999"));
        QVERIFY(recebidos().isEmpty());
        ConfigConsulta fora = config();
        fora.porta = porta_livre();
        c.cnpj = QStringLiteral("11222333000181");
        QCOMPARE(ClienteConsulta(fora).cadastra_empresa(c), QStringLiteral("99999"));
    }

    void publicacao()
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(par_->porta());
        publica_produto(
            host, {QStringLiteral("<prod>"), QStringLiteral("<barra>789</barra>"), QStringLiteral("</prod>")},
            dir_.path());
        const QByteArray r = bruto();
        QVERIFY2(r.startsWith("/upload.php?pasta=arquivos& "), r.left(40).constData());
        QVERIFY(QRegularExpression(QStringLiteral("name=\"arquivo\"; filename=\"prod\\d{17}\\.xml\""))
                    .match(QString::fromLatin1(r))
                    .hasMatch());
        QVERIFY(r.contains("Content-Type: text/xml"));
        QVERIFY(r.contains("<prod>\r\n<barra>789</barra>\r\n</prod>\r\n"));
        // The temporary file is gone once published.
        QCOMPARE(QDir(dir_.path() + QStringLiteral("/temp")).entryList(QDir::Files), QStringList());
        // Nothing to publish: nothing sent.
        publica_produto(host, {QString(), QString()}, dir_.path());
        QVERIFY(bruto().isEmpty());
        // A failed POST reports false and still deletes the file.
        const QString arquivo = dir_.path() + QStringLiteral("/a.xml");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
        f.close();
        QVERIFY(!publica_arquivo(QStringLiteral("127.0.0.1:%1").arg(porta_livre()), arquivo,
                                 QStringLiteral("arquivos")));
        QVERIFY(!QFile::exists(arquivo));
    }

    void baixa_url_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("ok");
        QTest::newRow("arquivo") << "/arquivo.txt" << true;
        QTest::newRow("redirecionamento é erro") << "/redireciona" << false;
        QTest::newRow("vazio") << "/vazio" << false;
    }
    void baixa_url()
    {
        QFETCH(QString, caminho);
        QFETCH(bool, ok);
        const QString local = dir_.path() + QStringLiteral("/baixado.txt");
        QFile velho(local);
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("antigo");
        velho.close();
        QCOMPARE(::baixa_url(QStringLiteral("http://127.0.0.1:%1%2").arg(par_->porta()).arg(caminho), local),
                 ok);
        QCOMPARE(QFile::exists(local), ok);
        if (ok) {
            QFile f(local);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("conteúdo do arquivo\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TstConsultaWeb)
#include "tst_consulta_web.moc"
