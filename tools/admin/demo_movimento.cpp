// Demo supporting tables and movement: company data, payment forms, staff,
// sales, purchases, returns, losses, stock counts, receivables.
#include "demo.h"
#include "operacoes.h"
#include "vocabulario.h"

#include "data/banco.h"
#include "data/dialeto.h"
#include "data/sementes.h"
#include "comum/funcoes.h"
#include "comum/senhas.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace
{

int entre(std::mt19937& rng, int a, int b)
{
    return std::uniform_int_distribution<int>(a, b)(rng);
}
double real(std::mt19937& rng, double a, double b)
{
    return std::uniform_real_distribution<double>(a, b)(rng);
}
bool chance(std::mt19937& rng, double p)
{
    return real(rng, 0, 1) < p;
}
double centavos(double v)
{
    return std::round(v * 100) / 100;
}

void insere(Banco& banco, const QString& tabela, const QStringList& colunas,
            const QList<QVariantList>& linhas)
{
    Insersor ins(banco, tabela, colunas);
    for (const QVariantList& l : linhas)
        ins.insere(l);
    ins.termina();
}

bool vazia(Banco& banco, const QString& tabela)
{
    return banco.escalar(QString("select count(*) from %1").arg(banco.dialeto().identificador(tabela)))
               .toInt() == 0;
}

QString cracha(int filial, int codigo)
{
    const QString doze = "56" + zeros_esquerda(filial, 2) + zeros_esquerda(codigo, 8);
    return doze + digito_ean13(doze);
}

} // namespace

void gera_apoio(Banco& banco, quint32 semente, const QString& senha_admin)
{
    std::mt19937 rng(semente ^ 0xc2b2ae35u);
    Transacao tr(banco);

    // Company row (the seed row is there; fill in a demo shop).
    const QString cnpj = cnpj_aleatorio(rng);
    banco.executa(
        "update sistema set fantasia=?, razao=?, cnpj=?, ie=?, endereco=?, bairro=?, cidade=?, uf=?, "
        "cep=?, telefone=?, email=?, pagina=?, juro=?, mora=?, multa=?, tolerancia=?, contacaixa=?, "
        "filial=?, ccvenda=?, cccompra=?, ccdespesas=?, cccaixa=?, ccfinanceiras=?, contasangria=?, "
        "nro=?, complemento=?, desc_compl1_prod=?, desc_compl2_prod=?",
        {"MERCADO BOA VISTA",
         "MERCADO BOA VISTA COMERCIO DE ALIMENTOS LTDA",
         cnpj,
         "ISENTO",
         "AVENIDA SETE DE SETEMBRO",
         "CENTRO",
         "SÃO PAULO",
         "SP",
         "01010-000",
         "(11) 3333-4444",
         "contato@mercadoboavista.com.br",
         "www.mercadoboavista.com.br",
         2.0,
         0.33,
         2.0,
         5,
         1,
         1,
         1,
         2,
         3,
         4,
         5,
         1,
         "100",
         "LOJA 1",
         "Cor",
         "Sabor"});

    if (vazia(banco, "integra"))
        insere(banco, "integra", {"codigo", "nome", "cnpj", "filial"}, {{1, "MATRIZ", cnpj, 1}});

    if (vazia(banco, "formas"))
        insere(banco, "formas",
               {"codigo", "descricao", "atalho", "evento", "forma_nfe_nfce", "taxa_encargo",
                "prazo_compensacao", "imprimeadicional", "imprimecarne", "imprimirtermo"},
               {{1, "DINHEIRO", "1", 0, 0, 0.0, 0, false, false, false},
                {2, "CHEQUE", "2", 1, 1, 0.0, 30, false, false, false},
                {3, "CARTAO CREDITO", "3", 3, 2, 2.5, 30, false, false, false},
                {4, "CARTAO DEBITO", "4", 3, 3, 1.2, 1, false, false, false},
                {5, "CREDIARIO", "5", 1, 4, 0.0, 30, true, true, true},
                {6, "PIX", "6", 0, 10, 0.0, 0, false, false, false},
                {7, "VALE", "7", 5, 7, 0.0, 0, false, false, false}});

    if (vazia(banco, "desdobra"))
        insere(banco, "desdobra",
               {"codigo", "descricao", "parcelas", "periodo", "partida", "forma", "tipo", "vencimento_dia",
                "inicio_parcelamento_mes_atual", "aplicar_juro", "com_entrada"},
               {{1, "A VISTA", 1, 0, 0, "DINHEIRO", 0, 0, 0, false, false},
                {2, "30/60", 2, 30, 30, "CREDIARIO", 0, 0, 0, false, false},
                {3, "30/60/90", 3, 30, 30, "CREDIARIO", 0, 0, 0, false, false},
                {4, "ENTRADA + 2X", 3, 30, 0, "CREDIARIO", 0, 0, 0, false, true},
                {5, "MENSAL DIA 10 - 5X", 5, 30, 30, "CREDIARIO", 1, 10, 1, true, false}});

    if (vazia(banco, "cc"))
        insere(banco, "cc", {"codigo", "descricao", "entrada", "saida", "custo"},
               {{1, "VENDAS", 0.0, 0.0, false},
                {2, "COMPRAS DE MERCADORIAS", 0.0, 0.0, false},
                {3, "DESPESAS ADMINISTRATIVAS", 0.0, 0.0, true},
                {4, "CAIXA", 0.0, 0.0, false},
                {5, "DESPESAS FINANCEIRAS", 0.0, 0.0, true},
                {6, "ADIANTAMENTOS A FUNCIONARIOS", 0.0, 0.0, true}});

    if (vazia(banco, "contas"))
        insere(banco, "contas",
               {"codigo", "descricao", "entrada", "saida", "usar_conta", "conta_codigo_banco",
                "conta_descricao_banco", "conta_cedente_agencia", "conta_cedente_conta",
                "conta_cedente_conta_digito", "conta_cedente_cnpj", "conta_cedente_nome",
                "conta_bloqueto_juro", "conta_bloqueto_multa", "nosso_numero", "remessa_numero"},
               {{1, "CAIXA GERAL", 0.0, 0.0, true, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), 0, 0},
                {2, "BANCO - CONTA MOVIMENTO", 0.0, 0.0, true, 1, "BANCO DO BRASIL", "1234", "56789", "0",
                 cnpj, "MERCADO BOA VISTA COMERCIO DE ALIMENTOS LTDA", 0.33, 2.0, 0, 0}});

    if (vazia(banco, "classemo"))
        insere(banco, "classemo", {"codigo", "descricao"},
               {{"14.01", "Lubrificação, limpeza, revisão, conserto e manutenção de máquinas e aparelhos"},
                {"14.06", "Instalação e montagem de aparelhos, máquinas e equipamentos"},
                {"16.02", "Outros serviços de transporte de natureza municipal"},
                {"17.01", "Assessoria ou consultoria de qualquer natureza"}});

    if (vazia(banco, "servicos"))
        insere(banco, "servicos", {"codigo", "descricao", "valor", "grupo", "subgrupo", "codigo_servico"},
               {{1, "ENTREGA EM DOMICILIO", 10.0, "ENTREGAS", "CIDADE", "16.02"},
                {2, "ENTREGA ZONA RURAL", 25.0, "ENTREGAS", "RURAL", "16.02"},
                {3, "MONTAGEM DE MOVEIS", 80.0, "MONTAGEM", "MOVEIS", "14.06"},
                {4, "INSTALACAO DE CHUVEIRO", 45.0, "INSTALACAO", "ELETRICA", "14.06"},
                {5, "CONSERTO DE ELETRODOMESTICO", 60.0, "MANUTENCAO", "ELETRO", "14.01"}});

    if (vazia(banco, "cf")) {
        Insersor ins(banco, "cf",
                     {"codigo", "cf", "descricao", "ISP", "IVSP", "IRJ", "IVRJ", "IMG", "IVMG",
                      "IBPT_Trib_Fed", "IBPT_Trib_Est", "IBPT_Trib_Mun", "IBPT_Trib_Total", "ICMS_CST_CSOSN",
                      "CFOP", "PIS_Aliq", "COFINS_Aliq", "PIS_COFINS_CST"});
        int c = 0;
        for (const GrupoDemo& g : grupos_demo())
            ins.insere({++c, g.ncm, QString("%1 - CLASSIFICACAO DE DEMONSTRACAO").arg(g.nome), 18.0, 18.0,
                        20.0, 20.0, 18.0, 18.0, 13.45, 18.0, 0.0, 31.45, "102", "5102", 0.65, 3.0, "49"});
        ins.termina();
    }

    if (vazia(banco, "funcion")) {
        const int filial = 1;
        // The login boxes type upper case, so the demo password is hashed as typed there.
        const QString hash = senha_admin.isEmpty() ? QString() : hash_senha(senha_admin.toUpper());
        insere(banco, "funcion",
               {"codigo", "nome", "codenome", "senha", "telefone", "codigo_cc", "salario", "email", "cpf",
                "comissao", "id"},
               {{1, "ADMINISTRADOR", "ADMIN", hash.isEmpty() ? QVariant() : QVariant(hash), "(11) 3333-4444",
                 3, 0.0, "admin@mercadoboavista.com.br", cpf_aleatorio(rng), 0.0, cracha(filial, 1)},
                {2, "ANA PAULA SOUZA", "ANA", QVariant(), "(11) 98888-1111", 1, 1850.0, "",
                 cpf_aleatorio(rng), 1.5, cracha(filial, 2)},
                {3, "CARLOS EDUARDO LIMA", "CARLOS", QVariant(), "(11) 98888-2222", 1, 1850.0, "",
                 cpf_aleatorio(rng), 1.5, cracha(filial, 3)},
                {4, "MARIA D'ÁVILA SANTOS", "MARIA", QVariant(), "(11) 98888-3333", 1, 1700.0, "",
                 cpf_aleatorio(rng), 1.0, cracha(filial, 4)},
                {5, "JOÃO BATISTA FERREIRA", "JOAO", QVariant(), "(11) 98888-4444", 2, 2100.0, "",
                 cpf_aleatorio(rng), 0.0, cracha(filial, 5)},
                {6, "PEDRO HENRIQUE COSTA", "PEDRO", QVariant(), "(11) 98888-5555", 6, 1600.0, "",
                 cpf_aleatorio(rng), 0.0, cracha(filial, 6)}});
        Insersor acessos(banco, "acessos", {"codigo", "acesso"});
        for (const LinhaAcesso& a : catalogo_acessos())
            acessos.insere({1, a.codigo});
        for (int f = 2; f <= 4; ++f)
            for (int a : {1, 100, 200, 300})
                acessos.insere({f, a});
        acessos.termina();
    }

    // A label layout for the label printer: description, price and bar code.
    if (vazia(banco, "etiquetas")) {
        insere(banco, "etiquetas",
               {"codigo", "descricao", "ETQ_Avanco", "ETQ_BackFeed", "ETQ_DPI", "ETQ_MargemEsquerda",
                "ETQ_Modelo", "ETQ_Origem", "ETQ_PaginaDeCodigo", "ETQ_Temperatura", "ETQ_Unidade",
                "ETQ_Velocidade", "ETQ_PY", "ETQ_PX", "ETQ_Altura", "ETQ_Largura",
                "ETQ_Impressao_por_Script"},
               {{1, "GONDOLA 40X25", 0, false, 0, 0, 1, 0, 2, 10, 0, 3, 0, 0, 250, 400, true}});
        insere(banco, "etiq1",
               {"numero", "operacao", "Horizontal", "Vertical", "Orientacao", "MultiplicadorH",
                "MultiplicadorV", "SubFonte", "TipoBarras", "LarguraBarraLarga", "LarguraBarraFina",
                "AlturaCodBarras", "ExibeCodigo", "dado_fonte", "dado_campo", "dado_tipo", "dado_mascara",
                "fonte"},
               {{1, 0, 10, 200, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 0, QVariant(), "2"},
                {1, 0, 10, 150, 0, 2, 2, 0, 0, 0, 0, 0, 0, 1, 8, 1, "#,##0.00", "3"},
                {1, 1, 10, 20, 0, 1, 1, 0, 0, 3, 1, 80, 1, 1, 5, 0, QVariant(), QVariant()}});
    }
    tr.confirma();
}

// ---------------------------------------------------------------------------
// Movement

namespace
{

struct ProdutoLido {
    qint64 codigo;
    QString ref, descricao, un, marca, linha, similar;
    double custo, venda, qtde;
};

struct ClienteLido {
    qint64 codigo;
    QString nome;
    bool fornecedor;
};

} // namespace

void gera_movimento(Banco& banco, int vendas, quint32 semente, const Aviso& aviso)
{
    std::mt19937 rng(semente ^ 0x27d4eb2fu);
    const QDate hoje = QDate::currentDate();

    // The best-selling products: the first few thousand by code.
    QList<ProdutoLido> produtos;
    for (const QVariantMap& r : banco.consulta(
             QString("select codigo, ref, descricao, un, marca, linha, %1, custo, venda, qtde from produtos "
                     "where codigo <= (select min(codigo) + 3000 from produtos) order by codigo")
                 .arg(banco.dialeto().identificador("similar"))))
        produtos << ProdutoLido{r["codigo"].toLongLong(), r["ref"].toString(),   r["descricao"].toString(),
                                r["un"].toString(),       r["marca"].toString(), r["linha"].toString(),
                                r["similar"].toString(),  r["custo"].toDouble(), r["venda"].toDouble(),
                                r["qtde"].toDouble()};
    QList<ClienteLido> clientes, fornecedores;
    for (const QVariantMap& r :
         banco.consulta("select codigo, nome, fornecedor from cliente order by codigo")) {
        const ClienteLido c{r["codigo"].toLongLong(), r["nome"].toString(), r["fornecedor"].toBool()};
        (c.fornecedor ? fornecedores : clientes) << c;
    }
    if (produtos.isEmpty())
        return;
    const Zipf popular(int(produtos.size()), 1.0);
    auto produto = [&]() -> const ProdutoLido& { return produtos[popular.amostra(rng)]; };
    auto quantidade = [&](const ProdutoLido& p) {
        return p.un == "KG" ? centavos(real(rng, 0.2, 3)) : double(chance(rng, 0.7) ? 1 : entre(rng, 2, 6));
    };

    qint64 numero = maximo(banco, "cupom", "numero");
    qint64 item = maximo(banco, "cupom1", "item");
    qint64 nro_cr = maximo(banco, "cr", "nro");
    qint64 nro_caixa = maximo(banco, "caixa", "nro");
    qint64 devolucao = maximo(banco, "devolve", "numero");
    qint64 movimento = banco.escalar("select movimento from sistema").toLongLong();

    Transacao tr(banco);
    Insersor cupom(banco, "cupom",
                   {"numero", "data", "hora", "codigo", "produtos", "servicos", "desconto", "encargos",
                    "despesas", "total", "vendedor", "atendente", "movimento", "terminal", "estornado",
                    "arredondamento"});
    Insersor cupom1(banco, "cupom1",
                    {"numero",          "codigo",    "ref",          "descricao", "un",
                     "classe",          "linha",     "qtde",         "custo",     "valor",
                     "desconto",        "estoque",   "estoqueatual", "promocao",  "venda",
                     "balanca",         "devolucao", "tipo",         "codigocli", "codigo_atendente",
                     "codigo_vendedor", "item"});
    Insersor cupom2(banco, "cupom2",
                    {"numero", "dup", "venc", "valor", "forma", "pgto", "evento", "vl_pgto_liquido"});
    Insersor cupom14(banco, "cupom14", {"numero", "item", "qtde_devolvida"});
    Insersor cupom16(banco, "cupom16", {"numero", "cr_nro"});
    Insersor cr(banco, "cr",
                {"codigo",  "data",    "descricao", "documento",  "vencimento", "valor",
                 "baixado", "anulado", "dtbaixa",   "vlpgto",     "juro",       "multa",
                 "tipo",    "jurop",   "multap",    "tolerancia", "movimento",  "cc",
                 "cupom",   "nome",    "conta",     "forma_pgto", "nro",        "codigo_func_responsavel"});
    Insersor caixa(banco, "caixa",
                   {"data", "hora", "descricao", "documento", "entrada", "saida", "forma", "movimento", "id",
                    "terminal", "caixa", "operador", "cc", "cupom", "filial", "nro"});
    Insersor devolve(banco, "devolve",
                     {"numero",
                      "data",
                      "hora",
                      "codigo",
                      "ref",
                      "descricao",
                      "un",
                      "marca",
                      "qtde",
                      "custo",
                      "venda",
                      "cliente",
                      "funcion",
                      "cupom",
                      "motivo",
                      "nrvenda",
                      "codigo_vendedor",
                      "codigo_atendente",
                      "dt_lcto",
                      "numero_do_item_da_venda",
                      "similar"});

    for (int v = 0; v < vendas; ++v) {
        ++numero;
        const QDate data = hoje.addDays(-entre(rng, 0, 364));
        const QTime hora(entre(rng, 8, 20), entre(rng, 0, 59), entre(rng, 0, 59));
        const ClienteLido* cli = !clientes.isEmpty() && chance(rng, 0.6)
                                     ? &clientes[entre(rng, 0, int(clientes.size()) - 1)]
                                     : nullptr;
        const int vendedor = entre(rng, 2, 4);
        double soma = 0;
        const int linhas = entre(rng, 1, 6);
        for (int l = 0; l < linhas; ++l) {
            const ProdutoLido& p = produto();
            const double q = quantidade(p);
            const double desc = chance(rng, 0.15) ? (chance(rng, 0.5) ? 5.0 : 10.0) : 0.0;
            soma += q * (p.venda - p.venda * desc / 100);
            ++item;
            cupom1.insere({numero,
                           p.codigo,
                           p.ref,
                           p.descricao,
                           p.un,
                           p.marca,
                           p.linha,
                           q,
                           p.custo,
                           p.venda,
                           desc,
                           p.qtde,
                           p.qtde - q,
                           false,
                           p.venda,
                           p.un == "KG",
                           false,
                           0,
                           cli ? cli->codigo : 0,
                           vendedor,
                           vendedor,
                           item});
            if (chance(rng, 0.02)) {
                const QDate quando = std::min(hoje, data.addDays(entre(rng, 1, 10)));
                const double dev = p.un == "KG" ? q : std::max(1.0, std::floor(q / 2));
                cupom14.insere({numero, item, dev});
                devolve.insere(
                    {++devolucao, quando,   QTime(entre(rng, 8, 20), entre(rng, 0, 59)),
                     p.codigo,    p.ref,    p.descricao,
                     p.un,        p.marca,  dev,
                     p.custo,     p.venda,  cli ? cli->codigo : 0,
                     vendedor,    numero,   1,
                     numero,      vendedor, vendedor,
                     quando,      item,     p.similar.isEmpty() ? QVariant() : QVariant(p.similar)});
            }
        }
        soma = centavos(soma);
        const double desconto = chance(rng, 0.1) ? centavos(soma * 0.03) : 0.0;
        // Cash sales are often rounded down to the ten cents.
        const double arred = chance(rng, 0.3) ? centavos(std::fmod((soma - desconto) * 100, 10) / 100) : 0.0;
        const double total = centavos(soma - desconto - arred);
        ++movimento;
        cupom.insere({numero, data, hora, cli ? cli->codigo : 0, soma, 0.0, desconto, 0.0, 0.0, total,
                      vendedor, vendedor, movimento, "CAIXA01", false, arred});

        const bool crediario = cli && chance(rng, 0.25);
        if (!crediario) {
            const bool cartao = chance(rng, 0.45);
            cupom2.insere({numero, QString::number(numero), data, total,
                           cartao ? "CARTAO CREDITO" : "DINHEIRO", true, cartao ? 2 : 0, total});
            if (!cartao)
                caixa.insere({data, hora, QString("VENDA %1").arg(numero), QString::number(numero), total,
                              0.0, "DINHEIRO", movimento, 61, "CAIXA01", 1, vendedor, 1, numero, 1,
                              ++nro_caixa});
            continue;
        }
        const int parcelas = entre(rng, 1, 3);
        for (int k = 1; k <= parcelas; ++k) {
            const double valor = k < parcelas ? centavos(total / parcelas)
                                              : centavos(total - centavos(total / parcelas) * (parcelas - 1));
            const QDate venc = data.addDays(30 * k);
            const QString doc = QString("%1/%2").arg(numero).arg(k);
            const bool vencido = venc < hoje;
            const bool pago = vencido ? chance(rng, 0.75) : chance(rng, 0.1);
            const bool anulado = !pago && chance(rng, 0.02);
            const QDate baixa = pago ? std::min(hoje, venc.addDays(entre(rng, -5, 15))) : QDate();
            const double juro = pago && baixa > venc ? centavos(valor * 0.0033 * venc.daysTo(baixa)) : 0.0;
            ++nro_cr;
            cr.insere({cli->codigo,
                       data,
                       QString("VENDA %1").arg(numero),
                       doc,
                       venc,
                       valor,
                       pago,
                       anulado,
                       pago ? QVariant(baixa) : QVariant(),
                       pago ? QVariant(valor + juro) : QVariant(),
                       juro,
                       0.0,
                       0,
                       2.0,
                       2.0,
                       5,
                       movimento,
                       1,
                       numero,
                       cli->nome.left(60),
                       1,
                       "CREDIARIO",
                       nro_cr,
                       vendedor});
            cupom16.insere({numero, nro_cr});
            cupom2.insere({numero, doc, venc, valor, "CREDIARIO", pago, 1, valor});
        }
        if (aviso && (v + 1) % 5000 == 0)
            aviso(QString("vendas: %1 de %2").arg(v + 1).arg(vendas));
    }
    for (Insersor* i : {&cupom, &cupom1, &cupom2, &cupom14, &cupom16, &cr, &caixa, &devolve})
        i->termina();

    // Purchases from the suppliers, with their payables.
    if (!fornecedores.isEmpty()) {
        Insersor compra(banco, "compra",
                        {"numero", "emissao", "documento", "codigo", "ICMS_VlProd", "ICMS_VlNF", "tipo",
                         "status", "movimento", "data", "lctofinanceiro", "lctofiscal"});
        Insersor compra1(banco, "compra1",
                         {"numero", "codigo", "qtde", "custo", "custoreal", "margem", "venda", "estoque",
                          "refnfe", "descricaonfe", "unnfe", "item", "data_entrada", "hora_entrada",
                          "codigo_fornecedor", "data_compra", "baixado", "atualizarpreco", "atualizarcusto"});
        Insersor cp(banco, "cp",
                    {"codigo", "data", "descricao", "documento", "vencimento", "valor", "baixado", "dtbaixa",
                     "vlpgto", "tipo", "movimento", "cc", "compra", "nome", "filial"});
        qint64 ncompra = maximo(banco, "compra", "numero");
        qint64 icompra = maximo(banco, "compra1", "item");
        const int compras = std::max(5, vendas / 8);
        for (int c = 0; c < compras; ++c) {
            ++ncompra;
            const ClienteLido& f = fornecedores[entre(rng, 0, int(fornecedores.size()) - 1)];
            const QDate data = hoje.addDays(-entre(rng, 0, 364));
            double soma = 0;
            const int linhas = entre(rng, 3, 15);
            for (int l = 0; l < linhas; ++l) {
                const ProdutoLido& p = produto();
                const double q = p.un == "KG" ? entre(rng, 5, 50) : entre(rng, 6, 120);
                soma += q * p.custo;
                compra1.insere({ncompra, p.codigo, q, p.custo, p.custo,
                                p.custo > 0 ? (p.venda / p.custo - 1) * 100 : 0.0, p.venda, p.qtde, p.ref,
                                p.descricao, p.un, ++icompra, data,
                                QTime(entre(rng, 8, 17), entre(rng, 0, 59)), f.codigo, data, true, false,
                                true});
            }
            soma = centavos(soma);
            ++movimento;
            compra.insere({ncompra, data.addDays(-entre(rng, 0, 5)),
                           QString::number(entre(rng, 1000, 999999)), f.codigo, soma, soma, 0, "F", movimento,
                           data, true, true});
            const QDate venc = data.addDays(28);
            const bool pago = venc < hoje && chance(rng, 0.9);
            cp.insere({f.codigo, data, QString("COMPRA %1").arg(ncompra), QString::number(ncompra), venc,
                       soma, pago, pago ? QVariant(venc) : QVariant(), pago ? QVariant(soma) : QVariant(), 0,
                       movimento, 2, ncompra, f.nome.left(60), 1});
        }
        compra.termina();
        compra1.termina();
        cp.termina();
    }

    // Losses, stock counts, staff advances and promotions.
    {
        Insersor perdas(banco, "perdas",
                        {"numero", "data", "hora", "codigo", "ref", "descricao", "un", "marca", "qtde",
                         "custo", "venda", "estoque", "estoqueatual", "funcion", "obs", "motivo", "dt_lcto",
                         "similar"});
        qint64 np = maximo(banco, "perdas", "numero");
        const QStringList motivos = {"VENCIDO", "AVARIADO", "FURTO", "CONSUMO INTERNO"};
        for (int i = 0; i < std::max(3, vendas / 50); ++i) {
            const ProdutoLido& p = produto();
            const QDate d = hoje.addDays(-entre(rng, 0, 364));
            const int motivo = entre(rng, 1, 4);
            perdas.insere({++np, d, QTime(entre(rng, 8, 20), 0), p.codigo, p.ref, p.descricao, p.un, p.marca,
                           1.0, p.custo, p.venda, p.qtde, p.qtde - 1, 6, motivos[motivo - 1], motivo, d,
                           p.similar.isEmpty() ? QVariant() : QVariant(p.similar)});
        }
        perdas.termina();

        Insersor estoque(banco, "estoque",
                         {"numero", "data", "hora", "codigo", "ref", "descricao", "un", "marca", "linha",
                          "estoque", "contagem", "entrada", "saida", "custo", "venda", "status", "similar",
                          "obs"});
        qint64 ne = maximo(banco, "estoque", "numero");
        for (int i = 0; i < std::max(5, vendas / 20); ++i) {
            const ProdutoLido& p = produto();
            const double contagem = std::max(0.0, p.qtde + entre(rng, -3, 3));
            const double dif = contagem - p.qtde;
            estoque.insere({++ne, hoje.addDays(-entre(rng, 0, 364)), QTime(entre(rng, 7, 9), 0), p.codigo,
                            p.ref, p.descricao, p.un, p.marca, p.linha, p.qtde, contagem, dif > 0 ? dif : 0.0,
                            dif < 0 ? -dif : 0.0, p.custo, p.venda, 5,
                            p.similar.isEmpty() ? QVariant() : QVariant(p.similar), "CONTAGEM DE ESTOQUE"});
        }
        estoque.termina();

        Insersor vales(banco, "despesas",
                       {"data", "descricao", "documento", "valor", "forma", "movimento", "classe", "conta",
                        "cc", "codigo_funcionario", "nro"});
        qint64 nv = maximo(banco, "despesas", "nro");
        for (int i = 0; i < 12; ++i)
            vales.insere({hoje.addDays(-entre(rng, 0, 180)), "VALE", QString("V%1").arg(i + 1),
                          double(entre(rng, 5, 30) * 10), "DINHEIRO", ++movimento, 1, 1, 6, entre(rng, 2, 6),
                          ++nv});
        vales.termina();

        if (vazia(banco, "ofertas")) {
            Insersor ofertas(banco, "ofertas", {"codigo", "ref", "venda", "dti", "hi", "dtf", "hf", "ativo"});
            for (int i = 0; i < std::min(10, int(produtos.size())); ++i) {
                const ProdutoLido& p = produtos[i * 7 % produtos.size()];
                ofertas.insere({p.codigo, p.ref, centavos(p.venda * 0.9), hoje.addDays(-3), QTime(0, 0),
                                hoje.addDays(10), QTime(23, 59), true});
            }
            ofertas.termina();
        }

        // A few kits made of other products.
        if (vazia(banco, "prod1") && produtos.size() > 20) {
            Insersor prod1(
                banco, "prod1",
                {"produto", "codigo", "ref", "descricao", "un", "marca", "qtde", "custo", "venda"});
            for (int k = 0; k < 3; ++k) {
                const ProdutoLido& kit = produtos[produtos.size() - 1 - k];
                banco.executa("update produtos set composto = ? where codigo = ?", {true, kit.codigo});
                for (int c = 0; c < 3; ++c) {
                    const ProdutoLido& p = produtos[k * 5 + c];
                    prod1.insere({kit.codigo, p.codigo, p.ref, p.descricao, p.un, p.marca, double(c + 1),
                                  p.custo, p.venda});
                }
            }
            prod1.termina();
        }
    }
    banco.executa("update sistema set movimento = ?", {movimento});
    tr.confirma();
}

void ajusta_contadores(Banco& banco)
{
    Transacao tr(banco);
    banco.executa("update sistema set PROD_Numero_sequencial = ?, CLI_Numero_sequencial = ?, "
                  "CUPOM_Numero_sequencial = ?, CR_Numero_sequencial = ?, OS_Numero_sequencial = ?",
                  {maximo(banco, "produtos", "codigo"), maximo(banco, "cliente", "codigo"),
                   maximo(banco, "cupom", "numero"), double(maximo(banco, "cr", "nro")),
                   maximo(banco, "os", "numero")});
    tr.confirma();
}

void gera_demo(Banco& banco, const OpcoesDemo& o, const Aviso& aviso)
{
    gera_apoio(banco, o.semente, o.senha_admin);
    importa_amostra_cidades(banco);
    gera_produtos(banco, o.produtos, o.semente, aviso);
    gera_clientes(banco, o.clientes, o.semente, aviso);
    const int vendas = o.vendas >= 0 ? o.vendas : std::max(50, o.clientes * 3);
    gera_movimento(banco, vendas, o.semente, aviso);
    ajusta_contadores(banco);
}
