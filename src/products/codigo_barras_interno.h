#pragma once
// The internal EAN-13 bar code the program gives a product saved without a
// bar code, and the test of whether a bar code may be published to the
// vendor's shared catalogue. The scale export uses the same function, so a
// product carries one internal code everywhere.
//
// Forms (13 digits, always "50" first, last digit the EAN-13 check digit):
//
//   product code up to 99,999:
//       "50" + company code (5 digits) + product code (5 digits) + check
//       company 7, product 123       -> 5000007001234
//
//   product code from 100,000 to 99,999,999:
//       "50" + "99" + product code (8 digits) + check
//       product 123456               -> 5099001234564
//       ("50" + "98" + ... when the company code itself begins with 99, so
//       the two forms of one company never meet)
//
// The first form keeps only five digits of the product code, so at 100,000
// products it would repeat (company 7: 23456 and 123456 both 5000007234564).
// The second form holds eight digits of the code and sits in a block of
// "50" codes the first form of the same company never uses, so every
// product of one shop gets its own code. A code of the second form is never
// published (barra_publicavel), whatever the company code.
#include <QString>

// The internal bar code of product `codigo` of company `empresa`. Throws
// ErroCadastros for a code the 13 digits cannot hold (negative or beyond
// 99,999,999).
QString barra_interna(qint64 empresa, qint64 codigo);

// TRUE when the bar code is this product's internal code of the second form.
bool barra_interna_estendida(const QString& barra, qint64 empresa, qint64 codigo);

// Whether the sharing document of a saved product is sent: the bar code is a
// valid GTIN, does not begin with "5000000" (internal codes of company 0) or
// "2" (in-store codes), and is not the product's internal code of the second
// form.
bool barra_publicavel(const QString& barra, qint64 empresa, qint64 codigo);
