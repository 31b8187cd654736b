#pragma once
// Brazilian documents: check digits and display forms of CPF, CNPJ (numeric
// and alphanumeric), state registration (IE) of the 27 states, GTIN and CEP,
// and amounts in words. Pure functions over Qt Core: no database, no network.
#include <QString>

enum class TipoDocumento { CPF, CNPJ, IE, GTIN, CEP };

// A valid CPF or CNPJ, or an empty document. Separators and other characters
// are ignored: 11 digits are checked as a CPF, 14 as a CNPJ, a text without
// digits counts as empty (valid), any other length is invalid. A CNPJ with
// letters (12 characters A-Z/0-9 and two check digits) is accepted too.
bool valida_documento(const QString& documento);
// The same validator for one kind of document; `uf` is the state of an IE.
bool valida_documento(TipoDocumento tipo, const QString& documento, const QString& uf = {});

// Strict checks: an empty text is invalid.
bool valida_cpf(const QString& cpf);
bool valida_cnpj(const QString& cnpj);
// State registration for the state `uf` ("SP", "mg"...). "ISENTO" is valid
// for every state, and so is an empty text (no registration given).
// Dots, hyphens, slashes and blanks are ignored; SP rural producers keep
// their leading "P".
bool valida_ie(const QString& ie, const QString& uf);
// GTIN-8, GTIN-12, GTIN-13 or GTIN-14 with a correct GS1 check digit.
bool valida_gtin(const QString& codigo);
// CEP: 8 digits, with or without the hyphen ("01310-100", "01310100").
bool valida_cep(const QString& cep);

// "00.000.000/0000-00" (letters kept for an alphanumeric CNPJ). A numeric text
// shorter than 14 digits gets its leading zeros back; anything else that is
// not a CNPJ's length is returned as given.
QString formata_cnpj(const QString& cnpj);
// "000.000.000-00", with the same rules as formata_cnpj.
QString formata_cpf(const QString& cpf);
// The registration in the state's own mask ("110.042.490.114" for SP);
// returned as given when it does not have that state's length.
QString formata_ie(const QString& ie, const QString& uf);
// "01310-100".
QString formata_cep(const QString& cep);

// The amount in words in Reais and Centavos: "dois reais e cinquenta
// centavos", "um milhão de reais". Zero is "zero reais"; negative amounts
// start with "menos". Rounded to the cent with the ABNT rule. Throws
// ErroConversao for amounts of a thousand trillion and more or not a number.
QString valor_extenso(double valor);
