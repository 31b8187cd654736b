#pragma once
// The reports of the services and staff registers as page descriptions: the
// two service price lists, the payment list, the payment receipt and the
// badge sheet. They take what they print as arguments, so tests build them
// without a window.
#include "clients/relatorios_clientes.h"
#include "reports/cabecalho.h"

#include <QList>
#include <QStringList>

class Cursor;

// One service as the price list prints it (display texts).
struct ServicoImpresso {
    QString codigo, descricao, grupo, subgrupo, valor;
};
// Every row of the service cursor in its filter and order (the position is kept).
QList<ServicoImpresso> servicos_do_cursor(Cursor& tblservicos);
// "Lista de preço de serviços", A4 portrait, one line per service.
Documento documento_lista_servicos(const DadosEmpresa& empresa, const QList<ServicoImpresso>& servicos,
                                   const CarimboRelatorio& carimbo = {});

// The lines of the price list by group: "* group", "     - subgroup", then
// each service. Walks the cursor by group and puts its index and row back.
QStringList linhas_lista_grupo(Cursor& tblservicos);
Documento documento_lista_grupo(const DadosEmpresa& empresa, const QStringList& linhas,
                                const CarimboRelatorio& carimbo = {});

// The payment list: the listed payments of one employee and the three sums.
struct PagamentoImpresso {
    QString data, descricao, documento, valor;
};
struct ListaPagamentos {
    QString codigo, nome;     // the employee
    QString periodo;          // "Do período de ... a ..."
    QList<PagamentoImpresso> pagamentos;
    QString salario, abatimentos, saldo;
};
QList<PagamentoImpresso> pagamentos_do_cursor(Cursor& despesas);
Documento documento_pagamentos(const DadosEmpresa& empresa, const ListaPagamentos& lista,
                               const CarimboRelatorio& carimbo = {});

// The receipt of one payment.
struct DadosRecibo {
    QString fantasia, razao, endereco, bairro, cidade, uf, telefone;  // the company (endereco with number)
    QString funcionario;  // who received
    QString valor;        // display text of the amount
    QString extenso;      // the amount in words
    QString descricao;    // the payment's description
    QString obs;          // its notes file
    QString local_data;   // city + ", " + date
    QString logo;
};
// The company part of a receipt from the `sistema` row (address with its
// number and complement).
DadosRecibo empresa_recibo(Banco& banco);
// The whole receipt of the cursor's current payment: the company, the
// employee named, the amount and its words, the place and date, and the
// notes file written when the payment was saved ("obsdesp_" + nro).
// Throws ErroCadastros when there is no current payment.
DadosRecibo recibo_do_pagamento(Banco& banco, const Cursor& despesas, const QString& funcionario);
Documento documento_recibo(const DadosRecibo& recibo);

// One badge per employee: the company name, the bar code the badge reader
// sends (Code 128 of the badge number and its secret, comum/cracha.h; a
// number without a secret is drawn as stored, in EAN-13), the badge number
// in digits, the name and the logo; two badges across.
struct Cracha {
    QString id, nome;
    QString segredo;  // empty: the number alone
};
Documento documento_crachas(const QString& fantasia, const QList<Cracha>& crachas, const QString& logo = arquivo_logo());
// The badges of every employee, ready to print: an employee without a badge
// number gets one (gera_crachas), and every badge gets a new secret whose
// hash is stored in funcion.cracha_senha, so a badge printed before no
// longer opens the login. Throws ErroBanco; nothing is written then.
QList<Cracha> crachas_para_imprimir(Banco& banco);
