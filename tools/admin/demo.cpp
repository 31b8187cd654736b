// Demo products and clients.
#include "demo.h"
#include "operacoes.h"
#include "vocabulario.h"

#include "data/banco.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "services/validacao.h"
#include "comum/funcoes.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Random helpers

Zipf::Zipf(int n, double s)
{
    cdf_.resize(std::max(1, n));
    double soma = 0;
    for (int i = 0; i < int(cdf_.size()); ++i) {
        soma += 1.0 / std::pow(i + 1, s);
        cdf_[i] = soma;
    }
    for (double& c : cdf_)
        c /= soma;
}

int Zipf::amostra(std::mt19937& rng) const
{
    const double u = std::uniform_real_distribution<double>(0, 1)(rng);
    const auto it = std::lower_bound(cdf_.begin(), cdf_.end(), u);
    return std::min(int(it - cdf_.begin()), int(cdf_.size()) - 1);
}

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
template <typename T> const T& um(std::mt19937& rng, const QList<T>& l)
{
    return l[entre(rng, 0, int(l.size()) - 1)];
}
double centavos(double v)
{
    return std::round(v * 100) / 100;
}

QString digitos(std::mt19937& rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + entre(rng, 0, 9));
    return s;
}

int dv_mod11(const QString& d, const QList<int>& pesos)
{
    int soma = 0;
    for (int i = 0; i < pesos.size(); ++i)
        soma += d[i].digitValue() * pesos[i];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString cpf_aleatorio(std::mt19937& rng)
{
    QString d;
    do
        d = digitos(rng, 9);
    while (d == QString(9, d[0])); // all digits alike is not a CPF
    d += QString::number(dv_mod11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(dv_mod11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return formata_cpf(d);
}

QString cnpj_aleatorio(std::mt19937& rng)
{
    QString d;
    do
        d = digitos(rng, 8);
    while (d == QString(8, d[0]));
    d += "0001";
    d += QString::number(dv_mod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(dv_mod11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return formata_cnpj(d);
}

QString texto_busca_produto(const QStringList& partes)
{
    QStringList limpas;
    for (const QString& p : partes)
        limpas << remove_acentos(p);
    QString s = limpas.join(u' ');
    for (QChar& c : s)
        if (c == u'/' || c == u'\\' || c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            c = u' ';
    return s;
}

// ---------------------------------------------------------------------------
// Products

GeradorProdutos::GeradorProdutos(quint32 semente)
    : rng_(semente), grupos_(int(grupos_demo().size()), 0.8), marcas_(int(marcas_demo().size()), 1.05)
{
    for (int i = 0; i < int(grupos_demo().size()); ++i) {
        itens_.emplace_back(int(grupos_demo()[i].itens.size()), 0.9);
        descritores_.emplace_back(int(descritores_demo(i).size()), 1.1);
    }
}

ProdutoDemo GeradorProdutos::proximo()
{
    ProdutoDemo p;
    p.grupo = grupos_.amostra(rng_);
    const GrupoDemo& g = grupos_demo()[p.grupo];
    QStringList palavras{g.itens[itens_[p.grupo].amostra(rng_)]};
    const int n_desc = entre(rng_, 0, 2);
    for (int i = 0; i < n_desc; ++i) {
        const QString d = descritores_demo(p.grupo)[descritores_[p.grupo].amostra(rng_)];
        if (!palavras.contains(d))
            palavras << d;
    }
    palavras << um(rng_, g.tamanhos);
    p.marca = marcas_demo()[marcas_.amostra(rng_)];
    palavras << p.marca;
    p.descricao = palavras.join(u' ').left(60).trimmed();
    p.un = g.un == "KG" ? (chance(rng_, 0.7) ? "KG" : "UN") : (chance(rng_, 0.08) ? "CX" : g.un);
    // Costs spread over the group's range, more of them at the cheap end.
    const double u = real(rng_, 0, 1);
    p.custo = centavos(g.custo_min * std::pow(g.custo_max / g.custo_min, u * u));
    double venda = p.custo * real(rng_, 1.25, 1.9);
    venda = chance(rng_, 0.6) ? std::floor(venda) + (venda - std::floor(venda) < 0.5 ? 0.49 : 0.99) : venda;
    p.venda = centavos(venda);
    return p;
}

namespace
{

// Makes sure the demo groups exist; gives their codes in grupos_demo() order.
QList<int> garante_grupos(Banco& banco)
{
    QList<int> codigos;
    Transacao tr(banco);
    for (const GrupoDemo& g : grupos_demo()) {
        const QVariant c = banco.escalar("select codigo from grupos where descricao = ?", {g.nome});
        if (c.isValid() && !c.isNull()) {
            codigos << c.toInt();
            continue;
        }
        const int novo = int(maximo(banco, "grupos", "codigo")) + 1;
        Insersor ins(banco, "grupos", {"codigo", "descricao"}, 1);
        ins.insere({novo, g.nome});
        ins.termina();
        codigos << novo;
    }
    tr.confirma();
    return codigos;
}

const int LOTE_TRANSACAO = 20000;

// The named secondary indexes of a table, as the schema's DDL creates them.
QList<QPair<QString, QString>> indices_secundarios(Banco& banco, const QString& tabela)
{
    QList<QPair<QString, QString>> r;
    const DefTabela* t = def_tabela(tabela);
    for (const DefIndice& i : t->indices) {
        const QString nome = t->nome.toLower() + u'_' + i.nome.toLower();
        r << qMakePair(nome, banco.dialeto().ddl_indice(t->nome, nome, i.campos, i.unico));
    }
    return r;
}

void suspende_indices(Banco& banco, const QString& tabela)
{
    Transacao tr(banco);
    for (const auto& [nome, criacao] : indices_secundarios(banco, tabela))
        banco.executa(QString("drop index if exists %1").arg(nome));
    tr.confirma();
}

void refaz_indices(Banco& banco, const QString& tabela)
{
    Transacao tr(banco);
    for (const auto& [nome, criacao] : indices_secundarios(banco, tabela)) {
        banco.executa(QString("drop index if exists %1").arg(nome));
        banco.executa(criacao);
    }
    tr.confirma();
}

} // namespace

qint64 gera_produtos(Banco& banco, int n, quint32 semente, const Aviso& aviso)
{
    const QList<int> grupos = garante_grupos(banco);
    const qint64 base = maximo(banco, "produtos", "codigo");
    GeradorProdutos gerador(semente);
    std::mt19937 rng(semente ^ 0x9e3779b9u);
    const QDate hoje = QDate::currentDate();
    const QStringList colunas = {"codigo",
                                 "ref",
                                 "descricao",
                                 "un",
                                 "barra",
                                 "marca",
                                 "custo",
                                 "venda",
                                 "balanca",
                                 "comissao",
                                 "minimo",
                                 "medio",
                                 "similar",
                                 "prateleira",
                                 "validade",
                                 "desconto",
                                 "ncm",
                                 "linha",
                                 "produto",
                                 "codigo_grupo",
                                 "origem",
                                 "data_ultima_atualizacao",
                                 "hora_ultima_atualizacao",
                                 "data_ultima_compra",
                                 "data_ultima_venda",
                                 "qtde",
                                 "CFOP",
                                 "CST_CSOSN_ICMS",
                                 "UN_Trib",
                                 "Qtde_Trib",
                                 "cstpis_cofins",
                                 "cstipi",
                                 "pis",
                                 "cofins",
                                 "ipi",
                                 "composto",
                                 "cadastro_ativo",
                                 "peso_unitario",
                                 "codigo_balanca"};

    // A large load goes faster without the ordering indexes: each is built
    // once, in order, at the end instead of being updated row by row.
    const bool carga_grande = n >= 50000;
    if (carga_grande)
        suspende_indices(banco, "produtos");

    qint64 feitos = 0;
    while (feitos < n) {
        Transacao tr(banco);
        Insersor ins(banco, "produtos", colunas, 100);
        const qint64 fim = std::min<qint64>(n, feitos + LOTE_TRANSACAO);
        for (; feitos < fim; ++feitos) {
            const qint64 codigo = base + feitos + 1;
            const ProdutoDemo p = gerador.proximo();
            const GrupoDemo& g = grupos_demo()[p.grupo];
            // A scrambled but unique bar code per product code (7919 is prime
            // to 10^10, so the product never repeats below 10^10).
            const qint64 miolo = (codigo * 7919) % 10000000000LL;
            const QString doze = "78" + zeros_esquerda(miolo, 10);
            const QString barra = doze + digito_ean13(doze);
            const QString ref = p.marca.left(3) + "-" + zeros_esquerda((codigo * 37) % 100000, 5);
            const bool kg = p.un == "KG";
            double qtde = chance(rng, 0.2) ? 0 : kg ? centavos(real(rng, 0.5, 80)) : entre(rng, 1, 300);
            if (chance(rng, 0.03))
                qtde = -entre(rng, 1, 5);
            const double minimo = chance(rng, 0.5) ? 0 : entre(rng, 2, 20);
            // As the product editor writes them: a similar code of six digits
            // (the product's own code when it shares none), a scale product
            // with its validity and scale code, the search text in the
            // editor's layout. Saving a demo product untouched changes nothing.
            const QString similar =
                QString::number(chance(rng, 0.1) ? 1000 + (codigo % 500) : codigo).rightJustified(6, u'0');
            const QVariant codigo_balanca = kg ? QVariant((codigo - 1) % 99999 + 1) : QVariant();
            const QDate alterado = hoje.addDays(-entre(rng, 0, 720));
            ins.insere({codigo,
                        ref,
                        p.descricao,
                        p.un,
                        barra,
                        p.marca,
                        p.custo,
                        p.venda,
                        kg,
                        chance(rng, 0.3) ? entre(rng, 1, 5) : 0,
                        minimo,
                        minimo * 2,
                        similar,
                        QString("P%1-%2").arg(entre(rng, 1, 30)).arg(entre(rng, 1, 6)),
                        kg ? entre(rng, 3, 30) : 0,
                        chance(rng, 0.2) ? 5.0 : 0.0,
                        g.ncm,
                        g.nome,
                        texto_busca_produto({barra, ref, {}, {}, {}, {}, p.descricao, p.marca, {}, {}, {}}),
                        grupos[p.grupo],
                        0,
                        alterado,
                        QTime(entre(rng, 7, 19), entre(rng, 0, 59), entre(rng, 0, 59)),
                        alterado.addDays(-entre(rng, 0, 60)),
                        chance(rng, 0.7) ? QVariant(hoje.addDays(-entre(rng, 0, 90))) : QVariant(),
                        qtde,
                        "5102",
                        "102",
                        p.un,
                        1.0,
                        "49",
                        "99",
                        0.65,
                        3.0,
                        0.0,
                        false,
                        true,
                        kg ? 1.0 : centavos(real(rng, 0.05, 5)),
                        codigo_balanca});
        }
        ins.termina();
        tr.confirma();
        if (aviso)
            aviso(QString("produtos: %1 de %2").arg(feitos).arg(n));
    }
    if (carga_grande) {
        if (aviso)
            aviso("produtos: refazendo os índices");
        refaz_indices(banco, "produtos");
    }
    return feitos;
}

// ---------------------------------------------------------------------------
// Clients

namespace
{

QString ddd(const QString& uf)
{
    static const QHash<QString, QString> d = {
        {"SP", "11"}, {"RJ", "21"}, {"MG", "31"}, {"PR", "41"}, {"RS", "51"}, {"SC", "48"}, {"BA", "71"},
        {"CE", "85"}, {"PE", "81"}, {"DF", "61"}, {"AM", "92"}, {"PA", "91"}, {"GO", "62"}, {"ES", "27"},
        {"RN", "84"}, {"PB", "83"}, {"AL", "82"}, {"SE", "79"}, {"PI", "86"}, {"MA", "98"}, {"MT", "65"},
        {"MS", "67"}, {"RO", "69"}, {"AC", "68"}, {"AP", "96"}, {"RR", "95"}, {"TO", "63"}};
    return d.value(uf, "11");
}

// Letters of a name for an e-mail address.
QString para_email(const QString& nome)
{
    QString s = remove_acentos(nome).toLower();
    s.remove(QRegularExpression("[^a-z0-9 ]"));
    return s.simplified().replace(u' ', u'.');
}

} // namespace

qint64 gera_clientes(Banco& banco, int n, quint32 semente, const Aviso& aviso)
{
    std::mt19937 rng(semente ^ 0x85ebca6bu);
    const qint64 base = maximo(banco, "cliente", "codigo");
    const int filial = std::max(1, banco.escalar("select filial from sistema").toInt());
    const QDate hoje = QDate::currentDate();
    const Zipf cidades(int(amostra_cidades().size()), 1.2);
    const Zipf sobrenome(int(sobrenomes().size()), 0.7);
    const QStringList provedores = {"gmail.com",  "hotmail.com", "outlook.com", "yahoo.com.br",
                                    "uol.com.br", "bol.com.br",  "terra.com.br"};
    const QStringList colunas = {"codigo",        "id",
                                 "nome",          "fantasia",
                                 "endereco",      "numero",
                                 "complemento",   "bairro",
                                 "referencia",    "cep",
                                 "cidade",        "uf",
                                 "fone",          "email",
                                 "cnpj",          "ie",
                                 "dtnascim",      "pai",
                                 "mae",           "contato",
                                 "conjuge",       "naturalidade",
                                 "limite",        "limitar",
                                 "datacadastro",  "cliente",
                                 "fornecedor",    "bloqueio",
                                 "alerta",        "marca",
                                 "email_nfe",     "email_financeiro",
                                 "profissao",     "data_alteracao",
                                 "hora_alteracao"};

    qint64 feitos = 0;
    while (feitos < n) {
        Transacao tr(banco);
        Insersor ins(banco, "cliente", colunas, 100);
        const qint64 fim = std::min<qint64>(n, feitos + LOTE_TRANSACAO);
        for (; feitos < fim; ++feitos) {
            const qint64 codigo = base + feitos + 1;
            const QString doze = "54" + zeros_esquerda(filial, 2) + zeros_esquerda(codigo, 8);
            const CidadeAmostra& cid = amostra_cidades()[cidades.amostra(rng)];
            const bool empresa = chance(rng, 0.25);
            const bool mulher = chance(rng, 0.5);
            const QString primeiro = mulher ? um(rng, nomes_femininos()) : um(rng, nomes_masculinos());
            const QString sob1 = sobrenomes()[sobrenome.amostra(rng)];
            const QString sob2 = sobrenomes()[sobrenome.amostra(rng)];
            QString nome, fantasia, documento, ie, contato, profissao, email;
            QVariant nascimento;
            if (empresa) {
                const QString ramo = um(rng, ramos_empresa());
                const QString sufixo = chance(rng, 0.6) ? "LTDA" : chance(rng, 0.5) ? "ME" : "EIRELI";
                nome = QString("%1 %2 %3").arg(sob1, ramo, sufixo).left(80);
                fantasia = QString("%1 %2").arg(ramo.section(' ', 0, 0), sob2).left(60);
                documento = cnpj_aleatorio(rng);
                ie = chance(rng, 0.3) ? QString("ISENTO") : digitos(rng, 12);
                contato =
                    (chance(rng, 0.5) ? um(rng, nomes_femininos()) : um(rng, nomes_masculinos())).left(40);
                email = "contato@" + para_email(sob1 + ramo.section(' ', -1)).remove(u'.') + ".com.br";
            } else {
                nome = (chance(rng, 0.6) ? QString("%1 %2 %3").arg(primeiro, sob1, sob2)
                                         : QString("%1 %2").arg(primeiro, sob1))
                           .left(80);
                fantasia = chance(rng, 0.2) ? primeiro : QString();
                documento = cpf_aleatorio(rng);
                ie = chance(rng, 0.5)
                         ? QString("%1.%2.%3-%4")
                               .arg(digitos(rng, 2), digitos(rng, 3), digitos(rng, 3), digitos(rng, 1))
                         : QString();
                profissao = um(rng, profissoes());
                nascimento = QDate(entre(rng, 1940, 2006), entre(rng, 1, 12), entre(rng, 1, 28));
                email = chance(rng, 0.7) ? para_email(primeiro + " " + sob1) +
                                               QString::number(entre(rng, 1, 99)) + "@" + um(rng, provedores)
                                         : QString();
            }
            const QString tipo_rua = chance(rng, 0.7) ? "RUA" : chance(rng, 0.6) ? "AVENIDA" : "TRAVESSA";
            const QString numero = chance(rng, 0.05) ? QString("S/N") : QString::number(entre(rng, 1, 3000));
            const QString complemento = chance(rng, 0.15) ? QStringList{"APTO 12", "CASA 2", "FUNDOS",
                                                                        "BLOCO B", "SALA 3"}[entre(rng, 0, 4)]
                                                          : QString();
            const QString cep = cid.cep_base + "-" + digitos(rng, 3);
            const QString fone = QString("(%1) 9%2-%3").arg(ddd(cid.uf), digitos(rng, 4), digitos(rng, 4));
            const double limite = chance(rng, 0.4) ? 0 : entre(rng, 1, 50) * 100.0;
            const QDate cadastro = hoje.addDays(-entre(rng, 0, 1800));
            const bool fornecedor = empresa && chance(rng, 0.4);
            ins.insere({codigo,
                        doze + digito_ean13(doze),
                        nome,
                        fantasia,
                        QString("%1 %2").arg(tipo_rua, um(rng, logradouros())).left(50),
                        numero,
                        complemento,
                        um(rng, bairros()),
                        chance(rng, 0.2) ? QString("PRÓXIMO AO MERCADO") : QString(),
                        cep,
                        cid.nome.toUpper(),
                        cid.uf,
                        fone,
                        email.left(60),
                        documento,
                        ie,
                        nascimento,
                        !empresa && chance(rng, 0.3) ? QString("%1 %2").arg(um(rng, nomes_masculinos()), sob1)
                                                     : QString(),
                        !empresa && chance(rng, 0.3) ? QString("%1 %2").arg(um(rng, nomes_femininos()), sob2)
                                                     : QString(),
                        contato,
                        QString(),
                        chance(rng, 0.1) ? QString("VAREJO") : QString(),
                        limite,
                        limite > 0 && chance(rng, 0.5),
                        cadastro,
                        !fornecedor || chance(rng, 0.5),
                        fornecedor,
                        chance(rng, 0.03),
                        false,
                        false,
                        empresa ? email.left(60) : QString(),
                        empresa ? email.left(100) : QString(),
                        profissao,
                        std::min(hoje, cadastro.addDays(entre(rng, 0, 100))),
                        QTime(entre(rng, 8, 18), entre(rng, 0, 59), 0)});
        }
        ins.termina();
        tr.confirma();
        if (aviso)
            aviso(QString("clientes: %1 de %2").arg(feitos).arg(n));
    }
    return feitos;
}
