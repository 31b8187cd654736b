// Configuration and reference tables: payment forms and plans, accounts and
// cost centres, fiscal references, invoice settings, label layouts, and the
// local settings of the working folder (path, receipt printers).
#include "data/tabelas_decl.h"

using namespace decl;

namespace
{

// The states in the stored order of each group of per-state fields of `cf`.
const char* const UFS[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Label layout: code, name and the printer settings the label writer reads.
QList<DefCampo> campos_etiqueta()
{
    return {A("codigo"),
            T("descricao", 60),
            I("ETQ_Avanco"),
            L("ETQ_BackFeed"),
            I("ETQ_DPI"),
            I("ETQ_MargemEsquerda"),
            I("ETQ_Modelo"),
            I("ETQ_Origem"),
            I("ETQ_PaginaDeCodigo"),
            I("ETQ_Temperatura"),
            I("ETQ_Unidade"),
            I("ETQ_Velocidade"),
            I("ETQ_PY"),
            I("ETQ_PX"),
            I("ETQ_Altura"),
            I("ETQ_Largura"),
            L("ETQ_Impressao_por_Script")};
}

} // namespace

void tabelas_config(QList<DefTabela>& dados, QList<DefTabela>& locais)
{
    dados << tabela("formas",
                    {A("codigo"), T("descricao", 21, "Descrição"), T("atalho", 1), I("evento"),
                     L("imprimeadicional"), L("imprimecarne"), L("imprimirtermo"), I("prazo_compensacao"),
                     I("codigo_cliente"), I("forma_nfe_nfce"), I("bandeira_cartao"),
                     T("tipo_financiamento", 2), T("rede", 20), T("tipo_operacao", 2), R("taxa_encargo")},
                    {"codigo"}, {},
                    {Calc("descevento", tT, 30, "Evento programado"),
                     Lk("nome_cliente", tT, 80, "cliente", "codigo_cliente", "codigo", "nome"),
                     Calc("desc_forma_nfce", tT, 20)});

    dados << tabela("desdobra",
                    {I("codigo"), T("descricao", 30), I("parcelas", "Qtde"), I("periodo", "Período"),
                     I("partida", "Primeira"), T("forma", 20), I("tipo"), I("vencimento_dia"),
                     I("inicio_parcelamento_mes_atual"), L("aplicar_juro"), L("com_entrada")},
                    {"codigo"}, {},
                    {Calc("desc_tipo", tT, 20, "Tipo de Parcelamento"),
                     Calc("desc_inicio_parcelamento", tT, 20, "Início do Parcelamento")});

    dados << tabela("contas",
                    {A("codigo"),
                     T("descricao", 40),
                     R("entrada"),
                     R("saida"),
                     L("usar_conta"),
                     I("conta_codigo_banco"),
                     T("conta_descricao_banco", 30, "Banco"),
                     T("conta_cedente_agencia", 5, "Ag."),
                     T("conta_cedente_agencia_digito", 1),
                     T("conta_cedente_conta", 20, "Conta Nr."),
                     T("conta_cedente_conta_digito", 1, "Dg"),
                     T("conta_cedente_modalidade", 10),
                     T("conta_cedente_convenio", 20),
                     T("conta_cedente_carteira", 5),
                     I("conta_cedente_tipo_inscricao"),
                     T("conta_numero_cedente", 20),
                     T("conta_cedente_cnpj", 20, "CNPJ Cedente"),
                     T("conta_cedente_nome", 60, "Nome do Cedente"),
                     T("conta_cedente_logradouro", 60),
                     T("conta_cedente_numero_res", 10),
                     T("conta_cedente_complemento", 15),
                     T("conta_cedente_bairro", 30),
                     T("conta_cedente_cidade", 30),
                     T("conta_cedente_uf", 2),
                     T("conta_cedente_cep", 9),
                     I("conta_cedente_respon_emissao"),
                     L("conta_bloqueto_aceite"),
                     T("conta_bloqueto_tipo_doc", 5),
                     R("conta_bloqueto_desconto"),
                     R("conta_bloqueto_juro"),
                     R("conta_bloqueto_multa"),
                     I("conta_bloqueto_tolerancia"),
                     L("conta_bloqueto_imprimir_comprovante"),
                     L("conta_bloqueto_imprimir_mensagem"),
                     I("conta_bloqueto_layout_impressao"),
                     I("conta_bloqueto_layout_remessa"),
                     T("conta_bloqueto_local_pgto", 50),
                     T("conta_bloqueto_mensagem", 50),
                     T("conta_pasta_remessa", 100),
                     T("conta_pasta_retorno", 100),
                     T("conta_pasta_logo", 100),
                     T("conta_pasta_pdf", 100),
                     I("nosso_numero"),
                     I("remessa_numero")},
                    {"codigo"}, {}, {Calc("saldo", tR)});

    dados << tabela("cc", {A("codigo"), T("descricao", 40), R("entrada"), R("saida"), L("custo")}, {"codigo"},
                    {X("descricao")},
                    {Calc("saldo", tR), Calc("desc_tipo_cc", tT, 20, "Tipo de Centro de Custo")});

    // NCM classes: code, description, then four groups of 27 per-state rates.
    QList<DefCampo> cf = {A("codigo"), T("cf", 12, "NCM / SH"), T("descricao", 60)};
    for (const char* prefixo : {"", "I", "IV", "R"})
        for (const char* uf : UFS)
            cf << campo((QByteArray(prefixo) + uf).constData(), TipoCampo::Real);
    cf << R("IBPT_Trib_Fed") << R("IBPT_Trib_Est") << R("IBPT_Trib_Mun") << R("IBPT_Trib_Total", "Trib.%")
       << T("ICMS_CST_CSOSN", 4) << T("CFOP", 4) << R("PIS_Aliq") << R("COFINS_Aliq")
       << T("PIS_COFINS_CST", 4) << T("cest", 10);
    dados << tabela("cf", cf, {"codigo"}, {X("cf"), X("descricao")}, {}, {"cf", "descricao"});

    dados << tabela("cfop", {T("codigo", 5), T("descricao", 65)});
    // The CEST lookup for an NCM searches the NCM words.
    dados << tabela("cest", {T("CEST", 8), T("NCM", 8), T("CONTEUDO", 200)}, {}, {}, {}, {"NCM"});
    dados << tabela("anp", {T("codigo", 10), T("descricao", 60)}, {}, {X("descricao")}, {},
                    {"codigo", "descricao"});

    dados << tabela("confignf", {I("operacao"),
                                 I("impressao"),
                                 T("serie", 100),
                                 T("senha", 30),
                                 T("pastalogo", 100),
                                 T("pastafundo", 100),
                                 T("pasta", 100),
                                 T("cfop", 5),
                                 T("desccfop", 60),
                                 T("cst", 3),
                                 T("obs1", 100),
                                 T("obs2", 100),
                                 T("obs3", 100),
                                 T("obs4", 100),
                                 T("obs5", 100),
                                 T("obs6", 100),
                                 T("pastadownload", 100),
                                 I("crt"),
                                 F("smtp_host", 40),
                                 F("smtp_porta", 10),
                                 F("smtp_user", 40),
                                 F("smtp_senha", 40),
                                 F("smtp_cc", 40),
                                 L("smtp_ssl"),
                                 L("smtp_enviar"),
                                 F("email_nf", 40),
                                 L("parcelas_duplicata"),
                                 F("NCM_Padrao", 12),
                                 L("smtp_tls"),
                                 T("ncm_mo", 12),
                                 R("aliquota_issqn"),
                                 T("cfop_mo", 4),
                                 T("cfop_despesas", 4),
                                 T("ncm_despesas", 12),
                                 R("tributos_nacionais"),
                                 R("tributos_importados"),
                                 T("IBPT_HOST_Atualizar_NCM", 100),
                                 T("NFCE_token", 50),
                                 T("NFCE_id_token", 6),
                                 T("NFCE_Motivo_Cancelamento", 50),
                                 L("NFCE_Emitir_Contingencia"),
                                 I("NFCe_Servicos_forma"),
                                 I("NFCe_Despesas_forma"),
                                 T("NFCe_NCM_Servicos", 10),
                                 T("NFCe_NCM_Despesas", 10),
                                 T("NFCe_NCM_produtos", 10),
                                 T("CTE_rntrc", 20),
                                 T("cte_pasta_schemas", 100),
                                 I("NFe_Servicos_forma"),
                                 T("NFe_CFOP_Servicos", 5),
                                 T("NFe_NCM_Servicos", 10),
                                 T("NFe_CSOSN_Servicos", 5),
                                 I("NFe_Despesas_forma"),
                                 T("NFe_CFOP_Despesas", 5),
                                 T("NFe_NCM_Despesas", 10),
                                 T("NFe_CSOSN_Despesas", 5),
                                 T("NFe_CFOP_produtos", 5),
                                 T("NFe_NCM_produtos", 10),
                                 T("NFe_CSOSN_produtos", 5),
                                 L("NFE_Aproveitamento_credito"),
                                 R("NFE_Aliquota_Aproveitamento_credito"),
                                 // the import of supplier invoices also writes
                                 // the purchase and moves the stock
                                 L("NFe_Importacao_Estoque")});

    // Label layouts of the label printers (registry) and the sheet-label page
    // layouts of this computer (local) share one layout.
    dados << tabela("etiquetas", campos_etiqueta(), {"codigo"});

    dados << tabela("etiq1", {I("numero"),           I("operacao"),          I("Horizontal"),
                              I("Vertical"),         I("Orientacao"),        I("MultiplicadorH"),
                              I("MultiplicadorV"),   I("SubFonte"),          L("ImprimirReverso"),
                              I("TipoBarras"),       I("LarguraBarraLarga"), I("LarguraBarraFina"),
                              I("AlturaCodBarras"),  I("ExibeCodigo"),       I("Largura"),
                              I("Altura"),           I("EspessuraVertical"), I("EspessuraHorizontal"),
                              I("LarguraModulo"),    I("ErrorLevel"),        I("Tipo"),
                              I("dado_fonte"),       I("dado_campo"),        I("dado_tipo"),
                              T("dado_literal", 60), I("dado_pinicio"),      I("dado_pfim"),
                              T("dado_mascara", 60), T("fonte", 10)},
                    {}, {X("numero")},
                    {Lk("dado_nome_campo", tT, 30, "etiq2", "dado_campo", "codigo", "dado"),
                     Lk("dado_DataType", tI, 0, "etiq2", "dado_campo", "codigo", "DataType")});

    dados << tabela("etiq2", {A("codigo"), I("dado_fonte"), T("descricao", 20), T("dado", 60), I("DataType")},
                    {"codigo"});

    locais << tabela("etiquetas", campos_etiqueta(), {"codigo"}, {}, {}, {}, true);

    locais << tabela("iescpos",
                     {A("codigo"), T("descricao", 40), T("gaveta", 40), T("guilhotina", 40), T("barras", 40),
                      I("avanco"), T("beep", 40), T("ativa_negrito", 40), T("desativa_negrito", 40),
                      T("ativa_comprimido", 40), T("desativa_comprimido", 40), T("ativa_expandido", 40),
                      T("desativa_expandido", 40), T("qrcode", 60), I("largura"), T("inicializar", 40),
                      I("largura_comprimido")},
                     {"codigo"}, {}, {}, {}, true);

    // Where this computer finds its data: folder or server, and its own options.
    locais << tabela("path",
                     {T("dados", 200), L("local"), L("preview"), T("ipserver", 30), T("hostserver", 30),
                      T("banco", 30), T("portabanco", 10), T("id", 20), L("Alterar_qtde_produto"),
                      T("CAMERA_Host_IP", 100), I("CAMERA_qualidade"), T("PHP_Pasta", 20), T("user", 30),
                      T("pw", 30), T("TA_Nome_Impressora_80mm", 100), L("CA_infos_prod")},
                     {}, {}, {}, {}, true);
}
