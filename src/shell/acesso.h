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

// TRUE when the text is a badge: starts with "56" and is a valid GTIN (8, 12,
// 13 or 14 digits whose last digit is the GS1 check digit of the others).
bool e_cracha(const QString& texto);

// The operator whose login name is `usuario`, whose password verifies against
// his stored hash and who holds `acesso`; nothing when any of it fails or
// either text is empty.
std::optional<Identificado> confere_login(Banco& banco, int acesso, const QString& usuario,
                                          const QString& senha);
// Badge login. A badge number follows from the operator's code, so whoever
// knows the rule can make anyone's; a shop may therefore turn it off, for
// everybody or for the operators who hold the codes that authorise others.
// A setting of "cadastros.ini" in the working folder:
//   [acesso]
//   cracha=ligado              every operator may enter with his badge (default)
//   cracha=desligado           nobody: a badge is read as a login name
//   cracha=sem_autorizadores   not the operators holding an authorising code
//   codigos_autorizadores=600  those codes, separated by commas (default 600:
//                              the employees and operators window, where
//                              rights and passwords are granted)
enum class ModoCracha { Ligado, Desligado, SemAutorizadores };
struct ConfigCracha {
    ModoCracha modo = ModoCracha::Ligado;
    QList<int> autorizadores{600};
};
// Reads the setting (arquivo: another settings file than the working folder's).
ConfigCracha config_cracha(const QString& arquivo = {});
// Whether the operator may enter with his badge under the setting.
bool cracha_permitido(Banco& banco, int codigo_operador, const ConfigCracha& config);
// For the operators window: "ligada", or "desligada" with the reason.
QString situacao_cracha(Banco& banco, int codigo_operador, const ConfigCracha& config);
// TRUE when the badge is on file but the setting refuses its operator.
bool cracha_recusado(Banco& banco, const QString& cracha, const ConfigCracha& config);

// The operator whose badge `id` is `cracha`, when he holds `acesso` and the
// badge setting lets him enter with it.
// A badge not on file gives nothing (the dialog says "Usuário não encontrado !").
std::optional<Identificado> confere_cracha(Banco& banco, int acesso, const QString& cracha);
// Whether there is an operator with this badge at all.
bool cracha_existe(Banco& banco, const QString& cracha);
// TRUE when the operator holds the access code.
bool tem_acesso(Banco& banco, int codigo_operador, int acesso);

// Identification for one access code. Not required: operator 1 "AUTOMATICO",
// TRUE. Otherwise the dialog "Segurança"; its operator becomes quem/nomequem.
bool pedir_senha(int acesso, bool senha_requerida);
// TRUE when the operator who logged in holds the code; otherwise another
// operator who holds it may authorise with his own user and password
// (pedir_senha with the program's pedirsenha).
bool acesso_liberado(int acesso);
