// Seed rows: the label-data catalogue, the access codes the program checks,
// the company and module rows; each fits the declared tables.
#include "data/esquema.h"
#include "data/sementes.h"

#include <QSet>
#include <QTest>

class TesteSementes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogo_de_etiquetas()
    {
        const QList<LinhaEtiq2> linhas = linhas_etiq2();
        QCOMPARE(linhas.size(), 55);
        QSet<int> codigos;
        int anterior = 0;
        for (const LinhaEtiq2& l : linhas) {
            QVERIFY(l.codigo > anterior); // in code order, no code twice
            anterior = l.codigo;
            codigos << l.codigo;
            QVERIFY(l.dado_fonte >= 1 && l.dado_fonte <= 3);
            QVERIFY(l.descricao.size() <= def_tabela("etiq2")->campo("descricao")->tamanho);
            // product and client data name real fields of their tables
            const char* fonte = l.dado_fonte == 1 ? "produtos" : l.dado_fonte == 2 ? "cliente" : nullptr;
            if (fonte)
                QVERIFY2(def_tabela(fonte)->campo(l.dado), qPrintable(l.dado));
        }
        for (int ausente : {10, 13, 24, 27, 28, 29, 30, 31, 32, 33, 47})
            QVERIFY(!codigos.contains(ausente));
        QCOMPARE(anterior, 66);

        const auto un =
            std::find_if(linhas.begin(), linhas.end(), [](const LinhaEtiq2& l) { return l.codigo == 3; });
        QCOMPARE(un->comando_insert(), QString("INSERT INTO \"etiq2\" VALUES (3, 1,'UN','un', 0);"));
        const auto limite =
            std::find_if(linhas.begin(), linhas.end(), [](const LinhaEtiq2& l) { return l.codigo == 66; });
        QCOMPARE(limite->comando_insert(),
                 QString("INSERT INTO \"etiq2\" VALUES (66, 2,'Limite cred. R$','limite', 2);"));
        const QVariantMap v = limite->valores();
        for (auto it = v.begin(); it != v.end(); ++it)
            QVERIFY(def_tabela("etiq2")->campo(it.key()));
    }

    void catalogo_de_acessos()
    {
        QSet<int> codigos;
        for (const LinhaAcesso& a : catalogo_acessos()) {
            QVERIFY(!a.descricao.trimmed().isEmpty());
            QVERIFY(a.descricao.size() <= def_tabela("acesso")->campo("descricao")->tamanho);
            codigos << a.codigo;
        }
        for (int c : {1, 5, 6, 20, 40, 100, 182, 200, 300, 304, 350, 400, 600})
            QVERIFY2(codigos.contains(c), qPrintable(QString::number(c)));
    }

    void linhas_unicas_cabem_nas_tabelas()
    {
        const DefTabela* configs = nullptr;
        for (const DefTabela& t : tabelas_locais())
            if (t.nome == "configs")
                configs = &t;
        const QVariantMap c = linha_configs_cadastros();
        QCOMPARE(c.value("programa").toString(), QString("CADASTROS"));
        for (auto it = c.begin(); it != c.end(); ++it)
            QVERIFY(configs->campo(it.key()));

        const QVariantMap s = linha_sistema();
        for (auto it = s.begin(); it != s.end(); ++it)
            QVERIFY2(def_tabela("sistema")->campo(it.key()), qPrintable(it.key()));
        // no counter starts empty: an empty counter never advances
        for (const char* contador :
             {"PROD_Numero_sequencial", "CLI_Numero_sequencial", "OS_Numero_sequencial",
              "CUPOM_Numero_sequencial", "CR_Numero_sequencial", "movimento"})
            QVERIFY2(!s.value(contador).isNull() && s.value(contador).isValid(), contador);
    }
};

QTEST_GUILESS_MAIN(TesteSementes)
#include "teste_sementes.moc"
