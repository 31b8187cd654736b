#include "shell/acesso.h"

#include "data/banco.h"
#include "data/udm.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/senhas.h"
#include "shell/usenha.h"

EstadoOperador& operador()
{
    static EstadoOperador estado;
    return estado;
}

bool e_cracha(const QString& texto)
{
    if (!texto.startsWith(QLatin1String("56")) || !texto_numerico(texto))
        return false;
    const qsizetype n = texto.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    return digito_ean13(texto.left(n - 1)) == texto.right(1);
}

std::optional<Identificado> confere_login(Banco& banco, int acesso, const QString& usuario, const QString& senha)
{
    if (usuario.isEmpty() || senha.isEmpty())
        return std::nullopt;
    // The login name is a bound value; the password is checked against each
    // candidate's hash here, never in SQL.
    const auto linhas = banco.consulta(
        QStringLiteral("select funcion.codigo, funcion.nome, funcion.senha from funcion, acessos "
                       "where acessos.codigo=funcion.codigo and acessos.acesso=? and funcion.codenome=? "
                       "order by funcion.codigo"),
        {acesso, usuario});
    for (const QVariantMap& l : linhas)
        if (confere_senha(senha, l.value(QStringLiteral("senha")).toString()))
            return Identificado{l.value(QStringLiteral("codigo")).toInt(), l.value(QStringLiteral("nome")).toString()};
    return std::nullopt;
}

std::optional<Identificado> confere_cracha(Banco& banco, int acesso, const QString& cracha)
{
    if (!e_cracha(cracha))
        return std::nullopt;
    const auto linhas = banco.consulta(
        QStringLiteral("select funcion.codigo, funcion.nome from funcion, acessos "
                       "where acessos.codigo=funcion.codigo and acessos.acesso=? and funcion.id=? "
                       "order by funcion.codigo"),
        {acesso, cracha});
    if (linhas.isEmpty())
        return std::nullopt;
    const QVariantMap& l = linhas.first();
    return Identificado{l.value(QStringLiteral("codigo")).toInt(), l.value(QStringLiteral("nome")).toString()};
}

bool cracha_existe(Banco& banco, const QString& cracha)
{
    return !banco.consulta(QStringLiteral("select codigo from funcion where id=?"), {cracha}).isEmpty();
}

bool tem_acesso(Banco& banco, int codigo_operador, int acesso)
{
    return !banco
                .consulta(QStringLiteral("select funcion.codigo from funcion, acessos "
                                         "where acessos.codigo=funcion.codigo and acessos.acesso=? "
                                         "and funcion.codigo=?"),
                          {acesso, codigo_operador})
                .isEmpty();
}

bool pedir_senha(int acesso, bool senha_requerida)
{
    EstadoOperador& op = operador();
    if (!senha_requerida) {
        op.quem = 1;
        op.nomequem = QStringLiteral("AUTOMATICO");
        return true;
    }
    Tfrmsenha janela;
    janela.acesso = acesso;
    interacao().abre_modal(&janela);
    op.quem = janela.quem;
    op.nomequem = janela.nomequem;
    return janela.autorizado;
}

bool acesso_liberado(int acesso)
{
    EstadoOperador& op = operador();
    if (tem_acesso(dm().dbdados(), op.quementrou, acesso))
        return true;
    return pedir_senha(acesso, op.pedirsenha);
}
