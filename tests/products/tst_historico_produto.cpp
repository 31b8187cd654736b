// The product history on both engines: the row values of each kind of
// movement, the three scopes on one fixture, the statistics, and two
// workstations rebuilding at once without touching each other's rows.
#include "fixture_historico.h"

#include "data/ddl.h"
#include "data/esquema.h"
#include "products/historico_produto.h"

#include <QFile>
#include <QTest>

namespace {
QList<QVariantMap> linhas(Banco& local, int tipo)
{
    return local.consulta(QStringLiteral("select * from histprod where tipo_operacao = ? order by rowkey"), {tipo});
}
QDate data_de(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}
// The numbers of one kind of movement as "100 102".
QString numeros(Banco& local, int tipo, const char* coluna)
{
    QStringList r;
    for (const QVariantMap& l : linhas(local, tipo))
        r << l.value(QLatin1String(coluna)).toString();
    r.sort();
    return r.join(u' ');
}
}  // namespace

class TstHistoricoProduto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valores_data() { BancoTeste::motores(); }
    void valores()
    {
        QFETCH(QString, motor);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        QStringList status;
        const int n = reconstroi_historico(fx.banco(), fx.local(), le_produto_historico(fx.banco(), 2),
                                           EscopoHistorico::individual, fx.inicio(),
                                           [&](const QString& s, int feito, int) {
                                               if (feito == 0)
                                                   status << s;
                                           });
        QCOMPARE(status, (QStringList{QStringLiteral("Analisando vendas.."), QStringLiteral("Analisando Compras..."),
                                      QStringLiteral("Analisando Devoluções..."), QStringLiteral("Analisando perdas..."),
                                      QStringLiteral("Analisando Inventários...")}));
        // Sale 100 (101 is before the start), purchases 50 and 51 (52 is not
        // in stock), the count, the return, loss 40 (41 comes from a return).
        QCOMPARE(n, 6);
        const QList<QVariantMap> ordem = fx.local().consulta(QStringLiteral("select tipo_operacao from histprod order by rowkey"));
        QStringList tipos;
        for (const QVariantMap& l : ordem)
            tipos << l.first().toString();
        QCOMPARE(tipos.join(u' '), QStringLiteral("1 2 2 5 3 4"));

        const QVariantMap venda = linhas(fx.local(), 1).first();
        auto r = [](const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toDouble(); };
        auto t = [](const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toString(); };
        QCOMPARE(r(venda, "qtde_venda"), 2.0);
        QCOMPARE(r(venda, "venda"), 9.0);
        QCOMPARE(r(venda, "liquido"), 8.1);
        QCOMPARE(r(venda, "vl_desconto"), 0.9);
        QCOMPARE(r(venda, "total_bruto"), 18.0);
        QCOMPARE(r(venda, "total_liquido"), 16.2);
        QCOMPARE(r(venda, "custo"), 0.0);
        QCOMPARE(r(venda, "desconto"), 10.0);
        QCOMPARE(t(venda, "numero_venda"), QStringLiteral("100"));
        QCOMPARE(t(venda, "nome_cliente"), QStringLiteral("MARIA CLIENTE"));
        QCOMPARE(t(venda, "nome_atendente"), QStringLiteral("ANA"));
        QCOMPARE(t(venda, "nome_vendedor"), QStringLiteral("JOAO"));
        QCOMPARE(t(venda, "nome_operador"), QStringLiteral("ANA"));
        QCOMPARE(t(venda, "descricao"), QStringLiteral("PORCA SEXTAVADA"));
        QCOMPARE(data_de(venda.value(QStringLiteral("data"))), fx.hoje.addDays(-10));
        QCOMPARE(t(venda, "hora").left(5), QStringLiteral("10:15"));

        const QList<QVariantMap> compras = linhas(fx.local(), 2);
        const QVariantMap antiga = compras.first();
        QCOMPARE(t(antiga, "numero_compra"), QStringLiteral("50"));
        QCOMPARE(t(antiga, "documento"), QStringLiteral("NF-123"));
        QCOMPARE(r(antiga, "qtde_compra"), 10.0);
        QCOMPARE(r(antiga, "custo"), 6.0);
        QCOMPARE(r(antiga, "venda"), 10.0);
        QCOMPARE(r(antiga, "liquido"), 10.0);
        QCOMPARE(r(antiga, "total_bruto"), 60.0);
        QCOMPARE(r(antiga, "total_liquido"), 60.0);
        QCOMPARE(t(antiga, "nome_cliente"), QStringLiteral("FORNECEDORA LTDA"));
        QCOMPARE(data_de(antiga.value(QStringLiteral("data"))), fx.hoje.addDays(-300));
        QCOMPARE(data_de(antiga.value(QStringLiteral("data_lcto"))), fx.hoje.addDays(-299));
        QCOMPARE(data_de(antiga.value(QStringLiteral("data_entrega"))), fx.hoje.addDays(-299));
        QCOMPARE(t(antiga, "hora").left(8), QStringLiteral("23:59:59"));  // no entry time

        const QVariantMap contagem = linhas(fx.local(), 5).first();
        QCOMPARE(r(contagem, "qtde_inventario"), 7.0);
        QCOMPARE(r(contagem, "qtde_estoque"), 5.0);
        QCOMPARE(r(contagem, "total_bruto"), 70.0);
        QCOMPARE(r(contagem, "custo"), 8.0);
        QCOMPARE(t(contagem, "obs"), QStringLiteral("CONTAGEM DE FIM DE MES"));
        QCOMPARE(t(contagem, "nome_operador"), QStringLiteral("PEDRO"));
        QCOMPARE(t(contagem, "numero_inventario"), QStringLiteral("60"));

        const QVariantMap devolucao = linhas(fx.local(), 3).first();
        QCOMPARE(r(devolucao, "qtde_devolucao"), 1.0);
        QCOMPARE(r(devolucao, "total_liquido"), 9.0);
        QCOMPARE(t(devolucao, "numero_devolucao"), QStringLiteral("30"));
        QCOMPARE(t(devolucao, "numero_venda"), QStringLiteral("100"));
        QCOMPARE(t(devolucao, "nome_cliente"), QStringLiteral("MARIA CLIENTE"));
        QCOMPARE(t(devolucao, "nome_operador"), QStringLiteral("PEDRO"));
        QCOMPARE(t(devolucao, "nome_vendedor"), QStringLiteral("JOAO"));

        const QList<QVariantMap> perdas = linhas(fx.local(), 4);
        QCOMPARE(perdas.size(), 1);
        QCOMPARE(t(perdas.first(), "numero_perda"), QStringLiteral("40"));
        QCOMPARE(r(perdas.first(), "total_bruto"), 10.0);
        QCOMPARE(t(perdas.first(), "nome_operador"), QStringLiteral("PEDRO"));
    }

    // The three scopes on one fixture: which sales, purchases and counts each takes.
    void escopos_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<int>("escopo");
        QTest::addColumn<QString>("vendas");
        QTest::addColumn<QString>("compras");
        QTest::addColumn<QString>("inventarios");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/individual 2")) << m << qint64(2) << 2 << "100" << "50 51" << "60";
            QTest::newRow(qPrintable(m + "/individual 1")) << m << qint64(1) << 2 << "102" << "" << "";
            QTest::newRow(qPrintable(m + "/similares")) << m << qint64(1) << 0 << "100 102" << "50 51" << "60";
            // Sales of the composed products that hold 2, and 2 itself;
            // 2 has no components, so nothing of the other sources.
            QTest::newRow(qPrintable(m + "/composição do componente")) << m << qint64(2) << 1 << "100 102" << "" << "";
            // 1 is in no composed product: no sales; its component's movements.
            QTest::newRow(qPrintable(m + "/composição do composto")) << m << qint64(1) << 1 << "" << "50 51" << "60";
            // A product without a similar code has only itself as similar.
            QTest::newRow(qPrintable(m + "/similares sem código")) << m << qint64(4) << 0 << "" << "" << "";
        }
    }
    void escopos()
    {
        QFETCH(QString, motor);
        QFETCH(qint64, produto);
        QFETCH(int, escopo);
        QFETCH(QString, vendas);
        QFETCH(QString, compras);
        QFETCH(QString, inventarios);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        fx.banco().executa(QStringLiteral("update produtos set \"similar\" = null where codigo = 4"));
        reconstroi_historico(fx.banco(), fx.local(), le_produto_historico(fx.banco(), produto),
                             EscopoHistorico(escopo), fx.inicio());
        QCOMPARE(numeros(fx.local(), 1, "numero_venda"), vendas);
        QCOMPARE(numeros(fx.local(), 2, "numero_compra"), compras);
        QCOMPARE(numeros(fx.local(), 5, "numero_inventario"), inventarios);
    }

    void estatisticas_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<double>("estoque");
        QTest::addColumn<double>("compra");
        QTest::addColumn<double>("vendido");
        QTest::addColumn<int>("dias");
        QTest::addColumn<double>("diaria");
        QTest::addColumn<double>("autonomia");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            // From purchase 51 (today−20) to today: stock above 0.
            QTest::newRow(qPrintable(m + "/com estoque")) << m << qint64(2) << 5.0 << 4.0 << 2.0 << 20 << 0.1 << 50.0;
            // Stock 0: up to the last movement (the count, today−1).
            QTest::newRow(qPrintable(m + "/sem estoque")) << m << qint64(2) << 0.0 << 4.0 << 2.0 << 19 << 2.0 / 19 << 0.0;
            QTest::newRow(qPrintable(m + "/sem movimento")) << m << qint64(3) << 4.0 << 0.0 << 0.0 << 0 << 0.0 << 0.0;
        }
    }
    void estatisticas()
    {
        QFETCH(QString, motor);
        QFETCH(qint64, produto);
        QFETCH(double, estoque);
        QFETCH(double, compra);
        QFETCH(double, vendido);
        QFETCH(int, dias);
        QFETCH(double, diaria);
        QFETCH(double, autonomia);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        reconstroi_historico(fx.banco(), fx.local(), le_produto_historico(fx.banco(), produto),
                             EscopoHistorico::individual, fx.inicio());
        const EstatisticasHistorico e = estatisticas_historico(fx.local(), fx.inicio(), estoque, fx.hoje);
        QCOMPARE(e.qtde_compra, compra);
        QCOMPARE(e.qtde_venda, vendido);
        QCOMPARE(e.dias, qint64(dias));
        QCOMPARE(e.media_diaria, diaria);
        QCOMPARE(e.media_mensal, diaria * 30);
        QCOMPARE(e.autonomia, autonomia);
    }

    // Many movements of one kind are written many rows to a statement: 40
    // more sales (one full block of rows and a shorter one) keep each row's
    // own values and the order of kinds.
    void muitas_vendas_data() { BancoTeste::motores(); }
    void muitas_vendas()
    {
        QFETCH(QString, motor);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        Banco& b = fx.banco();
        const bool sqlite = b.motor() == Banco::Motor::SQLite;
        for (int i = 1; i <= 40; ++i) {
            const QDate dia = fx.hoje.addDays(-i);
            b.executa(QStringLiteral("insert into cupom (numero, data, hora, codigo, atendente) values (?,?,?,?,?)"),
                      {200 + i, sqlite ? QVariant(dia.toString(Qt::ISODate)) : QVariant(dia),
                       sqlite ? QVariant(QStringLiteral("12:%1:00").arg(i, 2, 10, QLatin1Char('0')))
                              : QVariant(QTime(12, i, 0)),
                       i % 2 ? 7 : 8, 3});
            b.executa(QStringLiteral("insert into cupom1 (numero, codigo, qtde, valor, desconto) values (?,?,?,?,?)"),
                      {200 + i, 2, i, 10, 0});
        }
        QCOMPARE(reconstroi_historico(b, fx.local(), le_produto_historico(b, 2), EscopoHistorico::individual,
                                      fx.inicio()),
                 46);
        const QList<QVariantMap> ordem =
            fx.local().consulta(QStringLiteral("select tipo_operacao from histprod order by rowkey"));
        QStringList tipos;
        for (const QVariantMap& l : ordem)
            tipos << l.first().toString();
        QCOMPARE(tipos.join(u' '), QStringList(41, QStringLiteral("1")).join(u' ') + QStringLiteral(" 2 2 5 3 4"));
        QStringList esperados{QStringLiteral("100")};
        for (int i = 1; i <= 40; ++i)
            esperados << QString::number(200 + i);
        esperados.sort();
        QCOMPARE(numeros(fx.local(), 1, "numero_venda"), esperados.join(u' '));
        for (const QVariantMap& l : linhas(fx.local(), 1)) {
            const int numero = l.value(QStringLiteral("numero_venda")).toInt();
            if (numero < 200)
                continue;
            const int i = numero - 200;
            QCOMPARE(l.value(QStringLiteral("qtde_venda")).toDouble(), double(i));
            QCOMPARE(l.value(QStringLiteral("total_bruto")).toDouble(), 10.0 * i);
            QCOMPARE(data_de(l.value(QStringLiteral("data"))), fx.hoje.addDays(-i));
            QCOMPARE(l.value(QStringLiteral("hora")).toString().left(5), QStringLiteral("12:%1").arg(i, 2, 10, QLatin1Char('0')));
            QCOMPARE(l.value(QStringLiteral("nome_cliente")).toString(),
                     i % 2 ? QStringLiteral("MARIA CLIENTE") : QStringLiteral("FORNECEDORA LTDA"));
            QCOMPARE(l.value(QStringLiteral("nome_operador")).toString(), QStringLiteral("ANA"));
        }
    }

    // Two workstations (two local databases over one registry) rebuild at
    // the same time: the second rebuild runs while the first is reading.
    void duas_estacoes_data() { BancoTeste::motores(); }
    void duas_estacoes()
    {
        QFETCH(QString, motor);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        Banco outra(QStringLiteral("outra_estacao"), Banco::Motor::SQLite);
        outra.abre_sqlite(QStringLiteral("outra.db"), true);
        cria_esquema(outra, tabelas_locais());
        reconstroi_historico(fx.banco(), outra, le_produto_historico(fx.banco(), 1), EscopoHistorico::individual,
                             fx.inicio());
        bool feito = false;
        reconstroi_historico(fx.banco(), fx.local(), le_produto_historico(fx.banco(), 2), EscopoHistorico::individual,
                             fx.inicio(), [&](const QString&, int, int) {
                                 if (feito)
                                     return;
                                 feito = true;
                                 reconstroi_historico(fx.banco(), outra, le_produto_historico(fx.banco(), 1),
                                                      EscopoHistorico::individual, fx.inicio());
                             });
        QVERIFY(feito);
        QCOMPARE(numeros(fx.local(), 1, "numero_venda"), QStringLiteral("100"));
        QCOMPARE(fx.local().escalar(QStringLiteral("select count(*) from histprod")).toInt(), 6);
        QCOMPARE(numeros(outra, 1, "numero_venda"), QStringLiteral("102"));
        QCOMPARE(outra.escalar(QStringLiteral("select count(*) from histprod")).toInt(), 1);
        outra.fecha();
    }
};

QTEST_MAIN(TstHistoricoProduto)
#include "tst_historico_produto.moc"
