// Payment forms, installment plans, cost centres, accounts and bank-slip
// settings (see financeiro.h).
#include "fiscal/financeiro.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"

namespace {
QStringList lista(std::initializer_list<const char*> itens)
{
    QStringList r;
    for (const char* i : itens)
        r << QString::fromUtf8(i);
    return r;
}

int inteiro(const QString& texto)
{
    bool ok = false;
    const int v = so_digitos(texto).left(9).toInt(&ok);
    return ok ? v : 0;
}

QVariant texto_ou_nulo(const QString& t, int tamanho)
{
    return QVariant(t.left(tamanho));
}

int proximo_codigo(Banco& banco, const QString& tabela)
{
    return banco.escalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from %1").arg(tabela)).toInt();
}
} // namespace

const QStringList& eventos_forma()
{
    static const QStringList l = lista({"F6 - Solvencia", "F7 - A realizar", "F8 - TEF - Transação Eletrônica de Fundos",
                                        "F9 - Cartão POS c/taxa de encargo", "F11 - TEF ou POS digitável", "F12 - Vale",
                                        "CTRL+A - Nenhum ( Usado para troca )", "CTRL+B - Convênio"});
    return l;
}
const QStringList& formas_nfce()
{
    static const QStringList l =
        // The editor's list in the clerk's words; the position is what is
        // stored, and the record's coded text keeps the invoice's names.
        lista({"Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "Crédito Loja", "Vale Alimentação",
               "Vale Refeição", "Vale Presente", "Vale Combustível", "Duplicata Mercantil", "Outro"});
    return l;
}
const QStringList& bandeiras_cartao()
{
    static const QStringList l = lista({"Visa", "MasterCard", "American Express", "Sorocred", "Diners Club", "Elo",
                                        "Hipercard", "Aura", "Cabal", "Outros"});
    return l;
}
const QStringList& tipos_operacao()
{
    static const QStringList l = lista({"00 - Outros", "01 - Crédito", "02 - Débito", "03 - Voucher"});
    return l;
}
const QStringList& tipos_financiamento()
{
    static const QStringList l =
        lista({"00 - Não definido", "01 - À vista", "02 - Parcelado pelo Emissor",
               "03 - Parcelado pelo Estabelecimento", "04 - Pré-datado", "05 - Pré-datado forçado"});
    return l;
}
const QStringList& bancos_bloqueto()
{
    static const QStringList l =
        lista({"001 - Banco do Brasil", "033 - Santander", "104 - Caixa Econômica Federal", "104 - Cobrança Caixa",
               "237 - Bradesco", "341 - Itau", "389 - Banco Mercantil", "748 - SICREDI",
               "756 - BANCO COOPERATIVO DO BRASIL S.A.", "041 - Banrisul"});
    return l;
}
const QStringList& tipos_inscricao()
{
    static const QStringList l = lista({"Pessoa Física", "Pessoa Jurídica"});
    return l;
}
const QStringList& formas_emissao()
{
    static const QStringList l = lista({"Cliente emite", "Banco emite", "Banco re-emite", "Banco não re-emite"});
    return l;
}
const QStringList& layouts_impressao()
{
    static const QStringList l = lista({"Padrão", "Carnê", "Fatura", "Padrão entrega"});
    return l;
}
const QStringList& layouts_remessa()
{
    static const QStringList l = lista({"240", "400"});
    return l;
}

// ---- payment forms ----

FichaForma ficha_forma(const Cursor& c)
{
    FichaForma f;
    f.nova = false;
    f.codigo = c.valor(QStringLiteral("codigo")).toInt();
    f.descricao = c.texto(QStringLiteral("descricao"));
    f.atalho = c.texto(QStringLiteral("atalho"));
    f.prazo = c.texto(QStringLiteral("prazo_compensacao")).trimmed();
    f.encargo = c.texto(QStringLiteral("taxa_encargo")).trimmed();
    f.evento = c.valor(QStringLiteral("evento")).toInt();
    f.imprimeadicional = c.valor(QStringLiteral("imprimeadicional")).toBool();
    f.imprimirtermo = c.valor(QStringLiteral("imprimirtermo")).toBool();
    f.codigo_cli = c.texto(QStringLiteral("codigo_cliente")).trimmed();
    f.nome_cli = c.texto(QStringLiteral("nome_cliente")).trimmed();
    f.rede = c.texto(QStringLiteral("rede"));
    const QVariant nfce = c.valor(QStringLiteral("forma_nfe_nfce"));
    f.forma_nfce = nfce.isNull() || nfce.toInt() < 0 || nfce.toInt() > 10 ? 10 : nfce.toInt();
    const QVariant bandeira = c.valor(QStringLiteral("bandeira_cartao"));
    f.bandeira = bandeira.isNull() || bandeira.toInt() > 9 ? -1 : bandeira.toInt();
    f.tipo_operacao = qBound(0, c.texto(QStringLiteral("tipo_operacao")).trimmed().toInt(), 3);
    f.tipo_financiamento = qBound(0, c.texto(QStringLiteral("tipo_financiamento")).trimmed().toInt(), 5);
    return f;
}

int salva_forma(Banco& banco, const FichaForma& f, const FichaForma* antes)
{
    if (f.descricao.trimmed().isEmpty())
        throw ErroCadastros(QStringLiteral("Não é possível salvar a forma, falta dados !!"));
    const QStringList todas = {QStringLiteral("descricao"), QStringLiteral("atalho"),
                               QStringLiteral("prazo_compensacao"), QStringLiteral("taxa_encargo"),
                               QStringLiteral("evento"), QStringLiteral("imprimeadicional"),
                               QStringLiteral("imprimirtermo"), QStringLiteral("forma_nfe_nfce"),
                               QStringLiteral("bandeira_cartao"), QStringLiteral("rede"),
                               QStringLiteral("tipo_operacao"), QStringLiteral("tipo_financiamento")};
    const auto valores = [](const FichaForma& x) {
        QVariantList v = {x.descricao.left(21),
                          x.atalho.left(1),
                          inteiro(x.prazo),
                          valor_do_texto(x.encargo),
                          x.evento,
                          x.imprimeadicional,
                          x.imprimirtermo,
                          x.forma_nfce < 0 ? 10 : x.forma_nfce,
                          x.bandeira,
                          x.rede.left(20),
                          zeros_esquerda(qMax(0, x.tipo_operacao), 2),
                          zeros_esquerda(qMax(0, x.tipo_financiamento), 2)};
        v << (x.codigo_cli.trimmed().isEmpty() ? QVariant() : QVariant(inteiro(x.codigo_cli)));
        return v;
    };
    const QVariantList novos = valores(f);
    QStringList cols = todas;
    QVariantList v = novos.mid(0, todas.size());
    if (!f.codigo_cli.trimmed().isEmpty()) {
        cols << QStringLiteral("codigo_cliente");
        v << novos.last();
    }
    Transacao t(banco);
    int codigo = f.codigo;
    if (!f.nova && codigo > 0) {
        if (antes) {
            // Only what the person changed on the page; what it showed of a
            // stored value it could not hold (a null brand, an unknown code)
            // stays as stored.
            QVariantList anteriores;
            try {
                anteriores = valores(*antes);
            } catch (const ErroConversao&) {
                anteriores.clear();
            }
            if (anteriores.size() == novos.size()) {
                cols.clear();
                v.clear();
                QStringList todas_com_cliente = todas;
                todas_com_cliente << QStringLiteral("codigo_cliente");
                for (int i = 0; i < novos.size(); ++i)
                    // An emptied client box leaves the stored client, as it always did.
                    if (novos[i] != anteriores[i] && !novos[i].isNull()) {
                        cols << todas_com_cliente[i];
                        v << novos[i];
                    }
            }
        }
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            v << codigo;
            banco.executa(QStringLiteral("update formas set %1 where codigo = ?").arg(sets.join(',')), v);
        }
    } else {
        banco.executa(QStringLiteral("insert into formas (%1) values (%2)")
                          .arg(cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                      v);
        codigo = banco.escalar(QStringLiteral("select max(codigo) from formas")).toInt();
    }
    t.confirma();
    return codigo;
}

// ---- installment plans ----

FichaPlano ficha_plano(const Cursor& c)
{
    FichaPlano f;
    f.novo = false;
    f.linha = c.chave_linha();
    f.descricao = c.texto(QStringLiteral("descricao"));
    f.parcelas = c.texto(QStringLiteral("parcelas")).trimmed();
    f.periodo = c.texto(QStringLiteral("periodo")).trimmed();
    f.partida = c.texto(QStringLiteral("partida")).trimmed();
    f.forma = c.texto(QStringLiteral("forma"));
    f.vencimento = c.texto(QStringLiteral("vencimento_dia")).trimmed();
    f.tipo = c.valor(QStringLiteral("tipo")).toInt() == 1 ? 1 : 0;
    f.inicio = c.valor(QStringLiteral("inicio_parcelamento_mes_atual")).toInt() == 1 ? 1 : 0;
    f.aplicar_juro = c.valor(QStringLiteral("aplicar_juro")).toBool();
    f.com_entrada = c.valor(QStringLiteral("com_entrada")).toBool();
    return f;
}

FichaPlano normaliza_plano(FichaPlano f)
{
    if (so_digitos(f.parcelas).isEmpty())
        f.parcelas = QStringLiteral("1");
    if (so_digitos(f.periodo).isEmpty())
        f.periodo = QStringLiteral("0");
    if (so_digitos(f.partida).isEmpty())
        f.partida = QStringLiteral("0");
    const int dia = inteiro(f.vencimento);
    if (dia < 1 || dia > 31)
        f.vencimento = QStringLiteral("99");
    return f;
}

int salva_plano(Banco& banco, const FichaPlano& ficha)
{
    const FichaPlano f = normaliza_plano(ficha);
    const QStringList cols = {QStringLiteral("descricao"),      QStringLiteral("parcelas"),
                              QStringLiteral("aplicar_juro"),   QStringLiteral("periodo"),
                              QStringLiteral("partida"),        QStringLiteral("tipo"),
                              QStringLiteral("forma"),          QStringLiteral("vencimento_dia"),
                              QStringLiteral("com_entrada"),    QStringLiteral("inicio_parcelamento_mes_atual")};
    QVariantList v = {f.descricao.left(30), inteiro(f.parcelas), f.aplicar_juro, inteiro(f.periodo),
                      inteiro(f.partida),   f.tipo,              f.forma.left(20), inteiro(f.vencimento),
                      f.com_entrada,        f.inicio};
    Transacao t(banco);
    int codigo = 0;
    if (!f.novo && f.linha > 0) {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        v << f.linha;
        banco.executa(QStringLiteral("update desdobra set %1 where rowkey = ?").arg(sets.join(',')), v);
        codigo = banco.escalar(QStringLiteral("select codigo from desdobra where rowkey = ?"), {f.linha}).toInt();
    } else {
        // The plan's key is not typed: a new plan takes the next free code,
        // so no plan is left without one.
        codigo = proximo_codigo(banco, QStringLiteral("desdobra"));
        QStringList c2 = cols;
        c2 << QStringLiteral("codigo");
        v << codigo;
        banco.executa(QStringLiteral("insert into desdobra (%1) values (%2)")
                          .arg(c2.join(','), QStringList(c2.size(), QStringLiteral("?")).join(',')),
                      v);
    }
    t.confirma();
    return codigo;
}

// ---- cost centres and accounts ----

int salva_cc(Banco& banco, int codigo, const QString& descricao, bool custo)
{
    if (descricao.trimmed().isEmpty())
        throw ErroCadastros(QStringLiteral("Falta dados para salvar o registro !"));
    Transacao t(banco);
    int r = codigo;
    if (codigo <= 0 || banco.executa(QStringLiteral("update cc set descricao = ?, custo = ? where codigo = ?"),
                                     {descricao.left(40), custo, codigo}) == 0) {
        banco.executa(QStringLiteral("insert into cc (descricao, custo) values (?, ?)"), {descricao.left(40), custo});
        r = banco.escalar(QStringLiteral("select max(codigo) from cc")).toInt();
    }
    t.confirma();
    return r;
}

int salva_conta(Banco& banco, int codigo, const QString& descricao)
{
    if (descricao.trimmed().isEmpty())
        throw ErroCadastros(QStringLiteral("Falta dados para salvar o registro !!"));
    Transacao t(banco);
    int r = codigo;
    if (codigo <= 0 ||
        banco.executa(QStringLiteral("update contas set descricao = ? where codigo = ?"), {descricao.left(40), codigo}) ==
            0) {
        banco.executa(QStringLiteral("insert into contas (descricao) values (?)"), {descricao.left(40)});
        r = banco.escalar(QStringLiteral("select max(codigo) from contas")).toInt();
    }
    t.confirma();
    return r;
}

// ---- bank-slip settings ----

FichaBloqueto ficha_bloqueto(const Cursor& c)
{
    auto t = [&](const char* campo) { return c.texto(QLatin1String(campo)).trimmed(); };
    auto indice = [&](const char* campo, int maximo) {
        const QVariant v = c.valor(QLatin1String(campo));
        const int i = v.isNull() ? 0 : v.toInt();
        return i < 0 || i > maximo ? 0 : i;
    };
    auto marca = [&](const char* campo) { return texto_verdadeiro(c.texto(QLatin1String(campo))); };
    FichaBloqueto f;
    f.banco = indice("conta_codigo_banco", int(bancos_bloqueto().size()) - 1);
    f.agencia = t("conta_cedente_agencia");
    f.digito_agencia = t("conta_cedente_agencia_digito");
    f.conta = t("conta_cedente_conta");
    f.digito_conta = t("conta_cedente_conta_digito");
    f.codigo_cedente = t("conta_numero_cedente");
    f.convenio = t("conta_cedente_convenio");
    f.carteira = t("conta_cedente_carteira");
    f.modalidade = t("conta_cedente_modalidade");
    f.nosso_numero = c.valor(QStringLiteral("nosso_numero")).isNull() ? QString() : t("nosso_numero");
    f.tipo_doc = t("conta_bloqueto_tipo_doc");
    f.pessoa = indice("conta_cedente_tipo_inscricao", 1);
    f.cnpj = t("conta_cedente_cnpj");
    f.nome = t("conta_cedente_nome");
    f.endereco = t("conta_cedente_logradouro");
    f.numero = t("conta_cedente_numero_res");
    f.complemento = t("conta_cedente_complemento");
    f.bairro = t("conta_cedente_bairro");
    f.cep = t("conta_cedente_cep");
    f.cidade = t("conta_cedente_cidade");
    f.uf = t("conta_cedente_uf");
    f.forma = indice("conta_cedente_respon_emissao", 3);
    f.layout_impressao = indice("conta_bloqueto_layout_impressao", 3);
    f.layout_remessa = indice("conta_bloqueto_layout_remessa", 1);
    f.juros = c.valor(QStringLiteral("conta_bloqueto_juro")).isNull()
                  ? QString()
                  : formata_valor(c.valor(QStringLiteral("conta_bloqueto_juro")).toDouble()).trimmed();
    f.desconto = c.valor(QStringLiteral("conta_bloqueto_desconto")).isNull()
                     ? QString()
                     : formata_valor(c.valor(QStringLiteral("conta_bloqueto_desconto")).toDouble()).trimmed();
    f.multa = c.valor(QStringLiteral("conta_bloqueto_multa")).isNull()
                  ? QString()
                  : formata_valor(c.valor(QStringLiteral("conta_bloqueto_multa")).toDouble()).trimmed();
    f.tolerancia = c.valor(QStringLiteral("conta_bloqueto_tolerancia")).isNull() ? QString()
                                                                                 : t("conta_bloqueto_tolerancia");
    f.local_pgto = t("conta_bloqueto_local_pgto");
    f.mensagem = t("conta_bloqueto_mensagem");
    f.pasta_remessa = t("conta_pasta_remessa");
    f.pasta_retorno = t("conta_pasta_retorno");
    f.pasta_logo = t("conta_pasta_logo");
    f.pasta_pdf = t("conta_pasta_pdf");
    f.comprovante = marca("conta_bloqueto_imprimir_comprovante");
    f.imprime_mensagem = marca("conta_bloqueto_imprimir_mensagem");
    f.aceite = marca("conta_bloqueto_aceite");
    f.ativar = marca("usar_conta");
    return f;
}

void salva_bloqueto(Banco& banco, int conta, const FichaBloqueto& f)
{
    // The bank-slip fields in the order of the table.
    const QStringList campos = {
        QStringLiteral("conta_codigo_banco"),          QStringLiteral("conta_descricao_banco"),
        QStringLiteral("conta_cedente_agencia"),       QStringLiteral("conta_cedente_agencia_digito"),
        QStringLiteral("conta_cedente_conta"),         QStringLiteral("conta_cedente_conta_digito"),
        QStringLiteral("conta_cedente_modalidade"),    QStringLiteral("conta_cedente_convenio"),
        QStringLiteral("conta_cedente_carteira"),      QStringLiteral("conta_cedente_tipo_inscricao"),
        QStringLiteral("conta_numero_cedente"),        QStringLiteral("conta_cedente_cnpj"),
        QStringLiteral("conta_cedente_nome"),          QStringLiteral("conta_cedente_logradouro"),
        QStringLiteral("conta_cedente_numero_res"),    QStringLiteral("conta_cedente_complemento"),
        QStringLiteral("conta_cedente_bairro"),        QStringLiteral("conta_cedente_cidade"),
        QStringLiteral("conta_cedente_uf"),            QStringLiteral("conta_cedente_cep"),
        QStringLiteral("conta_cedente_respon_emissao"), QStringLiteral("conta_bloqueto_aceite"),
        QStringLiteral("conta_bloqueto_tipo_doc"),     QStringLiteral("conta_bloqueto_desconto"),
        QStringLiteral("conta_bloqueto_juro"),         QStringLiteral("conta_bloqueto_multa"),
        QStringLiteral("conta_bloqueto_tolerancia"),   QStringLiteral("conta_bloqueto_imprimir_comprovante"),
        QStringLiteral("conta_bloqueto_imprimir_mensagem"), QStringLiteral("conta_bloqueto_layout_impressao"),
        QStringLiteral("conta_bloqueto_layout_remessa"), QStringLiteral("conta_bloqueto_local_pgto"),
        QStringLiteral("conta_bloqueto_mensagem"),     QStringLiteral("conta_pasta_remessa"),
        QStringLiteral("conta_pasta_retorno"),         QStringLiteral("conta_pasta_logo"),
        QStringLiteral("conta_pasta_pdf")};
    QStringList sets;
    for (const QString& c : campos)
        sets << c + QStringLiteral(" = ?");
    QVariantList v;
    if (!f.ativar) {
        for (int i = 0; i < campos.size(); ++i)
            v << QVariant();
        sets << QStringLiteral("usar_conta = ?");
        v << QVariant() << conta;
        Transacao t(banco);
        banco.executa(QStringLiteral("update contas set %1 where codigo = ?").arg(sets.join(',')), v);
        t.confirma();
        return;
    }
    if (f.agencia.trimmed().isEmpty() || f.conta.trimmed().isEmpty() || f.codigo_cedente.trimmed().isEmpty())
        throw ErroCadastros(QStringLiteral("Falta dados para ativar a conta !"));
    const int b = qBound(0, f.banco, int(bancos_bloqueto().size()) - 1);
    v = {b,
         bancos_bloqueto().at(b).left(30),
         texto_ou_nulo(f.agencia, 5),
         texto_ou_nulo(f.digito_agencia, 1),
         texto_ou_nulo(f.conta, 20),
         texto_ou_nulo(f.digito_conta, 1),
         texto_ou_nulo(f.modalidade, 10),
         texto_ou_nulo(f.convenio, 20),
         texto_ou_nulo(f.carteira, 5),
         f.pessoa,
         texto_ou_nulo(f.codigo_cedente, 20),
         texto_ou_nulo(f.cnpj, 20),
         texto_ou_nulo(f.nome, 60),
         texto_ou_nulo(f.endereco, 60),
         texto_ou_nulo(f.numero, 10),
         texto_ou_nulo(f.complemento, 15),
         texto_ou_nulo(f.bairro, 30),
         texto_ou_nulo(f.cidade, 30),
         texto_ou_nulo(f.uf, 2),
         texto_ou_nulo(f.cep, 9),
         f.forma,
         f.aceite,
         texto_ou_nulo(f.tipo_doc, 5),
         valor_do_texto(f.desconto),
         valor_do_texto(f.juros),
         valor_do_texto(f.multa),
         inteiro(f.tolerancia),
         f.comprovante,
         f.imprime_mensagem,
         f.layout_impressao,
         f.layout_remessa,
         texto_ou_nulo(f.local_pgto, 50),
         texto_ou_nulo(f.mensagem, 50),
         texto_ou_nulo(f.pasta_remessa, 100),
         texto_ou_nulo(f.pasta_retorno, 100),
         texto_ou_nulo(f.pasta_logo, 100),
         texto_ou_nulo(f.pasta_pdf, 100)};
    sets << QStringLiteral("usar_conta = ?") << QStringLiteral("nosso_numero = ?");
    v << true << inteiro(f.nosso_numero) << conta;
    Transacao t(banco);
    banco.executa(QStringLiteral("update contas set %1 where codigo = ?").arg(sets.join(',')), v);
    t.confirma();
}
