// Movement tables written by the suite's other programs: receivables,
// payables and cash, sales, purchases, returns, losses, stock counts, tills
// and staff advances; plus the local history work table.
#include "data/tabelas_decl.h"

using namespace decl;

namespace
{

// Lookup of a client field by the row's client code.
DefDerivado cli(const char* nome, int tam, const char* resultado, const char* chave = "codigo")
{
    return Lk(nome, tT, tam, "cliente", chave, "codigo", resultado);
}

DefDerivado prod(const char* nome, TipoCampo tipo, int tam, const char* resultado)
{
    return Lk(nome, tipo, tam, "produtos", "codigo", "codigo", resultado);
}

DefDerivado func(const char* nome, int tam, const char* chave)
{
    return Lk(nome, tT, tam, "funcion", chave, "codigo", "nome");
}

void financeiro(QList<DefTabela>& dados)
{
    dados << tabela("cr",
                    {I("codigo"),
                     D("data"),
                     T("descricao", 40),
                     T("documento", 13),
                     D("vencimento"),
                     R("valor"),
                     L("baixado"),
                     L("anulado"),
                     D("dtbaixa"),
                     R("vlpgto"),
                     R("juro"),
                     R("multa"),
                     D("dtatualizacao"),
                     I("tipo"),
                     R("jurop"),
                     R("multap"),
                     I("tolerancia"),
                     R("movimento"),
                     R("movimentocaixa"),
                     L("marca"),
                     I("cc"),
                     I("id"),
                     I("cupom"),
                     T("nome", 60),
                     I("conta"),
                     T("forma_pgto", 20),
                     A("nro"),
                     I("codigo_func_responsavel")},
                    {"nro"}, {},
                    {Calc("corrigido", tR), Calc("atraso", tI), cli("endereco", 60, "endereco"),
                     cli("bairro", 30, "bairro"), cli("cidade", 30, "cidade"), cli("uf", 2, "uf"),
                     cli("cep", 9, "cep"), cli("cnpj", 20, "cnpj"), cli("ie", 20, "ie"), Calc("atrasop", tI),
                     Calc("endereconro", tT, 80), Lk("desccc", tT, 40, "cc", "cc", "codigo", "descricao"),
                     cli("email_financeiro", 100, "email_financeiro"), Calc("descconvenio", tT, 20),
                     Calc("descstatus", tT, 20), cli("nro_cli", 10, "numero"), cli("telefone", 30, "fone"),
                     func("nome_responsavel", 40, "codigo_func_responsavel")});

    dados << tabela("cp", {I("codigo"), D("data"),  T("descricao", 40), T("documento", 13),  D("vencimento"),
                           R("valor"),  R("juro"),  R("multa"),         L("baixado"),        D("dtbaixa"),
                           R("vlpgto"), I("tipo"),  R("movimento"),     R("movimentocaixa"), I("cc"),
                           I("id"),     I("cupom"), I("compra"),        T("nome", 60),       I("filial")},
                    {}, {},
                    {Calc("corrigido", tR), Calc("despesas", tR), Calc("desctipo", tT, 20),
                     Lk("desccc", tT, 40, "cc", "cc", "codigo", "descricao")});

    dados << tabela("caixa", {D("data"),         H("hora"),      T("descricao", 60),  T("documento", 20),
                              R("entrada"),      R("saida"),     T("forma", 20),      T("status", 10),
                              T("origem", 10),   R("movimento"), R("movimentocaixa"), I("id"),
                              T("terminal", 30), I("caixa"),     T("serial", 30),     I("operador"),
                              I("cc"),           I("cupom"),     I("compra"),         I("filial"),
                              A("nro")},
                    {"nro"}, {},
                    {Lk("descconta", tT, 40, "contas", "caixa", "codigo", "descricao"),
                     func("nome", 40, "operador"), Lk("desccc", tT, 40, "cc", "cc", "codigo", "descricao"),
                     Calc("descricao_id", tT, 30)});
}

void vendas(QList<DefTabela>& dados)
{
    dados << tabela("cupom",
                    {A("numero"),
                     D("data"),
                     H("hora"),
                     I("codigo"),
                     R("produtos"),
                     R("servicos"),
                     R("desconto"),
                     R("encargos"),
                     R("despesas"),
                     R("total"),
                     I("vendedor"),
                     I("atendente"),
                     R("movimento"),
                     T("terminal", 25),
                     R("id"),
                     L("estornado"),
                     I("numero_receita_filial"),
                     I("filial_geradora_da_receita"),
                     R("arredondamento"),
                     I("nfce_numero")},
                    {"numero"}, {},
                    {func("nomevendedor", 40, "vendedor"),
                     func("nomeatendente", 40, "atendente"),
                     cli("endereco", 60, "endereco"),
                     cli("complemento", 20, "complemento"),
                     cli("bairro", 30, "bairro"),
                     cli("cidade", 30, "cidade"),
                     cli("uf", 2, "uf"),
                     cli("telefone", 30, "fone"),
                     cli("cnpj", 20, "cnpj"),
                     cli("ie", 20, "ie"),
                     cli("numerocli", 10, "numero"),
                     cli("fantasia", 80, "fantasia"),
                     cli("email", 50, "email"),
                     cli("emailnfe", 50, "email_nfe"),
                     cli("contato", 40, "contato"),
                     cli("nro", 10, "numero"),
                     Calc("percentual_arredondamento", tR),
                     Calc("percentual_desconto_total", tR),
                     Calc("vl_descontos_geral", tR),
                     Calc("vl_total_geral", tR),
                     cli("cep", 10, "cep"),
                     Calc("descstatus", tT, 20),
                     cli("nome_cliente", 60, "nome")});

    // Product lines. The line view also looks the product's current data up;
    // where such a lookup bears the name of a stored column (ref, descricao,
    // un, classe, linha, custo, estoque, serie, codigo_vendedor, venda) the
    // stored copy is the field, as one row cannot hold two fields of one
    // name. The sale's totals are looked up for the net prices of a line.
    dados << tabela(
        "cupom1",
        {I("numero"),          I("codigo"),    T("ref", 20),   T("descricao", 60), T("un", 2),
         T("classe", 30),      T("linha", 40), R("qtde"),      R("custo"),         R("valor"),
         R("desconto"),        R("ipi"),       T("serie", 30), R("estoque"),       R("estoqueatual"),
         L("promocao"),        R("venda"),     L("balanca"),   L("marca"),         L("devolucao"),
         I("destino"),         I("nrvenda"),   I("tipo"),      I("codigocli"),     I("codigo_atendente"),
         I("codigo_vendedor"), A("item")},
        // "codigo": the product history reads a product's lines by it.
        {"item"}, {X("numero"), X("codigo")},
        {Calc("total", tR),
         Calc("total_liquido", tR),
         prod("barra", tT, 20, "barra"),
         prod("ncm", tT, 12, "ncm"),
         Calc("valor_liquido_unitario", tR),
         Calc("saldo_qtde_venda", tR),
         Calc("vl_arredondamento", tR),
         Calc("vl_desconto_percentual", tR),
         Calc("vl_descontos_geral", tR),
         prod("origem", tI, 0, "origem"),
         Calc("percentual_desconto_geral", tR),
         prod("anp", tT, 15, "codigo_anp"),
         prod("cBenef", tT, 10, "cBenef"),
         prod("vBCSTRet", tR, 0, "vBCSTRet"),
         prod("vICMSSTRet", tR, 0, "vICMSSTRet"),
         prod("pST", tR, 0, "pST"),
         prod("codigo_grupo", tI, 0, "codigo_grupo"),
         prod("similar", tT, 20, "similar"),
         Lk("qtde_devolvida", tR, 0, "cupom14", "item", "item", "qtde_devolvida"),
         Lk("cupom_produtos", tR, 0, "cupom", "numero", "numero", "produtos"),
         Lk("cupom_desconto", tR, 0, "cupom", "numero", "numero", "desconto"),
         Lk("cupom_arredondamento", tR, 0, "cupom", "numero", "numero", "arredondamento")});

    dados << tabela("cupom2",
                    {I("numero"), T("dup", 13), D("venc"), R("valor"), T("forma", 20), L("pgto"), I("evento"),
                     L("imprimiradicional"), L("imprimircarne"), L("pgto_com_vale"), T("numero_do_vale", 13),
                     R("vl_pgto_liquido"), I("tpIntegra"), T("CNPJ", 20), I("tBand"), T("cAut", 20)},
                    {}, {X("numero")});

    dados << tabela(
        "cupom3",
        {I("numero"), I("codigo"), T("descricao", 40), R("valor"), R("desconto"), R("vlliquido"), R("issqn"),
         I("funcion"), F("un", 2), R("qtde"), R("tempo")},
        {}, {X("numero")},
        {Calc("total_bruto", tR), Calc("total_liquido", tR), func("nome_funcion", 40, "funcion")});

    dados << tabela("cupom4",
                    {I("numero"), I("codigo"), T("descricao", 60), T("un", 2), R("qtde"), R("valor"),
                     R("total"), I("funcion"), I("codigo_quem_executou")},
                    {}, {X("numero")});

    dados << tabela("cupom5",
                    {I("numero"), I("codigo"), T("ref", 20), T("descricao", 80), T("un", 2), T("barra", 20),
                     T("marca", 30), I("grupo_codigo"), T("grupo_descricao", 40), R("qtde"), R("valor"),
                     R("total"), D("data"), H("hora"), I("venda_origem_numero"), D("venda_origem_data"),
                     H("venda_origem_hora"), I("venda_origem_cliente")},
                    {}, {X("numero")});

    dados << tabela("cupom6", {I("numero"), T("documento", 20), R("valor")}, {}, {X("numero")});

    dados << tabela("cupom8",
                    {I("numero"), L("Conferencia_Aprovada"), I("Conferente"), D("data_conferencia"),
                     H("hora_conferencia"), D("data_prevenda"), H("hora_prevenda")},
                    {}, {X("numero")});

    dados << tabela("cupom9",
                    {I("numero"), T("id1", 30), T("id2", 30), T("id3", 30), T("id4", 60),
                     T("descricao_id1", 20), T("descricao_id2", 20), T("descricao_id3", 20),
                     T("descricao_id4", 20)},
                    {}, {X("numero")});

    dados << tabela("cupom10",
                    {I("numero"), T("enderecoentrega", 60), T("bairroentrega", 30), T("cidadeentrega", 30),
                     T("obsentrega", 60)},
                    {}, {X("numero")});

    dados << tabela("cupom11",
                    {I("numero"), I("codigo"), T("ref", 20), T("descricao", 80), T("un", 2), R("qtde"),
                     T("status", 1), D("data_para_entregar"), H("hora_para_entrega"), M("obs"),
                     T("barra", 20), I("codigo_grupo"), T("descricao_grupo", 40), T("marca", 30), I("item")});

    dados << tabela("cupom12",
                    {I("numero"), D("data"), H("hora"), I("status"), I("cliente"), I("codigo_entregador"),
                     T("id", 20), L("marcado"), DH("data_hora_saida"), DH("data_hora_entrega")},
                    {}, {},
                    {cli("nome", 80, "nome", "cliente"), cli("endereco", 80, "endereco", "cliente"),
                     cli("nro", 10, "numero", "cliente"), cli("complemento", 15, "complemento", "cliente"),
                     cli("bairro", 40, "bairro", "cliente"), cli("cep", 10, "cep", "cliente"),
                     cli("cidade", 40, "cidade", "cliente"), cli("uf", 2, "uf", "cliente"),
                     cli("telefone", 20, "fone", "cliente"), cli("email", 60, "email", "cliente"),
                     Lk("valor", tR, 0, "cupom", "numero", "numero", "total"),
                     func("nome_entregador", 40, "codigo_entregador"), Calc("descc_status", tT, 20)});

    // Per-line tables, looked up by the line's item.
    dados << tabela("cupom13", {I("numero"), I("item"), T("serie", 30)}, {}, {X("numero"), X("item")});
    dados << tabela("cupom14", {I("numero"), I("item"), R("qtde_devolvida")}, {}, {X("numero"), X("item")});
    dados << tabela("cupom15", {I("numero"), I("item"), I("codigo_vendedor")}, {}, {X("numero"), X("item")});
    dados << tabela("cupom16", {I("numero"), I("cr_nro")}, {}, {X("numero")});
}

void estoque(QList<DefTabela>& dados)
{
    dados << tabela("compra", {A("numero"),
                               D("emissao"),
                               T("documento", 10),
                               T("chave", 60),
                               I("codigo"),
                               R("ICMS_VST"),
                               R("ICMS_VlProd"),
                               R("ICMS_VlFrete"),
                               R("ICMS_VlSeguro"),
                               R("ICMS_VlDesconto"),
                               R("ICMS_VlIPI"),
                               R("ICMS_VlOutros"),
                               R("ICMS_VlNF"),
                               I("tipo"),
                               T("status", 1),
                               R("movimento"),
                               D("data"),
                               L("lctofinanceiro"),
                               L("lctofiscal"),
                               R("despesas_acessorias_compra"),
                               R("margem_padrao_produtos"),
                               R("valor_adicional"),
                               R("Valor_Soma_Produtos"),
                               T("Arquivo_XML", 60)});

    dados << tabela("compra1",
                    {I("numero"),
                     I("codigo"),
                     R("qtde"),
                     R("custo"),
                     R("VL_Frete"),
                     R("VL_Seguro"),
                     R("VL_Desconto"),
                     R("IPI_valor"),
                     R("custoreal"),
                     R("margem"),
                     R("venda"),
                     R("estoque"),
                     T("refnfe", 20),
                     T("descricaonfe", 80),
                     T("ncmnfe", 8),
                     T("unnfe", 5),
                     T("barranfe", 20),
                     L("atualizarpreco"),
                     L("atualizarcusto"),
                     R("qtde_nfe"),
                     R("vl_custo_nfe"),
                     R("vl_frete_nfe"),
                     R("vl_seguro_nfe"),
                     R("vl_icms_st_nfe"),
                     R("aliquota_ipi_nfe"),
                     R("vl_ipi_nfe"),
                     R("vl_desconto_nfe"),
                     R("vl_icms_st_total"),
                     A("item"),
                     D("data_entrada"),
                     H("hora_entrada"),
                     I("codigo_fornecedor"),
                     D("data_compra"),
                     L("baixado")},
                    {}, {X("codigo")},
                    {Lk("documento", tT, 20, "compra", "numero", "numero", "documento"),
                     prod("ref", tT, 20, "ref"), prod("descricao", tT, 60, "descricao")});

    // Supplier invoices imported from their XML: the supplier's own code of
    // each product it sells us, with how many of our units its purchase unit
    // holds (so the next invoice of that supplier matches at once), and the
    // key of every invoice imported (the same invoice is never entered twice).
    dados << tabela("fornecedor_produto",
                    {I("codigo_fornecedor"), T("codigo_no_fornecedor", 60), I("codigo"), R("fator"),
                     D("data_alteracao")},
                    {"codigo_fornecedor", "codigo_no_fornecedor"}, {X("codigo")});
    dados << tabela("nfe_importada",
                    {T("chave", 44), D("data"), H("hora"), I("codigo_fornecedor"), T("numero", 9), T("serie", 3),
                     I("compra"), T("arquivo", 100)},
                    {"chave"});

    dados << tabela("devolve",
                    {A("numero"),
                     D("data"),
                     H("hora"),
                     I("codigo"),
                     T("ref", 20),
                     T("descricao", 60),
                     T("un", 2),
                     T("marca", 30),
                     R("qtde"),
                     R("custo"),
                     R("venda"),
                     R("estoque"),
                     R("estoqueatual"),
                     I("cliente"),
                     T("id", 30),
                     I("funcion"),
                     I("cupom"),
                     I("motivo"),
                     R("movimento"),
                     I("nrvenda"),
                     I("inventario"),
                     I("codigo_vendedor"),
                     I("codigo_atendente"),
                     D("dt_lcto"),
                     I("devolucao_lote"),
                     I("numero_do_item_da_venda"),
                     T("similar", 10)},
                    {}, {X("codigo")},
                    {func("nome_funcion", 40, "funcion"), cli("nome_cliente", 60, "nome", "cliente"),
                     func("nome_atendente", 40, "codigo_atendente"),
                     func("nome_vendedor", 40, "codigo_vendedor"), Calc("status_tipo", tT, 20)});

    dados << tabela("perdas", {A("numero"),       D("data"),           H("hora"),       I("codigo"),
                               T("ref", 20),      T("descricao", 60),  T("un", 2),      T("marca", 30),
                               R("qtde"),         R("custo"),          R("venda"),      R("estoque"),
                               R("estoqueatual"), I("funcion"),        T("obs", 80),    I("motivo"),
                               R("movimento"),    I("devolucao"),      I("cupom"),      I("inventario"),
                               D("dt_lcto"),      I("devolucao_lote"), T("similar", 10)},
                    {}, {X("codigo")});

    dados << tabela("estoque",
                    {A("numero"),        D("data"),        H("hora"),      I("codigo"),    T("ref", 20),
                     T("descricao", 60), T("un", 2),       T("marca", 30), T("linha", 40), R("estoque"),
                     R("contagem"),      R("entrada"),     R("saida"),     R("custo"),     R("venda"),
                     I("destino"),       I("status"),      I("cupom"),     I("atendente"), I("vendedor"),
                     I("coo"),           T("similar", 10), T("obs", 100)},
                    {}, {X("codigo")});
}

void caixas(QList<DefTabela>& dados, QList<DefTabela>& locais)
{
    dados << tabela("pdv",
                    {A("numero"), I("codigo"), T("serie", 30), T("terminal", 30), D("dti"), H("hi"), D("dtf"),
                     H("hf"), R("entrada"), R("saida"), R("saldo"), L("abriu"), L("fechou"), I("loja"),
                     I("caixa"), T("cooi", 10), T("coof", 10), L("aprovado"), T("obs", 80)},
                    {}, {}, {func("nome", 40, "codigo")});

    dados << tabela("pdv1",
                    {I("numero"), T("serie", 30), T("terminal", 30), D("data"), H("hora"), R("entrada"),
                     R("saida"), I("status"), T("forma", 20), I("cupom"), I("evento"), R("movimento"),
                     T("coo", 10), T("descricao", 60)},
                    {}, {X("numero")}, {Calc("descricao_operacao", tT, 30)});

    dados << tabela("despesas",
                    {campo("data", TipoCampo::Data, 0, "Data"), T("descricao", 40, "Descrição"),
                     T("documento", 13), R("valor", "Valor R$"), T("forma", 20), R("movimento"),
                     R("movimentocaixa"), I("classe"), I("conta"), I("cc"), I("codigo_funcionario"),
                     A("nro")},
                    {"nro"}, {X("funcion", {"codigo_funcionario"})},
                    {Lk("desc_cc", tT, 40, "cc", "cc", "codigo", "descricao")});

    dados << tabela("integrae", {A("numero"), T("nome_arquivo", 60), I("tipo"), L("ativo"), L("enviado")});

    // Service orders are written by another program of the suite; this one
    // reads only their highest number, for the counter repair.
    dados << tabela("os", {A("numero"), D("data"), I("codigo")}, {"numero"});

    // Work table of the product history, filled anew for each product shown.
    locais << tabela("histprod",
                     {D("data"),
                      D("data_entrega"),
                      D("data_lcto"),
                      H("hora"),
                      I("cliente"),
                      T("nome_cliente", 60),
                      R("qtde_compra"),
                      R("qtde_venda"),
                      R("qtde_devolucao"),
                      R("qtde_perdas"),
                      R("custo"),
                      R("venda"),
                      R("desconto"),
                      R("liquido"),
                      R("vl_desconto"),
                      R("total_bruto"),
                      R("total_liquido"),
                      T("documento", 20),
                      I("numero_venda"),
                      I("numero_compra"),
                      I("numero_devolucao"),
                      I("numero_perda"),
                      I("codigo_atendente"),
                      T("nome_atendente", 40),
                      I("codigo_vendedor"),
                      T("nome_vendedor", 40),
                      I("codigo_operador"),
                      T("nome_operador", 40),
                      I("tipo_operacao"),
                      R("qtde_inventario"),
                      R("qtde_estoque"),
                      I("numero_inventario"),
                      T("ref", 20),
                      T("descricao", 80),
                      T("obs", 100)},
                     {}, {X("data")}, {Calc("descricao_operacao", tT, 20)}, {}, true);
}

} // namespace

void tabelas_movimento(QList<DefTabela>& dados, QList<DefTabela>& locais)
{
    financeiro(dados);
    vendas(dados);
    estoque(dados);
    caixas(dados, locais);
}
