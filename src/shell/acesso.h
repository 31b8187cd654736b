#pragma once
// Operators and access rights: the operator state of the main window, the
// identification dialog's checks and the access check that windows call before
// a protected operation.
//
//   if (!acesso_liberado(304)) { recusa("(304) Não autorizado !"); return; }
//
// Every look-up binds the typed texts as values; passwords are compared with
// their stored Argon2id hash (senhas.h), never in SQL.
#include <QList>
#include <QString>
#include <optional>

class Banco;

// The operator state the main window holds (read and written by other parts).
struct EstadoOperador {
    bool pedirsenha = true;  // FALSE: every check passes, operator 1 "AUTOMATICO"
    int quem = 0;            // operator of the most recent identification
    QString nomequem;        // his name
    int quementrou = 0;      // operator who logged in at start-up
    QString filtro_cadastro_produtos;  // last product-list filter text
    QString host_xel_ws;     // lookup service host; empty = no look-up is sent
};
EstadoOperador& operador();

// An operator found by an identification.
struct Identificado {
    int codigo = 0;
    QString nome;
};

// The operator whose login name is `usuario`, whose password verifies against
// his stored hash and who holds `acesso`; nothing when any of it fails or
// either text is empty.
std::optional<Identificado> confere_login(Banco& banco, int acesso, const QString& usuario,
                                          const QString& senha);
// Badge login. A badge number follows from the operator's code, so the bar
// code of a badge also carries a secret made when it is printed
// (comum/cracha.h); only its hash is stored. Off unless the shop turns it on,
// in "cadastros.ini" of the working folder:
//   [acesso]
//   cracha=ligado              operators may enter with their badge
//   cracha=desligado           nobody: a badge is read as a login name (default)
//   codigos_autorizadores=600  codes, separated by commas, whose holders
//                              always type their password too: their badge
//                              only fills in the user name (default 600: the
//                              employees and operators window, where rights
//                              and passwords are granted)
// ("sem_autorizadores", the earlier name of the setting, means "ligado".)
enum class ModoCracha { Ligado, Desligado };
struct ConfigCracha {
    ModoCracha modo = ModoCracha::Desligado;
    QList<int> autorizadores{600};
};
// Reads the setting (arquivo: another settings file than the working folder's).
ConfigCracha config_cracha(const QString& arquivo = {});
// Whether the operator may enter with his badge alone under the setting.
bool cracha_permitido(Banco& banco, int codigo_operador, const ConfigCracha& config);
// For the operators window: "ligada", or "desligada" with the reason.
QString situacao_cracha(Banco& banco, int codigo_operador, const ConfigCracha& config);

// What a text read into the user box is, as a badge.
struct LeituraCracha {
    enum class Tipo {
        NaoCracha,     // not a badge (or badges are off): a login name
        Desconhecido,  // no operator has this badge with this secret
        SemSegredo,    // a badge printed without a secret: it must be printed again
        PedeSenha,     // a true badge of an operator who must type his password
        Identificado   // a true badge of an operator who may enter with it
    };
    Tipo tipo = Tipo::NaoCracha;
    int codigo = 0;   // the operator (PedeSenha, Identificado)
    QString nome;     // his name
    QString usuario;  // his login name
};
LeituraCracha le_cracha(Banco& banco, const QString& texto, const ConfigCracha& config);

// The operator identified by the badge text, when he holds `acesso` and the
// setting lets him enter with his badge alone; nothing otherwise.
std::optional<Identificado> confere_cracha(Banco& banco, int acesso, const QString& cracha);
// TRUE when the operator holds the access code.
bool tem_acesso(Banco& banco, int codigo_operador, int acesso);

// Identification for one access code. Not required: operator 1 "AUTOMATICO",
// TRUE. Otherwise the dialog "Segurança"; its operator becomes quem/nomequem.
bool pedir_senha(int acesso, bool senha_requerida);
// TRUE when the operator who logged in holds the code; otherwise another
// operator who holds it may authorise with his own user and password
// (pedir_senha with the program's pedirsenha).
bool acesso_liberado(int acesso);
