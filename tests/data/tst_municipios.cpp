// Brazil's municipalities: the whole IBGE list seeded by "cria" on both
// engines, a city named by an outside answer found whatever its accents and
// case, the table refreshed from a newer list, and the admin commands that
// refresh it and empty the lookup cache.
#include "banco_teste.h"
#include "operacoes.h"

#include "data/municipios.h"
#include "services/cache_consultas.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
int conta(Banco& b, const QString& condicao = QStringLiteral("1 = 1"), const QVariantList& v = {})
{
    return b.escalar(QStringLiteral("select count(*) from cidades where ") + condicao, v).toInt();
}

QString admin(const QStringList& argumentos, const QString& pasta, int* codigo = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral(CADASTROS_ADMIN), argumentos);
    p.waitForFinished(120000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}
} // namespace

class TstMunicipios : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "cria" seeds every row of the list, with IBGE code, state code and state.
    void cria_semeia_todos_data() { BancoTeste::motores(); }
    void cria_semeia_todos()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        const QList<Municipio> lista = municipios_embutidos();
        QCOMPARE(lista.size(), 5570);
        QCOMPARE(conta(banco), int(lista.size()));
        QCOMPARE(banco.escalar(QStringLiteral("select count(distinct id) from cidades")).toInt(), 5570);
        QCOMPARE(conta(banco, QStringLiteral("uf = ?"), {QStringLiteral("SP")}), 645);
        QCOMPARE(conta(banco, QStringLiteral("uf = ?"), {QStringLiteral("DF")}), 1);
        QCOMPARE(conta(banco, QStringLiteral("codigouf <> substr(id, 1, 2)")), 0);
        const QVariantMap sp =
            banco.consulta(QStringLiteral("select * from cidades where id = ?"), {QStringLiteral("3550308")})
                .value(0);
        QCOMPARE(sp.value(QStringLiteral("cidade")).toString(), QStringLiteral("São Paulo"));
        QCOMPARE(sp.value(QStringLiteral("uf")).toString(), QStringLiteral("SP"));
        QCOMPARE(sp.value(QStringLiteral("codigouf")).toString(), QStringLiteral("35"));
        QCOMPARE(sp.value(QStringLiteral("codigo")).toInt(), 3550308);
        // Seeding again adds nothing; a city removed by hand comes back.
        QCOMPARE(semeia_municipios(banco), 0);
        banco.executa(QStringLiteral("delete from cidades where id = ?"), {QStringLiteral("3550308")});
        QCOMPARE(semeia_municipios(banco), 1);
    }

    // A CEP answer's city lands on the table's city whatever its accents,
    // case or punctuation; another state's city of the same name does not.
    void casa_nome_data() { BancoTeste::motores(); }
    void casa_nome()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        QCOMPARE(semeia_municipios(b.banco()), 5570);
        struct Caso {
            const char* nome;
            QString cidade, uf, ibge, tabela;
        };
        const Caso casos[] = {
            {"sem acento", "Sao Paulo", "SP", "3550308", "São Paulo"},
            {"maiúsculas", "SÃO PAULO", "SP", "3550308", "São Paulo"},
            {"brancos", "  são   paulo ", "sp", "3550308", "São Paulo"},
            {"hífen", "EMBU GUACU", "SP", "3515103", "Embu-Guaçu"},
            {"apóstrofo", "Santana do Livramento", "RS", "4317103", "Sant'Ana do Livramento"},
            {"trema", "LAURO MULLER", "SC", "4209607", "Lauro Müller"},
            {"mesmo nome, outra UF", "Valença", "BA", "2932903", "Valença"},
            {"UF errada", "São Paulo", "RJ", {}, {}},
            {"parecido", "São Paulinho", "SP", {}, {}},
            {"sem UF", "São Paulo", {}, {}, {}},
        };
        for (const Caso& c : casos) {
            const std::optional<Municipio> m = casa_municipio(b.banco(), c.cidade, c.uf);
            QVERIFY2(m.has_value() == !c.ibge.isEmpty(), c.nome);
            if (m) {
                QVERIFY2(m->ibge == c.ibge, c.nome);
                QVERIFY2(m->cidade == c.tabela, c.nome);
            }
        }
    }

    // A newer list renames by code and adds new codes; a bad list changes
    // nothing. Through the admin command, on a database made by "cria".
    void importa_lista_nova()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("dados.db"));
        int codigo = -1;
        admin({QStringLiteral("cria"), QStringLiteral("--sqlite"), db}, dir.path(), &codigo);
        QCOMPARE(codigo, 0);
        const QString lista = dir.filePath(QStringLiteral("municipios.csv"));
        QFile f(lista);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("id;uf;cidade\n3550308;SP;São Paulo (capital)\n5199999;MT;Cidade Nova do Norte\n"
                "3509502;SP;Campinas\n");
        f.close();
        const QString saida = admin({QStringLiteral("importa"), QStringLiteral("--sqlite"), db,
                                     QStringLiteral("--municipios"), lista},
                                    dir.path(), &codigo);
        QCOMPARE(codigo, 0);
        QVERIFY2(saida.contains(QStringLiteral("1 incluído(s), 1 alterado(s)")), qPrintable(saida));
        {
            const auto aberto = abre_destino(Destino::de_sqlite(db), false);
            Banco& b = *aberto;
            QCOMPARE(conta(b), 5571);
            QCOMPARE(b.escalar(QStringLiteral("select cidade from cidades where id = '3550308'")).toString(),
                     QStringLiteral("São Paulo (capital)"));
            QCOMPARE(b.escalar(QStringLiteral("select uf from cidades where id = '5199999'")).toString(),
                     QStringLiteral("MT"));
        }

        // A state that does not match its code: refused, nothing written.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("id;uf;cidade\n3509502;SP;Campinas Nova\n3304557;SP;Rio de Janeiro\n");
        f.close();
        const QString erro = admin({QStringLiteral("importa"), QStringLiteral("--sqlite"), db,
                                    QStringLiteral("--municipios"), lista},
                                   dir.path(), &codigo);
        QCOMPARE(codigo, 1);
        QVERIFY2(erro.contains(QStringLiteral("linha 3")), qPrintable(erro));
        const auto aberto = abre_destino(Destino::de_sqlite(db), false);
        QCOMPARE(
            aberto->escalar(QStringLiteral("select cidade from cidades where id = '3509502'")).toString(),
            QStringLiteral("Campinas"));
    }

    // "cache --limpa" empties the working folder's lookup cache.
    void limpa_cache()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("consultas.db"));
        {
            CacheConsultas cache(arquivo);
            EntradaCache e;
            e.achou = true;
            e.fonte = QStringLiteral("viacep");
            QVERIFY(cache.grava(TipoConsulta::Cep, QStringLiteral("01001000"), e));
            QVERIFY(cache.grava(TipoConsulta::Cnpj, QStringLiteral("11222333000181"), e));
        }
        int codigo = -1;
        const QString saida =
            admin({QStringLiteral("cache"), QStringLiteral("--limpa")}, dir.path(), &codigo);
        QCOMPARE(codigo, 0);
        QVERIFY2(saida.contains(QStringLiteral("2 consulta(s) removida(s)")), qPrintable(saida));
        QVERIFY(!CacheConsultas(arquivo).le(TipoConsulta::Cep, QStringLiteral("01001000")));
        admin({QStringLiteral("cache")}, dir.path(), &codigo);
        QCOMPARE(codigo, 1); // without --limpa it does nothing
    }
};

QTEST_GUILESS_MAIN(TstMunicipios)
#include "tst_municipios.moc"
