// Registry tables: company, clients and suppliers, cities, products and their
// satellite tables, services, staff and access rights, branches.
#include "data/tabelas_decl.h"

using namespace decl;

// Appends the registry table definitions. Every table goes to dados except configs, which is the
// only one added to locais and the only call here that passes the trailing true. In sistema, the
// named entries resolve contacaixa and contasangria against contas, and cccaixa, ccdespesas and
// ccfinanceiras against cc, each matched on codigo and reading descricao; ccvenda and cccompra get
// no such entry. The three responsible-technician entries all read cliente through
// codigo_cliente_responsavel_tecnico and take its nome, cnpj and email.
void tabelas_registro(QList<DefTabela>& dados, QList<DefTabela>& locais)
{
    // One row: company data, shared defaults and the sequence counters.
    dados << tabela("sistema",
                    {T("fantasia", 60), T("razao", 100), T("cnpj", 20), T("ie", 20), T("endereco", 60),
                     T("bairro", 30), T("cidade", 30), T("uf", 2), T("cep", 9), T("telefone", 60),
                     T("email", 60), T("pagina", 60), R("juro"), R("mora"), R("multa"), I("tolerancia"),
                     I("codigo"), I("movimento"), I("contacaixa"), I("nf"), I("filial"), I("ccvenda"),
                     I("cccompra"), I("ccdespesas"), I("cccaixa"), I("ccfinanceiras"), I("contasangria"),
                     F("nro", 10), F("complemento", 15), I("codigo_cliente_responsavel_tecnico"),
                     T("desc_compl1_prod", 15), T("desc_compl2_prod", 15), R("CR_Numero_sequencial"),
                     I("CLI_Numero_sequencial"),
                     // counters read and written through SQL only
                     I("PROD_Numero_sequencial"), I("OS_Numero_sequencial"), I("CUPOM_Numero_sequencial")},
                    {}, {},
                    {Lk("descconta", tT, 40, "contas", "contacaixa", "codigo", "descricao"),
                     Lk("desccccaixa", tT, 40, "cc", "cccaixa", "codigo", "descricao"),
                     Lk("desccdespesas", tT, 40, "cc", "ccdespesas", "codigo", "descricao"),
                     Lk("descccfinanceiras", tT, 40, "cc", "ccfinanceiras", "codigo", "descricao"),
                     Lk("desccontasangria", tT, 30, "contas", "contasangria", "codigo", "descricao"),
                     Lk("nome_responsavel_tecnico", tT, 80, "cliente", "codigo_cliente_responsavel_tecnico",
                        "codigo", "nome"),
                     Lk("cnpj_cpf_responsavel_tecnico", tT, 20, "cliente",
                        "codigo_cliente_responsavel_tecnico", "codigo", "cnpj"),
                     Lk("email_responsavel_tecnico", tT, 60, "cliente", "codigo_cliente_responsavel_tecnico",
                        "codigo", "email"),
                     Calc("endereco_completo", tT, 100)});

    // One row per program of the suite; lives in the working folder.
    locais << tabela("configs", {T("programa", 20), L("senha"), T("nome", 40)}, {"programa"}, {},
                     {Calc("status", tT, 20)}, {}, true);

    // cidades has an empty key list. Its only X entry is on cidade, which is also the only name in
    // its last list; codigo and id get no X entry.
    dados << tabela("cidades", {T("id", 7), T("codigouf", 2), T("uf", 2), I("codigo"), T("cidade", 32)}, {},
                    {X("cidade")}, {}, {"cidade"});

    // Clients and suppliers in one table.
    dados << tabela("cliente",
                    {A("codigo"), T("nome", 80), T("endereco", 50), T("numero", 10), T("complemento", 10),
                     T("bairro", 30), T("cep", 9), T("cidade", 30), T("uf", 2), T("fone", 50), T("email", 60),
                     T("cnpj", 20), T("ie", 20), D("dtnascim"), T("pai", 60), T("mae", 60),
                     T("referencia", 60), T("fantasia", 60), T("contato", 40), T("conjuge", 40),
                     T("naturalidade", 40), R("limite"), L("limitar"), D("datacadastro"), T("id", 13),
                     T("pagina", 80), L("cliente"), L("fornecedor"), L("bloqueio"), L("alerta"), L("marca"),
                     T("email_nfe", 60), I("servico_codigo"), L("servico_cobrar_taxa"),
                     F("email_financeiro", 100), I("codigo_representante"), D("data_alteracao"),
                     H("hora_alteracao"), M("obs"),
                     // tested by the client filter and printed by the client list
                     T("profissao", 40), T("im", 20)},
                    // the client windows also order by name (index "nome")
                    {"codigo"}, {X("nome"), X("cnpj"), X("ie"), X("id")},
                    {Calc("endereconro", tT, 20),
                     Lk("servico_descricao", tT, 40, "servicos", "servico_codigo", "codigo", "descricao"),
                     Lk("servico_valor", tR, 0, "servicos", "servico_codigo", "codigo", "valor"),
                     Lk("nome_representante", tT, 40, "funcion", "codigo_representante", "codigo", "nome")},
                    {"nome", "fantasia", "cidade", "bairro", "contato", "referencia", "cnpj", "endereco"});

    dados << tabela("cliente1",
                    {I("codigo"), T("nome", 80), T("descricao", 40), T("telefone", 15), T("email", 60)}, {},
                    {X("codigo")});
    dados << tabela("cliente2", {I("codigo"), T("descricao", 60), T("arquivo", 30)}, {}, {X("codigo")});

    // The triggers in texto_busca.cpp name barra, ref, ref1 to ref4, descricao, marca,
    // complemento1 and complemento2 directly, so renaming or dropping any of them here breaks that
    // trigger DDL. produto, the text those triggers compose, is the only name in the last list.
    // The entries read grupos by codigo_grupo, anp by codigo_anp, and prod8 by the product's own
    // codigo.
    dados << tabela(
        "produtos",
        {A("codigo"), T("ref", 20), T("descricao", 60), T("un", 2), T("barra", 20), T("marca", 30),
         R("custo"), R("venda"), L("balanca"), R("comissao"), T("ref1", 20), T("ref2", 20), T("ref3", 20),
         T("ref4", 20), R("minimo"), R("medio"), T("similar", 10), T("prateleira", 20), T("box", 20),
         I("validade"), R("desconto"), T("ncm", 12), R("pis"), R("cofins"), R("ipi"), T("linha", 40),
         T("cstipi", 3), M("produto"), I("codigo_grupo"), T("codigo_anp", 10), I("origem"),
         D("data_ultima_atualizacao"), H("hora_ultima_atualizacao"), T("cstpis_cofins", 3),
         R("peso_unitario"), D("data_ultima_compra"), D("data_ultima_venda"), R("qtde"),
         T("complemento1", 30), T("complemento2", 30), T("CEST", 8), T("CST_CSOSN_ICMS", 5), T("CFOP", 5),
         T("UN_Trib", 6), R("Qtde_Trib"), R("id_prod"), R("vBCSTRet"), R("vICMSSTRet"), R("pST"),
         T("cBenef", 10), I("codigo_balanca"), M("aplicacao"),
         // named by the product filter
         L("composto"), L("cadastro_ativo")},
        // ref1 to ref4: the references a bar code is looked for in (the
        // import of supplier invoices, the editor's locate of a reference)
        {"codigo"}, {X("ref"), X("descricao"), X("barra"), X("marca"), X("similar"), X("ref1"), X("ref2"), X("ref3"),
                     X("ref4")},
        {Calc("tcusto", tR), Calc("tvenda", tR), Calc("falta", tR),
         Lk("descricao_grupo", tT, 40, "grupos", "codigo_grupo", "codigo", "descricao"),
         Lk("nome_computador", tT, 30, "prod8", "codigo", "codigo", "nome_terminal"),
         Lk("desc_anp", tT, 60, "anp", "codigo_anp", "codigo", "descricao"), Calc("vlminimo", tR)},
        {"produto"});

    // All six _cadastro entries match prod1.codigo, not prod1.produto, against produtos.codigo, so
    // the registered cost, price, reference, description, unit and brand appear beside the copies
    // prod1 stores itself. The X entry is on produto, and each entry's last string is its caption.
    dados << tabela(
        "prod1",
        {I("produto"), I("codigo"), T("ref", 20), T("descricao", 60), T("un", 2), T("marca", 30), R("qtde"),
         R("custo"), R("venda"), I("codigo_linha"), T("linha", 40)},
        {}, {X("produto")},
        {Lk("custo_cadastro", tR, 0, "produtos", "codigo", "codigo", "custo", "Custo"),
         Lk("venda_cadastro", tR, 0, "produtos", "codigo", "codigo", "venda", "Preço"),
         Lk("ref_cadastro", tT, 20, "produtos", "codigo", "codigo", "ref", "Referência"),
         Lk("descricao_cadastro", tT, 80, "produtos", "codigo", "codigo", "descricao", "Descrição"),
         Lk("un_cadastro", tT, 2, "produtos", "codigo", "codigo", "un", "UN"),
         Lk("marca_cadastro", tT, 30, "produtos", "codigo", "codigo", "marca", "Marca / Fábrica")});

    // nome_filial compares codigo_filial with integra.filial rather than with integra.codigo.
    dados << tabela("prod2",
                    {I("codigo"), R("qtde"), D("dt_ultima_compra"), D("dt_ultima_venda"),
                     D("dt_ultimo_inventario"), R("qtde_inventario"), I("codigo_filial")},
                    {}, {X("codigo")},
                    {Lk("nome_filial", tT, 20, "integra", "codigo_filial", "filial", "nome")});

    // descricao and valor_adicional carry their captions, Descrição and Valor R$, in the field
    // entry itself.
    dados << tabela("prod3",
                    {I("codigo"), I("produto"), T("qtde", 10), T("descricao", 40, "Descrição"),
                     R("valor_adicional", "Valor R$"), I("efeito_estoque_complemento")},
                    {}, {X("codigo")});

    // prod4 has the same shape as cliente2: codigo with an X entry, descricao and an arquivo name.
    dados << tabela("prod4", {I("codigo"), T("descricao", 40), T("arquivo", 30)}, {}, {X("codigo")});
    // produtos reads nome_terminal from here through its nome_computador entry, matching the
    // product's codigo with prod8.codigo.
    dados << tabela("prod8", {I("codigo"), T("nome_terminal", 30)}, {}, {X("codigo")});

    // ofertas keeps its own venda and the window dti/hi to dtf/hf with ativo. Every entry reads
    // produtos by codigo, so preco shows the registered sale price beside the offer's venda.
    dados << tabela("ofertas",
                    {I("codigo"), T("ref", 20), R("venda"), D("dti"), H("hi"), D("dtf"), H("hf"), L("ativo")},
                    {}, {},
                    {Lk("descricao", tT, 80, "produtos", "codigo", "codigo", "descricao"),
                     Lk("un", tT, 2, "produtos", "codigo", "codigo", "un"),
                     Lk("marca", tT, 30, "produtos", "codigo", "codigo", "marca"),
                     Lk("custo", tR, 0, "produtos", "codigo", "codigo", "custo"),
                     Lk("preco", tR, 0, "produtos", "codigo", "codigo", "venda"),
                     Lk("barra", tT, 20, "produtos", "codigo", "codigo", "barra")});

    // codigo_tecla is declared with width 1, and descricao comes from produtos through
    // codigo_produto.
    dados << tabela("atalhos", {T("codigo_tecla", 1), I("codigo_produto")}, {}, {},
                    {Lk("descricao", tT, 60, "produtos", "codigo_produto", "codigo", "descricao")});

    // produtos.codigo_grupo is matched against this codigo by the descricao_grupo entry.
    dados << tabela("grupos", {A("codigo"), T("descricao", 40)}, {"codigo"}, {X("descricao")}, {},
                    {"descricao"});

    // cliente's servico_descricao and servico_valor read this table through servico_codigo. Here
    // codigo_servico, width 10 like classemo.codigo, is matched against classemo to fetch the SPED
    // class description.
    dados << tabela("servicos",
                    {A("codigo"), T("descricao", 40), R("valor"), T("grupo", 30), T("subgrupo", 30),
                     T("codigo_servico", 10)},
                    {"codigo"}, {X("descricao"), X("grupo")},
                    {Lk("descricao_classe_servico", tT, 150, "classemo", "codigo_servico", "codigo",
                        "descricao", "Classe do Serviço ( Tabela do SPED )")},
                    {"descricao", "grupo", "subgrupo"});

    // classemo has no A field and an empty key list; codigo and descricao both have X entries and
    // both appear in the last list.
    dados << tabela("classemo", {T("codigo", 10), T("descricao", 200)}, {}, {X("codigo"), X("descricao")}, {},
                    {"codigo", "descricao"});

    // Operator passwords are kept as Argon2id hash strings, hence 128 characters.
    dados << tabela(
        "funcion",
        {A("codigo"), T("nome", 30), T("codenome", 10), T("senha", 128), T("telefone", 30), I("codigo_cc"),
         R("salario"), T("email", 60), T("cpf", 20), R("comissao"), I("codigo_cli_associado"),
         T("user_senha", 80), T("id", 20),
         // the hash of the secret printed on the badge with `id` (comum/cracha.h)
         T("cracha_senha", 128)},
        {"codigo"}, {X("nome")},
        {Lk("desc_cc", tT, 40, "cc", "codigo_cc", "codigo", "descricao", "Descrição do Centro de Custo"),
         Lk("nome_cliente", tT, 60, "cliente", "codigo_cli_associado", "codigo", "nome", "Nome do Cliente")});

    // Each row pairs codigo_produto and codigo_funcion with a percentual_comissao, and the X entry
    // is on codigo_funcion. The entries read produtos by codigo_produto, so valor shows the
    // product's venda. funcion itself reads cc by codigo_cc and cliente by codigo_cli_associado.
    dados << tabela(
        "funcion1", {I("codigo_produto"), I("codigo_funcion"), R("percentual_comissao")}, {},
        {X("codigo_funcion")},
        {Lk("desc_prod", tT, 80, "produtos", "codigo_produto", "codigo", "descricao", "Descrição"),
         Lk("ref", tT, 20, "produtos", "codigo_produto", "codigo", "ref", "Referência"),
         Lk("valor", tR, 0, "produtos", "codigo_produto", "codigo", "venda", "Valor R$")});

    // acesso passes only a key list: no X entries, named entries or last list.
    dados << tabela("acesso", {A("codigo"), T("descricao", 60)}, {"codigo"});

    // acessos.acesso is matched against acesso.codigo to show the operation's descricao; the X
    // entry is on acessos.codigo.
    dados << tabela(
        "acessos", {I("codigo"), I("acesso")}, {}, {X("codigo")},
        {Lk("descricao", tT, 60, "acesso", "acesso", "codigo", "descricao", "Descrição da Operação")});

    // prod2 matches its codigo_filial against this filial column, not against codigo, which is the
    // key.
    dados << tabela("integra",
                    {I("codigo"), T("nome", 60), T("cnpj", 20), T("certificado_serie", 20), I("filial")},
                    {"codigo"});
}
