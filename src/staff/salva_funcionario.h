#pragma once
// Employees and operators: the save of the employee editor, the badge codes,
// the delete of the staff window and the cost-centre lookup.
//
// Passwords are kept as hash strings (comum/senhas.h): the editor never
// shows the stored one, an empty password box keeps it and a typed password
// replaces it. A user name belongs to one operator only, so the login never
// has to choose between two.
#include <QString>

class Banco;

// What the editor's boxes hold, as shown.
struct FichaFuncionario {
    QString codigo;  // edtcodigo (empty for a new employee)
    QString nome, telefone, email, cpf;
    QString comissao, salario;
    QString cc;          // edtcc
    QString codigo_cli;  // edtcodigo_cli
    QString usuario;     // edtuser
    QString senha;       // edtsenha: typed now; empty keeps the stored one
};

// The badge code: "56", the branch in 2 digits, the code in 8, the EAN-13
// check digit.
QString codigo_cracha(int filial, qint64 codigo);

// The message to show when the record cannot be written (missing cost
// centre, then missing name, a text longer than its field, a number that is
// no number, a user name another operator has); empty when it can.
QString confere_funcionario(Banco& banco, const FichaFuncionario& ficha);

// Writes the employee in one transaction and returns his code. An employee
// who already has a badge code gets it rebuilt from the branch number.
// Throws ErroCadastros (a refusal of confere_funcionario) or ErroBanco;
// nothing is written then.
int grava_funcionario(Banco& banco, const FichaFuncionario& ficha);

// Gives a badge code to every employee without one, in one transaction.
// Returns how many got one.
int gera_crachas(Banco& banco);

// Why the employee cannot be deleted (payments or commission rates still
// booked to him), or empty when he can.
QString impede_exclusao_funcionario(Banco& banco, int codigo);
// Deletes the employee and his access rights in one transaction (a later
// employee who gets the same code must not inherit them). Throws
// ErroCadastros when impede_exclusao_funcionario refuses.
void apaga_funcionario(Banco& banco, int codigo);

// The cost centre of a code: its description, or nothing.
struct CentroCusto {
    bool achou = false;
    int codigo = 0;
    QString descricao;
};
CentroCusto acha_centro_custo(Banco& banco, const QString& codigo);

// The branch number of the company (`sistema.filial`, 0 when missing).
int filial_sistema(Banco& banco);
