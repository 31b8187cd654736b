// The client editor in a fresh installation with only the public lookup
// providers reachable (loopback peers, pointed at by cadastros.ini): a CEP
// fills street, district, city and UF with the municipality table's spelling,
// a CNPJ fills the company, and when nobody answers the window keeps painting
// and says so. Also the lookup functions of the program matching "Sao Paulo"
// and "SÃO PAULO" to the table's city with its IBGE code.
#include "fixture_clientes.h"

#include "../services/par_teste.h"
#include "clients/ucadcli.h"
#include "operacoes.h"
#include "services/udmacbr.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TstConsultaInternet : public QObject
{
    Q_OBJECT
    std::unique_ptr<ParTeste> par_;

    // cadastros.ini of the working folder: no shop service, every public
    // provider at the peer, and the given extra lines.
    void configura(const QString& extra = {})
    {
        QFile ini(QDir::current().filePath(QStringLiteral("cadastros.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString t = QStringLiteral("[consultas]\n");
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(par_->porta());
        for (const char* p : {"cep_viacep", "cep_brasilapi", "cep_awesomeapi", "cnpj_brasilapi",
                              "cnpj_receitaws", "cnpj_cnpjws", "produto_openfoodfacts"})
            t += QStringLiteral("endereco_%1=%2\n").arg(QLatin1String(p), base);
        t += extra;
        ini.write(t.toUtf8());
        ini.close();
        instala_servicos(config_servicos());
        esquece_provedores_fora();
        ServicosClientes& s = servicos_clientes();
        s.consulta_cep = [](const QString& cep, const QString& uf) { return ::consulta_cep(cep, uf); };
        s.consulta_empresa = [](const QString& d) { return ::consulta_empresa(d); };
    }
    void modo(const QString& consulta)
    {
        QVERIFY(
            http_get(QUrl(QStringLiteral("http://127.0.0.1:%1/controle?%2").arg(par_->porta()).arg(consulta)),
                     OpcoesHttp())
                .ok);
    }

private Q_SLOTS:
    void initTestCase()
    {
        par_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("publicos")});
        QVERIFY(par_->ativo());
    }
    void init()
    {
        operador().pedirsenha = false;
        modo(QStringLiteral("limpa"));
    }
    void cleanup() { instala_servicos(ConfigServicos()); }

    // "Sao Paulo" (one provider) and "SÃO PAULO" (another) both become the
    // table's "São Paulo" with its IBGE code.
    void cidade_da_tabela_data() { BancoTeste::motores(); }
    void cidade_da_tabela()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        semeia_municipios(f.banco());
        configura(QStringLiteral("cep=awesomeapi,viacep\n"));
        const TEndereco sem_acento = ::consulta_cep(QStringLiteral("01001000"), QStringLiteral("SP"));
        QCOMPARE(sem_acento.fonte, QStringLiteral("awesomeapi"));
        const TEndereco maiusculas = ::consulta_cep(QStringLiteral("01310100"), QStringLiteral("SP"));
        QCOMPARE(maiusculas.fonte, QStringLiteral("viacep"));
        for (const TEndereco& e : {sem_acento, maiusculas}) {
            QVERIFY(e.definido);
            QCOMPARE(e.cidade, QStringLiteral("São Paulo"));
            QCOMPARE(e.ibge, QStringLiteral("3550308"));
            QCOMPARE(e.uf, QStringLiteral("SP"));
        }
        const TCadastro_cliente emp = ::consulta_empresa(QStringLiteral("11222333000181"));
        QCOMPARE(emp.cidade, QStringLiteral("São Paulo")); // the provider wrote "SAO PAULO"
        QCOMPARE(emp.ibge, QStringLiteral("3550308"));
    }

    // A fresh installation: typing the CEP fills the address from a public
    // provider, the city as the table spells it.
    void editor_preenche_endereco()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        semeia_municipios(f.banco());
        configura(QStringLiteral("cep=awesomeapi\n"));
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        janela.caixa(QStringLiteral("edtcep"))->setText(QStringLiteral("01001-000"));
        janela.btbuscacep->click();
        QCOMPARE(janela.caixa(QStringLiteral("edtcep"))->text(), QStringLiteral("01001-000"));
        QCOMPARE(janela.caixa(QStringLiteral("edtendereco"))->text(), QStringLiteral("PRAÇA DA SÉ"));
        QCOMPARE(janela.caixa(QStringLiteral("edtbairro"))->text(), QStringLiteral("SÉ"));
        QCOMPARE(janela.caixa(QStringLiteral("edtcidade"))->text(), QStringLiteral("SÃO PAULO"));
        QCOMPARE(janela.caixa(QStringLiteral("edtuf"))->text(), QStringLiteral("SP"));
        QVERIFY(seam.mensagens.isEmpty());
        // The user guide's picture (CADASTROS_CAPTURAS names the folder).
        if (const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS"); !pasta.isEmpty())
            janela.grab().save(pasta + QStringLiteral("/consulta_cep.png"));

        // The CNPJ search box: not a stored client, so the providers fill it.
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit* busca = janela.caixa(QStringLiteral("edtbuscacnpj"));
        busca->setFocus();
        QTest::keyClicks(busca, QStringLiteral("11444777000161"));
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(janela.caixa(QStringLiteral("edtnome"))->text(), QStringLiteral("")); // unknown CNPJ
        busca->clear();
        busca->setFocus();
        QTest::keyClicks(busca, QStringLiteral("19131243000197"));
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(janela.caixa(QStringLiteral("edtnome"))->text(), QStringLiteral("COMERCIO EXEMPLO LTDA"));
        QCOMPARE(janela.caixa(QStringLiteral("edtendereco"))->text(), QStringLiteral("RUA AUGUSTA"));
        QCOMPARE(janela.caixa(QStringLiteral("edtcidade"))->text(), QStringLiteral("SÃO PAULO"));
        QVERIFY(seam.mensagens.isEmpty());
    }

    // Nobody answers: the window keeps painting while the chain waits, gives
    // up within the chain's time-out, says so plainly and keeps the boxes.
    void ninguem_responde()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        configura(QStringLiteral("tempo_provedor_ms=600\ntempo_total_ms=1500\n"));
        modo(QStringLiteral("viacep=silencio&brasilapi-cep=silencio&awesomeapi=silencio"));
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        janela.caixa(QStringLiteral("edtendereco"))->setText(QStringLiteral("RUA JÁ DIGITADA"));
        janela.caixa(QStringLiteral("edtcep"))->setText(QStringLiteral("01001-000"));
        int batidas = 0;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
        relogio.start(50);
        QElapsedTimer t;
        t.start();
        janela.btbuscacep->click();
        const qint64 ms = t.elapsed();
        QVERIFY2(ms >= 1300 && ms < 2500, qPrintable(QString::number(ms)));
        QVERIFY2(batidas >= 10, qPrintable(QString::number(batidas))); // events ran during the wait
        QCOMPARE(janela.caixa(QStringLiteral("edtendereco"))->text(), QStringLiteral("RUA JÁ DIGITADA"));
        QCOMPARE(seam.mensagens.size(), 1);
        QVERIFY(seam.mensagens[0].texto.startsWith(
            QStringLiteral("Nenhum serviço de consulta de CEP respondeu")));

        // Lookups switched off: nothing is asked and nothing is said.
        configura(QStringLiteral("internet=nao\n"));
        t.restart();
        janela.btbuscacep->click();
        QVERIFY(t.elapsed() < 300);
        QCOMPARE(seam.mensagens.size(), 1);
    }
};

QTEST_MAIN(TstConsultaInternet)
#include "tst_consulta_internet.moc"
