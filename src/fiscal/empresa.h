#pragma once
// The company data (`sistema` row): what the company window's boxes hold,
// the account and cost-centre lists it offers, the document checks and the
// save (one transaction, bound values). No widgets.
#include <QList>
#include <QString>
#include <QVariant>

class Banco;

// One item of the account and cost-centre lists: the code as three digits (or
// more when the code needs them), a blank and the description.
struct ItemLista {
    int codigo = 0;
    QString texto;
};
QString texto_item(int codigo, const QString& descricao);
// Accounts (`contas`) or cost centres (`cc`) in table order.
QList<ItemLista> itens_contas(Banco& banco);
QList<ItemLista> itens_cc(Banco& banco);
// The index of the item with that code; 0 (the first) when none has it, -1
// when the list is empty.
int item_do_codigo(const QList<ItemLista>& itens, const QVariant& codigo);

struct FichaEmpresa {
    QString filial, fantasia, razao, cnpj, ie, endereco, nro, complemento, bairro, cidade, uf, cep, telefone,
        email, pagina, juros, mora, multa, tolerancia, responsavel;
    // Chosen codes; null when the list had nothing to choose.
    QVariant contacaixa, contasangria, cccompra, ccvenda, cccaixa, ccdespesas, ccfinanceiras;
};
// The boxes from the `sistema` row (numbers as the field shows them).
FichaEmpresa le_empresa(Banco& banco);
// Refuses, with the message the window shows: a CNPJ (numeric or
// alphanumeric) or CPF that is not valid, a state registration that is not
// valid for the state, a text longer than its field. Returns the name of the
// box to focus through campo (empty when fine).
void confere_empresa(const FichaEmpresa& ficha, QString* campo = nullptr);
// Checks, then writes the `sistema` row in one transaction.
void salva_empresa(Banco& banco, const FichaEmpresa& ficha);
