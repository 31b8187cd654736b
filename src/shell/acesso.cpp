/*
 * Identifies operators and decides whether they may do a protected operation. Password login and
 * badge login both produce an Identificado: a password is matched against stored hashes, while a
 * badge is parsed by partes_cracha, looked up by number, has its secret matched against a hash and
 * is then judged by cracha_permitido under the settings read from the ini file. acesso_liberado
 * and pedir_senha share the single EstadoOperador returned by operador(). acesso_liberado first
 * checks the operator who logged in and only then falls back to the dialog, which records who
 * authorised.
 */
#include "shell/acesso.h"

#include "data/banco.h"
#include "data/udm.h"
#include "comum/cracha.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/senhas.h"
#include "shell/usenha.h"

#include <QDir>
#include <QSettings>

EstadoOperador& operador()
{
    // Function-local static: built on the first call and shared by every caller for the rest of
    // the program.
    static EstadoOperador estado;
    return estado;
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
    // Rows come ordered by codigo, so when several operators with this login name hold the access,
    // the lowest code whose password verifies wins.
    for (const QVariantMap& l : linhas) {
        const QString guardada = l.value(QStringLiteral("senha")).toString();
        const Identificado op{l.value(QStringLiteral("codigo")).toInt(), l.value(QStringLiteral("nome")).toString()};
        if (confere_senha(senha, guardada))
            return op;
        // A password still stored as typed (brought from the shop's earlier
        // program) is accepted this once and replaced by its hash right
        // away, only if nobody changed it in between.
        if (confere_senha_em_claro(senha, guardada)) {
            Transacao t(banco);
            banco.executa(QStringLiteral("update funcion set senha=? where codigo=? and senha=?"),
                          {hash_senha(senha), op.codigo, guardada});
            t.confirma();
            return op;
        }
    }
    return std::nullopt;
}

ConfigCracha config_cracha(const QString& arquivo)
{
    // An empty argument means cadastros.ini in whatever the current directory is at call time.
    const QString nome = arquivo.isEmpty() ? QDir::current().filePath(QStringLiteral("cadastros.ini")) : arquivo;
    const QSettings ini(nome, QSettings::IniFormat);
    ConfigCracha c;
    // Compared trimmed and lowercased, so " Ligado" counts; any other value, or none, keeps the
    // default Desligado.
    const QString modo = ini.value(QStringLiteral("acesso/cracha")).toString().trimmed().toLower();
    if (modo == QLatin1String("ligado") || modo == QLatin1String("sem_autorizadores"))
        c.modo = ModoCracha::Ligado;
    const QVariant codigos = ini.value(QStringLiteral("acesso/codigos_autorizadores"));
    // A present key replaces the default {600}. Entries that are not integers are dropped: "600,
    // x, 700" gives {600, 700}, and an empty value gives an empty list.
    if (codigos.isValid()) {
        c.autorizadores.clear();
        // QSettings gives a list when the value holds commas.
        const QStringList partes = codigos.typeId() == QMetaType::QStringList
                                       ? codigos.toStringList()
                                       : codigos.toString().split(QLatin1Char(','));
        for (const QString& p : partes) {
            bool ok = false;
            const int n = p.trimmed().toInt(&ok);
            if (ok)
                c.autorizadores << n;
        }
    }
    return c;
}

bool cracha_permitido(Banco& banco, int codigo_operador, const ConfigCracha& config)
{
    if (config.modo == ModoCracha::Desligado)
        return false;
    // Holding any one authoriser code forbids the badge alone; with an empty list every operator
    // may use it while Ligado.
    for (int a : config.autorizadores)
        if (tem_acesso(banco, codigo_operador, a))
            return false;
    return true;
}

QString situacao_cracha(Banco& banco, int codigo_operador, const ConfigCracha& config)
{
    if (config.modo == ModoCracha::Desligado)
        return QStringLiteral("Entrada por crachá: desligada para todos");
    // Desligado is tested first so this message names the per-operator reason only when badges are
    // on.
    if (!cracha_permitido(banco, codigo_operador, config))
        return QStringLiteral("Entrada por crachá: desligada (operador que autoriza)");
    return QStringLiteral("Entrada por crachá: ligada");
}

LeituraCracha le_cracha(Banco& banco, const QString& texto, const ConfigCracha& config)
{
    LeituraCracha r;
    const std::optional<PartesCracha> partes = partes_cracha(texto);
    // Badges off or text not shaped like a badge leave the default NaoCracha, so the caller treats
    // the text as a login name.
    if (config.modo == ModoCracha::Desligado || !partes)
        return r;
    const QList<QVariantMap> linhas = banco.consulta(
        QStringLiteral("select codigo, nome, codenome, cracha_senha from funcion where id=? order by codigo"),
        {partes->numero});
    // An unknown badge number is reported before the secret is looked at.
    if (linhas.isEmpty()) {
        r.tipo = LeituraCracha::Tipo::Desconhecido;
        return r;
    }
    if (partes->segredo.isEmpty()) {
        r.tipo = LeituraCracha::Tipo::SemSegredo;
        return r;
    }
    // The secret is checked against its hash, like a password; a badge
    // number with any other secret is a badge of nobody.
    r.tipo = LeituraCracha::Tipo::Desconhecido;
    for (const QVariantMap& l : linhas) {
        if (!confere_senha(partes->segredo, l.value(QStringLiteral("cracha_senha")).toString()))
            continue;
        r.codigo = l.value(QStringLiteral("codigo")).toInt();
        r.nome = l.value(QStringLiteral("nome")).toString();
        r.usuario = l.value(QStringLiteral("codenome")).toString();
        // PedeSenha still carries usuario so the dialog can fill in the user name.
        r.tipo = cracha_permitido(banco, r.codigo, config) ? LeituraCracha::Tipo::Identificado
                                                            : LeituraCracha::Tipo::PedeSenha;
        break;
    }
    return r;
}

std::optional<Identificado> confere_cracha(Banco& banco, int acesso, const QString& cracha)
{
    // The settings file is read again on every call.
    const LeituraCracha l = le_cracha(banco, cracha, config_cracha());
    // A badge that identifies the operator is not enough; he must also hold the requested access.
    if (l.tipo != LeituraCracha::Tipo::Identificado || !tem_acesso(banco, l.codigo, acesso))
        return std::nullopt;
    return Identificado{l.codigo, l.nome};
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
    // Copied whether or not the dialog authorised, so quem/nomequem reflect the last dialog even
    // after a refusal.
    op.quem = janela.quem;
    op.nomequem = janela.nomequem;
    return janela.autorizado;
}

bool acesso_liberado(int acesso)
{
    EstadoOperador& op = operador();
    // Uses quementrou, the start-up operator, not quem, which each authorisation overwrites.
    if (tem_acesso(dm().dbdados(), op.quementrou, acesso))
        return true;
    // With pedirsenha false this passes with no dialog.
    return pedir_senha(acesso, op.pedirsenha);
}
