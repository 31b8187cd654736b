// Employee save, badges and delete (see salva_funcionario.h).
#include "staff/salva_funcionario.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/senhas.h"
#include "data/banco.h"

namespace {

QString longo(const QString& rotulo, int maximo)
{
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !").arg(rotulo).arg(maximo);
}

// A code box: empty is 0, digits must fit an integer.
bool codigo_valido(const QString& texto, qint64 maximo = 2147483647)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 && n <= maximo;
}

int codigo_de(const QString& texto)
{
    return texto.trimmed().isEmpty() ? 0 : texto.trimmed().toInt();
}

bool numero(const QString& texto)
{
    try {
        valor_do_texto(texto);
        return true;
    } catch (const ErroConversao&) {
        return false;
    }
}

} // namespace

QString codigo_cracha(int filial, qint64 codigo)
{
    const QString doze = QStringLiteral("56") + zeros_esquerda(filial, 2) + zeros_esquerda(codigo, 8);
    return doze + digito_ean13(doze);
}

int filial_sistema(Banco& banco)
{
    return banco.escalar(QStringLiteral("select filial from sistema")).toInt();
}

QString confere_funcionario(Banco& banco, const FichaFuncionario& f)
{
    if (f.cc.trimmed().isEmpty())
        return QStringLiteral("Está faltando o centro de custo !");
    if (f.nome.trimmed().isEmpty())
        return QStringLiteral("Está faltando o nome !");
    const struct {
        const QString& texto;
        const char* rotulo;
        int maximo;
    } tamanhos[] = {{f.nome, "Nome", 30},       {f.telefone, "Telefone", 30}, {f.email, "Email", 60},
                    {f.cpf, "CPF", 20},         {f.usuario, "Usuário", 10}};
    for (const auto& t : tamanhos)
        if (t.texto.size() > t.maximo)
            return longo(QString::fromUtf8(t.rotulo), t.maximo);
    if (!codigo_valido(f.codigo))
        return QStringLiteral("O código do funcionário não é válido !");
    if (!codigo_valido(f.cc))
        return QStringLiteral("O código do centro de custo não é válido !");
    if (!codigo_valido(f.codigo_cli))
        return QStringLiteral("O código do cliente associado não é válido !");
    if (!numero(f.comissao))
        return QStringLiteral("A comissão digitada não é um número válido !");
    if (!numero(f.salario))
        return QStringLiteral("O salário digitado não é um número válido !");
    if (!f.usuario.isEmpty()) {
        const QVariant outro = banco.escalar(
            QStringLiteral("select codigo from funcion where codenome = ? and codigo <> ?"),
            {f.usuario, codigo_de(f.codigo)});
        if (!outro.isNull())
            return QStringLiteral("O usuário %1 já pertence ao operador %2 ! Escolha outro nome de usuário.")
                .arg(f.usuario, outro.toString());
    }
    return {};
}

int grava_funcionario(Banco& banco, const FichaFuncionario& f)
{
    Transacao t(banco);
    // Checked inside the transaction, so two computers saving the same user
    // name at once cannot both pass.
    const QString erro = confere_funcionario(banco, f);
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    const int cc = codigo_de(f.cc);
    const QVariant cliente =
        f.codigo_cli.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(codigo_de(f.codigo_cli));
    const double comissao = valor_do_texto(f.comissao);
    const double salario = valor_do_texto(f.salario);

    int codigo = 0;
    QString guardada;
    QString id;
    bool existe = false;
    if (!f.codigo.trimmed().isEmpty()) {
        codigo = codigo_de(f.codigo);
        const QList<QVariantMap> l =
            banco.consulta(QStringLiteral("select senha, id from funcion where codigo = ?"), {codigo});
        if (!l.isEmpty()) {
            existe = true;
            guardada = l.first().value(QStringLiteral("senha")).toString();
            id = l.first().value(QStringLiteral("id")).toString().trimmed();
        }
    }
    const QString senha = grava_senha(f.senha, guardada);
    const QVariantList valores = {f.nome, f.telefone, f.email, f.cpf, comissao, salario, cc, cliente, f.usuario, senha};
    if (existe) {
        QVariantList v = valores;
        v << codigo;
        banco.executa(QStringLiteral("update funcion set nome = ?, telefone = ?, email = ?, cpf = ?, comissao = ?, "
                                     "salario = ?, codigo_cc = ?, codigo_cli_associado = ?, codenome = ?, senha = ? "
                                     "where codigo = ?"),
                      v);
    } else if (codigo > 0) {
        // The row of the code box is gone: it is written again with that code.
        QVariantList v = valores;
        v << codigo;
        banco.executa(QStringLiteral("insert into funcion (nome, telefone, email, cpf, comissao, salario, codigo_cc, "
                                     "codigo_cli_associado, codenome, senha, codigo) values (?,?,?,?,?,?,?,?,?,?,?)"),
                      v);
    } else {
        banco.executa(QStringLiteral("insert into funcion (nome, telefone, email, cpf, comissao, salario, codigo_cc, "
                                     "codigo_cli_associado, codenome, senha) values (?,?,?,?,?,?,?,?,?,?)"),
                      valores);
        codigo = banco.escalar(QStringLiteral("select max(codigo) from funcion")).toInt();
    }
    if (!id.isEmpty())
        banco.executa(QStringLiteral("update funcion set id = ? where codigo = ?"),
                      {codigo_cracha(filial_sistema(banco), codigo), codigo});
    t.confirma();
    return codigo;
}

int gera_crachas(Banco& banco)
{
    Transacao t(banco);
    const int filial = filial_sistema(banco);
    const QList<QVariantMap> sem = banco.consulta(
        QStringLiteral("select codigo from funcion where id is null or trim(id) = '' order by codigo"));
    for (const QVariantMap& l : sem) {
        const qint64 codigo = l.value(QStringLiteral("codigo")).toLongLong();
        banco.executa(QStringLiteral("update funcion set id = ? where codigo = ?"),
                      {codigo_cracha(filial, codigo), codigo});
    }
    t.confirma();
    return int(sem.size());
}

QString impede_exclusao_funcionario(Banco& banco, int codigo)
{
    const int pagamentos =
        banco.escalar(QStringLiteral("select count(*) from despesas where codigo_funcionario = ?"), {codigo}).toInt();
    const int comissoes =
        banco.escalar(QStringLiteral("select count(*) from funcion1 where codigo_funcion = ?"), {codigo}).toInt();
    if (pagamentos == 0 && comissoes == 0)
        return {};
    return QStringLiteral("O funcionário tem %1 pagamento(s) e %2 comissão(ões) lançados e não pode ser excluído ! "
                          "Apague-os antes nas páginas \"Pagamentos\" e \"Comissao\".")
        .arg(pagamentos)
        .arg(comissoes);
}

void apaga_funcionario(Banco& banco, int codigo)
{
    Transacao t(banco);
    const QString erro = impede_exclusao_funcionario(banco, codigo);
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    banco.executa(QStringLiteral("delete from acessos where codigo = ?"), {codigo});
    banco.executa(QStringLiteral("delete from funcion where codigo = ?"), {codigo});
    t.confirma();
}

CentroCusto acha_centro_custo(Banco& banco, const QString& codigo)
{
    CentroCusto r;
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 2147483647)
        return r;
    const QList<QVariantMap> l =
        banco.consulta(QStringLiteral("select codigo, descricao from cc where codigo = ?"), {int(n)});
    if (l.isEmpty())
        return r;
    r.achou = true;
    r.codigo = l.first().value(QStringLiteral("codigo")).toInt();
    r.descricao = l.first().value(QStringLiteral("descricao")).toString();
    return r;
}
