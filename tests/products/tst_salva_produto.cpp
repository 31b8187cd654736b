// Saving a product: the internal bar code, the exit arithmetic, the
// validation codes, what the INSERT and UPDATE write, the stock change row,
// the sharing document, failures that write nothing, and two workstations
// saving one bar code at once. Both engines.
#include "fixture_editor.h"

#include "comum/erros.h"
#include "data/dialeto.h"
#include "comum/funcoes.h"
#include "products/codigo_barras_interno.h"
#include "products/regras_produto.h"
#include "products/salva_produto.h"
#include "services/validacao.h"
#include "suporte/interacao_teste.h"

#include <QTest>
#include <atomic>
#include <thread>

namespace {
FichaProduto ficha_nova(const QString& descricao)
{
    FichaProduto f = ficha_em_branco();
    f.poe("edtdescricao", descricao);
    return f;
}

// The boxes of product `codigo` as the editor would show them after loading.
FichaProduto ficha_existente(FixtureEditor& fx, qint64 codigo)
{
    FichaProduto f = ficha_em_branco();
    f.poe("edtcodigo", QString::number(codigo));
    f.poe("edtdescricao", fx.campo(codigo, QStringLiteral("descricao")).toString());
    f.poe("edtbarra", fx.campo(codigo, QStringLiteral("barra")).toString());
    f.poe("edtref", fx.campo(codigo, QStringLiteral("ref")).toString());
    f.poe("edtsimilar", fx.campo(codigo, QStringLiteral("\"similar\"")).toString());
    const double qtde = fx.campo(codigo, QStringLiteral("qtde")).toDouble();
    f.poe("edtqtde", formata_qtde(qtde).trimmed());
    f.estoque_antigo = qtde;
    return f;
}

QList<QVariantMap> linhas_estoque(Banco& b)
{
    return b.consulta(QStringLiteral("select codigo, estoque, contagem, entrada, saida, atendente, vendedor, obs "
                                     "from estoque order by numero"));
}
}  // namespace

class TstSalvaProduto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barra_interna_data()
    {
        QTest::addColumn<qint64>("empresa");
        QTest::addColumn<qint64>("codigo");
        QTest::addColumn<QString>("barra");
        QTest::newRow("empresa 7, produto 123") << qint64(7) << qint64(123) << "5000007001234";
        QTest::newRow("último da forma curta") << qint64(7) << qint64(99999) << "5000007999999";
        QTest::newRow("23456") << qint64(7) << qint64(23456) << "5000007234564";
        QTest::newRow("123456 não repete 23456") << qint64(7) << qint64(123456) << "5099001234564";
        QTest::newRow("empresa começada por 99") << qint64(99001) << qint64(123456) << "5098001234567";
        QTest::newRow("maior código") << qint64(7) << qint64(99999999) << "5099999999995";
    }
    void barra_interna()
    {
        QFETCH(qint64, empresa);
        QFETCH(qint64, codigo);
        QFETCH(QString, barra);
        const QString b = ::barra_interna(empresa, codigo);
        QCOMPARE(b, barra);
        QVERIFY(valida_gtin(b));
        QVERIFY(b.startsWith(QLatin1String("50")));
        // The second form never falls into the company's own block of the
        // first form, and is never published.
        if (codigo > 99999) {
            QVERIFY(!b.startsWith(QStringLiteral("50") + zeros_esquerda(empresa, 5)));
            QVERIFY(!barra_publicavel(b, empresa, codigo));
        }
    }

    // A million codes of one company give a million different bar codes
    // (checked around the change of form and at its far end).
    void barra_interna_unica()
    {
        QSet<QString> vistos;
        for (qint64 c = 0; c < 300000; ++c)
            vistos.insert(::barra_interna(7, c));
        for (qint64 c = 99999000; c <= 99999999; ++c)
            vistos.insert(::barra_interna(7, c));
        QCOMPARE(vistos.size(), 300000 + 1000);
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, ::barra_interna(7, 100000000));
    }

    void publicavel_data()
    {
        QTest::addColumn<QString>("barra");
        QTest::addColumn<bool>("publica");
        QTest::newRow("GTIN comum") << "7891234567895" << true;
        QTest::newRow("código de loja 2...") << "2000001000009" << false;
        QTest::newRow("interno da empresa 0") << "5000000001231" << false;
        QTest::newRow("dígito errado") << "7891234567890" << false;
        QTest::newRow("vazio") << "" << false;
    }
    void publicavel()
    {
        QFETCH(QString, barra);
        QFETCH(bool, publica);
        QCOMPARE(barra_publicavel(barra, 7, 5), publica);
    }

    void aritmetica_data()
    {
        QTest::addColumn<QString>("saida");  // custo_margem, minimo, comum
        QTest::addColumn<QStringList>("entradas");  // box=value pairs
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("margem dá o preço")
            << "custo_margem" << QStringList{"edtcusto=10", "edtmargem=30"} << QStringList{"edtvenda=13,000"};
        QTest::newRow("preço dá a margem")
            << "comum" << QStringList{"edtcusto=10,000", "edtvenda=15"} << QStringList{"edtmargem=50,00"};
        QTest::newRow("sem custo a margem é zero")
            << "custo_margem" << QStringList{"edtcusto=0", "edtmargem=30", "edtvenda=9"}
            << QStringList{"edtmargem=0,000", "edtvenda=9,000"};
        QTest::newRow("desconto dá o valor mínimo")
            << "comum" << QStringList{"edtvenda=20", "edtdesconto=10"} << QStringList{"edtvlminimo=18,000"};
        QTest::newRow("valor mínimo dá o desconto")
            << "minimo" << QStringList{"edtvenda=20,000", "edtvlminimo=15"} << QStringList{"edtdesconto=25,00"};
        QTest::newRow("salvar na margem recalcula a margem")
            << "comum" << QStringList{"edtcusto=10", "edtmargem=99", "edtvenda=12"}
            << QStringList{"edtmargem=20,00", "edtvenda=12,000"};
        QTest::newRow("referência provisória D_")
            << "comum" << QStringList{"edtcodigo=123", "edtref="} << QStringList{"edtref=D_000123"};
        QTest::newRow("referência digitada fica")
            << "comum" << QStringList{"edtcodigo=123", "edtref=ABC"} << QStringList{"edtref=ABC"};
        QTest::newRow("similar com seis dígitos")
            << "comum" << QStringList{"edtsimilar=45"} << QStringList{"edtsimilar=000045"};
        QTest::newRow("similar longo não é cortado")
            << "comum" << QStringList{"edtsimilar=1234567"} << QStringList{"edtsimilar=1234567"};
        QTest::newRow("similar com letras fica")
            << "comum" << QStringList{"edtsimilar=A45"} << QStringList{"edtsimilar=A45"};
        QTest::newRow("número inválido vira zero e data inválida some")
            << "comum" << QStringList{"edtcusto=1,2,3", "edtdtcompra=31/02/2024", "edtdtvenda=01/02/2024"}
            << QStringList{"edtcusto=0,000", "edtdtcompra=", "edtdtvenda=01/02/2024"};
    }
    void aritmetica()
    {
        QFETCH(QString, saida);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, esperado);
        FichaProduto f = ficha_em_branco();
        for (const QString& e : entradas)
            f.caixas.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
        if (saida == QLatin1String("custo_margem"))
            saida_custo_margem(f);
        else if (saida == QLatin1String("minimo"))
            saida_valor_minimo(f);
        else
            saida_comum(f);
        for (const QString& e : esperado)
            QCOMPARE(f.caixas.value(e.section(u'=', 0, 0)), e.section(u'=', 1));
    }

    void validacao_data()
    {
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<bool>("balanca");
        QTest::addColumn<int>("codigo");
        QTest::newRow("completo") << QStringList{"edtdescricao=X"} << false << 0;
        QTest::newRow("balança sem validade") << QStringList{"edtdescricao=X", "edtcodigo_balanca=12"} << true << 2;
        QTest::newRow("balança sem código") << QStringList{"edtdescricao=X", "edtvalidade=5"} << true << 2;
        QTest::newRow("balança completa")
            << QStringList{"edtdescricao=X", "edtvalidade=5", "edtcodigo_balanca=12"} << true << 0;
        QTest::newRow("sem descrição") << QStringList{} << false << 3;
        QTest::newRow("sem descrição vence a balança") << QStringList{} << true << 3;
        QTest::newRow("barras inválido") << QStringList{"edtdescricao=X", "edtbarra=7891234567890"} << false << 5;
        QTest::newRow("NCM de 7") << QStringList{"edtdescricao=X", "edtncm=7318150"} << false << 6;
        QTest::newRow("NCM vazia passa") << QStringList{"edtdescricao=X", "edtncm="} << false << 0;
        QTest::newRow("a última falha vale") << QStringList{"edtbarra=123", "edtncm=1"} << false << 6;
    }
    void validacao()
    {
        QFETCH(QStringList, entradas);
        QFETCH(bool, balanca);
        QFETCH(int, codigo);
        FichaProduto f = ficha_em_branco();
        f.balanca = balanca;
        for (const QString& e : entradas)
            f.caixas.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
        QCOMPARE(valida_produto(f), codigo);
    }

    void novo_sem_barras_data() { BancoTeste::motores(); }
    // Company 7, next number 123: bar code 5000007001234, reference
    // M_000000123, similar 000123; every column the editor writes.
    void novo_sem_barras()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        FichaProduto f = ficha_nova(QString::fromUtf8("COPO D'ÁGUA 200ML"));
        for (const auto& [caixa, valor] : QList<QPair<const char*, const char*>>{
                 {"edtmarca", "MARCA & CIA"}, {"edtun", "P'"}, {"edtcusto", "10,000"}, {"edtvenda", "13,000"},
                 {"edtqtde", "4,000"}, {"edtminimo", "2,00"}, {"edtmedio", "3,00"}, {"edtncm", "73181500"},
                 {"edtcest", "0101400"}, {"edtanp", "210203001"}, {"edtvalidade", "30"},
                 {"edtcodigo_balanca", "123"}, {"edtcodigo_grupo", "2"}, {"edtlinha", "PORCAS"},
                 {"edtcomplemento1", "AZUL"}, {"edtcomplemento2", "GG"}, {"edtprateleira", "P1"}, {"edtbox", "B2"},
                 {"edtcomissao", "1,50"}, {"edtdesconto", "5,00"}, {"edtref1", "R1"}, {"edtref2", "3/8 "},
                 {"edtref3", "R3"}, {"edtref4", "R4"}, {"edtcfop", "102"}, {"edtcst_csosn", "500"},
                 {"edtcstpis", "49"}, {"edtcstipi", "99"}, {"edtpis", "0,65"}, {"edtcofins", "3,00"},
                 {"edtipi", "10,00"}, {"edtqtde_trib", "2"}, {"edtun_trib", "CX"}, {"edtvbstretido", "1,50"},
                 {"edtvlicmsstretido", "0,27"}, {"edtaliqicmsstretido", "18,00"}, {"edtcBenef", "SP123"}})
            f.poe(caixa, QString::fromUtf8(valor));
        f.balanca = true;
        f.origem = 2;
        f.obs = QStringLiteral("Serve em água / café\nCopo de vidro");
        MomentoProduto m{QDateTime(QDate(2025, 6, 15), QTime(14, 30, 45, 123)), 9};
        QCOMPARE(salva_produto(f, m), ResultadoSalvaProduto::gravado);
        QVERIFY2(seam.mensagens.isEmpty(), qPrintable(seam.ultima_mensagem()));
        QCOMPARE(f["edtcodigo"], QStringLiteral("123"));
        QCOMPARE(fx.campo(123, QStringLiteral("barra")).toString(), QStringLiteral("5000007001234"));
        QCOMPARE(fx.campo(123, QStringLiteral("ref")).toString(), QStringLiteral("M_000000123"));
        QCOMPARE(fx.campo(123, QStringLiteral("\"similar\"")).toString(), QStringLiteral("000123"));
        // Texts lose what remove_acentos removes, nothing more; raw ones stay.
        QCOMPARE(fx.campo(123, QStringLiteral("descricao")).toString(), QStringLiteral("COPO D AGUA 200ML"));
        QCOMPARE(fx.campo(123, QStringLiteral("marca")).toString(), QStringLiteral("MARCA E CIA"));
        QCOMPARE(fx.campo(123, QStringLiteral("un")).toString(), QStringLiteral("P'"));
        QCOMPARE(fx.campo(123, QStringLiteral("ref2")).toString(), QStringLiteral("3/8 "));
        const QList<QPair<const char*, QVariant>> esperado = {
            {"qtde", 4.0},          {"custo", 10.0},       {"venda", 13.0},        {"minimo", 2.0},
            {"medio", 3.0},         {"origem", 2},         {"ncm", "73181500"},     {"cest", "0101400"},
            {"codigo_anp", "210203001"}, {"codigo_balanca", 123}, {"validade", 30}, {"codigo_grupo", 2},
            {"linha", "PORCAS"},    {"complemento1", "AZUL"}, {"complemento2", "GG"}, {"prateleira", "P1"},
            {"box", "B2"},          {"comissao", 1.5},     {"desconto", 5.0},      {"ref1", "R1"},
            {"ref3", "R3"},         {"ref4", "R4"},        {"cfop", "102"},        {"cst_csosn_icms", "500"},
            {"cstpis_cofins", "49"}, {"cstipi", "99"},     {"pis", 0.65},          {"cofins", 3.0},
            {"ipi", 10.0},          {"qtde_trib", 2.0},    {"un_trib", "CX"},      {"vbcstret", 1.5},
            {"vicmsstret", 0.27},   {"pst", 18.0},         {"cbenef", "SP123"}};
        for (const auto& [coluna, valor] : esperado) {
            const QVariant lido = fx.campo(123, QLatin1String(coluna));
            if (valor.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(lido.toDouble(), valor.toDouble()), coluna);
            else
                QVERIFY2(lido.toString() == valor.toString(), coluna);
        }
        QVERIFY(fx.campo(123, QStringLiteral("balanca")).toBool());
        // The searchable text: internal bar code, cleaned texts, upper-cased
        // notes; "/" and line breaks are blanks.
        QCOMPARE(fx.campo(123, QStringLiteral("produto")).toString(),
                 QStringLiteral("5000007001234  R1 3 8  R3 R4 COPO D AGUA 200ML MARCA E CIA AZUL GG SERVE EM AGUA   "
                                "CAFE COPO DE VIDRO"));
        // The word search finds it as typed.
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        tblprod.fecha();
        tblprod.setFiltros(Condicao(), false, {QStringLiteral("produto")}, QString::fromUtf8("D'ÁGUA* COPO*"));
        tblprod.abre();
        QCOMPARE(tblprod.quantidade(), 1);
        QCOMPARE(fx.arquivos_obs.value(QStringLiteral("obsprod_123.txt")), f.obs);
        QCOMPARE(fx.banco().escalar(QStringLiteral("select PROD_Numero_sequencial from sistema")).toInt(), 123);
        // A new product with stock records it as an entry.
        const QList<QVariantMap> est = linhas_estoque(fx.banco());
        QCOMPARE(est.size(), 1);
        QCOMPARE(est[0].value(QStringLiteral("entrada")).toDouble(), 4.0);
        QCOMPARE(est[0].value(QStringLiteral("atendente")).toInt(), 9);
    }

    void formas_nao_repetem_data() { BancoTeste::motores(); }
    // Products 23456 and 123456 of one company get different bar codes, and
    // the second saves again without being refused as a duplicate.
    void formas_nao_repetem()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        QStringList barras;
        for (int anterior : {23455, 123455}) {
            fx.banco().executa(QStringLiteral("update sistema set PROD_Numero_sequencial = ?"), {anterior});
            FichaProduto f = ficha_nova(QStringLiteral("ITEM"));
            QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::gravado);
            QCOMPARE(f["edtcodigo"].toInt(), anterior + 1);
            barras << f["edtbarra"];
        }
        QCOMPARE(barras, (QStringList{"5000007234564", "5099001234564"}));
        FichaProduto f = ficha_existente(fx, 123456);
        f.poe("edtdescricao", QStringLiteral("ITEM MUDADO"));
        QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::gravado);
        QCOMPARE(fx.campo(123456, QStringLiteral("descricao")).toString(), QStringLiteral("ITEM MUDADO"));
        // The internal codes of this shop are not published.
        QVERIFY(fx.publicados.isEmpty() || fx.publicados.size() == 1);
        for (const QStringList& d : fx.publicados)
            QVERIFY(!d.join(QString()).contains(QLatin1String("5099001234564")));
    }

    void barras_de_outro_data() { BancoTeste::motores(); }
    // A bar code of another product is refused (code 4) and nothing is
    // written; the product's own bar code passes.
    void barras_de_outro()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        FichaProduto f = ficha_nova(QStringLiteral("NOVO"));
        f.poe("edtbarra", QStringLiteral("7891234567895"));
        int codigo = 0;
        QCOMPARE(salva_produto(f, {}, &codigo), ResultadoSalvaProduto::recusado);
        QCOMPARE(codigo, 4);
        QVERIFY(seam.recusou(QStringLiteral("Produto já cadastrado !!")));
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 3);
        QCOMPARE(fx.banco().escalar(QStringLiteral("select PROD_Numero_sequencial from sistema")).toInt(), 122);
        QCOMPARE(f["edtdescricao"], QStringLiteral("NOVO"));

        FichaProduto outro = ficha_existente(fx, 3);
        outro.poe("edtbarra", QStringLiteral("7891234567895"));
        QCOMPARE(salva_produto(outro, {}, &codigo), ResultadoSalvaProduto::recusado);
        QCOMPARE(codigo, 4);
        QVERIFY(fx.campo(3, QStringLiteral("barra")).isNull());

        FichaProduto proprio = ficha_existente(fx, 1);
        proprio.poe("edtdescricao", QStringLiteral("PARAFUSO MUDADO"));
        QCOMPARE(salva_produto(proprio, {}, &codigo), ResultadoSalvaProduto::gravado);
        QCOMPARE(fx.campo(1, QStringLiteral("descricao")).toString(), QStringLiteral("PARAFUSO MUDADO"));
    }

    void estoque_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("alterar");
        QTest::addColumn<QString>("nova_qtde");
        QTest::addColumn<double>("gravada");
        QTest::addColumn<QString>("coluna");   // "" = no stock row
        QTest::addColumn<double>("diferenca");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/12 para 10")) << m << true << "10" << 10.0 << "saida" << -2.0;
            QTest::newRow(qPrintable(m + "/12 para 15,5")) << m << true << "15,5" << 15.5 << "entrada" << 3.5;
            QTest::newRow(qPrintable(m + "/só a descrição")) << m << true << "12" << 12.0 << "" << 0.0;
            QTest::newRow(qPrintable(m + "/sem Alterar_qtde_produto")) << m << false << "10" << 12.0 << "" << 0.0;
        }
    }
    // Stock 12 to 10 writes a `saida` of -2 with the old and counted stock
    // and the operator; without the setting the UPDATE leaves qtde alone.
    void estoque()
    {
        QFETCH(QString, motor);
        QFETCH(bool, alterar);
        QFETCH(QString, nova_qtde);
        QFETCH(double, gravada);
        QFETCH(QString, coluna);
        QFETCH(double, diferenca);
        FixtureEditor fx(motor, alterar);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        FichaProduto f = ficha_existente(fx, 1);
        f.poe("edtdescricao", QStringLiteral("PARAFUSO SEXTAVADO 2"));
        f.poe("edtqtde", nova_qtde);
        MomentoProduto m{QDateTime(QDate(2025, 6, 15), QTime(9, 5, 7)), 4};
        QCOMPARE(salva_produto(f, m), ResultadoSalvaProduto::gravado);
        QCOMPARE(fx.campo(1, QStringLiteral("qtde")).toDouble(), gravada);
        const QList<QVariantMap> est = linhas_estoque(fx.banco());
        if (coluna.isEmpty()) {
            QVERIFY(est.isEmpty());
            return;
        }
        QCOMPARE(est.size(), 1);
        const QVariantMap& l = est[0];
        QCOMPARE(l.value(coluna).toDouble(), diferenca);
        QVERIFY(l.value(coluna == QLatin1String("saida") ? QStringLiteral("entrada") : QStringLiteral("saida")).isNull());
        QCOMPARE(l.value(QStringLiteral("codigo")).toInt(), 1);
        QCOMPARE(l.value(QStringLiteral("estoque")).toDouble(), 12.0);
        QCOMPARE(l.value(QStringLiteral("contagem")).toDouble(), gravada);
        QCOMPARE(l.value(QStringLiteral("atendente")).toInt(), 4);
        QCOMPARE(l.value(QStringLiteral("vendedor")).toInt(), 4);
        QCOMPARE(l.value(QStringLiteral("obs")).toString(), QStringLiteral("ALTERAÇÃO MANUAL DE QUANTIDADE PELO CADASTRO"));
        const QVariantMap quando =
            fx.banco().consulta(QStringLiteral("select data, hora from estoque")).value(0);
        QCOMPARE(quando.value(QStringLiteral("data")).toDate(), QDate(2025, 6, 15));
        QCOMPARE(quando.value(QStringLiteral("hora")).toTime(), QTime(9, 5, 7));
    }

    void novo_sem_alterar_qtde_data() { BancoTeste::motores(); }
    // Without the setting a new product is written with stock 0.
    void novo_sem_alterar_qtde()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor, false);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        FichaProduto f = ficha_nova(QStringLiteral("NOVO"));
        f.poe("edtqtde", QStringLiteral("7"));
        QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::gravado);
        QCOMPARE(fx.campo(123, QStringLiteral("qtde")).toDouble(), 0.0);
        QCOMPARE(fx.quantos(QStringLiteral("estoque")), 0);
    }

    void publicacao_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("barra");
        QTest::addColumn<bool>("publica");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/GTIN")) << m << "7896543210982" << true;
            QTest::newRow(qPrintable(m + "/loja 2")) << m << "2000002000006" << false;
            QTest::newRow(qPrintable(m + "/5000000")) << m << "5000000001231" << false;
        }
    }
    // The sharing document: sent only for publishable bar codes, values
    // escaped so "<" and "&" cannot break it.
    void publicacao()
    {
        QFETCH(QString, motor);
        QFETCH(QString, barra);
        QFETCH(bool, publica);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        FichaProduto f = ficha_nova(QStringLiteral("CAIXA <GRANDE> & CIA"));
        f.poe("edtbarra", barra);
        f.poe("edtmarca", QStringLiteral("A&B"));
        f.poe("edtncm", QStringLiteral("73181500"));
        MomentoProduto m{QDateTime(QDate(2025, 6, 15), QTime(14, 30, 45, 123)), 1};
        QCOMPARE(salva_produto(f, m), ResultadoSalvaProduto::gravado);
        if (!publica) {
            QVERIFY(fx.publicados.isEmpty());
            return;
        }
        QCOMPARE(fx.publicados.size(), 1);
        QCOMPARE(fx.publicados[0],
                 (QStringList{"<cprod>", "<CNPJ>11222333000181</CNPJ>", "<dh>15-06-2025 14:30:45:123</dh>",
                              "<ref>M_000000123</ref>", "<descricao>CAIXA &lt;GRANDE&gt; &amp; CIA</descricao>",
                              "<un>UN</un>", "<barra>" + barra + "</barra>", "<marca>A&amp;B</marca>",
                              "<ncm>73181500</ncm>", "</cprod>"}));
    }

    void falha_desfaz_data() { BancoTeste::motores(); }
    // A statement that fails after the product row was written rolls back
    // everything (product, counter, stock row), says so, keeps what was
    // typed, and writes no notes document.
    void falha_desfaz()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.banco().executa(QStringLiteral("alter table estoque rename to estoque_fora"));
        FichaProduto f = ficha_nova(QStringLiteral("NAO GRAVA"));
        f.poe("edtqtde", QStringLiteral("5"));
        f.obs = QStringLiteral("NOTAS");
        QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::falhou);
        QVERIFY(seam.beeps > 0);
        QVERIFY(seam.ultima_mensagem().startsWith(QStringLiteral("O produto não foi gravado; nada foi alterado.")));
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 3);
        QCOMPARE(fx.banco().escalar(QStringLiteral("select PROD_Numero_sequencial from sistema")).toInt(), 122);
        QVERIFY(fx.arquivos_obs.isEmpty());
        QCOMPARE(f["edtcodigo"], QString());
        QCOMPARE(f["edtdescricao"], QStringLiteral("NAO GRAVA"));
    }

    void notas_falham_data() { BancoTeste::motores(); }
    // The notes document is written after the commit; its failure is told
    // and the product stays saved.
    void notas_falham()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.falha_obs = true;
        FichaProduto f = ficha_nova(QStringLiteral("COM NOTAS"));
        f.obs = QStringLiteral("NOTAS");
        QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::gravado);
        QVERIFY(seam.recusou(QStringLiteral("O produto foi gravado, mas as observações não puderam ser gravadas !")));
        QCOMPARE(fx.campo(123, QStringLiteral("descricao")).toString(), QStringLiteral("COM NOTAS"));
    }

    void recusas_claras_data() { BancoTeste::motores(); }
    // Texts longer than their column and codes too long are refused with a
    // message naming the box, before anything is written.
    void recusas_claras()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        const QList<QPair<const char*, QString>> casos = {
            {"edtsimilar", QStringLiteral("ABCDEFGHIJK")},
            {"edtcest", QStringLiteral("123456789012")},
            {"edtcodigo_grupo", QStringLiteral("12345678901234567890")},
        };
        for (const auto& [caixa, valor] : casos) {
            seam.limpa();
            FichaProduto f = ficha_nova(QStringLiteral("X"));
            f.poe(caixa, valor);
            QCOMPARE(salva_produto(f, {}), ResultadoSalvaProduto::falhou);
            QVERIFY2(seam.ultima_mensagem().startsWith(QStringLiteral("O campo \"")), qPrintable(seam.ultima_mensagem()));
        }
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 3);
    }

    void mesma_barra_ao_mesmo_tempo_data() { BancoTeste::motores(); }
    // Two workstations save the same new bar code at the same moment: the
    // second waits for the first's lock, then sees its row and is refused.
    void mesma_barra_ao_mesmo_tempo()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        const QString barra = QStringLiteral("7896543210982");
        std::unique_ptr<Banco> primeira = fx.pasta.dados().outra_conexao();
        Banco& a = *primeira;
        // The first workstation is in the middle of its save: lock taken,
        // duplicate check passed, row written, not yet committed.
        a.inicia_transacao();
        a.consulta(QStringLiteral("select codigo from sistema") + a.dialeto().trava_linhas());
        QVERIFY(produtos_com_barra(a, barra).isEmpty());
        a.executa(QStringLiteral("insert into produtos (codigo, descricao, barra) values (500, 'PRIMEIRO', ?)"), {barra});

        std::atomic<int> resultado{-1};
        std::atomic<bool> terminou{false};
        QString erro;
        std::thread segunda([&] {
            try {
                std::unique_ptr<Banco> b = fx.pasta.dados().outra_conexao();
                FichaProduto f = ficha_nova(QStringLiteral("SEGUNDO"));
                f.poe("edtbarra", barra);
                resultado = grava_produto(*b, f, true).validacao;
            } catch (const ErroCadastros& e) {
                erro = e.mensagem();
            }
            terminou = true;
        });
        QTest::qWait(400);
        const bool esperou = !terminou;
        a.confirma();
        segunda.join();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY(esperou);
        QCOMPARE(int(resultado), 4);
        QCOMPARE(produtos_com_barra(fx.banco(), barra), QList<qint64>{500});
    }
};

QTEST_MAIN(TstSalvaProduto)
#include "tst_salva_produto.moc"
