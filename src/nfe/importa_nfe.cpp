// Products from a supplier's NF-e (see importa_nfe.h).
#include "nfe/importa_nfe.h"

#include "clients/salva_cliente.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/esquema.h"
#include "products/regras_produto.h"
#include "products/salva_produto.h"
#include "services/validacao.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

namespace
{
// Numbers beyond this are no prices or quantities (the editor's own limit).
constexpr double maior_numero = 1e13;

QString caixa_numero(double v)
{
    return QString::number(v, 'f', 5).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A text cut to its column's size (columns of the schema).
QString cabe(const QString& texto, const char* tabela, const char* campo)
{
    const DefTabela* t = def_tabela(QLatin1String(tabela));
    const DefCampo* c = t ? t->campo(QLatin1String(campo)) : nullptr;
    const int tamanho = c && c->tamanho > 0 ? c->tamanho : 20;
    return texto.left(tamanho);
}

// `select ... where coluna in (...)` in batches; each row as name → value.
QList<QVariantMap> em_lotes(Banco& banco, const QString& modelo, const QVariantList& valores)
{
    QList<QVariantMap> r;
    constexpr int lote = 500;
    for (int i = 0; i < valores.size(); i += lote) {
        const QVariantList parte = valores.mid(i, lote);
        const QStringList marcas(parte.size(), QStringLiteral("?"));
        r << banco.consulta(modelo.arg(marcas.join(QLatin1Char(','))), parte);
    }
    return r;
}

// The GTINs of our unit, in the order they are tried: with a factor the
// unit's own (cEANTrib), the box's (cEAN) being another article; without,
// the commercial one first. "SEM GTIN" and empty texts are no GTIN; an
// invalid one is kept aside to be shown.
QStringList gtins_do_item(const ItemNfe& i, double fator, QString* invalido)
{
    QStringList candidatos;
    if (fator > 1)
        candidatos << i.gtin_tributavel;
    else
        candidatos << i.gtin << i.gtin_tributavel;
    QStringList r;
    for (const QString& c : std::as_const(candidatos)) {
        const QString t = c.trimmed();
        if (t.isEmpty() || t.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) == 0)
            continue;
        if (!valida_gtin(t)) {
            if (invalido && invalido->isEmpty())
                *invalido = t;
            continue;
        }
        if (!r.contains(t))
            r << t;
    }
    return r;
}

// Our unit: the taxable unit when a factor turns boxes into units, else the
// commercial one; two characters as the product's column holds.
QString unidade_do_item(const ItemNfe& i, double fator)
{
    QString u = (fator > 1 && !i.unidade_tributavel.trimmed().isEmpty()
                 && i.unidade_tributavel.trimmed().compare(i.unidade.trimmed(), Qt::CaseInsensitive) != 0)
                    ? i.unidade_tributavel
                    : (fator > 1 ? QStringLiteral("UN") : i.unidade);
    return remove_acentos(u.trimmed().toUpper()).left(2);
}

// The factor the invoice itself suggests: a taxable quantity that is a whole
// multiple of the commercial one in another unit (2 CX = 24 UN: 12).
double fator_sugerido(const ItemNfe& i)
{
    if (i.quantidade <= 0 || i.quantidade_tributavel <= 0)
        return 1;
    if (i.unidade_tributavel.trimmed().compare(i.unidade.trimmed(), Qt::CaseInsensitive) == 0)
        return 1;
    const double k = i.quantidade_tributavel / i.quantidade;
    const double inteiro = std::round(k);
    return inteiro >= 2 && std::fabs(k - inteiro) < 1e-6 ? inteiro : 1;
}

// The checks of an item that depend on the choices made (factor, product).
void confere_item(ItemRevisao& r)
{
    r.recusa.clear();
    r.avisos.clear();
    r.gtin_invalido.clear();
    const QStringList gtins = gtins_do_item(r.item, r.fator, &r.gtin_invalido);
    r.gtin = gtins.value(0);
    r.unidade = unidade_do_item(r.item, r.fator);
    if (!r.gtin_invalido.isEmpty())
        r.avisos << QStringLiteral("GTIN %1 inválido (não será gravado)").arg(r.gtin_invalido);
    if (!r.item.ncm.isEmpty() && r.ncm.isEmpty())
        r.avisos << QStringLiteral("NCM %1 inválido (não será gravado)").arg(r.item.ncm);
    else if (!r.ncm.isEmpty() && !r.ncm_cadastrado)
        r.avisos << QStringLiteral("NCM %1 não está na tabela de NCM").arg(r.ncm);
    if (r.cest_sugerido)
        r.avisos << QStringLiteral("CEST %1 sugerido pelo NCM").arg(r.cest);
    if (r.casamento == Casamento::Novo && r.item.descricao.size() > 60)
        r.avisos << QStringLiteral("descrição cortada em 60 caracteres");
    if (r.descricao.isEmpty())
        r.recusa = QStringLiteral("descrição em branco");
    else if (r.item.quantidade <= 0)
        r.recusa = QStringLiteral("quantidade zero ou negativa");
    else if (!(r.fator > 0) || r.fator >= maior_numero)
        r.recusa = QStringLiteral("fator de unidade inválido");
    else if (!(r.custo_novo() >= 0) || r.custo_novo() >= maior_numero || r.quantidade() >= maior_numero)
        r.recusa = QStringLiteral("valores fora do limite");
    if (r.recusa.isEmpty() && r.casamento == Casamento::Novo && r.dono_gtin > 0)
        r.recusa = QStringLiteral("código de barras %1 já é do produto %2 (escolha-o com F3)").arg(r.gtin).arg(r.dono_gtin);
    if (r.casamento != Casamento::Novo && r.regra == RegraPreco::Margem && r.custo_atual <= 0)
        r.avisos << QStringLiteral("produto sem custo: o preço é mantido");
}

// The product's current values, by code.
struct Atual {
    QString descricao, barra;
    double custo = 0, venda = 0, qtde = 0;
};
QHash<qint64, Atual> produtos_atuais(Banco& banco, const QSet<qint64>& codigos)
{
    QVariantList args;
    for (qint64 c : codigos)
        args << c;
    QHash<qint64, Atual> r;
    for (const QVariantMap& l : em_lotes(banco,
             QStringLiteral("select codigo, descricao, barra, custo, venda, qtde from produtos where codigo in (%1)"), args))
        r.insert(l.value(QStringLiteral("codigo")).toLongLong(),
                 Atual{l.value(QStringLiteral("descricao")).toString(), l.value(QStringLiteral("barra")).toString(),
                       l.value(QStringLiteral("custo")).toDouble(), l.value(QStringLiteral("venda")).toDouble(),
                       l.value(QStringLiteral("qtde")).toDouble()});
    return r;
}

void poe_atual(ItemRevisao& r, const Atual& a)
{
    r.descricao_atual = a.descricao;
    r.barra_atual = a.barra;
    r.custo_atual = a.custo;
    r.venda_atual = a.venda;
    r.estoque_atual = a.qtde;
    r.descricao = a.descricao;
}

void limpa_atual(ItemRevisao& r)
{
    r.descricao_atual.clear();
    r.barra_atual.clear();
    r.custo_atual = r.venda_atual = r.estoque_atual = 0;
    r.descricao = remove_acentos(r.item.descricao.simplified().toUpper()).left(60);
}

// The supplier registered with the invoice's CNPJ/CPF (formatted as the
// client editor keeps it, or digits only): code and name, 0 when none.
QPair<qint64, QString> fornecedor_da_nota(Banco& banco, const ParticipanteNfe& emitente)
{
    const QString doc = so_digitos(emitente.documento());
    const QString formatado = doc.size() == 14 ? formata_cnpj(doc) : formata_cpf(doc);
    const QList<QVariantMap> l = banco.consulta(
        QStringLiteral("select codigo, nome from cliente where cnpj in (?, ?) order by codigo"), {formatado, doc});
    if (l.isEmpty())
        return {0, {}};
    return {l.first().value(QStringLiteral("codigo")).toLongLong(), l.first().value(QStringLiteral("nome")).toString()};
}

QDateTime data_importacao(Banco& banco, const QString& chave)
{
    const QList<QVariantMap> l =
        banco.consulta(QStringLiteral("select data, hora from nfe_importada where chave = ?"), {chave});
    if (l.isEmpty())
        return {};
    const QDate d = l.first().value(QStringLiteral("data")).toDate();
    const QTime h = QTime::fromString(l.first().value(QStringLiteral("hora")).toString().left(8), QStringLiteral("HH:mm:ss"));
    return QDateTime(d.isValid() ? d : QDate(1900, 1, 1), h.isValid() ? h : QTime(0, 0));
}

QString mensagem_ja_importada(const RevisaoNfe& r)
{
    return QStringLiteral("A NF-e %1 (nº %2) já foi importada em %3; nada foi gravado.")
        .arg(r.nota.chave, r.nota.numero, r.importada_em.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

// Changes of many products in few statements (a round trip to the server
// per product costs more than the change): each row of `linhas` is
// codigo, custo, venda, quantidade; with `custo_venda` FALSE only the
// quantity is added to the stock. One row per product (the caller sums).
struct Mudanca {
    qint64 codigo = 0;
    double custo = 0, venda = 0, quantidade = 0;
};
void muda_produtos(Banco& banco, const QList<Mudanca>& linhas, bool custo_venda, bool estoque, const QDate& hoje)
{
    constexpr int por_comando = 100;
    QStringList sets;
    if (custo_venda)
        sets << QStringLiteral("custo = v.custo") << QStringLiteral("venda = v.venda");
    if (estoque)
        sets << QStringLiteral("qtde = coalesce(qtde, 0) + v.q") << QStringLiteral("data_ultima_compra = ?");
    if (sets.isEmpty())
        return;
    for (int i = 0; i < linhas.size(); i += por_comando) {
        QStringList selects;
        QVariantList valores;
        if (estoque)
            valores << hoje;
        for (int j = i; j < std::min<int>(i + por_comando, int(linhas.size())); ++j) {
            selects << QStringLiteral("select cast(? as integer) as codigo, cast(? as double precision) as custo, "
                                      "cast(? as double precision) as venda, cast(? as double precision) as q");
            const Mudanca& m = linhas[j];
            valores << m.codigo << valor_sql(m.custo).toDouble() << valor_sql(m.venda).toDouble() << m.quantidade;
        }
        banco.executa(QStringLiteral("update produtos set %1 from (%2) as v where produtos.codigo = v.codigo")
                          .arg(sets.join(QStringLiteral(", ")), selects.join(QStringLiteral(" union all "))),
                      valores);
    }
}
} // namespace

double ItemRevisao::custo_total() const
{
    return item.valor_produto - item.desconto + item.frete + item.seguro + item.outras + item.valor_ipi
           + item.valor_icms_st;
}

double ItemRevisao::custo_novo() const
{
    const double q = quantidade();
    return q > 0 ? custo_total() / q : 0;
}

double ItemRevisao::venda_nova(double margem_novos) const
{
    // The editor's own arithmetic: the margin its boxes give for the current
    // cost and price, then the price that margin gives for the new cost.
    FichaProduto f = ficha_em_branco();
    if (casamento == Casamento::Novo) {
        f.poe("edtmargem", caixa_numero(margem_novos));
    } else {
        if (regra == RegraPreco::Mantem || custo_atual <= 0)
            return venda_atual;
        f.poe("edtcusto", caixa_numero(custo_atual));
        f.poe("edtvenda", caixa_numero(venda_atual));
        f.poe("edtmargem", caixa_numero(margem_de(custo_atual, venda_atual)));
    }
    f.poe("edtcusto", caixa_numero(custo_novo()));
    saida_custo_margem(f);
    return numero_caixa(f["edtvenda"]);
}

RevisaoNfe revisa_nfe(Banco& banco, const NotaNfe& nota, const OpcoesNfe& opcoes, const QString& arquivo)
{
    RevisaoNfe rv;
    rv.nota = nota;
    rv.arquivo = arquivo;
    rv.opcoes = opcoes;
    rv.importada_em = data_importacao(banco, nota.chave);
    if (rv.ja_importada())
        rv.avisos << mensagem_ja_importada(rv);
    const auto [fornecedor, nome] = fornecedor_da_nota(banco, nota.emitente);
    rv.fornecedor = fornecedor;
    rv.nome_fornecedor = nome;
    if (fornecedor == 0)
        rv.avisos << QStringLiteral("Fornecedor %1 (%2) não cadastrado: será incluído com os dados da nota.")
                         .arg(nota.emitente.nome, nota.emitente.documento());

    // 1. The supplier's codes remembered from earlier invoices.
    QHash<QString, QPair<qint64, double>> lembrados;  // cProd → product, factor
    if (fornecedor > 0)
        for (const QVariantMap& l : banco.consulta(
                 QStringLiteral("select codigo_no_fornecedor, codigo, fator from fornecedor_produto where codigo_fornecedor = ?"),
                 {fornecedor}))
            lembrados.insert(l.value(QStringLiteral("codigo_no_fornecedor")).toString(),
                             {l.value(QStringLiteral("codigo")).toLongLong(), l.value(QStringLiteral("fator")).toDouble()});

    rv.itens.reserve(nota.itens.size());
    QSet<qint64> produtos;
    for (const ItemNfe& i : nota.itens) {
        ItemRevisao r;
        r.item = i;
        r.regra = opcoes.regra;
        const auto lembrado = lembrados.constFind(i.codigo);
        if (lembrado != lembrados.cend()) {
            r.casamento = Casamento::Fornecedor;
            r.produto = lembrado->first;
            r.fator = lembrado->second > 0 ? lembrado->second : 1;
            r.fator_lembrado = true;
            produtos.insert(r.produto);
        } else {
            r.fator = fator_sugerido(i);
        }
        rv.itens << r;
    }
    // A remembered product that was deleted since: matched again below.
    const QHash<qint64, Atual> lembrados_atuais = produtos_atuais(banco, produtos);
    for (ItemRevisao& r : rv.itens)
        if (r.casamento == Casamento::Fornecedor && !lembrados_atuais.contains(r.produto)) {
            r.casamento = Casamento::Novo;
            r.produto = 0;
            r.fator_lembrado = false;
            r.fator = fator_sugerido(r.item);
        }

    // 2. The GTINs against the bar code, then against the references.
    QSet<QString> procurar;
    for (const ItemRevisao& r : std::as_const(rv.itens))
        if (r.casamento == Casamento::Novo)
            for (const QString& g : gtins_do_item(r.item, r.fator, nullptr))
                procurar.insert(g);
    QHash<QString, qint64> por_barra, por_ref;
    if (!procurar.isEmpty()) {
        QVariantList args;
        for (const QString& g : std::as_const(procurar))
            args << g;
        for (const QVariantMap& l : em_lotes(banco, QStringLiteral("select codigo, barra from produtos where barra in (%1) order by codigo desc"), args))
            por_barra.insert(l.value(QStringLiteral("barra")).toString(), l.value(QStringLiteral("codigo")).toLongLong());
        QVariantList resto;
        for (const QString& g : std::as_const(procurar))
            if (!por_barra.contains(g))
                resto << g;
        if (!resto.isEmpty()) {
            for (const QVariantMap& l : em_lotes(banco, QStringLiteral("select codigo, ref from produtos where ref in (%1) order by codigo desc"), resto))
                por_ref.insert(l.value(QStringLiteral("ref")).toString(), l.value(QStringLiteral("codigo")).toLongLong());
            // The complementary references, one indexed column at a time.
            QVariantList sem_ref;
            for (const QVariant& g : std::as_const(resto))
                if (!por_ref.contains(g.toString()))
                    sem_ref << g;
            for (const char* coluna : {"ref1", "ref2", "ref3", "ref4"}) {
                if (sem_ref.isEmpty())
                    break;
                for (const QVariantMap& l : em_lotes(banco, QStringLiteral("select codigo, %1 as ref from produtos where %1 in (%2) order by codigo desc")
                                                               .arg(QLatin1String(coluna), QStringLiteral("%1")),
                                                     sem_ref))
                    por_ref.insert(l.value(QStringLiteral("ref")).toString(), l.value(QStringLiteral("codigo")).toLongLong());
                QVariantList resta;
                for (const QVariant& g : std::as_const(sem_ref))
                    if (!por_ref.contains(g.toString()))
                        resta << g;
                sem_ref = resta;
            }
        }
    }
    for (ItemRevisao& r : rv.itens) {
        if (r.casamento != Casamento::Novo)
            continue;
        const QStringList gtins = gtins_do_item(r.item, r.fator, nullptr);
        for (const QString& g : gtins)
            if (por_barra.contains(g)) {
                r.casamento = Casamento::Barra;
                r.produto = por_barra.value(g);
                break;
            }
        if (r.casamento == Casamento::Novo)
            for (const QString& g : gtins)
                if (por_ref.contains(g)) {
                    r.casamento = Casamento::Referencia;
                    r.produto = por_ref.value(g);
                    break;
                }
        if (r.produto > 0)
            produtos.insert(r.produto);
    }
    const QHash<qint64, Atual> atuais = produtos_atuais(banco, produtos);

    // NCM and CEST tables: what the invoice's NCMs are, and the CEST of an
    // item that brings none, suggested from the NCM when only one fits.
    QSet<QString> ncms;
    for (const ItemRevisao& r : std::as_const(rv.itens)) {
        const QString n = so_digitos(r.item.ncm);
        if (n.size() == 8)
            ncms.insert(n);
    }
    QHash<QString, QString> cest_do_ncm;  // NCM in the NCM table → its CEST
    if (!ncms.isEmpty()) {
        QVariantList args;
        for (const QString& n : std::as_const(ncms))
            args << n;
        for (const QVariantMap& l : em_lotes(banco, QStringLiteral("select cf, cest from cf where cf in (%1)"), args))
            cest_do_ncm.insert(l.value(QStringLiteral("cf")).toString().trimmed(),
                               so_digitos(l.value(QStringLiteral("cest")).toString()));
    }
    QHash<QString, QStringList> cests;  // NCM (or its start) → CEST codes of the CEST table
    bool cests_lidos = false;

    for (ItemRevisao& r : rv.itens) {
        if (r.produto > 0)
            poe_atual(r, atuais.value(r.produto));
        else
            limpa_atual(r);
        const QString n = so_digitos(r.item.ncm);
        r.ncm = n.size() == 8 && r.item.ncm.trimmed().size() == 8 ? n : QString();
        r.ncm_cadastrado = !r.ncm.isEmpty() && cest_do_ncm.contains(r.ncm);
        r.cest = so_digitos(r.item.cest).left(8);
        if (r.cest.isEmpty() && !r.ncm.isEmpty()) {
            r.cest = cest_do_ncm.value(r.ncm);
            if (r.cest.isEmpty()) {
                if (!cests_lidos) {
                    for (const QVariantMap& l : banco.consulta(QStringLiteral("select cest, ncm from cest")))
                        cests[so_digitos(l.value(QStringLiteral("ncm")).toString())]
                            << so_digitos(l.value(QStringLiteral("cest")).toString());
                    cests_lidos = true;
                }
                // The CEST table gives NCMs whole or by their start.
                for (QString inicio = r.ncm; inicio.size() >= 4 && r.cest.isEmpty(); inicio.chop(1))
                    if (cests.value(inicio).size() == 1)
                        r.cest = cests.value(inicio).first();
                    else if (cests.value(inicio).size() > 1)
                        break;  // several fit: the clerk chooses in the editor
            }
            r.cest_sugerido = !r.cest.isEmpty();
        }
        confere_item(r);
    }
    return rv;
}

void escolhe_produto_item(Banco& banco, ItemRevisao& item, qint64 produto)
{
    const QHash<qint64, Atual> a = produtos_atuais(banco, {produto});
    if (!a.contains(produto))
        throw ErroCadastros(QStringLiteral("Produto %1 não encontrado !").arg(produto));
    item.casamento = Casamento::Escolhido;
    item.produto = produto;
    item.dono_gtin = 0;
    poe_atual(item, a.value(produto));
    confere_item(item);
}

void novo_produto_item(Banco& banco, ItemRevisao& item)
{
    item.casamento = Casamento::Novo;
    item.produto = 0;
    item.dono_gtin = 0;
    limpa_atual(item);
    confere_item(item);
    // A product that already has this bar code: the new one could not be
    // saved with it (the editor refuses a bar code twice).
    if (!item.gtin.isEmpty())
        if (const QList<qint64> donos = produtos_com_barra(banco, item.gtin); !donos.isEmpty()) {
            item.dono_gtin = donos.first();
            confere_item(item);
        }
}

void define_fator_item(ItemRevisao& item, double fator)
{
    item.fator = fator;
    item.fator_lembrado = false;
    confere_item(item);
}

void define_regra_item(ItemRevisao& item, RegraPreco regra)
{
    item.regra = regra;
    confere_item(item);
}

void define_regra_nota(RevisaoNfe& revisao, RegraPreco regra)
{
    revisao.opcoes.regra = regra;
    for (ItemRevisao& i : revisao.itens)
        define_regra_item(i, regra);
}

ResultadoImportacao resumo_nfe(const RevisaoNfe& rv)
{
    ResultadoImportacao res;
    res.registro = QStringLiteral("produto");
    res.avisos << QStringLiteral("NF-e %1 série %2 de %3, chave %4: %5 item(ns).")
                      .arg(rv.nota.numero, rv.nota.serie, rv.nota.emitente.nome, rv.nota.chave)
                      .arg(rv.nota.itens.size());
    res.avisos << rv.avisos;
    if (rv.fornecedor > 0)
        res.avisos << QStringLiteral("Fornecedor: %1 (código %2).").arg(rv.nome_fornecedor).arg(rv.fornecedor);
    res.avisos << (rv.opcoes.estoque ? QStringLiteral("A compra será lançada e o estoque movido.")
                                     : QStringLiteral("A compra não será lançada e o estoque não será movido."));
    // Two new products with one bar code: the second is refused.
    QHash<QString, int> barras_novas;
    for (const ItemRevisao& r : rv.itens) {
        LinhaImportacao l;
        l.linha = r.item.numero;
        QString recusa = r.recusa;
        if (recusa.isEmpty() && r.casamento == Casamento::Novo && !r.gtin.isEmpty()) {
            if (barras_novas.contains(r.gtin))
                recusa = QStringLiteral("código de barras %1 repetido na nota (item %2)").arg(r.gtin).arg(barras_novas.value(r.gtin));
            else
                barras_novas.insert(r.gtin, r.item.numero);
        }
        if (!recusa.isEmpty()) {
            l.acao = LinhaImportacao::Acao::Recusa;
            l.motivo = recusa;
            ++res.recusados;
        } else if (r.casamento == Casamento::Novo) {
            l.acao = LinhaImportacao::Acao::Inclui;
            ++res.incluidos;
        } else {
            l.acao = LinhaImportacao::Acao::Atualiza;
            l.motivo = QString::number(r.produto);
            ++res.atualizados;
        }
        res.linhas << l;
        // The detail of each item after the summary's own line.
        QString detalhe = QStringLiteral("Item %1: %2; %3 x %4 = custo %5, venda %6")
                              .arg(r.item.numero)
                              .arg(r.descricao)
                              .arg(formata_qtde(r.quantidade()).trimmed(), r.unidade)
                              .arg(formata_valor(r.custo_novo()).trimmed())
                              .arg(formata_valor(r.venda_nova(rv.opcoes.margem_novos)).trimmed());
        if (!r.avisos.isEmpty())
            detalhe += QStringLiteral(" (") + r.avisos.join(QStringLiteral("; ")) + QLatin1Char(')');
        res.avisos << detalhe;
    }
    if (rv.ja_importada())
        ++res.ignorados;
    return res;
}

bool estoque_na_importacao_nfe(Banco& banco)
{
    const QVariant v = banco.escalar(QStringLiteral("select nfe_importacao_estoque from confignf order by rowkey"));
    return v.toBool() || texto_verdadeiro(v.toString());
}

void define_estoque_na_importacao_nfe(Banco& banco, bool ligado)
{
    Transacao tr(banco);
    if (banco.executa(QStringLiteral("update confignf set nfe_importacao_estoque = ?"), {ligado}) == 0)
        banco.executa(QStringLiteral("insert into confignf (nfe_importacao_estoque) values (?)"), {ligado});
    tr.confirma();
}

ResultadoImportacao grava_nfe(Banco& banco, const RevisaoNfe& rv, const MomentoNfe& momento)
{
    ResultadoImportacao res = resumo_nfe(rv);
    if (rv.ja_importada())
        throw ErroCadastros(mensagem_ja_importada(rv));
    if (res.recusados > 0)
        throw ErroCadastros(QStringLiteral("Há itens recusados na nota; nada foi gravado."));
    const QDate hoje = momento.agora.date();
    const QTime agora = QTime(momento.agora.time().hour(), momento.agora.time().minute(), momento.agora.time().second());

    Transacao tr(banco);
    // The product save takes the write lock (the company row) first, so two
    // workstations importing at once take turns from here on.
    LoteProdutos lote(banco);
    MomentoProduto mp;
    mp.agora = momento.agora;
    mp.operador = rv.opcoes.operador;

    // The same invoice may have been imported meanwhile by another computer.
    if (const QDateTime antes = data_importacao(banco, rv.nota.chave); antes.isValid()) {
        RevisaoNfe outra = rv;
        outra.importada_em = antes;
        throw ErroCadastros(mensagem_ja_importada(outra));
    }

    // The supplier: created from `emit` through the client save, or its
    // registered data brought up to the invoice's.
    const ParticipanteNfe& e = rv.nota.emitente;
    const QString doc = so_digitos(e.documento());
    qint64 fornecedor = fornecedor_da_nota(banco, e).first;
    auto texto = [](const QString& t, const char* campo) { return cabe(t.simplified(), "cliente", campo); };
    if (fornecedor == 0) {
        FichaCliente f;
        f.nome = texto(e.nome, "nome");
        f.fantasia = texto(e.fantasia, "fantasia");
        f.endereco = texto(e.logradouro, "endereco");
        f.numero = texto(e.numero, "numero");
        f.complemento = texto(e.complemento, "complemento");
        f.bairro = texto(e.bairro, "bairro");
        f.cep = so_digitos(e.cep).size() == 8 ? formata_cep(e.cep) : texto(e.cep, "cep");
        f.cidade = texto(e.municipio, "cidade");
        f.uf = texto(e.uf, "uf");
        f.cnpj = doc.size() == 14 ? formata_cnpj(doc) : formata_cpf(doc);
        f.ie = texto(e.ie, "ie");
        f.fone = texto(e.fone, "fone");
        f.email = texto(e.email, "email");
        f.cliente = false;
        f.fornecedor = true;
        MomentoSalva ms;
        ms.hoje = hoje;
        ms.agora = agora;
        fornecedor = salvacli(banco, f, true, ms);
    } else {
        // Only what the invoice brings replaces what is registered.
        QStringList sets{QStringLiteral("fornecedor = ?")};
        QVariantList valores{true};
        const QList<QPair<const char*, QString>> campos = {
            {"nome", e.nome}, {"fantasia", e.fantasia}, {"endereco", e.logradouro}, {"numero", e.numero},
            {"complemento", e.complemento}, {"bairro", e.bairro}, {"cidade", e.municipio}, {"uf", e.uf},
            {"ie", e.ie}, {"fone", e.fone}};
        for (const auto& [campo, valor] : campos)
            if (!valor.trimmed().isEmpty()) {
                sets << QLatin1String(campo) + QStringLiteral(" = ?");
                valores << texto(valor, campo);
            }
        if (so_digitos(e.cep).size() == 8) {
            sets << QStringLiteral("cep = ?");
            valores << formata_cep(e.cep);
        }
        sets << QStringLiteral("data_alteracao = ?") << QStringLiteral("hora_alteracao = ?");
        valores << hoje << agora << fornecedor;
        banco.executa(QStringLiteral("update cliente set %1 where codigo = ?").arg(sets.join(QStringLiteral(", "))), valores);
    }

    // Stock before this invoice, read under the lock (for the purchase
    // lines); new products start from nothing.
    QHash<qint64, Atual> antes;
    if (rv.opcoes.estoque) {
        QSet<qint64> existentes;
        for (const ItemRevisao& r : rv.itens)
            if (r.casamento != Casamento::Novo)
                existentes.insert(r.produto);
        antes = produtos_atuais(banco, existentes);
    }

    // Products: new ones through the editor's save, existing ones get their
    // cost and price (and, with the purchase, their stock) in one change.
    QList<qint64> codigos(rv.itens.size(), 0);
    QList<Mudanca> existentes;
    QHash<qint64, int> posicao;  // product → its row in `existentes` (a product on two items: one row)
    for (int i = 0; i < rv.itens.size(); ++i) {
        const ItemRevisao& r = rv.itens[i];
        const double custo = r.custo_novo();
        const double venda = r.venda_nova(rv.opcoes.margem_novos);
        if (r.casamento == Casamento::Novo) {
            FichaProduto f = ficha_em_branco();
            f.poe("edtdescricao", r.descricao);
            f.poe("edtbarra", r.gtin);
            f.poe("edtun", r.unidade);
            f.poe("edtcusto", caixa_numero(custo));
            f.poe("edtvenda", caixa_numero(venda));
            f.poe("edtncm", r.ncm);
            f.poe("edtcest", r.cest);
            const int origem = r.item.origem.toInt();
            f.origem = origem >= 0 && origem < origens_produto().size() ? origem : 0;
            saida_comum(f);
            const GravacaoProduto g = lote.grava(f, false, mp);
            if (g.validacao != 0)
                throw ErroCadastros(QStringLiteral("Item %1: %2 Nada foi gravado !")
                                        .arg(r.item.numero)
                                        .arg(mensagem_validacao(g.validacao)));
            codigos[i] = g.codigo;
        } else {
            codigos[i] = r.produto;
            // The last item of a product gives its cost and price; the
            // quantities add up.
            auto p = posicao.constFind(r.produto);
            if (p == posicao.cend()) {
                p = posicao.insert(r.produto, int(existentes.size()));
                existentes << Mudanca{r.produto, 0, 0, 0};
            }
            Mudanca& m = existentes[p.value()];
            m.custo = custo;
            m.venda = venda;
            m.quantidade += r.quantidade();
        }
    }
    muda_produtos(banco, existentes, true, rv.opcoes.estoque, hoje);
    lote.termina();

    // The supplier's codes, remembered with the factor: only what changed
    // (a code matched as remembered, factor untouched, is already there).
    {
        QVariantList apagar, inserir;
        QSet<QString> feitos;
        for (int i = 0; i < rv.itens.size(); ++i) {
            const ItemRevisao& r = rv.itens[i];
            const QString cod = cabe(r.item.codigo.trimmed(), "fornecedor_produto", "codigo_no_fornecedor");
            if (cod.isEmpty() || feitos.contains(cod))
                continue;
            feitos.insert(cod);
            if (r.casamento == Casamento::Fornecedor && r.fator_lembrado)
                continue;
            apagar << cod;
            inserir << fornecedor << cod << codigos[i] << r.fator << hoje;
        }
        for (int i = 0; i < apagar.size(); i += 500) {
            const QVariantList parte = apagar.mid(i, 500);
            banco.executa(QStringLiteral("delete from fornecedor_produto where codigo_fornecedor = ? and codigo_no_fornecedor in (%1)")
                              .arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          QVariantList{fornecedor} + parte);
        }
        constexpr int por_insert = 100;
        for (int i = 0; i < inserir.size(); i += 5 * por_insert) {
            const QVariantList parte = inserir.mid(i, 5 * por_insert);
            banco.executa(QStringLiteral("insert into fornecedor_produto (codigo_fornecedor, codigo_no_fornecedor, codigo, fator, "
                                         "data_alteracao) values %1")
                              .arg(QStringList(parte.size() / 5, QStringLiteral("(?, ?, ?, ?, ?)")).join(QLatin1Char(','))),
                          parte);
        }
    }

    // The purchase and the stock, when the shop wants them here.
    QVariant compra;
    if (rv.opcoes.estoque) {
        const NotaNfe& n = rv.nota;
        double frete = 0, seguro = 0, desconto = 0, ipi = 0, outros = 0, st = 0;
        for (const ItemRevisao& r : rv.itens) {
            frete += r.item.frete;
            seguro += r.item.seguro;
            desconto += r.item.desconto;
            ipi += r.item.valor_ipi;
            outros += r.item.outras;
            st += r.item.valor_icms_st;
        }
        banco.executa(QStringLiteral("insert into compra (emissao, documento, chave, codigo, ICMS_VST, ICMS_VlProd, "
                                     "ICMS_VlFrete, ICMS_VlSeguro, ICMS_VlDesconto, ICMS_VlIPI, ICMS_VlOutros, ICMS_VlNF, "
                                     "data, lctofinanceiro, lctofiscal, Valor_Soma_Produtos, Arquivo_XML) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {n.emissao.date(), cabe(n.numero, "compra", "documento"), n.chave, fornecedor, st, n.valor_produtos,
                       frete, seguro, desconto, ipi, outros, n.valor_nota, hoje, false, false, n.valor_produtos,
                       cabe(QFileInfo(rv.arquivo).fileName(), "compra", "Arquivo_XML")});
        compra = banco.escalar(QStringLiteral("select numero from compra where chave = ? order by numero desc"), {n.chave});
        // New products' stock (existing ones moved above).
        {
            QList<Mudanca> novos;
            QHash<qint64, int> pos;
            for (int i = 0; i < rv.itens.size(); ++i)
                if (rv.itens[i].casamento == Casamento::Novo) {
                    auto p = pos.constFind(codigos[i]);
                    if (p == pos.cend()) {
                        p = pos.insert(codigos[i], int(novos.size()));
                        novos << Mudanca{codigos[i], 0, 0, 0};
                    }
                    novos[p.value()].quantidade += rv.itens[i].quantidade();
                }
            muda_produtos(banco, novos, false, true, hoje);
        }
        // The purchase lines, a hundred per statement.
        const QString colunas = QStringLiteral(
            "numero, codigo, qtde, custo, VL_Frete, VL_Seguro, VL_Desconto, IPI_valor, custoreal, margem, venda, estoque, "
            "refnfe, descricaonfe, ncmnfe, unnfe, barranfe, atualizarpreco, atualizarcusto, qtde_nfe, vl_custo_nfe, "
            "vl_frete_nfe, vl_seguro_nfe, vl_icms_st_nfe, aliquota_ipi_nfe, vl_ipi_nfe, vl_desconto_nfe, vl_icms_st_total, "
            "data_entrada, hora_entrada, codigo_fornecedor, data_compra, baixado");
        constexpr int campos = 33, por_insert = 100;
        const QString marcas = QLatin1Char('(') + QStringList(campos, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        QHash<qint64, double> movido;
        QVariantList valores;
        int linhas = 0;
        auto envia = [&] {
            if (linhas == 0)
                return;
            banco.executa(QStringLiteral("insert into compra1 (%1) values %2")
                              .arg(colunas, QStringList(linhas, marcas).join(QLatin1Char(','))),
                          valores);
            valores.clear();
            linhas = 0;
        };
        for (int i = 0; i < rv.itens.size(); ++i) {
            const ItemRevisao& r = rv.itens[i];
            const qint64 c = codigos[i];
            const double q = r.quantidade();
            const double venda = r.venda_nova(rv.opcoes.margem_novos);
            valores << compra << c << q << (r.fator > 0 ? r.item.valor_unitario / r.fator : 0) << r.item.frete
                    << r.item.seguro << r.item.desconto << r.item.valor_ipi << valor_sql(r.custo_novo()).toDouble()
                    << margem_de(r.custo_novo(), venda) << valor_sql(venda).toDouble()
                    << antes.value(c).qtde + movido.value(c) << cabe(r.item.codigo, "compra1", "refnfe")
                    << cabe(r.item.descricao, "compra1", "descricaonfe") << cabe(r.ncm, "compra1", "ncmnfe")
                    << cabe(r.item.unidade, "compra1", "unnfe") << cabe(r.gtin, "compra1", "barranfe")
                    << (r.casamento == Casamento::Novo || r.regra == RegraPreco::Margem) << true << r.item.quantidade
                    << r.item.valor_unitario << r.item.frete << r.item.seguro << r.item.valor_icms_st << r.item.aliquota_ipi
                    << r.item.valor_ipi << r.item.desconto << r.item.valor_icms_st << hoje << agora << fornecedor
                    << n.emissao.date() << true;
            movido[c] += q;
            if (++linhas == por_insert)
                envia();
        }
        envia();
    }

    banco.executa(QStringLiteral("insert into nfe_importada (chave, data, hora, codigo_fornecedor, numero, serie, compra, "
                                 "arquivo) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {rv.nota.chave, hoje, agora, fornecedor, cabe(rv.nota.numero, "nfe_importada", "numero"),
                   cabe(rv.nota.serie, "nfe_importada", "serie"), compra,
                   cabe(QFileInfo(rv.arquivo).fileName(), "nfe_importada", "arquivo")});
    tr.confirma();
    res.gravou = true;
    return res;
}

ResultadoImportacao importa_nfe(Banco& banco, const QString& arquivo, const OpcoesNfe& opcoes, bool simulacao)
{
    const NotaNfe nota = le_arquivo_nfe(arquivo);
    const RevisaoNfe rv = revisa_nfe(banco, nota, opcoes, arquivo);
    ResultadoImportacao res = resumo_nfe(rv);
    if (simulacao || rv.ja_importada() || res.recusados > 0)
        return res;
    return grava_nfe(banco, rv);
}
