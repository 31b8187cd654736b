#pragma once
// Saving a service from the service editor: the row with the code in the
// code box when it still exists, otherwise a new service with the next
// code. Every value is bound, so what was typed is stored as typed.
#include <QString>

class Banco;

// What the editor's boxes hold, as shown.
struct FichaServico {
    QString codigo;          // edtcodigo (empty for a new service)
    QString descricao;       // edtdescricao
    QString valor;           // edtvalor
    QString codigo_servico;  // edtcodigo_servico
    QString grupo, subgrupo;
};

// The message to show when the record cannot be written as it stands
// (missing description, a text longer than its field, a price that is no
// number); empty when it can.
QString confere_servico(const FichaServico& ficha);

// Writes the service in one transaction and returns its code. Throws
// ErroCadastros (a refusal of confere_servico) or ErroBanco; nothing is
// written then.
int grava_servico(Banco& banco, const FichaServico& ficha);

// The class of a typed code: its description, or nothing when `classemo`
// has no such code (exact key).
struct ClasseServico {
    bool achou = false;
    QString codigo, descricao;
};
ClasseServico acha_classe(Banco& banco, const QString& codigo);
