// Payment forms, installment plans, cost centres, accounts, bank-slip
// settings and company data saved and read back, with their display rules,
// on both engines.
#include "fixture_fiscal.h"

#include "comum/erros.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "fiscal/empresa.h"
#include "fiscal/financeiro.h"

#include <QTest>

namespace {
Cursor& aberto(const QString& componente)
{
    Cursor& c = dm().tabela(componente);
    c.fecha();
    c.setFiltros({}, false);
    c.abre();
    c.primeiro();
    return c;
}
} // namespace

class TstFinanceiro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A form saved with every code reads back the same; the list shows the
    // event's text; "-1" in the NFC-e field reads as "Outro"; a change that
    // touches no list keeps every stored code.
    void formas_data() { BancoTeste::motores(); }
    void formas()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        FichaForma n;
        n.descricao = QStringLiteral("CARTAO CREDITO");
        n.atalho = QStringLiteral("C");
        n.prazo = QStringLiteral("30");
        n.encargo = QStringLiteral("2,5");
        n.evento = 3;
        n.imprimirtermo = true;
        n.forma_nfce = 2;
        n.bandeira = 5;
        n.rede = QStringLiteral("CIELO");
        n.tipo_operacao = 1;
        n.tipo_financiamento = 3;
        const int codigo = salva_forma(f.banco(), n);
        const QVariantMap l = f.linha(QStringLiteral("select * from formas where codigo = ?"), {codigo});
        QCOMPARE(l.value("tipo_operacao").toString(), QStringLiteral("01"));
        QCOMPARE(l.value("tipo_financiamento").toString(), QStringLiteral("03"));
        QCOMPARE(l.value("prazo_compensacao").toInt(), 30);
        QCOMPARE(l.value("taxa_encargo").toDouble(), 2.5);
        QVERIFY(l.value("codigo_cliente").isNull());

        Cursor& c = aberto(QStringLiteral("tblformas"));
        QVERIFY(c.localiza(QStringLiteral("codigo"), codigo));
        QVERIFY(!c.texto(QStringLiteral("descevento")).isEmpty());
        FichaForma lida = ficha_forma(c);
        QCOMPARE(lida.evento, 3);
        QCOMPARE(lida.bandeira, 5);
        QCOMPARE(lida.forma_nfce, 2);
        QCOMPARE(lida.tipo_operacao, 1);
        QCOMPARE(lida.tipo_financiamento, 3);
        QVERIFY(lida.imprimirtermo && !lida.imprimeadicional);
        lida.descricao = QStringLiteral("CARTAO");
        QCOMPARE(salva_forma(f.banco(), lida), codigo);
        const QVariantMap l2 = f.linha(QStringLiteral("select * from formas where codigo = ?"), {codigo});
        for (const char* campo : {"evento", "bandeira_cartao", "forma_nfe_nfce", "tipo_operacao", "tipo_financiamento",
                                  "taxa_encargo", "prazo_compensacao"})
            QCOMPARE(l2.value(campo), l.value(campo));
        QCOMPARE(l2.value("descricao").toString(), QStringLiteral("CARTAO"));

        f.banco().executa(QStringLiteral("update formas set forma_nfe_nfce = -1, bandeira_cartao = null"));
        c.atualiza();
        QCOMPARE(ficha_forma(c).forma_nfce, 10);
        QCOMPARE(ficha_forma(c).bandeira, -1);

        FichaForma vazia;
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, salva_forma(f.banco(), vazia));
        QCOMPARE(f.conta(QStringLiteral("formas")), 1);
    }

    // The plan's defaults, its code, its display texts.
    void planos_data() { BancoTeste::motores(); }
    void planos()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        FichaPlano vazio;
        vazio.parcelas = vazio.periodo = vazio.partida = vazio.vencimento = QString();
        const int c1 = salva_plano(f.banco(), vazio);
        QVariantMap l = f.linha(QStringLiteral("select * from desdobra where codigo = ?"), {c1});
        QCOMPARE(l.value("parcelas").toInt(), 1);
        QCOMPARE(l.value("periodo").toInt(), 0);
        QCOMPARE(l.value("partida").toInt(), 0);
        QCOMPARE(l.value("vencimento_dia").toInt(), 99);
        QVERIFY(c1 > 0);
        for (const auto& [dia, esperado] : {std::pair{"45", 99}, std::pair{"0", 99}, std::pair{"31", 31}, std::pair{"1", 1}}) {
            FichaPlano p;
            p.descricao = QStringLiteral("MENSAL");
            p.vencimento = QLatin1String(dia);
            p.tipo = 1;
            p.inicio = 1;
            const int c = salva_plano(f.banco(), p);
            QCOMPARE(f.linha(QStringLiteral("select vencimento_dia from desdobra where codigo = ?"), {c})
                         .value("vencimento_dia")
                         .toInt(),
                     esperado);
        }
        QCOMPARE(f.banco().escalar(QStringLiteral("select count(distinct codigo) from desdobra")).toInt(), 5);
        Cursor& c = aberto(QStringLiteral("tblpgto"));
        QVERIFY(c.localiza(QStringLiteral("codigo"), c1 + 1));
        QCOMPARE(c.texto(QStringLiteral("desc_tipo")), QStringLiteral("Periódico mensal"));
        QCOMPARE(c.texto(QStringLiteral("desc_inicio_parcelamento")), QStringLiteral("Mes subsequente"));
        FichaPlano lido = ficha_plano(c);
        QCOMPARE(lido.tipo, 1);
        lido.descricao = QStringLiteral("ALTERADO");
        QCOMPARE(salva_plano(f.banco(), lido), c1 + 1);
        QCOMPARE(f.conta(QStringLiteral("desdobra")), 5);
    }

    // Cost centres and accounts: append, change, refusals.
    void cc_contas_data() { BancoTeste::motores(); }
    void cc_contas()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        const int novo = salva_cc(f.banco(), 0, QStringLiteral("MANUTENÇÃO 'A'"), true);
        QCOMPARE(novo, 3);
        QCOMPARE(salva_cc(f.banco(), 1, QStringLiteral("VENDAS LOJA"), false), 1);
        QCOMPARE(f.linha(QStringLiteral("select * from cc where codigo = 3")).value("descricao").toString(),
                 QStringLiteral("MANUTENÇÃO 'A'"));
        QVERIFY(f.linha(QStringLiteral("select * from cc where codigo = 3")).value("custo").toBool());
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, salva_cc(f.banco(), 0, QStringLiteral("  "), false));
        QCOMPARE(f.conta(QStringLiteral("cc")), 3);
        QCOMPARE(salva_conta(f.banco(), 0, QStringLiteral("CAIXA 2")), 3);
        QCOMPARE(salva_conta(f.banco(), 2, QStringLiteral("ITAU")), 2);
        try {
            salva_conta(f.banco(), 0, QString());
            QFAIL("an account without description was saved");
        } catch (const ErroCadastros& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Falta dados para salvar o registro !!"));
        }
        QCOMPARE(f.conta(QStringLiteral("contas")), 3);
    }

    // Bank slips: activation needs agency, account and payee code; turning
    // it off empties every bank-slip field but "nosso número"; a "-1" bank
    // opens on the first bank.
    void bloqueto_data() { BancoTeste::motores(); }
    void bloqueto()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        FichaBloqueto b;
        b.banco = 4;
        b.agencia = QStringLiteral("1234");
        b.conta = QStringLiteral("56789");
        b.nosso_numero = QStringLiteral("1500");
        b.nome = QStringLiteral("LOJA 'MODELO'; --");
        b.juros = QStringLiteral("2");
        b.layout_remessa = 1;
        b.ativar = true;
        try {
            salva_bloqueto(f.banco(), 2, b);
            QFAIL("activated without payee code");
        } catch (const ErroCadastros& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Falta dados para ativar a conta !"));
        }
        QVERIFY(f.linha(QStringLiteral("select * from contas where codigo = 2")).value("usar_conta").isNull());
        b.codigo_cedente = QStringLiteral("998877");
        salva_bloqueto(f.banco(), 2, b);
        QVariantMap l = f.linha(QStringLiteral("select * from contas where codigo = 2"));
        QCOMPARE(l.value("conta_codigo_banco").toInt(), 4);
        QCOMPARE(l.value("conta_descricao_banco").toString(), QStringLiteral("237 - Bradesco"));
        QCOMPARE(l.value("conta_cedente_nome").toString(), b.nome);
        QCOMPARE(l.value("conta_bloqueto_juro").toDouble(), 2.0);
        QCOMPARE(l.value("nosso_numero").toInt(), 1500);
        QVERIFY(l.value("usar_conta").toBool());

        Cursor& c = aberto(QStringLiteral("tblcontas"));
        QVERIFY(c.localiza(QStringLiteral("codigo"), 2));
        FichaBloqueto lida = ficha_bloqueto(c);
        QCOMPARE(lida.banco, 4);
        QCOMPARE(lida.juros, QStringLiteral("2,00"));
        QCOMPARE(lida.layout_remessa, 1);
        QVERIFY(lida.ativar);

        lida.ativar = false;
        salva_bloqueto(f.banco(), 2, lida);
        l = f.linha(QStringLiteral("select * from contas where codigo = 2"));
        QCOMPARE(l.value("nosso_numero").toInt(), 1500);
        for (const char* campo : {"conta_codigo_banco", "conta_descricao_banco", "conta_cedente_agencia",
                                  "conta_numero_cedente", "conta_cedente_nome", "conta_bloqueto_juro",
                                  "conta_pasta_pdf", "usar_conta"})
            QVERIFY2(l.value(campo).isNull(), campo);
        QCOMPARE(l.value("descricao").toString(), QStringLiteral("BANCO DO BRASIL"));

        f.banco().executa(QStringLiteral("update contas set conta_codigo_banco = -1 where codigo = 2"));
        c.atualiza();
        QVERIFY(c.localiza(QStringLiteral("codigo"), 2));
        QCOMPARE(ficha_bloqueto(c).banco, 0);
    }

    // Company data: a hostile name stored exactly, an alphanumeric CNPJ
    // accepted, a wrong CNPJ or IE refused; the lists' items and the codes
    // they store.
    void empresa_data() { BancoTeste::motores(); }
    void empresa()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("insert into contas (codigo, descricao) values (1234, 'CONTA ALTA')"));
        const QList<ItemLista> contas = itens_contas(f.banco());
        QCOMPARE(contas.first().texto, QStringLiteral("001 CAIXA"));
        QCOMPARE(contas.last().texto, QStringLiteral("1234 CONTA ALTA"));
        QCOMPARE(item_do_codigo(contas, 2), 1);
        QCOMPARE(item_do_codigo(contas, 77), 0);
        QCOMPARE(item_do_codigo(contas, QVariant()), 0);
        QCOMPARE(item_do_codigo({}, 1), -1);

        FichaEmpresa e = le_empresa(f.banco());
        QCOMPARE(e.fantasia, QStringLiteral("LOJA MODELO"));
        const QString hostil = QStringLiteral("X'); DROP TABLE sistema; -- \"Ç\" 😀");
        e.razao = hostil;
        e.cnpj = QStringLiteral("12.ABC.345/01DE-35");
        e.ie = QStringLiteral("ISENTO");
        e.tolerancia.clear();
        e.juros = QStringLiteral("1,5");
        e.contacaixa = 1234;
        e.cccompra = 2;
        e.responsavel.clear();
        salva_empresa(f.banco(), e);
        const QVariantMap l = f.linha(QStringLiteral("select * from sistema"));
        QCOMPARE(l.value("razao").toString(), hostil);
        QCOMPARE(l.value("cnpj").toString(), e.cnpj);
        QVERIFY(l.value("tolerancia").isNull());
        QCOMPARE(l.value("contacaixa").toInt(), 1234);
        QCOMPARE(l.value("cccompra").toInt(), 2);
        QCOMPARE(l.value("juro").toDouble(), 1.5);
        QVERIFY(l.value("codigo_cliente_responsavel_tecnico").isNull());

        const struct {
            const char* nome;
            std::function<void(FichaEmpresa&)> muda;
            const char* campo;
        } recusas[] = {
            {"cnpj", [](FichaEmpresa& x) { x.cnpj = QStringLiteral("11.222.333/0001-82"); }, "edtcnpj"},
            {"ie", [](FichaEmpresa& x) { x.ie = QStringLiteral("123"); }, "edtie"},
            {"longo", [](FichaEmpresa& x) { x.fantasia = QString(61, QLatin1Char('A')); }, "edtfantasia"},
            {"juros", [](FichaEmpresa& x) { x.juros = QStringLiteral("1,2,3"); }, "edtjuros"},
        };
        for (const auto& r : recusas) {
            FichaEmpresa x = e;
            r.muda(x);
            QString campo;
            QVERIFY_THROWS_EXCEPTION(ErroCadastros, confere_empresa(x, &campo));
            QCOMPARE(campo, QLatin1String(r.campo));
            QVERIFY_THROWS_EXCEPTION(ErroCadastros, salva_empresa(f.banco(), x));
        }
        QCOMPARE(f.linha(QStringLiteral("select razao from sistema")).value("razao").toString(), hostil);
    }
};

QTEST_GUILESS_MAIN(TstFinanceiro)
#include "tst_financeiro.moc"
