// The display rules as the windows, reports and CSV files see them: the text
// of a field of a row, through the schema.
#include "data/regras_exibicao.h"

#include <QTest>

namespace
{

// A number as the two formats show it: right-aligned in 14 characters.
QString N(const char* texto)
{
    return QString::fromUtf8(texto).rightJustified(14);
}

QString iso(int dias_a_partir_de_hoje)
{
    return QDate::currentDate().addDays(dias_a_partir_de_hoje).toString(Qt::ISODate);
}

} // namespace

class TesteRegrasExibicao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texto_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariantMap>("linha");
        QTest::addColumn<QString>("esperado");
        auto caso = [](const char* nome, const char* t, const char* c, QVariantMap l, QString e) {
            QTest::newRow(nome) << QString(t) << QString(c) << l << e;
        };
        const QVariant nulo;

        // Plain numbers: the empty text differs from the value's format.
        caso("custo vazio", "produtos", "custo", {}, N("0,00"));
        caso("custo", "produtos", "custo", {{"custo", 1234.5}}, N("1.234,500"));
        caso("qtde negativa", "produtos", "qtde", {{"qtde", -2}}, N("-2,000"));
        caso("comissao ABNT", "produtos", "comissao", {{"comissao", 2.675}}, N("2,68"));
        caso("comissao empate par", "produtos", "comissao", {{"comissao", 2.665}}, N("2,66"));
        caso("limite do cliente", "cliente", "limite", {{"limite", 1500}}, N("1.500,00"));
        caso("valor de serviço lookup", "cliente", "servico_valor", {}, N("0,00"));
        caso("preço da oferta lookup", "ofertas", "preco", {{"preco", 9.9}}, N("9,90"));
        caso("ICMS SP do NCM", "cf", "IVSP", {{"IVSP", 18}}, N("18,00"));
        caso("PIS do NCM vazio", "cf", "PIS_Aliq", {}, N("0,000"));
        caso("qtde da composição", "prod1", "qtde", {{"qtde", 0.5}}, N("0,500"));
        caso("venda da composição lookup", "prod1", "venda_cadastro", {}, N("0,000"));
        caso("qtde da linha de venda vazia", "cupom1", "qtde", {}, N("0,00"));
        caso("tempo do serviço vendido", "cupom3", "tempo", {{"tempo", 1.5}}, N("1,50"));
        caso("tolerância vazia", "sistema", "tolerancia", {}, "0");
        caso("tolerância", "cr", "tolerancia", {{"tolerancia", 5}}, "5");
        caso("histórico zero", "histprod", "qtde_venda", {{"qtde_venda", 0}}, "");
        caso("histórico vazio", "histprod", "qtde_venda", {}, "");
        caso("histórico negativo", "histprod", "custo", {{"custo", -1}}, "");
        caso("histórico", "histprod", "total_liquido", {{"total_liquido", 10}}, N("10,00"));

        // Computed fields.
        caso("tcusto sem estoque", "produtos", "tcusto", {{"qtde", 0}, {"custo", 10}}, N("0,00"));
        caso("tcusto", "produtos", "tcusto", {{"qtde", 2}, {"custo", 1.5}}, N("3,00"));
        caso("tvenda estoque negativo", "produtos", "tvenda", {{"qtde", -1}, {"venda", 7}}, N("0,00"));
        caso("falta no mínimo", "produtos", "falta", {{"qtde", 5}, {"minimo", 5}, {"medio", 8}}, N("3,000"));
        caso("falta acima do mínimo", "produtos", "falta", {{"qtde", 6}, {"minimo", 5}, {"medio", 8}},
             N("0,00"));
        caso("falta tudo vazio", "produtos", "falta", {}, N("0,000"));
        caso("vlminimo", "produtos", "vlminimo", {{"venda", 100}, {"desconto", 12.5}}, N("87,50"));
        caso("corrigido", "cr", "corrigido", {{"valor", 100}, {"juro", 2}, {"multa", 1.5}}, N("103,50"));
        caso("despesas a pagar", "cp", "despesas", {{"valor", 100}, {"vlpgto", 90}}, N("-10,00"));
        caso("saldo da conta", "contas", "saldo", {{"entrada", 50}}, N("50,00"));
        caso("saldo do centro", "cc", "saldo", {{"entrada", 5}, {"saida", 8}}, N("-3,00"));

        caso("atraso sem vencimento", "cr", "atraso", {{"dtbaixa", iso(-1)}}, "0");
        caso("atraso vence ontem", "cr", "atraso", {{"vencimento", iso(-1)}}, "1");
        caso("atraso vence hoje", "cr", "atraso", {{"vencimento", iso(0)}}, "0");
        caso("atraso vence amanhã", "cr", "atraso", {{"vencimento", iso(1)}}, "0");
        // Paid late: atraso counts to today, atrasop to the payment.
        caso("atraso pago com atraso", "cr", "atraso", {{"vencimento", iso(-10)}, {"dtbaixa", iso(-3)}},
             "10");
        caso("atrasop pago com atraso", "cr", "atrasop", {{"vencimento", iso(-10)}, {"dtbaixa", iso(-3)}},
             "7");
        caso("atraso pago em dia", "cr", "atraso", {{"vencimento", iso(-10)}, {"dtbaixa", iso(-12)}}, "0");
        caso("atraso data como QDate", "cr", "atrasop",
             {{"vencimento", QDate::currentDate().addDays(-4)}, {"dtbaixa", nulo}}, "4");

        caso("endereço e número", "cliente", "endereconro", {{"endereco", "Rua A  "}, {"numero", "012"}},
             "Rua A, 12");
        caso("endereço sem número", "cliente", "endereconro", {{"endereco", "Rua A "}, {"numero", " "}},
             "Rua A ");
        caso("número não inteiro", "cliente", "endereconro", {{"endereco", "Rua A"}, {"numero", "S/N"}},
             "Rua A, S/N");
        caso("número sem endereço", "cliente", "endereconro", {{"numero", "5"}}, "");
        caso("endereço do título", "cr", "endereconro", {{"endereco", "Av. B"}, {"nro_cli", "007"}},
             "Av. B, 007");
        caso("endereço da empresa", "sistema", "endereco_completo",
             {{"endereco", "Rua B"}, {"nro", "10        "}, {"complemento", "               "}}, "Rua B, 10");
        caso("empresa só complemento", "sistema", "endereco_completo",
             {{"endereco", "Rua B"}, {"complemento", "Sala 2"}}, "Rua B,  Sala 2");
        caso("empresa sem número", "sistema", "endereco_completo", {{"endereco", "Rua B"}}, "Rua B");

        const QVariantMap venda = {{"produtos", 100}, {"servicos", 20}, {"despesas", 0},
                                   {"encargos", 5},   {"desconto", 10}, {"arredondamento", 0.5}};
        caso("total geral", "cupom", "vl_total_geral", venda, N("114,50"));
        caso("descontos gerais", "cupom", "vl_descontos_geral", venda, N("10,50"));
        caso("descontos negativos", "cupom", "vl_descontos_geral", {{"arredondamento", -1}}, N("0,00"));
        caso("% desconto total", "cupom", "percentual_desconto_total", venda, N("10,50"));
        caso("% desconto sem produtos", "cupom", "percentual_desconto_total", {{"desconto", 3}}, N("0,00"));
        caso("% arredondamento", "cupom", "percentual_arredondamento", venda, N("0,556"));
        caso("% arredondamento sem base", "cupom", "percentual_arredondamento",
             {{"produtos", 10}, {"desconto", 10}, {"arredondamento", 1}}, N("0,00"));

        // A line of 1000 in a sale whose rounding shows as 0,556 %: the shown
        // percentage, not the exact ratio, is applied.
        const QVariantMap linha = {{"valor", 1000},        {"qtde", 1},
                                   {"desconto", 0},        {"cupom_produtos", 100},
                                   {"cupom_desconto", 10}, {"cupom_arredondamento", 0.5}};
        caso("líquido unitário", "cupom1", "valor_liquido_unitario", linha, N("994,440"));
        caso("arredondamento da linha", "cupom1", "vl_arredondamento", linha, N("5,560"));
        QVariantMap linha3 = {{"valor", 10}, {"qtde", 3}, {"desconto", 10}};
        caso("total da linha", "cupom1", "total", linha3, N("30,00"));
        caso("desconto percentual da linha", "cupom1", "vl_desconto_percentual", linha3, N("1,000"));
        caso("total líquido sem arredondamento", "cupom1", "total_liquido", linha3, N("27,000"));
        caso("descontos da linha", "cupom1", "vl_descontos_geral", linha3, N("3,000"));
        caso("saldo sem devolução", "cupom1", "saldo_qtde_venda", linha3, N("3,00"));
        linha3["qtde_devolvida"] = 1;
        caso("saldo com devolução", "cupom1", "saldo_qtde_venda", linha3, N("2,00"));
        caso("serviço bruto", "cupom3", "total_bruto", {{"qtde", 2}, {"valor", 25}}, N("50,00"));
        caso("serviço líquido", "cupom3", "total_liquido", {{"qtde", 2}, {"valor", 25}, {"desconto", 10}},
             N("45,00"));

        // Coded values and their defaults.
        caso("senha habilitada", "configs", "status", {{"senha", true}}, "Habilitado");
        caso("senha vazia", "configs", "status", {}, "Desabilitado");
        caso("centro operacional", "cc", "desc_tipo_cc", {{"custo", true}}, "Operacional");
        caso("centro comum", "cc", "desc_tipo_cc", {{"custo", false}}, "");
        caso("título sem baixa", "cr", "descstatus", {}, "");
        caso("título baixado", "cr", "descstatus", {{"baixado", true}, {"anulado", true}}, "Baixada");
        caso("título anulado", "cr", "descstatus", {{"baixado", false}, {"anulado", true}}, "Anulada");
        caso("título aberto", "cr", "descstatus", {{"baixado", false}}, "Aberta");
        caso("convênio cheque", "cr", "descconvenio", {{"tipo", 1}}, "Cheque");
        caso("convênio vazio", "cr", "descconvenio", {}, "Título / Duplicata");
        caso("convênio desconhecido", "cr", "descconvenio", {{"tipo", 7}}, "Título / Duplicata");
        caso("tipo a pagar vale", "cp", "desctipo", {{"tipo", 3}}, "Vale / Contravale");
        caso("tipo a pagar desconhecido", "cp", "desctipo", {{"tipo", 4}}, "");
        caso("parcelamento mensal", "desdobra", "desc_tipo", {{"tipo", 1}}, "Periódico mensal");
        caso("parcelamento em dias", "desdobra", "desc_tipo", {}, "Parcelar em dias");
        caso("início subsequente", "desdobra", "desc_inicio_parcelamento",
             {{"inicio_parcelamento_mes_atual", 1}}, "Mes subsequente");
        caso("início corrente", "desdobra", "desc_inicio_parcelamento",
             {{"inicio_parcelamento_mes_atual", 0}}, "Mês corrente");
        caso("evento 9", "formas", "descevento", {{"evento", 9}}, "SOLVENCIA");
        caso("evento 4", "formas", "descevento", {{"evento", 4}}, "TEF ou POS digitável");
        caso("evento 6", "formas", "descevento", {{"evento", 6}}, "SEM AÇÃO - Nenhum");
        caso("forma NFC-e 2", "formas", "desc_forma_nfce", {{"forma_nfe_nfce", 2}}, "CartaoCredito");
        caso("forma NFC-e vazia", "formas", "desc_forma_nfce", {}, "Outro");
        caso("forma NFC-e 11", "formas", "desc_forma_nfce", {{"forma_nfe_nfce", 11}}, "Outro");
        caso("caixa id 2", "caixa", "descricao_id", {{"id", 2}}, "INDEFINIDO");
        caso("caixa id 100", "caixa", "descricao_id", {{"id", 100}},
             "Transferências de valor entre operador / conta");
        caso("caixa id como texto", "caixa", "descricao_id", {{"id", "21"}},
             "Pgto Título - Parcela de compra a vista");
        caso("pdv 9", "pdv1", "descricao_operacao", {{"status", 9}}, "Antecipações de OS");
        caso("pdv 8", "pdv1", "descricao_operacao", {{"status", 8}}, "INDEFINIDO");
        caso("histórico 3", "histprod", "descricao_operacao", {{"tipo_operacao", 3}}, "DEVOLUÇÃO");
        caso("histórico 0", "histprod", "descricao_operacao", {{"tipo_operacao", 0}}, "");

        // Fields without a rule of their own.
        caso("data", "cliente", "dtnascim", {{"dtnascim", "1980-02-29"}}, "29/02/1980");
        caso("lógico", "cliente", "bloqueio", {{"bloqueio", 1}}, "True");
        caso("texto fixo", "sistema", "nro", {{"nro", "12"}}, "12        ");
        caso("real sem regra", "cupom", "total", {{"total", 12.5}}, "12,5");
        caso("texto vazio", "cliente", "nome", {}, "");
        caso("campo desconhecido", "cliente", "nada", {{"nada", 1}}, "");
    }
    void texto()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(QVariantMap, linha);
        QFETCH(QString, esperado);
        const DefTabela* t = def_tabela(tabela);
        QVERIFY(t);
        const LeitorMapa leitor(linha, t);
        QCOMPARE(leitor.texto(campo), esperado);
        QCOMPARE(texto_campo(*t, campo.toUpper(), leitor), esperado); // names are case-blind
    }

    // Every calculated field that has a rule gets it; the few calculated
    // fields the suite declares without one show nothing.
    void calculados_com_regra()
    {
        const QStringList sem_regra = {"cupom.descstatus", "cupom1.percentual_desconto_geral",
                                       "cupom12.descc_status", "devolve.status_tipo"};
        for (const QList<DefTabela>* lista : {&tabelas_dados(), &tabelas_locais()})
            for (const DefTabela& t : *lista)
                for (const DefDerivado& d : t.derivados)
                    if (d.tipo == DefDerivado::Tipo::Calculado)
                        QVERIFY2(bool(d.calcula) != sem_regra.contains(t.nome + "." + d.nome),
                                 qPrintable(t.nome + "." + d.nome));
    }

    void codigos_do_ponto_de_venda()
    {
        QCOMPARE(texto_tipo_linha_venda(1), QString("RECTO TÍTULO"));
        QCOMPARE(texto_tipo_linha_venda(5), QString());
        QCOMPARE(texto_evento_pagamento(99), QString("Abatimento na venda"));
        QCOMPARE(texto_evento_pagamento(QVariant()), QString());
    }
};

QTEST_GUILESS_MAIN(TesteRegrasExibicao)
#include "teste_regras_exibicao.moc"
