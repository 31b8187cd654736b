// The display rules: which fields show which number format, how the
// calculated fields are worked out, and the texts of the coded values.
#include "data/regras_exibicao.h"
#include "data/tabelas_decl.h"
#include "comum/erros.h"
#include "comum/funcoes.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

// ---------------------------------------------------------------------------
// Reading values

double numero_de(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    bool ok = false;
    const double n = valor.toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

bool logico_de(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return false;
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString().trimmed().toLower();
        return t == "true" || t == "t" || t == "1";
    }
    return valor.toBool();
}

QDate data_de(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate();
    case QMetaType::QDateTime:
        return valor.toDateTime().date();
    default:
        return QDate::fromString(valor.toString().left(10), Qt::ISODate);
    }
}

namespace
{

bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Text with something other than blanks in it.
bool tem_texto(const QVariant& v)
{
    return !vazio(v) && !v.toString().trimmed().isEmpty();
}

double n(const LeitorRegistro& r, const char* campo)
{
    return numero_de(r.valor(QString::fromLatin1(campo)));
}

QString V(double x)
{
    return formata_valor(x);
}
QString Q(double x)
{
    return formata_qtde(x);
}

// --- plain number formats --------------------------------------------------

// empty: V of 0; value: Q
QString regra_vq(const QVariant& v)
{
    return vazio(v) ? V(0) : Q(numero_de(v));
}
// empty: V of 0; value: V
QString regra_vv(const QVariant& v)
{
    return V(numero_de(v));
}
// empty: Q of 0; value: Q
QString regra_qq(const QVariant& v)
{
    return Q(numero_de(v));
}
// empty: "0"; value: the integer as decimal text
QString regra_inteiro(const QVariant& v)
{
    return QString::number(static_cast<qint64>(numero_de(v)));
}
// empty: ""; value: V when above 0, "" otherwise
QString regra_historico(const QVariant& v)
{
    const double x = numero_de(v);
    return !vazio(v) && x > 0 ? V(x) : QString();
}

struct Formato {
    const char* tabela;
    QStringList campos;
    QString (*regra)(const QVariant&);
};

QList<Formato> formatos()
{
    QStringList cf;
    for (const char* prefixo : {"", "I", "IV", "R"})
        for (const char* uf :
             {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
              "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
            cf << QString::fromLatin1(prefixo) + QString::fromLatin1(uf);
    cf << "IBPT_Trib_Fed"
       << "IBPT_Trib_Est"
       << "IBPT_Trib_Mun"
       << "IBPT_Trib_Total";

    return {
        {"produtos",
         {"custo", "venda", "minimo", "medio", "desconto", "pis", "cofins", "ipi", "peso_unitario", "qtde",
          "Qtde_Trib", "vBCSTRet", "vICMSSTRet", "pST"},
         regra_vq},
        {"cupom1", {"qtde", "valor", "desconto"}, regra_vq},
        {"produtos", {"comissao"}, regra_vv},
        {"servicos", {"valor"}, regra_vv},
        {"cliente", {"limite", "servico_valor"}, regra_vv},
        {"ofertas", {"custo", "preco", "venda"}, regra_vv},
        {"funcion", {"salario", "comissao"}, regra_vv},
        {"funcion1", {"percentual_comissao", "valor"}, regra_vv},
        {"despesas", {"valor"}, regra_vv},
        {"formas", {"taxa_encargo"}, regra_vv},
        {"cr", {"valor", "vlpgto", "juro", "multa", "jurop", "multap"}, regra_vv},
        {"cp", {"valor", "vlpgto", "juro", "multa"}, regra_vv},
        {"caixa", {"entrada", "saida"}, regra_vv},
        {"contas", {"entrada", "saida"}, regra_vv},
        {"cc", {"entrada", "saida"}, regra_vv},
        {"sistema", {"juro", "mora", "multa"}, regra_vv},
        {"cf", cf, regra_vv},
        {"cf", {"PIS_Aliq", "COFINS_Aliq"}, regra_qq},
        {"prod1", {"qtde", "custo_cadastro", "venda_cadastro"}, regra_qq},
        {"prod2", {"qtde", "qtde_inventario"}, regra_qq},
        {"cupom2", {"valor", "vl_pgto_liquido"}, regra_vv},
        {"cupom3", {"valor", "desconto", "vlliquido", "issqn", "qtde", "tempo"}, regra_vv},
        {"sistema", {"tolerancia"}, regra_inteiro},
        {"cr", {"tolerancia"}, regra_inteiro},
        {"histprod",
         {"qtde_compra", "qtde_venda", "qtde_devolucao", "qtde_perdas", "custo", "venda", "desconto",
          "liquido", "vl_desconto", "total_bruto", "total_liquido"},
         regra_historico},
    };
}

// --- coded values ------------------------------------------------------------

using Codigos = QList<QPair<int, const char*>>;

QString texto_do_codigo(const Codigos& codigos, const QVariant& v, const QString& padrao)
{
    if (vazio(v))
        return padrao;
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (!ok || x != std::floor(x))
        return padrao;
    for (const auto& [codigo, texto] : codigos)
        if (codigo == static_cast<int>(x))
            return QString::fromUtf8(texto);
    return padrao;
}

const Codigos TIPO_TITULO = {{0, "Título / Duplicata"}, {1, "Cheque"}, {2, "Informal"}};
const Codigos TIPO_TITULO_CP = {
    {0, "Título / Duplicata"}, {1, "Cheque"}, {2, "Informal"}, {3, "Vale / Contravale"}};

const Codigos EVENTO_FORMA = {{0, "SOLVENCIA"},
                              {1, "A REALIZAR"},
                              {2, "TEF"},
                              {3, "Cartao POS - c/encargo"},
                              {4, "TEF ou POS digitável"},
                              {5, "VALE"},
                              {6, "SEM AÇÃO - Nenhum"},
                              {7, "Convênio"}};

const Codigos FORMA_NFCE = {{0, "Dinheiro"},           {1, "Cheque"},       {2, "CartaoCredito"},
                            {3, "CartaoDebito"},       {4, "CreditoLoja"},  {5, "ValeAlimentacao"},
                            {6, "ValeRefeicao"},       {7, "ValePresente"}, {8, "ValeCombustivel"},
                            {9, "DuplicataMercantil"}, {10, "Outro"}};

const Codigos ORIGEM_CAIXA = {{1, "Lcto Manual"},
                              {5, "Recto de Convênio"},
                              {10, "DESPESAS"},
                              {20, "Pgto Título"},
                              {21, "Pgto Título - Parcela de compra a vista"},
                              {30, "Recto Título - Retaguarda"},
                              {31, "Recto Título - ECF"},
                              {35, "Recto Parcela de OS"},
                              {36, "Recto Parcela de venda em TA"},
                              {37, "Recto antecipação em OS"},
                              {40, "Recto antecipado - Vale compras - ECF"},
                              {41, "Recto antecipado - Vale compras - TA"},
                              {50, "Recebimentos diversos - Avulsos - ECF"},
                              {51, "Recebimentos diversos - Avulsos - TA"},
                              {60, "Venda por ECF"},
                              {61, "Venda por TA"},
                              {70, "Suprimento - ECF"},
                              {71, "Suprimento - TA"},
                              {80, "Sangria - ECF"},
                              {81, "Sangria - TA"},
                              {90, "Troco de recebimento antecipado - ECF"},
                              {91, "Troco de vendas - ECF"},
                              {92, "Troco de vendas - TA"},
                              {93, "Troco de recebimento antecipado - TA"},
                              {100, "Transferências de valor entre operador / conta"}};

const Codigos OPERACAO_PDV = {{1, "Vendas"},
                              {2, "Recebimento de conta"},
                              {3, "Recebimento avulso"},
                              {4, "Recebimento antecipado"},
                              {5, "SUPRIMENTO"},
                              {6, "TEF"},
                              {7, "Recebimento de Convenio"},
                              {9, "Antecipações de OS"},
                              {20, "Troco"},
                              {21, "SANGRIA"},
                              {30, "Venda a prazo"}};

const Codigos OPERACAO_HISTORICO = {
    {1, "VENDAS"}, {2, "COMPRA"}, {3, "DEVOLUÇÃO"}, {4, "PERDA"}, {5, "INVENTÁRIO"}};

const Codigos TIPO_LINHA_VENDA = {
    {0, "VENDA"}, {1, "RECTO TÍTULO"}, {2, "DEVOLUÇÃO"}, {3, "TROCO DE VENDA"}, {4, "VALE COMPRAS"}};

const Codigos EVENTO_PAGAMENTO = {{0, "Lcto.Caixa"},          {1, "Ct.Receber"}, {2, "TEF DIAL - Pay Go"},
                                  {3, "TEF DISC - Banrisul"}, {4, "TEF HIPER"},  {5, "VALE/CONTRAVALE"},
                                  {99, "Abatimento na venda"}};

RegraCalculo codigo(const char* campo, const Codigos& codigos, const char* padrao)
{
    const QString c = QString::fromLatin1(campo);
    const QString p = QString::fromUtf8(padrao);
    return [c, &codigos, p](const LeitorRegistro& r) { return texto_do_codigo(codigos, r.valor(c), p); };
}

// --- calculated fields -------------------------------------------------------

// Street and number: the street alone unless both have text; the number
// shown as a whole number when it is one, otherwise as typed (a number such
// as "S/N" or "12A" must not be lost).
QString endereco_numero(const QVariant& endereco, const QVariant& numero, bool numero_inteiro)
{
    if (!tem_texto(endereco) || !tem_texto(numero))
        return vazio(endereco) ? QString() : endereco.toString();
    QString nro = numero.toString().trimmed();
    if (numero_inteiro) {
        bool ok = false;
        const qlonglong i = nro.toLongLong(&ok);
        if (ok)
            nro = QString::number(i);
    }
    return endereco.toString().trimmed() + ", " + nro;
}

// Days late of a receivable: counted to today (atraso) or to the reference
// date (atrasop); "0" when not late or without a due date.
QString atraso(const LeitorRegistro& r, bool ate_referencia)
{
    const QDate vencimento = data_de(r.valor("vencimento"));
    if (!vencimento.isValid())
        return "0";
    const QDate hoje = QDate::currentDate();
    QDate referencia = data_de(r.valor("dtbaixa"));
    if (!referencia.isValid())
        referencia = hoje;
    if (referencia <= vencimento)
        return "0";
    return QString::number(vencimento.daysTo(ate_referencia ? referencia : hoje));
}

// The sale's rounding percentage as its text shows it (Q of the ratio, or
// V of 0), given the sale's totals.
QString percentual_arredondamento(double produtos, double desconto, double arredondamento)
{
    const double base = produtos - desconto;
    return base > 0 ? Q(arredondamento / base * 100) : V(0);
}

// A sale line's unit price after its own discount (d) and the sale's
// rounding percentage read back from its shown text (r).
struct LiquidoLinha {
    double d = 0;
    double r = 0;
    double liquido() const { return d - d * r / 100; }
};

LiquidoLinha liquido_linha(const LeitorRegistro& l)
{
    LiquidoLinha x;
    const double valor = n(l, "valor");
    x.d = valor - valor * n(l, "desconto") / 100;
    const QString texto = percentual_arredondamento(n(l, "cupom_produtos"), n(l, "cupom_desconto"),
                                                    n(l, "cupom_arredondamento"));
    try {
        x.r = valor_do_texto(texto);
    } catch (const ErroCadastros&) {
        x.r = 0; // the text is always a formatted number; kept safe all the same
    }
    return x;
}

struct Calculo {
    const char* tabela;
    const char* campo;
    RegraCalculo regra;
};

QList<Calculo> calculos()
{
    return {
        {"produtos", "tcusto",
         [](const LeitorRegistro& r) { return V(n(r, "qtde") > 0 ? n(r, "qtde") * n(r, "custo") : 0); }},
        {"produtos", "tvenda",
         [](const LeitorRegistro& r) { return V(n(r, "qtde") > 0 ? n(r, "qtde") * n(r, "venda") : 0); }},
        {"produtos", "falta",
         [](const LeitorRegistro& r) {
             return n(r, "qtde") > n(r, "minimo") ? V(0) : Q(n(r, "medio") - n(r, "qtde"));
         }},
        {"produtos", "vlminimo",
         [](const LeitorRegistro& r) { return V(n(r, "venda") - n(r, "venda") * n(r, "desconto") / 100); }},
        {"cr", "corrigido",
         [](const LeitorRegistro& r) { return V(n(r, "valor") + n(r, "juro") + n(r, "multa")); }},
        {"cp", "corrigido",
         [](const LeitorRegistro& r) { return V(n(r, "valor") + n(r, "juro") + n(r, "multa")); }},
        {"cp", "despesas", [](const LeitorRegistro& r) { return V(n(r, "vlpgto") - n(r, "valor")); }},
        {"contas", "saldo", [](const LeitorRegistro& r) { return V(n(r, "entrada") - n(r, "saida")); }},
        {"cc", "saldo", [](const LeitorRegistro& r) { return V(n(r, "entrada") - n(r, "saida")); }},
        {"cr", "atraso", [](const LeitorRegistro& r) { return atraso(r, false); }},
        {"cr", "atrasop", [](const LeitorRegistro& r) { return atraso(r, true); }},
        {"cliente", "endereconro",
         [](const LeitorRegistro& r) {
             return endereco_numero(r.valor("endereco"), r.valor("numero"), true);
         }},
        {"cr", "endereconro",
         [](const LeitorRegistro& r) {
             return endereco_numero(r.valor("endereco"), r.valor("nro_cli"), false);
         }},
        {"sistema", "endereco_completo",
         [](const LeitorRegistro& r) {
             // nro and complemento are fixed strings: their padding is not shown
             const QString nro = r.valor("nro").toString().trimmed();
             const QString compl_ = r.valor("complemento").toString().trimmed();
             QString t = r.valor("endereco").toString();
             if (!nro.isEmpty() || !compl_.isEmpty())
                 t += ", ";
             t += nro;
             if (!compl_.isEmpty())
                 t += " " + compl_;
             return t;
         }},
        {"cupom", "vl_total_geral",
         [](const LeitorRegistro& r) {
             return V(n(r, "produtos") + n(r, "servicos") + n(r, "despesas") + n(r, "encargos") -
                      n(r, "desconto") - n(r, "arredondamento"));
         }},
        {"cupom", "vl_descontos_geral",
         [](const LeitorRegistro& r) {
             const double s = n(r, "desconto") + n(r, "arredondamento");
             return V(s > 0 ? s : 0);
         }},
        {"cupom", "percentual_desconto_total",
         [](const LeitorRegistro& r) {
             const double p = n(r, "produtos");
             return V(p > 0 ? (n(r, "desconto") + n(r, "arredondamento")) / p * 100 : 0);
         }},
        {"cupom", "percentual_arredondamento",
         [](const LeitorRegistro& r) {
             return percentual_arredondamento(n(r, "produtos"), n(r, "desconto"), n(r, "arredondamento"));
         }},
        {"cupom1", "total", [](const LeitorRegistro& r) { return V(n(r, "qtde") * n(r, "valor")); }},
        {"cupom1", "vl_desconto_percentual",
         [](const LeitorRegistro& r) { return Q(n(r, "desconto") / 100 * n(r, "valor")); }},
        {"cupom1", "valor_liquido_unitario",
         [](const LeitorRegistro& r) { return Q(liquido_linha(r).liquido()); }},
        {"cupom1", "total_liquido",
         [](const LeitorRegistro& r) { return Q(liquido_linha(r).liquido() * n(r, "qtde")); }},
        {"cupom1", "vl_arredondamento",
         [](const LeitorRegistro& r) {
             const LiquidoLinha x = liquido_linha(r);
             return Q(x.r / 100 * x.d);
         }},
        {"cupom1", "vl_descontos_geral",
         [](const LeitorRegistro& r) {
             const double q = n(r, "qtde");
             return Q(n(r, "valor") * q - q * liquido_linha(r).liquido());
         }},
        {"cupom1", "saldo_qtde_venda",
         [](const LeitorRegistro& r) { return V(n(r, "qtde") - n(r, "qtde_devolvida")); }},
        {"cupom3", "total_bruto", [](const LeitorRegistro& r) { return V(n(r, "qtde") * n(r, "valor")); }},
        {"cupom3", "total_liquido",
         [](const LeitorRegistro& r) {
             return V((n(r, "valor") - n(r, "valor") * n(r, "desconto") / 100) * n(r, "qtde"));
         }},
        {"configs", "status",
         [](const LeitorRegistro& r) {
             return QString(logico_de(r.valor("senha")) ? "Habilitado" : "Desabilitado");
         }},
        {"cc", "desc_tipo_cc",
         [](const LeitorRegistro& r) { return QString(logico_de(r.valor("custo")) ? "Operacional" : ""); }},
        {"cr", "descstatus",
         [](const LeitorRegistro& r) {
             const QVariant baixado = r.valor("baixado");
             if (vazio(baixado))
                 return QString();
             if (logico_de(baixado))
                 return QString("Baixada");
             return QString(logico_de(r.valor("anulado")) ? "Anulada" : "Aberta");
         }},
        {"cr", "descconvenio", codigo("tipo", TIPO_TITULO, "Título / Duplicata")},
        {"cp", "desctipo", codigo("tipo", TIPO_TITULO_CP, "")},
        {"desdobra", "desc_tipo",
         [](const LeitorRegistro& r) {
             return QString::fromUtf8(numero_de(r.valor("tipo")) == 1 ? "Periódico mensal"
                                                                      : "Parcelar em dias");
         }},
        {"desdobra", "desc_inicio_parcelamento",
         [](const LeitorRegistro& r) {
             return QString::fromUtf8(numero_de(r.valor("inicio_parcelamento_mes_atual")) == 1
                                          ? "Mes subsequente"
                                          : "Mês corrente");
         }},
        {"formas", "descevento", codigo("evento", EVENTO_FORMA, "SOLVENCIA")},
        {"formas", "desc_forma_nfce", codigo("forma_nfe_nfce", FORMA_NFCE, "Outro")},
        {"caixa", "descricao_id", codigo("id", ORIGEM_CAIXA, "INDEFINIDO")},
        {"pdv1", "descricao_operacao", codigo("status", OPERACAO_PDV, "INDEFINIDO")},
        {"histprod", "descricao_operacao", codigo("tipo_operacao", OPERACAO_HISTORICO, "")},
    };
}

} // namespace

QString texto_tipo_linha_venda(const QVariant& tipo)
{
    return texto_do_codigo(TIPO_LINHA_VENDA, tipo, {});
}
QString texto_evento_pagamento(const QVariant& evento)
{
    return texto_do_codigo(EVENTO_PAGAMENTO, evento, {});
}

void aplica_regras_exibicao(QList<DefTabela>& tabelas)
{
    QHash<QString, DefTabela*> por_nome;
    for (DefTabela& t : tabelas)
        por_nome.insert(t.nome.toLower(), &t);

    for (const Formato& f : formatos()) {
        DefTabela* t = por_nome.value(QString::fromLatin1(f.tabela));
        if (!t)
            continue;
        for (const QString& nome : f.campos) {
            for (DefCampo& c : t->campos)
                if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                    c.exibe = f.regra;
            for (DefDerivado& d : t->derivados)
                if (d.tipo == DefDerivado::Tipo::Lookup && d.nome.compare(nome, Qt::CaseInsensitive) == 0)
                    d.exibe = f.regra;
        }
    }
    for (const Calculo& c : calculos()) {
        DefTabela* t = por_nome.value(QString::fromLatin1(c.tabela));
        if (!t)
            continue;
        for (DefDerivado& d : t->derivados)
            if (d.tipo == DefDerivado::Tipo::Calculado &&
                d.nome.compare(QString::fromLatin1(c.campo), Qt::CaseInsensitive) == 0)
                d.calcula = c.regra;
    }
}

// ---------------------------------------------------------------------------
// Default texts and the row reader

QString texto_padrao(TipoCampo tipo, int tamanho, const QVariant& valor)
{
    if (vazio(valor))
        return {};
    switch (tipo) {
    case TipoCampo::Real: {
        QString t = QString::number(numero_de(valor), 'g', 15);
        return t.replace('.', ',');
    }
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc:
        return QString::number(static_cast<qint64>(numero_de(valor)));
    case TipoCampo::Logico:
        return logico_de(valor) ? "True" : "False";
    case TipoCampo::Data: {
        const QDate d = data_de(valor);
        return d.isValid() ? d.toString("dd/MM/yyyy") : valor.toString();
    }
    case TipoCampo::Hora: {
        if (valor.typeId() == QMetaType::QTime)
            return valor.toTime().toString("HH:mm:ss");
        if (valor.typeId() == QMetaType::QDateTime)
            return valor.toDateTime().time().toString("HH:mm:ss");
        const QTime h = QTime::fromString(valor.toString().left(8), Qt::ISODate);
        return h.isValid() ? h.toString("HH:mm:ss") : valor.toString();
    }
    case TipoCampo::DataHora: {
        QDateTime dh = valor.typeId() == QMetaType::QDateTime
                           ? valor.toDateTime()
                           : QDateTime::fromString(valor.toString(), Qt::ISODate);
        return dh.isValid() ? dh.toString("dd/MM/yyyy HH:mm:ss") : valor.toString();
    }
    case TipoCampo::TextoFixo:
        return valor.toString().leftJustified(tamanho, ' ');
    case TipoCampo::Grafico:
        return {};
    case TipoCampo::Texto:
    case TipoCampo::Memo:
        return valor.toString();
    }
    return valor.toString();
}

QString texto_campo(const DefTabela& tabela, const QString& campo, const LeitorRegistro& registro)
{
    if (const DefCampo* c = tabela.campo(campo)) {
        const QVariant v = registro.valor(c->nome);
        return c->exibe ? c->exibe(v) : texto_padrao(c->tipo, c->tamanho, v);
    }
    if (const DefDerivado* d = tabela.derivado(campo)) {
        if (d->tipo == DefDerivado::Tipo::Calculado)
            return d->calcula ? d->calcula(registro) : QString();
        const QVariant v = registro.valor(d->nome);
        return d->exibe ? d->exibe(v) : texto_padrao(d->tipo_valor, d->tamanho, v);
    }
    return {};
}

LeitorMapa::LeitorMapa(QVariantMap valores, const DefTabela* tabela) : tabela_(tabela)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        valores_.insert(it.key().toLower(), it.value());
}

QVariant LeitorMapa::valor(const QString& campo) const
{
    return valores_.value(campo.toLower());
}

QString LeitorMapa::texto(const QString& campo) const
{
    if (tabela_)
        return texto_campo(*tabela_, campo, *this);
    return valor(campo).toString();
}

void LeitorMapa::define(const QString& campo, const QVariant& valor)
{
    valores_.insert(campo.toLower(), valor);
}
