// Seed rows as data.
#include "data/sementes.h"

QVariantMap LinhaEtiq2::valores() const
{
    return {{"codigo", codigo},
            {"dado_fonte", dado_fonte},
            {"descricao", descricao},
            {"dado", dado},
            {"DataType", DataType}};
}

QString LinhaEtiq2::comando_insert() const
{
    return QString("INSERT INTO \"etiq2\" VALUES (%1, %2,'%3','%4', %5);")
        .arg(codigo)
        .arg(dado_fonte)
        .arg(descricao, dado)
        .arg(DataType);
}

QList<LinhaEtiq2> linhas_etiq2()
{
    struct L {
        int codigo, fonte;
        const char* descricao;
        const char* dado;
        int tipo;
    };
    static const L linhas[] = {
        {1, 1, "Referência", "ref", 0},
        {2, 1, "Descrição", "descricao", 0},
        {3, 1, "UN", "un", 0},
        {4, 1, "Marca / Fábricante", "marca", 0},
        {5, 1, "Cód.Barras", "barra", 0},
        {6, 1, "NCM", "ncm", 0},
        {7, 1, "Custo R$", "custo", 1},
        {8, 1, "Valor de venda R$", "venda", 1},
        {9, 1, "Estoque", "qtde", 1},
        {11, 1, "Código da Balança", "codigo_balanca", 2},
        {12, 2, "Código", "codigo", 2},
        {14, 2, "Nome do Cliente", "nome", 0},
        {15, 2, "Endereço", "endereco", 0},
        {16, 2, "Número do endereço", "numero", 0},
        {17, 2, "Complemento", "complemento", 0},
        {18, 2, "Bairro", "bairro", 0},
        {19, 2, "CEP", "cep", 0},
        {20, 2, "Cidade", "cidade", 0},
        {21, 2, "UF", "uf", 0},
        {22, 2, "Telefone", "fone", 0},
        {23, 2, "Email", "email", 0},
        {25, 2, "CNPJ / CPF", "cnpj", 0},
        {26, 2, "Insc.Estadual / RG", "ie", 0},
        {34, 3, "Nome Fantasia", "fantasia", 0},
        {35, 3, "Razão Social", "nome", 0},
        {36, 3, "CNPJ", "cnpj", 0},
        {37, 3, "Insc. Estadual", "ie", 0},
        {38, 3, "Endereço", "endereco", 0},
        {39, 3, "Numero Endereço", "nro", 0},
        {40, 3, "Complemento", "complemento", 0},
        {41, 3, "Bairro", "bairro", 0},
        {42, 3, "Cidade", "cidade", 0},
        {43, 3, "UF", "uf", 0},
        {44, 3, "CEP", "cep", 0},
        {45, 3, "Telefone", "fone", 0},
        {46, 3, "Email", "email", 0},
        {48, 1, "Código", "codigo", 1},
        {49, 1, "1º Referência", "ref1", 0},
        {50, 1, "2º Referência", "ref2", 0},
        {51, 1, "3º Referência", "ref3", 0},
        {52, 1, "4º Referência", "ref4", 0},
        {53, 1, "Prateleira", "prateleira", 0},
        {54, 1, "Box", "box", 0},
        {55, 1, "Comissão", "comissao", 2},
        {56, 1, "Cód.Similar", "similar", 0},
        {57, 1, "1º Complemento", "complemento1", 0},
        {58, 1, "2º Complemento", "complemento2", 0},
        {59, 1, "CEST", "cest", 0},
        {60, 2, "Identificador - ID", "id", 0},
        {61, 2, "Emailp/NFe", "email_nfe", 0},
        {62, 2, "Site de Internet", "pagina", 0},
        {63, 2, "Referência de Ender.", "referencia", 0},
        {64, 2, "Email do Financeiro", "email_financeiro", 0},
        {65, 2, "Classificação", "naturalidade", 0},
        {66, 2, "Limite cred. R$", "limite", 2},
    };
    QList<LinhaEtiq2> r;
    for (const L& l : linhas)
        r << LinhaEtiq2{l.codigo, l.fonte, QString::fromUtf8(l.descricao), QString::fromUtf8(l.dado), l.tipo};
    return r;
}

QList<LinhaAcesso> catalogo_acessos()
{
    static const std::pair<int, const char*> codigos[] = {
        {1, "Iniciar o programa de cadastros"},
        {5, "Dados da empresa"},
        {6, "Configuração de senhas dos módulos"},
        {7, "Auditoria das alterações"},
        {20, "Formas de pagamento"},
        {40, "Contas financeiras e boletos"},
        {100, "Clientes: abrir a lista e excluir no cadastro"},
        {182, "Excluir cliente na lista de clientes"},
        {200, "Incluir ou alterar cliente pela busca de clientes"},
        {300, "Produtos: abrir a lista e excluir item da composição"},
        {304, "Excluir produto"},
        {350, "Excluir plano de parcelamento"},
        {400, "Cadastro de serviços"},
        {600, "Cadastro de funcionários e operadores"},
    };
    QList<LinhaAcesso> r;
    for (const auto& [codigo, descricao] : codigos)
        r << LinhaAcesso{codigo, QString::fromUtf8(descricao)};
    return r;
}

QVariantMap linha_configs_cadastros()
{
    return {
        {"programa", QString(PROGRAMA_CADASTROS)}, {"senha", false}, {"nome", QString("Cadastros Básicos")}};
}

QVariantMap linha_sistema()
{
    return {{"fantasia", QString("MINHA EMPRESA")},
            {"razao", QString("MINHA EMPRESA LTDA")},
            {"juro", 0.0},
            {"mora", 0.0},
            {"multa", 0.0},
            {"tolerancia", 0},
            {"codigo", 0},
            {"movimento", 0},
            {"nf", 0},
            {"filial", 1},
            {"CR_Numero_sequencial", 0.0},
            {"CLI_Numero_sequencial", 0},
            {"PROD_Numero_sequencial", 0},
            {"OS_Numero_sequencial", 0},
            {"CUPOM_Numero_sequencial", 0},
            {"desc_compl1_prod", QString("Complemento 1")},
            {"desc_compl2_prod", QString("Complemento 2")}};
}
