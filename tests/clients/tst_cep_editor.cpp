// The client editor's postal-code lookup, with the lookup service replaced:
// what it asks, which boxes an answer fills, and that a CEP that is empty,
// malformed or not found leaves the boxes as they were. Also ENTER in the
// city box and in the document search box, the other lookups run from ENTER.
#include "fixture_clientes.h"

#include "clients/ucadcli.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const char* const caixas_endereco[] = {"edtcep",    "edtendereco", "edtnumero", "edtcomplemento",
                                       "edtbairro", "edtcidade",   "edtuf"};

QStringList textos(Tfrmcadcli& janela)
{
    QStringList r;
    for (const char* nome : caixas_endereco)
        r << janela.caixa(QLatin1String(nome))->text();
    return r;
}

} // namespace

class TstCepEditor : public QObject {
    Q_OBJECT

    struct Pedido {
        QString cep, uf;
    };

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    // A found CEP fills every address box from the answer, the number
    // reduced to its digits; the service is asked with the CEP and the UF
    // typed.
    void encontrado()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        QList<Pedido> pedidos;
        servicos_clientes().consulta_cep = [&pedidos](const QString& cep, const QString& uf) {
            pedidos << Pedido{cep, uf};
            TEndereco e;
            e.definido = true;
            e.cep = QStringLiteral("13010-000");
            e.logradouro = QStringLiteral("RUA BARÃO DE JAGUARA");
            e.numero = QStringLiteral("nº 12");
            e.complemento = QStringLiteral("SALA 3");
            e.bairro = QStringLiteral("CENTRO");
            e.cidade = QStringLiteral("CAMPINAS");
            e.uf = QStringLiteral("SP");
            return e;
        };
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        janela.caixa(QStringLiteral("edtuf"))->setText(QStringLiteral("SP"));
        janela.caixa(QStringLiteral("edtcep"))->setText(QStringLiteral("13010-000"));
        janela.btbuscacep->click();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].cep, QStringLiteral("13010-000"));
        QCOMPARE(pedidos[0].uf, QStringLiteral("SP"));
        QCOMPARE(textos(janela),
                 (QStringList{QStringLiteral("13010-000"), QStringLiteral("RUA BARÃO DE JAGUARA"),
                              QStringLiteral("12"), QStringLiteral("SALA 3"), QStringLiteral("CENTRO"),
                              QStringLiteral("CAMPINAS"), QStringLiteral("SP")}));
        QVERIFY(seam.mensagens.isEmpty());
    }

    // ENTER in the CEP box runs the same lookup and moves on to the street.
    void enter_no_cep()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        int pedidos = 0;
        servicos_clientes().consulta_cep = [&pedidos](const QString& cep, const QString&) {
            ++pedidos;
            TEndereco e;
            e.definido = true;
            e.cep = cep;
            e.logradouro = QStringLiteral("AV. PAULISTA");
            e.cidade = QStringLiteral("SAO PAULO");
            e.uf = QStringLiteral("SP");
            return e;
        };
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit* cep = janela.caixa(QStringLiteral("edtcep"));
        cep->setFocus();
        QTest::keyClicks(cep, QStringLiteral("01310100"));
        QTest::keyClick(cep, Qt::Key_Return);
        QCOMPARE(pedidos, 1);
        QCOMPARE(janela.caixa(QStringLiteral("edtendereco"))->text(), QStringLiteral("AV. PAULISTA"));
        QCOMPARE(janela.caixa(QStringLiteral("edtcidade"))->text(), QStringLiteral("SAO PAULO"));
        QCOMPARE(QApplication::focusWidget(), janela.caixa(QStringLiteral("edtendereco")));
    }

    // ENTER in the city box looks the name up in the local city table: a
    // single match brings its UF and moves on to the document box.
    void enter_na_cidade()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("insert into cidades (cidade, uf) values ('VALINHOS', 'SP')"));
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit* cidade = janela.caixa(QStringLiteral("edtcidade"));
        cidade->setFocus();
        QTest::keyClicks(cidade, QStringLiteral("valinhos"));
        QTest::keyClick(cidade, Qt::Key_Return);
        QCOMPARE(janela.caixa(QStringLiteral("edtuf"))->text(), QStringLiteral("SP"));
        QCOMPARE(QApplication::focusWidget(), janela.caixa(QStringLiteral("edtcnpj")));
        QVERIFY(seam.modais.isEmpty());
    }

    // ENTER in the document search box finds the client with that CPF typed
    // without punctuation, and the window goes on editing that client.
    void enter_na_busca_documento()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit* busca = janela.caixa(QStringLiteral("edtbuscacnpj"));
        busca->setFocus();
        QTest::keyClicks(busca, QStringLiteral("11144477735"));
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(janela.caixa(QStringLiteral("edtnome"))->text(), QStringLiteral("JOAO SILVA"));
        QCOMPARE(janela.caixa(QStringLiteral("edtcodigo"))->text(), QStringLiteral("2"));
        QVERIFY(!janela.novo);
    }

    // No lookup for an empty or malformed CEP, and an answer that found
    // nothing changes no box.
    void nada_muda_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("vazio") << QString() << false;
        QTest::newRow("curto") << QStringLiteral("1301") << false;
        QTest::newRow("letras") << QStringLiteral("1301A-000") << false;
        QTest::newRow("nao encontrado") << QStringLiteral("99999-999") << true;
    }
    void nada_muda()
    {
        QFETCH(QString, cep);
        QFETCH(bool, pergunta);
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        int pedidos = 0;
        servicos_clientes().consulta_cep = [&pedidos](const QString&, const QString&) {
            ++pedidos;
            TEndereco e; // not found: definido stays false
            e.logradouro = QStringLiteral("NAO DEVE APARECER");
            return e;
        };
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        janela.caixa(QStringLiteral("edtendereco"))->setText(QStringLiteral("RUA ANTIGA"));
        janela.caixa(QStringLiteral("edtnumero"))->setText(QStringLiteral("45"));
        janela.caixa(QStringLiteral("edtcidade"))->setText(QStringLiteral("SANTOS"));
        janela.caixa(QStringLiteral("edtuf"))->setText(QStringLiteral("SP"));
        janela.caixa(QStringLiteral("edtcep"))->setText(cep);
        const QStringList antes = textos(janela);
        janela.btbuscacep->click();
        QCOMPARE(pedidos, pergunta ? 1 : 0);
        QCOMPARE(textos(janela), antes);
        QVERIFY(seam.mensagens.isEmpty());
    }
};

QTEST_MAIN(TstCepEditor)
#include "tst_cep_editor.moc"
