// The composition row, the single price, the mass promotion and the product
// filter as logic, on both engines: the rules on a small register, refusals
// that leave the data as it was, typed texts that stay data.
#include "fixture_extras.h"

#include "comum/erros.h"
#include "products/acoes_produtos.h"

#include <QTest>

namespace {
Cursor& tblprod()
{
    return dm().tabela(QStringLiteral("tblprod"));
}
void abre_tudo(const Condicao& filtro = {})
{
    Cursor& c = tblprod();
    c.fecha();
    c.setIndice(QString());
    c.setFiltros(filtro, !filtro.vazia());
    c.abre();
}
DadosPromocao dados_promocao(const QString& desconto, const QString& preco)
{
    DadosPromocao d;
    d.desconto = desconto;
    d.preco = preco;
    d.dti = QDate(2026, 12, 14);
    d.dtf = QDate(2026, 12, 20);
    d.hi = QTime(8, 0);
    d.hf = QTime(23, 59);
    return d;
}
}  // namespace

class TstAcoesProdutos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composicao_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<qint64>("componente");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<double>("gravada");   // -1: refused
        QTest::addColumn<QString>("mensagem");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/quantidade 0 vira 1")) << m << qint64(3) << "0" << 1.0 << "";
            QTest::newRow(qPrintable(m + "/caixa vazia vira 1")) << m << qint64(3) << "" << 1.0 << "";
            QTest::newRow(qPrintable(m + "/fração")) << m << qint64(3) << "2,500" << 2.5 << "";
            QTest::newRow(qPrintable(m + "/o próprio produto")) << m << qint64(1) << "1" << -1.0
                                                                 << "O ítem solicitado não pode compor este produto !!";
            QTest::newRow(qPrintable(m + "/sem componente")) << m << qint64(0) << "1" << -1.0
                                                              << "Falta dados para salvar o registro !";
            QTest::newRow(qPrintable(m + "/produto inexistente")) << m << qint64(99) << "1" << -1.0
                                                                   << "O ítem solicitado não foi encontrado !!";
            QTest::newRow(qPrintable(m + "/quantidade que não é número")) << m << qint64(3) << "1,2,3" << -1.0
                                                                           << "Valor inválido em Quantidade !";
            QTest::newRow(qPrintable(m + "/quantidade enorme")) << m << qint64(3) << "99999999999999" << -1.0
                                                                 << "Valor inválido em Quantidade !";
        }
    }
    void composicao()
    {
        QFETCH(QString, motor);
        QFETCH(qint64, componente);
        QFETCH(QString, qtde);
        QFETCH(double, gravada);
        QFETCH(QString, mensagem);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        const QString antes = fx.conteudo(QStringLiteral("prod1"));
        try {
            const double q = grava_item_composicao(fx.banco(), {1, componente, qtde}, 0);
            QVERIFY2(gravada >= 0, "deveria ter sido recusado");
            QCOMPARE(q, gravada);
            const QList<QVariantMap> r = fx.banco().consulta(
                QStringLiteral("select qtde from prod1 where produto = 1 and codigo = ?"), {componente});
            QCOMPARE(r.size(), 1);
            QCOMPARE(r.first().value(QStringLiteral("qtde")).toDouble(), gravada);
        } catch (const ErroCadastros& e) {
            QCOMPARE(e.mensagem(), mensagem);
            QCOMPARE(fx.conteudo(QStringLiteral("prod1")), antes);
        }
    }

    // Changing a row changes that row only.
    void composicao_altera_data() { BancoTeste::motores(); }
    void composicao_altera()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        grava_item_composicao(fx.banco(), {1, 4, QStringLiteral("3")}, 0);
        const qint64 linha = fx.banco().escalar(QStringLiteral("select rowkey from prod1 where codigo = 2")).toLongLong();
        grava_item_composicao(fx.banco(), {1, 3, QStringLiteral("0")}, linha);
        const QList<QVariantMap> r =
            fx.banco().consulta(QStringLiteral("select codigo, qtde from prod1 where produto = 1 order by codigo"));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].value(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(r[0].value(QStringLiteral("qtde")).toDouble(), 1.0);
        QCOMPARE(r[1].value(QStringLiteral("codigo")).toInt(), 4);
        QCOMPARE(r[1].value(QStringLiteral("qtde")).toDouble(), 3.0);
    }

    void preco_data() { BancoTeste::motores(); }
    void preco()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        QVERIFY(altera_preco_venda(fx.banco(), 3, QStringLiteral("1.234,56")));
        QCOMPARE(fx.campo(3, QStringLiteral("venda")).toDouble(), 1234.56);
        QVERIFY(!altera_preco_venda(fx.banco(), 99, QStringLiteral("5,00")));
        QVERIFY(!altera_preco_venda(fx.banco(), 0, QStringLiteral("5,00")));
        const QString antes = fx.conteudo(QStringLiteral("produtos"));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, altera_preco_venda(fx.banco(), 3, QStringLiteral("1,2,3")));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, altera_preco_venda(fx.banco(), 3, QStringLiteral("-")));
        QCOMPARE(fx.conteudo(QStringLiteral("produtos")), antes);
    }

    void promocao_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("filtro");      // "", "grupo1"
        QTest::addColumn<QString>("esperado");    // "codigo:venda ..." or the refusal
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/desconto 10")) << m << "10,00" << "0,00" << "" << "1:9 4:18";
            QTest::newRow(qPrintable(m + "/preço fixo")) << m << "0,00" << "15,00" << "" << "1:15 4:15";
            QTest::newRow(qPrintable(m + "/só a filtragem atual")) << m << "10,00" << "0,00" << "grupo2" << "";
            QTest::newRow(qPrintable(m + "/marcado fora do filtro")) << m << "0,00" << "7,50" << "grupo1"
                                                                     << "1:7.5 4:7.5";
            QTest::newRow(qPrintable(m + "/os dois")) << m << "10,00" << "15,00" << ""
                                                      << "O preço dos produtos deverá ser ajustado por desconto ou preço fixo !!";
            QTest::newRow(qPrintable(m + "/nenhum")) << m << "0,00" << "0,00" << ""
                                                     << "Falta dados para gerar promoções !!!";
            QTest::newRow(qPrintable(m + "/número inválido")) << m << "1,2,3" << "0,00" << ""
                                                              << "Valor inválido em Desconto % !";
        }
    }
    void promocao()
    {
        QFETCH(QString, motor);
        QFETCH(QString, desconto);
        QFETCH(QString, preco);
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        // Marked here: 1 and 4; product 2 is marked on another workstation only.
        fx.marca(1);
        fx.marca(4);
        fx.marca(2, QStringLiteral("OUTRO-CAIXA"));
        if (filtro == QLatin1String("grupo1"))
            abre_tudo(Condicao::igual(QStringLiteral("codigo_grupo"), 1));
        else if (filtro == QLatin1String("grupo2"))
            abre_tudo(Condicao::igual(QStringLiteral("codigo_grupo"), 2));
        else
            abre_tudo();
        const DadosPromocao d = dados_promocao(desconto, preco);
        if (!esperado.contains(u':')) {
            if (esperado.contains(u'!')) {
                QCOMPARE(confere_promocao(d), esperado);
                QVERIFY_THROWS_EXCEPTION(ErroCadastros, gera_promocoes(tblprod(), nome_computador(), d));
                QCOMPARE(fx.quantos(QStringLiteral("ofertas")), 0);
                return;
            }
            QCOMPARE(gera_promocoes(tblprod(), nome_computador(), d), 0);
            QCOMPARE(fx.quantos(QStringLiteral("ofertas")), 0);
            return;
        }
        const int n = gera_promocoes(tblprod(), nome_computador(), d);
        QStringList obtido;
        const QList<QVariantMap> r = fx.banco().consulta(
            QStringLiteral("select codigo, ref, venda, dti, hi, dtf, hf, ativo from ofertas order by codigo"));
        for (const QVariantMap& o : r) {
            obtido << QStringLiteral("%1:%2").arg(o.value(QStringLiteral("codigo")).toString(),
                                                  QString::number(o.value(QStringLiteral("venda")).toDouble()));
            QCOMPARE(o.value(QStringLiteral("ref")).toString(), fx.campo(o.value(QStringLiteral("codigo")).toLongLong(),
                                                                         QStringLiteral("ref")).toString());
            QCOMPARE(o.value(QStringLiteral("dti")).toString().left(10), QStringLiteral("2026-12-14"));
            QCOMPARE(o.value(QStringLiteral("dtf")).toString().left(10), QStringLiteral("2026-12-20"));
            QCOMPARE(o.value(QStringLiteral("hi")).toString().left(5), QStringLiteral("08:00"));
            QCOMPARE(o.value(QStringLiteral("hf")).toString().left(5), QStringLiteral("23:59"));
            QVERIFY(o.value(QStringLiteral("ativo")).toBool());
        }
        QCOMPARE(n, r.size());
        QCOMPARE(obtido.join(u' '), esperado);
    }

    // An error part way through keeps none of the offers.
    void promocao_tudo_ou_nada()
    {
        FixtureExtras fx(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(fx);
        fx.marca(1);
        fx.marca(4);
        fx.banco().executa(QStringLiteral(
            "create trigger falha_oferta before insert on ofertas when new.codigo = 4 "
            "begin select raise(abort, 'disco cheio'); end"));
        abre_tudo();
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, gera_promocoes(tblprod(), nome_computador(),
                                                               dados_promocao(QStringLiteral("10"), QStringLiteral("0"))));
        QCOMPARE(fx.quantos(QStringLiteral("ofertas")), 0);
    }

    void filtro_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("codigos");
        QTest::addColumn<QString>("texto");
        const QList<std::array<const char*, 3>> casos = {
            {"nenhum", "1 2 3 4 5", ""},
            {"ref PS", "1", "codigo>0 and ref like '%PS%'"},
            {"descricao 100%", "4", "codigo>0 and descricao like '%100%%'"},
            {"descricao % sozinho", "4", "codigo>0 and descricao like '%%%'"},
            {"prateleira A_1", "2", "codigo>0 and prateleira like '%A_1%'"},
            {"box %", "1", "codigo>0 and box like '%%%'"},
            {"aspas", "", "codigo>0 and marca like '%' OR '1'='1%'"},
            {"barra invertida", "", "codigo>0 and descricao like '%\\%'"},
            {"balanca sim", "1", "codigo>0 and balanca=true"},
            {"balanca nao", "2 3 4 5", "codigo>0 and balanca<>true"},
            {"F5", "1 2 5", "codigo>0 and qtde>0"},
            {"F5 e F7", "4", "codigo>0 and qtde<0"},
            {"F6", "2", "codigo>0 and (qtde<=minimo and minimo>0)"},
            {"grupo 1", "1 4", "codigo>0 and codigo_grupo=1"},
            {"composto", "1", "codigo>0 and composto=true"},
            {"simples", "2 3 4 5", "codigo>0 and composto<>true"},
            {"ativos", "1 2 3 4", "codigo>0 and cadastro_ativo=true"},
            {"inativos", "5", "codigo>0 and cadastro_ativo=false"},
            {"juntos", "4", "codigo>0 and descricao like '%rosca%' and qtde<0 and codigo_grupo=1"},
        };
        for (const char* motor : {"sqlite", "postgres"})
            for (const auto& c : casos)
                QTest::newRow(qPrintable(QLatin1String(motor) + u'/' + QLatin1String(c[0])))
                    << QString::fromLatin1(motor) << QString::fromUtf8(c[0]) << QString::fromLatin1(c[1])
                    << QString::fromLatin1(c[2]);
    }
    void filtro()
    {
        QFETCH(QString, motor);
        QFETCH(QString, caso);
        QFETCH(QString, codigos);
        QFETCH(QString, texto);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        CriteriosFiltroProduto c;
        if (caso == QLatin1String("ref PS")) c.ref = QStringLiteral("PS");
        if (caso == QLatin1String("descricao 100%")) c.descricao = QStringLiteral("100%");
        if (caso == QLatin1String("descricao % sozinho")) c.descricao = QStringLiteral("%");
        if (caso == QLatin1String("prateleira A_1")) c.prateleira = QStringLiteral("A_1");
        if (caso == QLatin1String("box %")) c.box = QStringLiteral("%");
        if (caso == QLatin1String("aspas")) c.marca = QStringLiteral("' OR '1'='1");
        if (caso == QLatin1String("barra invertida")) c.descricao = QStringLiteral("\\");
        if (caso == QLatin1String("balanca sim")) c.balanca = 0;
        if (caso == QLatin1String("balanca nao")) c.balanca = 1;
        if (caso == QLatin1String("F5")) c.sem_estoque = true;
        if (caso == QLatin1String("F5 e F7")) c.sem_estoque = c.estoque_negativo = true;
        if (caso == QLatin1String("F6")) c.estoque_baixo = true;
        if (caso == QLatin1String("grupo 1")) c.grupo = QStringLiteral("1");
        if (caso == QLatin1String("composto")) c.tipo = 0;
        if (caso == QLatin1String("simples")) c.tipo = 1;
        if (caso == QLatin1String("ativos")) c.status = 0;
        if (caso == QLatin1String("inativos")) c.status = 1;
        if (caso == QLatin1String("juntos")) {
            c.descricao = QStringLiteral("rosca");
            c.estoque_negativo = true;
            c.grupo = QStringLiteral("1");
        }
        const FiltroProduto f = monta_filtro_produto(c);
        QCOMPARE(f.texto, texto);
        abre_tudo();
        aplica_filtro_produto(tblprod(), f);
        QStringList obtidos;
        for (qint64 n : fx.codigos_tblprod())
            obtidos << QString::number(n);
        QCOMPARE(obtidos.join(u' '), codigos);
        QCOMPARE(tblprod().filtrado(), !f.condicao.vazia());
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 5);
    }

    void filtro_grupo_invalido()
    {
        for (const char* g : {"1a", "-1", "99999999999"}) {
            CriteriosFiltroProduto c;
            c.grupo = QLatin1String(g);
            QVERIFY_THROWS_EXCEPTION(ErroCadastros, monta_filtro_produto(c));
        }
    }
};

QTEST_MAIN(TstAcoesProdutos)
#include "tst_acoes_produtos.moc"
