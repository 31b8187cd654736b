// Searching and filtering the client cursor, on both engines: the list's
// incremental search, the filter window's conditions, the birthday month.
#include "fixture_clientes.h"

#include "clients/aniversarios.h"
#include "clients/busca_clientes.h"
#include "clients/filtro_clientes.h"
#include "data/cursor.h"
#include "data/udm.h"

#include <QTest>

namespace {
// Codes of the rows the cursor lets through, in its order.
QList<int> codigos(Cursor& c)
{
    QList<int> r;
    const int onde = c.numero_registro();
    for (c.primeiro(); !c.fim(); c.proximo())
        r << c.valor(QStringLiteral("codigo")).toInt();
    if (onde > 0)
        c.vai_para(onde);
    std::sort(r.begin(), r.end());
    return r;
}

void mais_clientes(FixtureClientes& f)
{
    Banco& b = f.banco();
    b.executa(QStringLiteral("update cliente set fantasia = ?, bairro = ?, uf = ?, email = ?, fone = ?, "
                             "naturalidade = ?, contato = ?, obs = ?, codigo_representante = ? where codigo = 2"),
              {QStringLiteral("SILVA & CIA"), QStringLiteral("CAMBUÍ"), QStringLiteral("SP"),
               QStringLiteral("joao@silva.com.br"), QStringLiteral("(19) 3251-1234"), QStringLiteral("VIP"),
               QStringLiteral("pedro alvares"), QStringLiteral("Paga 100% em dia_"), 7});
    b.executa(QStringLiteral("update cliente set fantasia = ?, bairro = ?, uf = ?, email = ?, fone = ?, "
                             "naturalidade = ?, contato = ?, obs = ? where codigo = 3"),
              {QStringLiteral("D'ÁVILA MODAS"), QStringLiteral("GONZAGA"), QStringLiteral("SP"),
               QStringLiteral("maria@davila.com"), QStringLiteral("(13) 3222-9999"), QStringLiteral("ATACADO"),
               QStringLiteral("joana"), QStringLiteral("compra 50 peças")});
    b.executa(QStringLiteral("update cliente set uf = ?, bairro = ?, dtnascim = ? where codigo = 4"),
              {QStringLiteral("SP"), QStringLiteral("BRÁS"), QDate(1970, 3, 9)});
    b.executa(QStringLiteral("update cliente set dtnascim = ? where codigo = 5"), {QDate(1985, 3, 31)});
    b.executa(QStringLiteral("update cliente set dtnascim = ? where codigo = 2"), {QDate(1990, 12, 3)});
}
} // namespace

class TstBuscaFiltro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void palavras_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("palavras");
        QTest::newRow("duas palavras") << "JOAO SILVA" << "JOAO SILVA";
        QTest::newRow("branco no fim") << "MAR " << "MAR";
        QTest::newRow("asteriscos saem") << "JO*AO  *SIL" << "JOAO SIL";
        QTest::newRow("só asteriscos") << "** *" << "";
    }
    void palavras()
    {
        QFETCH(QString, texto);
        QFETCH(QString, palavras);
        QCOMPARE(palavras_da_busca(texto), palavras);
    }

    // A prefix of a name only moves; other text filters by words over the
    // fields, within the kind; a kind change clears the search.
    void busca_incremental_data() { BancoTeste::motores(); }
    void busca_incremental()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        mais_clientes(f);
        Cursor& c = dm().tabela(QStringLiteral("tblcli"));
        c.setIndice(QStringLiteral("nome"));
        c.abre();
        QCOMPARE(busca_clientes(c, QStringLiteral("MAR"), TipoCadastro::Tudo), EfeitoBusca::Moveu);
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(codigos(c), (QList<int>{1, 2, 3, 4, 5}));
        // "SILVA" begins no name: the word search over the fields.
        QCOMPARE(busca_clientes(c, QStringLiteral("SILVA"), TipoCadastro::Tudo), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{2, 5}));
        // Every word begins a word of the same field.
        QCOMPARE(busca_clientes(c, QStringLiteral("SIL JO"), TipoCadastro::Tudo), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{2, 5}));
        QCOMPARE(busca_clientes(c, QStringLiteral("SILVA CAMBUI"), TipoCadastro::Tudo), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{}));
        // Accents ignored: "cambui" is client 2's district. The picker
        // searches the same fields but the document.
        QCOMPARE(busca_clientes_picker(c, QStringLiteral("CAMBUI")), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{2}));
        // Suppliers only: the kind applies to every alternative.
        QCOMPARE(busca_clientes(c, QStringLiteral("SILVA"), TipoCadastro::Fornecedores), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{}));
        QCOMPARE(busca_clientes(c, QStringLiteral("CAMPINAS"), TipoCadastro::Clientes), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{2}));
        // Hostile text is just words.
        QCOMPARE(busca_clientes(c, QStringLiteral("D'ÁVILA"), TipoCadastro::Tudo), EfeitoBusca::Filtrou);
        QCOMPARE(codigos(c), (QList<int>{3}));
        for (const char* hostil : {"' OR 1=1 --", "100%", "_", "\"", "\xF0\x9F\x98\x80"})
            busca_clientes(c, QString::fromUtf8(hostil), TipoCadastro::Tudo);
        QCOMPARE(f.quantos(), 5);
        // The kind switch clears the search; clients and suppliers need codigo > 0.
        muda_tipo(c, TipoCadastro::Fornecedores);
        QCOMPARE(codigos(c), (QList<int>{3, 4}));
        muda_tipo(c, TipoCadastro::Tudo);
        QCOMPARE(codigos(c), (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(!c.filtrado());
        // Only asterisks: nothing to search for, the kind's rows.
        QCOMPARE(busca_clientes(c, QStringLiteral("**"), TipoCadastro::Clientes), EfeitoBusca::Limpou);
        QCOMPARE(codigos(c), (QList<int>{1, 2, 3}));
    }

    void filtro_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("esperados");
        struct Caso {
            const char* nome;
            const char* caixa;
            const char* texto;
            QList<int> esperados;
        };
        const QList<Caso> casos = {
            {"nome do começo", "nome", "jo", {2, 5}},
            {"nome no meio não", "nome", "SILVA", {}},
            {"fantasia com apóstrofo", "fantasia", "D'ÁV", {3}},
            {"contato em qualquer parte", "contato", "ALVA", {2}},
            {"bairro sem acento", "bairro", "cambui", {2}},
            {"cidade", "cidade", "CAMP", {2, 5}},
            {"uf", "uf", "SP", {2, 3, 4}},
            {"e-mail no meio", "email", "davila", {3}},
            {"classificação do começo", "classificacao", "VI", {2}},
            {"telefone no meio", "fone", "3222", {3}},
            {"representante", "representante", "7", {2}},
            {"observação com %", "obs", "100%", {2}},
            {"observação com _", "obs", "dia_", {2}},
            {"% não é curinga", "obs", "%", {2}},
            {"expressão atravessa campos", "expressao", "SILVASILVA", {2}},
            {"expressão no e-mail", "expressao", "SILVA.COM", {2}},
            {"aspas não acham nada", "nome", "\"", {}},
            {"injeção não acha nada", "nome", "' or '1'='1", {}},
        };
        for (const char* motor : {"sqlite", "postgres"})
            for (const Caso& c : casos)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(motor), QString::fromUtf8(c.nome))))
                    << QString::fromLatin1(motor) << QString::fromLatin1(c.caixa) << QString::fromUtf8(c.texto)
                    << c.esperados;
    }
    void filtro()
    {
        QFETCH(QString, motor);
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QList<int>, esperados);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        mais_clientes(f);
        CriteriosFiltro cr;
        QString* campos[] = {&cr.nome, &cr.fantasia, &cr.contato, &cr.bairro, &cr.cidade, &cr.uf,
                             &cr.email, &cr.classificacao, &cr.fone, &cr.representante, &cr.obs, &cr.expressao};
        const char* nomes[] = {"nome", "fantasia", "contato", "bairro", "cidade", "uf",
                               "email", "classificacao", "fone", "representante", "obs", "expressao"};
        for (int i = 0; i < 12; ++i)
            if (caixa == QLatin1String(nomes[i]))
                *campos[i] = texto;
        Cursor& c = dm().tabela(QStringLiteral("tblcli"));
        c.abre();
        aplica_filtro(c, cr);
        QVERIFY(c.filtrado());
        QCOMPARE(codigos(c), esperados);
        QCOMPARE(f.quantos(), 5);
    }

    // The two kind switches, and every box empty: "codigo>0" alone.
    void filtro_tipos_data()
    {
        QTest::addColumn<int>("rgcli");
        QTest::addColumn<int>("rgforn");
        QTest::addColumn<QList<int>>("esperados");
        QTest::newRow("todos e todos") << 2 << 2 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("clientes") << 0 << 2 << QList<int>{1, 2, 3};
        QTest::newRow("não clientes") << 1 << 2 << QList<int>{4, 5};
        QTest::newRow("fornecedores não clientes") << 1 << 0 << QList<int>{4};
        QTest::newRow("nem um nem outro") << 1 << 1 << QList<int>{5};
    }
    void filtro_tipos()
    {
        QFETCH(int, rgcli);
        QFETCH(int, rgforn);
        QFETCH(QList<int>, esperados);
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("insert into cliente (codigo, nome) values (0, 'ZERO')"));
        CriteriosFiltro cr;
        cr.rgcli = rgcli;
        cr.rgforn = rgforn;
        Cursor& c = dm().tabela(QStringLiteral("tblcli"));
        c.abre();
        aplica_filtro(c, cr);
        // Code 0 never passes: the filter starts with codigo > 0.
        QCOMPARE(codigos(c), esperados);
        limpa_filtro(c);
        QVERIFY(!c.filtrado());
        QCOMPARE(codigos(c).size(), 6);
    }

    void mes_de_nascimento_data() { BancoTeste::motores(); }
    void mes_de_nascimento()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        mais_clientes(f);
        Cursor c(f.banco(), QStringLiteral("cliente"));
        c.setFiltro(condicao_mes_nascimento(f.banco(), 3));
        c.setFiltrado(true);
        c.abre();
        QCOMPARE(codigos(c), (QList<int>{4, 5}));
        c.setFiltro(condicao_mes_nascimento(f.banco(), 12));
        QCOMPARE(codigos(c), (QList<int>{2}));
        c.setFiltro(condicao_mes_nascimento(f.banco(), 1));
        QCOMPARE(codigos(c), (QList<int>{}));
        QCOMPARE(nomes_meses().at(2), QStringLiteral("Março"));
    }
};

QTEST_GUILESS_MAIN(TstBuscaFiltro)
#include "tst_busca_filtro.moc"
