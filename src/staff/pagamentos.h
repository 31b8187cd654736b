#pragma once
// Payments to an employee and his commission rates per product.
//
// A payment is two rows written in one transaction: the employee's expense
// in `despesas` and the cash withdrawal in `caixa`, sharing two consecutive
// movement numbers; the notes files are written after the commit. Deleting a
// payment removes its cash-book rows by the bound movement number.
#include <QDate>
#include <QString>
#include <QTime>

class Banco;
class Cursor;

// The payments of the period, by date: every payment of the employee whose
// date lies within the two dates (both included).
void filtra_periodo(Cursor& despesas, const QDate& inicio, const QDate& fim);
// The period boxes as typed: an invalid start is the first day of the month
// of `hoje`, an invalid end its last day.
QDate data_inicio(const QString& texto, const QDate& hoje = QDate::currentDate());
QDate data_fim(const QString& texto, const QDate& hoje = QDate::currentDate());

// Sum of the listed payments (each at its displayed two decimals); the
// cursor's current row is kept.
double total_pagamentos(Cursor& despesas);
// "Saldo R$": salary minus total, both as the boxes show them.
QString saldo_texto(const QString& salario, const QString& total);

// A payment as the edit page holds it.
struct FichaPagamento {
    QString data;  // dd/mm/yyyy
    QString descricao, documento, valor, obs;
};
// Where and by whom a payment is written.
struct OrigemPagamento {
    QTime hora = QTime::currentTime();
    QString terminal;  // the computer's name
    QString serial;    // its address
    int operador = 0;  // the operator identified last
};
struct PagamentoGravado {
    int m1 = 0, m2 = 0;  // the two movement numbers; N of the notes files is m1
};

// The refusal of a payment that cannot be written (a date that is no date,
// a value of 0 or less or no number, a text longer than its field), or empty.
QString confere_pagamento(const FichaPagamento& ficha);
// Writes the two rows for the employee in one transaction. Throws
// ErroCadastros (a refusal of confere_pagamento, an employee that does not
// exist) or ErroBanco; nothing is written then.
PagamentoGravado grava_pagamento(Banco& banco, int funcionario, const FichaPagamento& ficha,
                                 const OrigemPagamento& origem);
// The notes files of a payment: "obsdesp_N.txt" and "obscx_N.txt".
QString arquivo_obs_pagamento(int n);
QString arquivo_obs_caixa(int n);

// Deletes the cursor's current payment and every `caixa` row with its
// `movimentocaixa`, in one transaction. Throws ErroCadastros when there is
// no current payment.
void apaga_pagamento(Banco& banco, Cursor& despesas);

// Commission rates (`funcion1`).
// True when another rate of the employee (not the row `rowkey_atual`) is for
// this product.
bool produto_ja_comissionado(Banco& banco, int funcionario, int produto, qint64 rowkey_atual);
// The product of a code: reference and description, or nothing.
struct ProdutoComissao {
    bool achou = false;
    int codigo = 0;
    QString ref, descricao;
};
ProdutoComissao le_produto(Banco& banco, int codigo);
// Writes a rate: a new row for the employee, or the row `rowkey_atual`.
// Throws ErroCadastros for a missing product, a product the employee already
// has, a rate that is no number.
void grava_comissao(Banco& banco, int funcionario, qint64 rowkey_atual, const QString& produto,
                    const QString& percentual);
