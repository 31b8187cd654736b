// The file operations as the program calls them: the database mode, the data
// folder and the file-server address come from `dm` at every call. SQLite is
// local mode; PostgreSQL is remote mode, against the file-server peer.
#include "banco_teste.h"
#include "par_teste.h"
#include "services/configura_nfe.h"
#include "services/udmacbr.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstUdmacbr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operacoes_data() { BancoTeste::motores(); }
    void operacoes()
    {
        QFETCH(QString, motor);
        PastaTeste p(motor);
        PRONTO_OU_PULA(p);
        const bool remoto = motor != QLatin1String("sqlite");
        QVERIFY(QDir().mkpath(p.pasta_dados() + QStringLiteral("/documentos")));
        p.local().executa(QStringLiteral("update path set hostserver = ?"), {QStringLiteral("127.0.0.1")});
        const int retorno = porta_livre();
        auto par = std::make_unique<ParTeste>(
            QStringList{QStringLiteral("arquivos"), QStringLiteral("--pasta"), p.pasta_dados(),
                        QStringLiteral("--porta-retorno"), QString::number(retorno)});
        QVERIFY(par->ativo());
        ConfigServicos s;
        s.porta_arquivos = par->porta();
        s.porta_embutido = retorno;
        instala_servicos(s);
        p.cria_dm();
        QCOMPARE(dm().sessao_remota(), remoto);

        QCOMPARE(QDir(pasta_dados()).canonicalPath(), QDir(p.pasta_dados()).canonicalPath());
        QVERIFY(servidor_ativo());
        const QString docs = pasta_dados() + QStringLiteral("\\documentos");
        QVERIFY(pasta_existe(docs));
        QVERIFY(envia_texto(QStringLiteral("Entregar só à tarde"), docs, QStringLiteral("obscli_1.txt")));
        QVERIFY(QFile::exists(p.pasta_dados() + QStringLiteral("/documentos/obscli_1.txt")));
        QCOMPARE(recebe_texto(docs, QStringLiteral("obscli_1.txt")), QStringLiteral("Entregar só à tarde"));
        QVERIFY(baixa_arquivo(docs, QStringLiteral("obscli_1.txt")));
        QVERIFY(QFile::exists(p.pasta() + QStringLiteral("/temp/obscli_1.txt")));
        QFile foto(p.pasta() + QStringLiteral("/foto.jpg"));
        QVERIFY(foto.open(QIODevice::WriteOnly));
        foto.write("jpeg");
        foto.close();
        QVERIFY(envia_arquivo(pasta_dados() + QStringLiteral("\\documentos"), QStringLiteral("cli_1.jpg"),
                              foto.fileName()));
        QVERIFY(QFile::exists(p.pasta_dados() + QStringLiteral("/documentos/cli_1.jpg")));

        // The mode is read at every call: with the file server gone, remote
        // mode reports it; local mode never asks it.
        par.reset();
        QCOMPARE(servidor_ativo(), !remoto);
        QCOMPARE(recebe_texto(docs, QStringLiteral("obscli_1.txt")).isEmpty(), remoto);
    }

    void configura_nfe_do_dm()
    {
        PastaTeste p;
        PRONTO_OU_PULA(p);
        p.dados().banco().executa(QStringLiteral("insert into sistema (uf, email) values (?, ?)"),
                                  {QStringLiteral("RJ"), QStringLiteral("nfe@loja.com.br")});
        p.dados().banco().executa(QStringLiteral("insert into confignf (operacao, serie) values (?, ?)"),
                                  {0, QStringLiteral("5A")});
        p.cria_dm();
        configura_nfe();
        const ComponenteNfe& c = componente_nfe();
        QCOMPARE(c.uf, QStringLiteral("RJ"));
        QCOMPARE(c.email, QStringLiteral("nfe@loja.com.br"));
        QCOMPARE(c.serie_certificado, QStringLiteral("5A"));
        QVERIFY(!c.producao);
        QVERIFY(QFile::exists(p.pasta() + QStringLiteral("/confnf.xml")));
    }
};

QTEST_GUILESS_MAIN(TstUdmacbr)
#include "tst_udmacbr.moc"
