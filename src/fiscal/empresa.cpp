// Company data (see empresa.h).
#include "fiscal/empresa.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "services/validacao.h"

#include <QVariantMap>

QString texto_item(int codigo, const QString& descricao)
{
    // Codes above 999 keep all their digits: cutting them to three would
    // show, and store, another account's code.
    return QString::number(codigo).rightJustified(3, QLatin1Char('0')) + QLatin1Char(' ') + descricao.trimmed();
}

namespace {
QList<ItemLista> itens(Banco& banco, const QString& tabela)
{
    QList<ItemLista> r;
    for (const QVariantMap& l :
         banco.consulta(QStringLiteral("select codigo, descricao from %1 order by rowkey").arg(tabela))) {
        const int codigo = l.value(QStringLiteral("codigo")).toInt();
        r.append({codigo, texto_item(codigo, l.value(QStringLiteral("descricao")).toString())});
    }
    return r;
}

QString texto(const QVariantMap& l, const char* campo)
{
    const QVariant v = l.value(QLatin1String(campo));
    return v.isNull() ? QString() : v.toString();
}

QString numero(const QVariantMap& l, const char* campo)
{
    const QVariant v = l.value(QLatin1String(campo));
    return v.isNull() ? QString() : formata_valor(v.toDouble()).trimmed();
}
} // namespace

QList<ItemLista> itens_contas(Banco& banco)
{
    return itens(banco, QStringLiteral("contas"));
}

QList<ItemLista> itens_cc(Banco& banco)
{
    return itens(banco, QStringLiteral("cc"));
}

int item_do_codigo(const QList<ItemLista>& itens, const QVariant& codigo)
{
    if (itens.isEmpty())
        return -1;
    if (!codigo.isNull())
        for (int i = 0; i < itens.size(); ++i)
            if (itens[i].codigo == codigo.toInt())
                return i;
    return 0;
}

FichaEmpresa le_empresa(Banco& banco)
{
    FichaEmpresa f;
    const QList<QVariantMap> linhas = banco.consulta(QStringLiteral("select * from sistema"));
    if (linhas.isEmpty())
        return f;
    const QVariantMap& l = linhas.first();
    f.filial = texto(l, "filial");
    f.fantasia = texto(l, "fantasia");
    f.razao = texto(l, "razao");
    f.cnpj = texto(l, "cnpj");
    f.ie = texto(l, "ie");
    f.endereco = texto(l, "endereco");
    f.nro = texto(l, "nro");
    f.complemento = texto(l, "complemento");
    f.bairro = texto(l, "bairro");
    f.cidade = texto(l, "cidade");
    f.uf = texto(l, "uf");
    f.cep = texto(l, "cep");
    f.telefone = texto(l, "telefone");
    f.email = texto(l, "email");
    f.pagina = texto(l, "pagina");
    f.juros = numero(l, "juro");
    f.mora = numero(l, "mora");
    f.multa = numero(l, "multa");
    f.tolerancia = texto(l, "tolerancia");
    f.responsavel = texto(l, "codigo_cliente_responsavel_tecnico");
    f.contacaixa = l.value(QStringLiteral("contacaixa"));
    f.contasangria = l.value(QStringLiteral("contasangria"));
    f.cccompra = l.value(QStringLiteral("cccompra"));
    f.ccvenda = l.value(QStringLiteral("ccvenda"));
    f.cccaixa = l.value(QStringLiteral("cccaixa"));
    f.ccdespesas = l.value(QStringLiteral("ccdespesas"));
    f.ccfinanceiras = l.value(QStringLiteral("ccfinanceiras"));
    return f;
}

void confere_empresa(const FichaEmpresa& f, QString* campo)
{
    auto falha = [campo](const char* caixa, const QString& mensagem) {
        if (campo)
            *campo = QLatin1String(caixa);
        throw ErroCadastros(mensagem);
    };
    const struct {
        const QString* texto;
        int tamanho;
        const char* caixa;
        const char* nome;
    } tamanhos[] = {{&f.fantasia, 60, "edtfantasia", "Nome fantasia"}, {&f.razao, 100, "edtrazao", "Razão social"},
                    {&f.cnpj, 20, "edtcnpj", "CNPJ"},           {&f.ie, 20, "edtie", "Insc. Estadual"},
                    {&f.endereco, 60, "edtendereco", "Endereço"}, {&f.nro, 10, "edtnro", "Numero"},
                    {&f.complemento, 15, "edtcomplemento", "Complemento"}, {&f.bairro, 30, "edtbairro", "Bairro"},
                    {&f.cidade, 30, "edtcidade", "Cidade"},     {&f.uf, 2, "edtuf", "UF"},
                    {&f.cep, 9, "edtcep", "CEP"},               {&f.telefone, 60, "edtfone", "Telefone"},
                    {&f.email, 60, "edtemail", "E-Mail"},       {&f.pagina, 60, "edtpagina", "Página na internet"}};
    for (const auto& t : tamanhos)
        if (t.texto->size() > t.tamanho)
            falha(t.caixa, QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !")
                               .arg(QString::fromUtf8(t.nome))
                               .arg(t.tamanho));
    // Strict checks: a text without digits is no document here.
    const QString cnpj = f.cnpj.trimmed();
    if (!cnpj.isEmpty() && !valida_cnpj(cnpj) && !valida_cpf(cnpj))
        falha("edtcnpj", QStringLiteral("O CNPJ informado não é válido !"));
    const QString ie = f.ie.trimmed();
    if (!ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO")) {
        if (f.uf.trimmed().isEmpty())
            falha("edtuf", QStringLiteral("Informe a UF para conferir a inscrição estadual !"));
        if (!valida_ie(ie, f.uf.trimmed().toUpper()))
            falha("edtie", QStringLiteral("A inscrição estadual não é válida para a UF informada !"));
    }
    for (const auto& [texto, caixa] : {std::pair{&f.juros, "edtjuros"}, std::pair{&f.mora, "edtmora"},
                                       std::pair{&f.multa, "edtmulta"}}) {
        try {
            valor_do_texto(*texto);
        } catch (const ErroCadastros& e) {
            falha(caixa, e.mensagem());
        }
    }
}

void salva_empresa(Banco& banco, const FichaEmpresa& f)
{
    confere_empresa(f);
    auto inteiro = [](const QString& t) -> QVariant {
        const QString d = so_digitos(t).left(9);
        return d.isEmpty() ? QVariant() : QVariant(d.toInt());
    };
    const QVariant filial = inteiro(f.filial).isNull() ? QVariant(0) : inteiro(f.filial);
    Transacao t(banco);
    const int n = banco.executa(
        QStringLiteral("update sistema set filial = ?, fantasia = ?, razao = ?, cnpj = ?, ie = ?, endereco = ?, "
                       "nro = ?, complemento = ?, bairro = ?, cidade = ?, uf = ?, cep = ?, telefone = ?, email = ?, "
                       "pagina = ?, codigo_cliente_responsavel_tecnico = ?, juro = ?, mora = ?, multa = ?, "
                       "contacaixa = ?, contasangria = ?, tolerancia = ?, cccompra = ?, ccvenda = ?, cccaixa = ?, "
                       "ccdespesas = ?, ccfinanceiras = ?"),
        {filial, f.fantasia, f.razao, f.cnpj, f.ie, f.endereco, f.nro, f.complemento, f.bairro, f.cidade, f.uf, f.cep,
         f.telefone, f.email, f.pagina, inteiro(f.responsavel), valor_do_texto(f.juros), valor_do_texto(f.mora),
         valor_do_texto(f.multa), f.contacaixa, f.contasangria, inteiro(f.tolerancia), f.cccompra, f.ccvenda,
         f.cccaixa, f.ccdespesas, f.ccfinanceiras});
    if (n == 0)
        throw ErroCadastros(QStringLiteral("A tabela de dados da empresa está vazia. Nada foi gravado !"));
    t.confirma();
}
