// The file operations as the program calls them: the database mode, the data
// folder and the file-server address come from `dm` at every call. SQLite is
// local mode; PostgreSQL is remote mode, against the file-server peer.
#include "banco_teste.h"
#include "par_teste.h"
#include "services/configura_nfe.h"
#include "services/udmacbr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstUdmacbr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The settings file: every key optional, defaults as documented.
    void configuracao()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("cadastros.ini"));
        const ConfigServicos padrao = config_servicos(ini);
        QCOMPARE(padrao.porta_embutido, 80);
        QCOMPARE(padrao.porta_arquivos, 12003);
        QCOMPARE(padrao.porta_consulta, 19007);
        QCOMPARE(padrao.tempo_conexao_ms, 5000);
        QCOMPARE(padrao.host_xel_ws, QString());
        QVERIFY(padrao.endereco_sefaz(QStringLiteral("SP"), true).startsWith(QStringLiteral("https://")));
        QCOMPARE(padrao.endereco_sefaz(QStringLiteral("AC"), true), QString());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[servicos]\nhost_xel_ws=10.0.0.5\npalavra_chave=ABCDE\nporta_embutido=8080\n"
                "[sefaz]\ncertificado=empresa.pfx\nsenha_certificado=segredo\n"
                "producao/MG=https://mg.exemplo/ws\nhomologacao/sp=http://127.0.0.1:9/ws\n"
                "[rfb]\nendereco=http://127.0.0.1:8/\n");
        f.close();
        const ConfigServicos c = config_servicos(ini);
        QCOMPARE(c.host_xel_ws, QStringLiteral("10.0.0.5"));
        QCOMPARE(c.palavra_chave, QStringLiteral("ABCDE"));
        QCOMPARE(c.porta_embutido, 8080);
        QCOMPARE(c.certificado, QStringLiteral("empresa.pfx"));
        QCOMPARE(c.senha_certificado, QStringLiteral("segredo"));
        QCOMPARE(c.endereco_sefaz(QStringLiteral("MG"), true), QStringLiteral("https://mg.exemplo/ws"));
        QCOMPARE(c.endereco_sefaz(QStringLiteral("SP"), false), QStringLiteral("http://127.0.0.1:9/ws"));
        QCOMPARE(c.endereco_rfb, QStringLiteral("http://127.0.0.1:8/"));
        // A file holding the certificate password ends up readable by its owner only.
        QCOMPARE(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // So does a file holding the shop key, which is read trimmed.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[servicos]\nchave_loja= chave-da-loja-0123456789 \n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QCOMPARE(config_servicos(ini).chave_loja, QStringLiteral("chave-da-loja-0123456789"));
        QCOMPARE(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // The lookup chain's settings: defaults that need no file, and each key.
    void configuracao_consultas()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("cadastros.ini"));
        const ConfigCadeia padrao = config_servicos(ini).consultas;
        QVERIFY(padrao.internet);
        QCOMPARE(padrao.cep, (QStringList{"viacep", "brasilapi", "awesomeapi"}));
        QCOMPARE(padrao.cnpj, (QStringList{"brasilapi", "receitaws", "cnpjws"}));
        QCOMPARE(padrao.tempo_provedor_ms, 2000);
        QCOMPARE(padrao.tempo_total_ms, 5000);
        QVERIFY(padrao.usa_cache);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[consultas]\ninternet=nao\ncep=AwesomeAPI, viacep\ncnpj=\ncnpj_alfanumerico=cnpjws\n"
                "tempo_provedor_ms=900\ntempo_total_ms=abc\nfora_minutos=10\ncache=não\n"
                "validade_cep_dias=7\nendereco_cep_viacep=http://127.0.0.1:9\n");
        f.close();
        const ConfigCadeia c = config_servicos(ini).consultas;
        QVERIFY(!c.internet);
        QCOMPARE(c.cep, (QStringList{"awesomeapi", "viacep"}));
        QVERIFY(c.cnpj.isEmpty());
        QCOMPARE(c.cnpj_alfanumerico, QStringList{"cnpjws"});
        QCOMPARE(c.tempo_provedor_ms, 900);
        QCOMPARE(c.tempo_total_ms, 5000); // not a number: the default stays
        QCOMPARE(c.fora_s, 600);
        QVERIFY(!c.usa_cache);
        QCOMPARE(c.validade_cep_dias, 7);
        QCOMPARE(c.endereco(*provedor_publico(TipoConsulta::Cep, QStringLiteral("viacep"))),
                 QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(c.endereco(*provedor_publico(TipoConsulta::Cep, QStringLiteral("awesomeapi"))),
                 QStringLiteral("https://cep.awesomeapi.com.br"));
    }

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
