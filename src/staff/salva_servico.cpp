// Service save (see salva_servico.h).
#include "staff/salva_servico.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"

namespace {
QString longo(const QString& rotulo, int maximo)
{
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !").arg(rotulo).arg(maximo);
}
} // namespace

QString confere_servico(const FichaServico& f)
{
    if (f.descricao.trimmed().isEmpty())
        return QStringLiteral("Está faltando dados para completar o cadastro !");
    if (f.descricao.size() > 40)
        return longo(QStringLiteral("Descrição do Serviço"), 40);
    if (f.codigo_servico.size() > 10)
        return longo(QStringLiteral("Cod.Serviço"), 10);
    if (f.grupo.size() > 30)
        return longo(QStringLiteral("Grupo"), 30);
    if (f.subgrupo.size() > 30)
        return longo(QStringLiteral("Subgrupo"), 30);
    try {
        valor_do_texto(f.valor);
    } catch (const ErroConversao&) {
        return QStringLiteral("O valor digitado não é um número válido !");
    }
    return {};
}

int grava_servico(Banco& banco, const FichaServico& f)
{
    const QString erro = confere_servico(f);
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    const double valor = valor_do_texto(f.valor);
    bool tem_codigo = false;
    const int codigo = f.codigo.trimmed().toInt(&tem_codigo);
    Transacao t(banco);
    int gravado = 0;
    if (tem_codigo &&
        banco.executa(QStringLiteral("update servicos set codigo_servico = ?, descricao = ?, grupo = ?, subgrupo = ?, "
                                     "valor = ? where codigo = ?"),
                      {f.codigo_servico, f.descricao, f.grupo, f.subgrupo, valor, codigo}) > 0) {
        gravado = codigo;
    } else {
        // A service that no longer exists (or a new one) becomes a new row;
        // the table gives it the next code.
        banco.executa(QStringLiteral("insert into servicos (codigo_servico, descricao, grupo, subgrupo, valor) "
                                     "values (?,?,?,?,?)"),
                      {f.codigo_servico, f.descricao, f.grupo, f.subgrupo, valor});
        gravado = banco.escalar(QStringLiteral("select max(codigo) from servicos")).toInt();
    }
    t.confirma();
    return gravado;
}

ClasseServico acha_classe(Banco& banco, const QString& codigo)
{
    ClasseServico r;
    const QList<QVariantMap> l =
        banco.consulta(QStringLiteral("select codigo, descricao from classemo where codigo = ?"), {codigo});
    if (l.isEmpty())
        return r;
    r.achou = true;
    r.codigo = l.first().value(QStringLiteral("codigo")).toString();
    r.descricao = l.first().value(QStringLiteral("descricao")).toString();
    return r;
}
