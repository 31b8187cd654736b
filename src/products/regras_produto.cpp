// Input rules of the product editor (see regras_produto.h).
#include "products/regras_produto.h"

#include "comum/erros.h"
#include "comum/funcoes.h"

namespace {
using E = EntradaCaixa;
using W = EscritaCaixa;

const QList<CaixaProduto> caixas = {
    {"edtbusca", "", "F3 - Procurar", 20, E::sem_aspas, W::nenhuma},
    {"edtcodigo", "codigo", "Código", 10, E::digitos, W::nenhuma},
    {"edtsimilar", "similar", "Similar", 20, E::qualquer, W::texto},
    {"edtbarra", "barra", "Código de barras", 20, E::sem_aspas, W::texto},
    {"edtdescricao", "descricao", "Descrição do produto", 60, E::sem_aspas, W::texto},
    {"edtun", "un", "UN", 2, E::sem_aspas, W::bruto},
    {"edtref", "ref", "Referência", 20, E::sem_aspas, W::texto},
    {"edtmarca", "marca", "Marca / Fábrica", 30, E::sem_aspas, W::texto},
    {"edtcodigo_grupo", "codigo_grupo", "Linha / Grupo", 20, E::digitos, W::inteiro},
    {"edtlinha", "linha", "Linha / Grupo", 40, E::sem_aspas, W::texto},
    {"edtcusto", "custo", "Custo R$", 14, E::numero, W::numero},
    {"edtmargem", "", "Margem %", 14, E::numero, W::nenhuma},
    {"edtvenda", "venda", "Venda R$", 14, E::numero, W::numero},
    {"edtqtde", "qtde", "Qtde", 14, E::numero, W::numero},
    {"edtminimo", "minimo", "Qtd Mínima", 10, E::numero, W::numero},
    {"edtmedio", "medio", "Qtd Média", 10, E::numero, W::numero},
    {"edtcomissao", "comissao", "Comissão %", 5, E::numero, W::numero},
    {"edtdesconto", "desconto", "Desconto %", 5, E::numero, W::numero},
    {"edtvlminimo", "", "Vl. Mínimo R$", 5, E::numero, W::nenhuma},
    {"edtref1", "ref1", "Referência 1", 20, E::sem_aspas, W::texto},
    {"edtref2", "ref2", "Referência 2", 20, E::sem_aspas, W::texto},
    {"edtref3", "ref3", "Referência 3", 20, E::sem_aspas, W::texto},
    {"edtref4", "ref4", "Referência 4", 20, E::sem_aspas, W::texto},
    {"edtdtcompra", "", "Ult.Compra", 10, E::data, W::nenhuma},
    {"edtdtvenda", "", "Ult.Venda", 10, E::data, W::nenhuma},
    {"edtcomplemento1", "complemento1", "Complemento 1", 30, E::sem_aspas, W::texto},
    {"edtcomplemento2", "complemento2", "Complemento 2", 30, E::sem_aspas, W::texto},
    {"edtvalidade", "validade", "Validade em dias", 3, E::digitos, W::inteiro},
    {"edtcodigo_balanca", "codigo_balanca", "Código na balança", 5, E::digitos, W::inteiro},
    {"edtprateleira", "prateleira", "Prateleira", 12, E::sem_aspas, W::texto},
    {"edtbox", "box", "Box", 12, E::sem_aspas, W::texto},
    {"edtncm", "ncm", "NCM/SH", 8, E::digitos, W::bruto},
    {"edtcest", "CEST", "CEST", 12, E::digitos, W::bruto},
    {"edtanp", "codigo_anp", "Código ANP", 12, E::digitos, W::bruto},
    {"edtcfop", "cfop", "CFOP", 4, E::sem_aspas, W::bruto},
    {"edtcst_csosn", "CST_CSOSN_ICMS", "CST / CSOSN", 3, E::sem_aspas, W::bruto},
    {"edtcstpis", "cstpis_cofins", "CST (PIS/COFINS)", 3, E::sem_aspas, W::bruto},
    {"edtpis", "pis", "PIS%", 5, E::numero, W::numero},
    {"edtcofins", "cofins", "COFINS %", 5, E::numero, W::numero},
    {"edtcstipi", "cstipi", "CST IPI", 3, E::sem_aspas, W::bruto},
    {"edtun_trib", "UN_Trib", "UN Trib.", 6, E::sem_aspas, W::bruto},
    {"edtqtde_trib", "Qtde_Trib", "Qtde.Trib.", 20, E::sem_aspas, W::numero},
    {"edtvbstretido", "vBCSTRet", "BC ICMS ST Retido R$", 6, E::numero, W::numero},
    {"edtaliqicmsstretido", "pST", "Aliq.ICMS ST Retido %", 20, E::numero, W::numero},
    {"edtvlicmsstretido", "vICMSSTRet", "Vl.ICMS ST Retido R$", 20, E::numero, W::numero},
    {"edtcBenef", "cBenef", "Código do Benefício Fiscal", 10, E::sem_aspas, W::bruto},
    {"edtipi", "ipi", "Aliq.%", 5, E::numero, W::numero},
};

QString q(double v)
{
    return formata_qtde(v).trimmed();
}
QString v(double x)
{
    return formata_valor(x).trimmed();
}

void reformata_q(FichaProduto& f, const char* nome)
{
    f.poe(nome, q(numero_caixa(f[nome])));
}
void reformata_v(FichaProduto& f, const char* nome)
{
    f.poe(nome, v(numero_caixa(f[nome])));
}

void limpa_datas(FichaProduto& f)
{
    for (const char* d : {"edtdtcompra", "edtdtvenda"})
        if (!data_valida(f[d]))
            f.poe(d, QString());
}
}  // namespace

const QList<CaixaProduto>& caixas_produto()
{
    return caixas;
}

const CaixaProduto* caixa_produto(const QString& nome)
{
    for (const CaixaProduto& c : caixas)
        if (nome == QLatin1String(c.nome))
            return &c;
    return nullptr;
}

const QStringList& origens_produto()
{
    static const QStringList lista = {
        QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"),
        QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6"),
        QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7"),
        QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%"),
        QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos "
                       "básicos de que tratam o Decreto-Lei nº 288/67 e as Leis nºs 8.248/91, 8.387/91, 10.176/01 "
                       "e 11.484/07"),
        QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"),
        QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de "
                       "Resolução CAMEX"),
        QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em listade "
                       "Resolução CAMEX"),
    };
    return lista;
}

FichaProduto ficha_em_branco()
{
    FichaProduto f;
    for (const CaixaProduto& c : caixas)
        f.poe(c.nome, QString());
    for (const char* n : {"edtcusto", "edtmargem", "edtvenda", "edtqtde", "edtvlminimo"})
        f.poe(n, q(0));
    for (const char* n : {"edtcomissao", "edtminimo", "edtmedio", "edtdesconto", "edtipi"})
        f.poe(n, v(0));
    return f;
}

double numero_caixa(const QString& texto)
{
    try {
        return valor_do_texto(texto.trimmed());
    } catch (const ErroConversao&) {
        return 0;
    }
}

double margem_de(double custo, double venda)
{
    return custo > 0 ? (venda - custo) / custo * 100 : 0;
}

QString similar_seis_digitos(const QString& similar)
{
    if (similar.isEmpty() || !texto_numerico(similar))
        return similar;
    QString sem_zeros = similar;
    while (sem_zeros.size() > 1 && sem_zeros.startsWith(QLatin1Char('0')))
        sem_zeros.remove(0, 1);
    // Zeros go in front of a shorter code; a longer one is never cut, so two
    // different codes never become one.
    return sem_zeros.size() >= 6 ? sem_zeros : QString(6 - sem_zeros.size(), QLatin1Char('0')) + sem_zeros;
}

QString referencia_provisoria(qint64 codigo)
{
    return QStringLiteral("D_") + similar_seis_digitos(QString::number(codigo));
}

QString referencia_nova(qint64 codigo)
{
    return QStringLiteral("M_") + zeros_esquerda(codigo, 9);
}

void saida_custo_margem(FichaProduto& f)
{
    reformata_q(f, "edtcusto");
    reformata_q(f, "edtmargem");
    reformata_q(f, "edtvenda");
    const double custo = numero_caixa(f["edtcusto"]);
    if (custo > 0)
        f.poe("edtvenda", q(custo + custo * numero_caixa(f["edtmargem"]) / 100));
    else
        f.poe("edtmargem", q(0));
    for (const char* n : {"edtqtde", "edtminimo", "edtmedio", "edtvlminimo"})
        reformata_q(f, n);
    reformata_v(f, "edtdesconto");
    limpa_datas(f);
}

void saida_valor_minimo(FichaProduto& f)
{
    reformata_q(f, "edtvlminimo");
    f.poe("edtdesconto", v(0));
    const double minimo = numero_caixa(f["edtvlminimo"]);
    const double venda = numero_caixa(f["edtvenda"]);
    if (minimo > 0 && venda > 0)
        f.poe("edtdesconto", v((venda - minimo) / venda * 100));
}

void saida_comum(FichaProduto& f)
{
    f.poe("edtsimilar", similar_seis_digitos(f["edtsimilar"]));
    for (const char* n : {"edtcusto", "edtvenda", "edtminimo", "edtmedio"})
        reformata_q(f, n);
    const double custo = numero_caixa(f["edtcusto"]);
    const double venda = numero_caixa(f["edtvenda"]);
    f.poe("edtmargem", v(margem_de(custo, venda)));
    for (const char* n : {"edtqtde", "edtpis", "edtqtde_trib", "edtcofins"})
        reformata_q(f, n);
    for (const char* n : {"edtcomissao", "edtdesconto", "edtipi"})
        reformata_v(f, n);
    f.poe("edtvlminimo", q(venda - numero_caixa(f["edtdesconto"]) / 100 * venda));
    const QString codigo = f["edtcodigo"].trimmed();
    if (f["edtref"].isEmpty() && !codigo.isEmpty())
        f.poe("edtref", referencia_provisoria(codigo.toLongLong()));
    limpa_datas(f);
    for (const char* n : {"edtvbstretido", "edtaliqicmsstretido", "edtvlicmsstretido"})
        reformata_v(f, n);
}
