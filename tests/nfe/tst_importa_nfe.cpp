// The import of a supplier's NF-e on both engines: the order of matching
// (supplier's code, bar code, references, new), the purchase-unit factor,
// the margin rule, the supplier created once and remembered codes, the
// purchase and stock rows when the shop wants them, one transaction (a
// failure half-way writes nothing), the same invoice refused the second
// time with its date, the schema upgrade, and the command line.
#include "nfe/importa_nfe.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/auditoria.h"
#include "data/ddl.h"
#include "data/esquema.h"
#include "banco_teste.h"
#include "operacoes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString g1 = QStringLiteral("7891000100103");   // item 1
const QString g3c = QStringLiteral("17891000300302"); // item 3's box
const QString g3u = QStringLiteral("7891000300305");  // item 3's can
const QString g4 = QStringLiteral("7891000400401");   // item 4
const QString cnpj1 = QStringLiteral("11.222.333/0001-81");
const QDateTime momento(QDate(2026, 12, 14), QTime(10, 0, 0));

QString fixture(const char* nome)
{
    return QStringLiteral(CADASTROS_FIXTURES "/") + QLatin1String(nome);
}

NotaNfe nota(const char* nome = "nfe_autorizada.xml")
{
    return le_arquivo_nfe(fixture(nome));
}

// The same supplier's invoice with another number (and so another key).
NotaNfe outra_nota(int numero)
{
    NotaNfe n = nota();
    QString chave = n.chave.left(25) + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + n.chave.mid(34, 9);
    for (int dv = 0; dv <= 9; ++dv)
        if (chave_nfe_valida(chave + QString::number(dv))) {
            chave += QString::number(dv);
            break;
        }
    n.chave = chave;
    n.numero = QString::number(numero);
    return n;
}

int conta(Banco& b, const QString& sql, const QVariantList& v = {})
{
    return b.escalar(sql, v).toInt();
}

void empresa(Banco& b)
{
    b.executa(QStringLiteral("insert into sistema (codigo, fantasia, filial) values (7, 'Loja', 1)"));
    // NCM table: the invoice's NCMs but 68053090; 19059090 carries its CEST.
    for (const auto& [ncm, cest] : QList<QPair<QString, QString>>{{"09012100", ""}, {"19059090", "1707000"},
                                                                   {"22021000", ""}, {"34022000", ""}})
        b.executa(QStringLiteral("insert into cf (cf, descricao, cest) values (?, 'NCM', ?)"), {ncm, cest});
    // The CEST table has one CEST for detergents.
    b.executa(QStringLiteral("insert into cest (cest, ncm, conteudo) values ('1100100', '34022000', 'DETERGENTES')"));
}

qint64 produto(Banco& b, const QString& descricao, double custo, double venda, const QVariantMap& outros = {})
{
    const qint64 codigo = b.escalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from produtos")).toLongLong();
    QStringList colunas{"codigo", "descricao", "custo", "venda", "qtde"};
    QVariantList valores{codigo, descricao, custo, venda, outros.value("qtde", 0.0)};
    for (auto it = outros.cbegin(); it != outros.cend(); ++it)
        if (it.key() != QLatin1String("qtde")) {
            colunas << it.key();
            valores << it.value();
        }
    b.executa(QStringLiteral("insert into produtos (%1) values (%2)")
                  .arg(colunas.join(','), QStringList(colunas.size(), QStringLiteral("?")).join(',')),
              valores);
    return codigo;
}

QVariantMap linha(Banco& b, const QString& sql, const QVariantList& v = {})
{
    return b.consulta(sql, v).value(0);
}

QList<Casamento> casamentos(const RevisaoNfe& r)
{
    QList<Casamento> l;
    for (const ItemRevisao& i : r.itens)
        l << i.casamento;
    return l;
}
} // namespace

class TstImportaNfe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The factor turns the supplier's box into our unit: cost divided,
    // quantity multiplied, and the unit's own GTIN and unit used.
    void fator_data()
    {
        QTest::addColumn<double>("fator");
        QTest::addColumn<double>("custo");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("unidade");
        QTest::newRow("caixa de 12") << 12.0 << 3.5 << 24.0 << g3u << "UN";
        QTest::newRow("sem fator") << 1.0 << 42.0 << 2.0 << g3c << "CX";
        QTest::newRow("meia caixa") << 6.0 << 7.0 << 12.0 << g3u << "UN";
    }
    void fator()
    {
        QFETCH(double, fator);
        QFETCH(double, custo);
        QFETCH(double, quantidade);
        QFETCH(QString, gtin);
        QFETCH(QString, unidade);
        ItemRevisao r;
        r.item = nota().itens[2];  // 2 CX of 12 cans: 72.00 + IPI 7.20 + ST 4.80
        r.descricao = QStringLiteral("GUARANA");
        define_fator_item(r, fator);
        QCOMPARE(r.custo_total(), 84.0);
        QCOMPARE(r.custo_novo(), custo);
        QCOMPARE(r.quantidade(), quantidade);
        QCOMPARE(r.gtin, gtin);
        QCOMPARE(r.unidade, unidade);
        QVERIFY(r.recusa.isEmpty());
        define_fator_item(r, 0);
        QCOMPARE(r.recusa, QStringLiteral("fator de unidade inválido"));
    }

    // The sale price follows the new cost by the margin of the current cost
    // and price, as the editor's exit from the cost box does, or is kept.
    void margem_data()
    {
        QTest::addColumn<int>("casamento");
        QTest::addColumn<double>("custo_atual");
        QTest::addColumn<double>("venda_atual");
        QTest::addColumn<int>("regra");
        QTest::addColumn<double>("margem_novos");
        QTest::addColumn<double>("venda");
        const int existe = int(Casamento::Barra), novo = int(Casamento::Novo);
        const int margem = int(RegraPreco::Margem), mantem = int(RegraPreco::Mantem);
        // The item costs 15.00 a unit.
        QTest::newRow("margem 50%") << existe << 10.0 << 15.0 << margem << 0.0 << 22.5;
        QTest::newRow("mantém") << existe << 10.0 << 15.0 << mantem << 0.0 << 15.0;
        QTest::newRow("margem 0") << existe << 12.0 << 12.0 << margem << 0.0 << 15.0;
        QTest::newRow("sem custo: mantém") << existe << 0.0 << 9.9 << margem << 0.0 << 9.9;
        QTest::newRow("novo sem margem") << novo << 0.0 << 0.0 << margem << 0.0 << 15.0;
        QTest::newRow("novo com margem") << novo << 0.0 << 0.0 << margem << 40.0 << 21.0;
    }
    void margem()
    {
        QFETCH(int, casamento);
        QFETCH(double, custo_atual);
        QFETCH(double, venda_atual);
        QFETCH(int, regra);
        QFETCH(double, margem_novos);
        QFETCH(double, venda);
        ItemRevisao r;
        r.item = nota().itens[0];  // 10 x 15.50 - 5.00 discount: 15.00 a unit
        r.casamento = Casamento(casamento);
        r.custo_atual = custo_atual;
        r.venda_atual = venda_atual;
        r.regra = RegraPreco(regra);
        QCOMPARE(r.custo_novo(), 15.0);
        QCOMPARE(r.venda_nova(margem_novos), venda);
    }

    // Supplier's code first, then the bar code, then the references, else
    // new; the factor the invoice suggests (2 CX = 24 UN) chooses the can's
    // GTIN, never the box's; then everything written and remembered.
    void ordem_e_gravacao_data() { BancoTeste::motores(); }
    void ordem_e_gravacao()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        empresa(banco);
        banco.executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, cliente, fornecedor) values (5, 'DIST ANTIGA', ?, ?, ?)"),
                      {cnpj1, true, false});
        const qint64 p1 = produto(banco, "CAFE POR GTIN", 10, 15, {{"barra", g1}});
        const qint64 p7 = produto(banco, "CAFE DO FORNECEDOR", 10, 15);
        const qint64 p9 = produto(banco, "CAIXA DE GUARANA", 30, 40, {{"barra", g3c}});
        const qint64 p3 = produto(banco, "GUARANA LATA", 3, 4.5, {{"ref2", g3u}, {"qtde", 5.0}});
        const qint64 p4 = produto(banco, "ESPONJA", 1, 2, {{"barra", g4}});
        const qint64 p10 = produto(banco, "ESPONJA POR REF", 1, 2, {{"ref", g4}});
        banco.executa(QStringLiteral("insert into fornecedor_produto (codigo_fornecedor, codigo_no_fornecedor, codigo, fator) "
                                     "values (5, 'A-100', ?, 1)"),
                      {p7});
        Q_UNUSED(p1);
        Q_UNUSED(p9);
        Q_UNUSED(p10);

        RevisaoNfe rv = revisa_nfe(banco, nota(), {}, fixture("nfe_autorizada.xml"));
        QCOMPARE(rv.fornecedor, 5);
        QVERIFY(!rv.ja_importada());
        QCOMPARE(casamentos(rv), (QList<Casamento>{Casamento::Fornecedor, Casamento::Novo, Casamento::Referencia,
                                                   Casamento::Barra, Casamento::Novo}));
        QCOMPARE(rv.itens[0].produto, p7);
        QCOMPARE(rv.itens[2].produto, p3);
        QCOMPARE(rv.itens[2].fator, 12.0);
        QCOMPARE(rv.itens[3].produto, p4);
        // Checks shown: the invalid GTIN, the NCM outside the table, the
        // CESTs suggested from the NCM table and from the CEST table.
        QCOMPARE(rv.itens[4].gtin_invalido, QStringLiteral("7891000500508"));
        QVERIFY(rv.itens[4].gtin.isEmpty());
        QVERIFY(!rv.itens[3].ncm_cadastrado);
        QVERIFY(rv.itens[3].avisos.join(';').contains(QStringLiteral("não está na tabela de NCM")));
        QVERIFY(rv.itens[0].ncm_cadastrado);
        QCOMPARE(rv.itens[0].cest, QStringLiteral("1709600"));
        QVERIFY(!rv.itens[0].cest_sugerido);
        QCOMPARE(rv.itens[1].cest, QStringLiteral("1707000"));
        QVERIFY(rv.itens[1].cest_sugerido);
        QCOMPARE(rv.itens[4].cest, QStringLiteral("1100100"));
        // The clerk keeps the sponge's price.
        define_regra_item(rv.itens[3], RegraPreco::Mantem);

        const ResultadoImportacao resumo = resumo_nfe(rv);
        QCOMPARE(resumo.incluidos, 2);
        QCOMPARE(resumo.atualizados, 3);
        QCOMPARE(resumo.recusados, 0);
        const int produtos_antes = conta(banco, "select count(*) from produtos");
        MomentoNfe m;
        m.agora = momento;
        const ResultadoImportacao r = grava_nfe(banco, rv, m);
        QVERIFY(r.gravou);
        QCOMPARE(conta(banco, "select count(*) from produtos"), produtos_antes + 2);
        // Existing products: cost, and price by margin or kept.
        auto custo_venda = [&](qint64 c) {
            const QVariantMap l = linha(banco, "select custo, venda from produtos where codigo = ?", {c});
            return qMakePair(l.value("custo").toDouble(), l.value("venda").toDouble());
        };
        QCOMPARE(custo_venda(p7), qMakePair(15.0, 22.5));
        QCOMPARE(custo_venda(p3), qMakePair(3.5, 5.25));
        QCOMPARE(custo_venda(p4), qMakePair(1.3, 2.0));
        // New products, as the editor saves them: code from the counter,
        // internal bar code where the GTIN was missing or invalid,
        // searchable text.
        const QVariantMap pao = linha(banco, "select * from produtos where descricao = ?", {"PAO DE QUEIJO CONGELADO KG"});
        QVERIFY(!pao.isEmpty());
        QCOMPARE(pao.value("un").toString(), QStringLiteral("KG"));
        QCOMPARE(pao.value("custo").toDouble(), 21.0);
        QCOMPARE(pao.value("ncm").toString(), QStringLiteral("19059090"));
        QCOMPARE(pao.value("cest").toString(), QStringLiteral("1707000"));
        QVERIFY(pao.value("barra").toString().startsWith(QStringLiteral("50")));
        QVERIFY(pao.value("produto").toString().contains(QStringLiteral("QUEIJO")));
        QVERIFY(pao.value("codigo").toLongLong() > p10);
        QCOMPARE(conta(banco, "select prod_numero_sequencial from sistema"), conta(banco, "select max(codigo) from produtos"));
        const QVariantMap deterg = linha(banco, "select * from produtos where descricao = ?", {"DETERGENTE NEUTRO 500ML"});
        QVERIFY(deterg.value("barra").toString() != QStringLiteral("7891000500508"));
        QVERIFY(!deterg.value("barra").toString().isEmpty());
        QCOMPARE(deterg.value("cest").toString(), QStringLiteral("1100100"));
        // The record of changes saw the new products.
        QVERIFY(conta(banco, "select count(*) from auditoria where tabela = 'produtos' and chave = ?",
                      {pao.value("codigo").toString()}) >= 1);
        // The supplier's codes remembered with the factor.
        QCOMPARE(conta(banco, "select count(*) from fornecedor_produto where codigo_fornecedor = 5"), 5);
        QCOMPARE(linha(banco, "select codigo, fator from fornecedor_produto where codigo_no_fornecedor = 'C-300'")
                     .value("fator").toDouble(), 12.0);
        QCOMPARE(linha(banco, "select codigo from fornecedor_produto where codigo_no_fornecedor = 'B-200'")
                     .value("codigo").toLongLong(), pao.value("codigo").toLongLong());
        // The supplier updated, not created again.
        QCOMPARE(conta(banco, "select count(*) from cliente"), 1);
        const QVariantMap forn = linha(banco, "select * from cliente where codigo = 5");
        QCOMPARE(forn.value("nome").toString(), QStringLiteral("DISTRIBUIDORA EXEMPLO DE ALIMENTOS LTDA"));
        QVERIFY(forn.value("fornecedor").toBool() || texto_verdadeiro(forn.value("fornecedor").toString()));
        // Stock untouched: the shop did not turn the purchase on.
        QCOMPARE(conta(banco, "select count(*) from compra"), 0);
        QCOMPARE(linha(banco, "select qtde from produtos where codigo = ?", {p3}).value("qtde").toDouble(), 5.0);
        QCOMPARE(conta(banco, "select count(*) from nfe_importada where chave = ?", {rv.nota.chave}), 1);

        // The next invoice of the same supplier matches every item at once
        // by its code, with the factor remembered.
        const RevisaoNfe seguinte = revisa_nfe(banco, outra_nota(4600), {});
        QCOMPARE(casamentos(seguinte), QList<Casamento>(5, Casamento::Fornecedor));
        QCOMPARE(seguinte.itens[2].fator, 12.0);
        QVERIFY(seguinte.itens[2].fator_lembrado);
        QCOMPARE(seguinte.itens[1].produto, pao.value("codigo").toLongLong());
    }

    // A supplier not registered is created once, from `emit`; the second
    // invoice of the same supplier finds it; the same invoice again is
    // refused with the date of its first import and nothing changes.
    void fornecedor_e_segunda_importacao_data() { BancoTeste::motores(); }
    void fornecedor_e_segunda_importacao()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        empresa(banco);
        MomentoNfe m;
        m.agora = momento;
        RevisaoNfe rv = revisa_nfe(banco, nota(), {});
        QCOMPARE(rv.fornecedor, 0);
        QVERIFY(resumo_nfe(rv).relatorio().join('\n').contains(QStringLiteral("não cadastrado: será incluído")));
        QVERIFY(grava_nfe(banco, rv, m).gravou);
        QCOMPARE(conta(banco, "select count(*) from cliente"), 1);
        const QVariantMap f = linha(banco, "select * from cliente");
        QCOMPARE(f.value("cnpj").toString(), cnpj1);
        QCOMPARE(f.value("cidade").toString(), QStringLiteral("CAMPINAS"));
        QCOMPARE(f.value("uf").toString(), QStringLiteral("SP"));
        QCOMPARE(f.value("cep").toString(), QStringLiteral("13050-000"));
        QCOMPARE(f.value("ie").toString(), QStringLiteral("110042490114"));
        QCOMPARE(f.value("complemento").toString(), QStringLiteral("GALPÃO 3"));
        QVERIFY(!f.value("id").toString().isEmpty());  // the client save's identifier
        const int produtos = conta(banco, "select count(*) from produtos");
        QCOMPARE(produtos, 5);

        // Another supplier, then the first one's next invoice.
        QVERIFY(importa_nfe(banco, fixture("nfe_sem_protocolo_latin1.xml"), {}, false).gravou);
        QCOMPARE(conta(banco, "select count(*) from cliente"), 2);
        RevisaoNfe outra = revisa_nfe(banco, outra_nota(4601), {});
        QCOMPARE(outra.fornecedor, f.value("codigo").toLongLong());
        QVERIFY(grava_nfe(banco, outra, m).gravou);
        QCOMPARE(conta(banco, "select count(*) from cliente where cnpj = ?", {cnpj1}), 1);
        QCOMPARE(conta(banco, "select count(*) from produtos"), produtos + 1);  // the apple

        // The same invoice again.
        const int auditoria = conta(banco, "select count(*) from auditoria");
        RevisaoNfe de_novo = revisa_nfe(banco, nota(), {});
        QVERIFY(de_novo.ja_importada());
        QCOMPARE(de_novo.importada_em, momento);
        const QString texto = resumo_nfe(de_novo).relatorio().join('\n');
        QVERIFY2(texto.contains(QStringLiteral("já foi importada em 14/12/2026 10:00")), qPrintable(texto));
        try {
            grava_nfe(banco, de_novo, m);
            QFAIL("a mesma nota foi gravada duas vezes");
        } catch (const ErroCadastros& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("14/12/2026")), qPrintable(e.mensagem()));
        }
        // Reviewed before the first import, written after it: refused too.
        rv.importada_em = {};
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_nfe(banco, rv, m));
        const ResultadoImportacao r = importa_nfe(banco, fixture("nfe_autorizada.xml"), {}, false);
        QVERIFY(!r.gravou);
        QCOMPARE(conta(banco, "select count(*) from produtos"), produtos + 1);
        QCOMPARE(conta(banco, "select count(*) from auditoria"), auditoria);
    }

    // With the shop's setting on, the purchase goes to `compra`/`compra1`
    // (as the product history reads it) and the stock moves by our units.
    void compra_e_estoque_data() { BancoTeste::motores(); }
    void compra_e_estoque()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        empresa(banco);
        QVERIFY(!estoque_na_importacao_nfe(banco));
        define_estoque_na_importacao_nfe(banco, true);
        QVERIFY(estoque_na_importacao_nfe(banco));
        define_estoque_na_importacao_nfe(banco, false);
        QVERIFY(!estoque_na_importacao_nfe(banco));
        QCOMPARE(conta(banco, "select count(*) from confignf"), 1);
        define_estoque_na_importacao_nfe(banco, true);

        const qint64 lata = produto(banco, "GUARANA LATA", 3, 4.5, {{"barra", g3u}, {"qtde", 5.0}});
        OpcoesNfe op;
        op.estoque = estoque_na_importacao_nfe(banco);
        RevisaoNfe rv = revisa_nfe(banco, nota(), op, fixture("nfe_autorizada.xml"));
        MomentoNfe m;
        m.agora = momento;
        QVERIFY(grava_nfe(banco, rv, m).gravou);
        const QVariantMap c = linha(banco, "select * from compra");
        QCOMPARE(c.value("chave").toString(), rv.nota.chave);
        QCOMPARE(c.value("documento").toString(), QStringLiteral("4521"));
        QCOMPARE(c.value("emissao").toDate(), QDate(2026, 12, 10));
        QCOMPARE(c.value("icms_vlnf").toDouble(), 373.5);
        const qint64 forn = linha(banco, "select codigo from cliente").value("codigo").toLongLong();
        QCOMPARE(c.value("codigo").toLongLong(), forn);
        QCOMPARE(conta(banco, "select count(*) from compra1 where numero = ?", {c.value("numero")}), 5);
        const QVariantMap l = linha(banco, "select * from compra1 where codigo = ?", {lata});
        QCOMPARE(l.value("qtde").toDouble(), 24.0);
        QCOMPARE(l.value("custo").toDouble(), 3.0);
        QCOMPARE(l.value("custoreal").toDouble(), 3.5);
        QCOMPARE(l.value("estoque").toDouble(), 5.0);
        QCOMPARE(l.value("qtde_nfe").toDouble(), 2.0);
        QCOMPARE(l.value("data_compra").toDate(), QDate(2026, 12, 10));
        QCOMPARE(l.value("data_entrada").toDate(), QDate(2026, 12, 14));
        QCOMPARE(l.value("codigo_fornecedor").toLongLong(), forn);
        QVERIFY(l.value("baixado").toBool() || texto_verdadeiro(l.value("baixado").toString()));
        const QVariantMap p = linha(banco, "select qtde, data_ultima_compra from produtos where codigo = ?", {lata});
        QCOMPARE(p.value("qtde").toDouble(), 29.0);
        QCOMPARE(p.value("data_ultima_compra").toDate(), QDate(2026, 12, 14));
        QCOMPARE(linha(banco, "select qtde from produtos where descricao = 'PAO DE QUEIJO CONGELADO KG'").value("qtde").toDouble(), 3.5);
        QCOMPARE(linha(banco, "select compra from nfe_importada").value("compra"), c.value("numero"));
    }

    // A failure half-way (the purchase lines cannot be written, after the
    // supplier, the products and the codes were) leaves nothing: no
    // supplier, no product, no counter moved, no remembered code, no key.
    void uma_transacao_data() { BancoTeste::motores(); }
    void uma_transacao()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        empresa(banco);
        const qint64 lata = produto(banco, "GUARANA LATA", 3, 4.5, {{"barra", g3u}, {"qtde", 5.0}});
        banco.executa(QStringLiteral("drop table compra1"));
        OpcoesNfe op;
        op.estoque = true;
        const RevisaoNfe rv = revisa_nfe(banco, nota(), op);
        auto fotografia = [&] {
            QStringList s;
            for (const char* sql : {"select count(*) from cliente", "select count(*) from produtos",
                                    "select count(*) from fornecedor_produto", "select count(*) from nfe_importada",
                                    "select count(*) from compra", "select count(*) from auditoria",
                                    "select prod_numero_sequencial from sistema", "select cli_numero_sequencial from sistema"})
                s << banco.escalar(QLatin1String(sql)).toString();
            const QVariantMap p = linha(banco, "select custo, venda, qtde from produtos where codigo = ?", {lata});
            s << p.value("custo").toString() << p.value("venda").toString() << p.value("qtde").toString();
            return s;
        };
        const QStringList antes = fotografia();
        QVERIFY_THROWS_EXCEPTION(ErroBanco, grava_nfe(banco, rv));
        QVERIFY(!banco.em_transacao());
        QCOMPARE(fotografia(), antes);
    }

    // Refused items stop the whole invoice; the report says which and why.
    void itens_recusados_data() { BancoTeste::motores(); }
    void itens_recusados()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        empresa(banco);
        NotaNfe n = nota();
        n.itens[1].descricao.clear();
        n.itens[3].quantidade = 0;
        n.itens[4].gtin = n.itens[4].gtin_tributavel = n.itens[0].gtin;  // a second new product with item 1's GTIN
        const RevisaoNfe rv = revisa_nfe(banco, n, {});
        const ResultadoImportacao r = resumo_nfe(rv);
        QCOMPARE(r.recusados, 3);
        const QString texto = r.relatorio().join('\n');
        QVERIFY2(texto.contains(QStringLiteral("Linha 2: recusada: descrição em branco")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Linha 4: recusada: quantidade zero")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Linha 5: recusada: código de barras 7891000100103 repetido na nota (item 1)")),
                 qPrintable(texto));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_nfe(banco, rv));
        QCOMPARE(conta(banco, "select count(*) from produtos"), 0);
        QCOMPARE(conta(banco, "select count(*) from cliente"), 0);
    }

    // Upgrade 8 from a database of version 7: the two tables and
    // the setting's column, made by the numbered upgrade (not as a repair).
    void atualizacao_data() { BancoTeste::motores(); }
    void atualizacao()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        for (const char* r : {"ref1", "ref2", "ref3", "ref4"})
            banco.executa(QStringLiteral("drop index produtos_%1").arg(QLatin1String(r)));
        banco.executa("drop table fornecedor_produto");
        banco.executa("drop table nfe_importada");
        // confignf as version 6 had it, with its record of changes.
        for (const QString& s : banco.motor() == Banco::Motor::SQLite
                                    ? QStringList{"drop trigger aud_confignf_i", "drop trigger aud_confignf_u",
                                                  "drop trigger aud_confignf_d"}
                                    : QStringList{"drop trigger aud_confignf on confignf"})
            banco.executa(s);
        banco.executa("alter table confignf drop column nfe_importacao_estoque");
        DefTabela v6 = *def_tabela("confignf");
        v6.campos.removeIf([](const DefCampo& c) { return c.nome == QLatin1String("NFe_Importacao_Estoque"); });
        QCOMPARE(v6.campos.size(), def_tabela("confignf")->campos.size() - 1);
        for (const QString& s : ddl_auditoria(banco.dialeto(), {v6}))
            banco.executa(s);
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (?)", {7}); // before the import of invoices
        QVERIFY(!confere_esquema(banco, tabelas_dados()).vazio());
        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.depois, versao_esquema());
        QVERIFY2(r.refeitos.vazio(), qPrintable(r.refeitos.descricao()));
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(), qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
        define_estoque_na_importacao_nfe(banco, true);
        QVERIFY(estoque_na_importacao_nfe(banco));
        // The switch is in the record of changes, as on a new database.
        const QString campos = banco.escalar("select campos from auditoria where tabela = 'confignf' order by momento desc")
                                   .toString();
        QVERIFY2(campos.contains(QStringLiteral("nfe_importacao_estoque")), qPrintable(campos));
    }

    // `cadastros-admin importa-nfe`: the same report and exit codes as the
    // import of spreadsheets (0 written, 3 refused, 1 error).
    void linha_de_comando()
    {
        BancoTeste b(QStringLiteral("sqlite"));
        PRONTO_OU_PULA(b);
        empresa(b.banco());
        auto roda = [&](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral(CADASTROS_ADMIN),
                    QStringList{QStringLiteral("importa-nfe"), QStringLiteral("--sqlite"), b.arquivo_sqlite()} + args);
            p.waitForFinished(60000);
            return qMakePair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        const QString nota1 = fixture("nfe_autorizada.xml");
        auto [codigo, texto] = roda({"--arquivo", nota1, "--simula"});
        QCOMPARE(codigo, 0);
        QVERIFY2(texto.contains(QStringLiteral("Linha 3: incluída")) && texto.contains(QStringLiteral("Simulação: nada foi gravado.")),
                 qPrintable(texto));
        QCOMPARE(conta(b.banco(), "select count(*) from produtos"), 0);
        std::tie(codigo, texto) = roda({"--arquivo", nota1, "--preco", "mantem", "--estoque"});
        QCOMPARE(codigo, 0);
        QVERIFY2(texto.contains(QStringLiteral("Nota gravada.")), qPrintable(texto));
        QCOMPARE(conta(b.banco(), "select count(*) from produtos"), 5);
        QCOMPARE(conta(b.banco(), "select count(*) from compra1"), 5);
        std::tie(codigo, texto) = roda({"--arquivo", nota1});
        QCOMPARE(codigo, 3);
        QVERIFY2(texto.contains(QStringLiteral("já foi importada em")), qPrintable(texto));
        // A folder: the invoice already in, a new one, and a file that is no
        // invoice; the new one is written, the code tells of the error.
        QTemporaryDir pasta;
        QFile::copy(nota1, pasta.filePath("1.xml"));
        QFile::copy(fixture("nfe_sem_protocolo_latin1.xml"), pasta.filePath("2.xml"));
        QFile lixo(pasta.filePath("3.xml"));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("<planilha/>");
        lixo.close();
        std::tie(codigo, texto) = roda({"--pasta", pasta.path()});
        QCOMPARE(codigo, 1);
        QVERIFY2(texto.contains(QStringLiteral("3.xml: O arquivo não é uma NF-e")), qPrintable(texto));
        QCOMPARE(conta(b.banco(), "select count(*) from produtos"), 6);
        std::tie(codigo, texto) = roda({"--arquivo", nota1, "--preco", "talvez"});
        QCOMPARE(codigo, 1);
        std::tie(codigo, texto) = roda({});
        QCOMPARE(codigo, 1);
        QVERIFY(texto.contains(QStringLiteral("--arquivo")));
    }
};

QTEST_GUILESS_MAIN(TstImportaNfe)
#include "tst_importa_nfe.moc"
