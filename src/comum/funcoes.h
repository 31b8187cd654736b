#pragma once
// Number, text and date helpers shared by every window, report and export.
//
// Numbers are always shown and read with the Brazilian separators ("," for
// decimals, "." for thousands) whatever the machine's locale is: nothing here
// uses the default locale.
#include <QDate>
#include <QString>

// --- numbers ---------------------------------------------------------------

// Rounds to `casas` decimals with the ABNT NBR 5891 rule (ties go to the even
// kept digit unless what follows the tie exceeds 0.00001). Works on the
// shortest decimal text of the number, so 2.675 is a tie and gives 2.68.
double arredonda_abnt(double valor, int casas);

// Money: ABNT rounding to 2 decimals, "###,###,##0.00", right-aligned in 14
// characters. A value too wide for 14 characters is returned whole.
QString formata_valor(double valor);
// Quantity: 15 significant digits, "##,###,##0.000", right-aligned in 14.
QString formata_qtde(double valor);
// Five decimals: ABNT rounding, "###,###,##0.00000", right-aligned in 14.
QString formata_5casas(double valor);

// Empty text counts as 0. Keeps only digits, "," and "-", then reads the
// comma as the decimal separator ("R$ 1.234,56" gives 1234.56).
// Throws ErroConversao when what is left is not a number ("-", "1,2,3").
double valor_do_texto(const QString& texto);
QString reformata_valor(const QString& texto);
QString reformata_qtde(const QString& texto);

// A number for an SQL statement or a bound value: five decimals, "." as the
// decimal point, no grouping (1234.5 gives "1234.50000").
QString valor_sql(double valor);

// --- texts -----------------------------------------------------------------

QString so_digitos(const QString& texto);
// TRUE when every character is "0" to "9" (also for an empty text).
bool texto_numerico(const QString& texto);
// Accented letters to plain ones, "&" to "E"; "%", "+", quotes, the acute
// sign and "`" to blanks. Other characters are kept.
QString remove_acentos(const QString& texto);
// TRUE exactly when the upper-cased text is "TRUE" (empty counts as FALSE).
bool texto_verdadeiro(const QString& texto);
// n blanks in front, then the last n characters.
QString alinha_direita(const QString& texto, int n);
// n blanks behind, then the first n characters.
QString alinha_esquerda(const QString& texto, int n);
// The decimal digits with n zeros in front, then the last n characters
// (123456 with 5 places gives "23456").
QString zeros_esquerda(qint64 numero, int n);
QString espacos(int n);

// GS1 check digit of the digits given (weights 3 and 1 from the right):
// for the 12 digits of an EAN-13 it is the EAN-13 check digit. Empty when the
// text is empty or holds anything but digits.
QString digito_ean13(const QString& digitos);

// --- dates -----------------------------------------------------------------

// TRUE when the text is a date in the short date format dd/mm/yyyy.
bool data_valida(const QString& texto);
// TRUE when the text is a time (hh:mm or hh:mm:ss).
bool hora_valida(const QString& texto);
// "01/mm/yyyy" of the month of `hoje`.
QString primeiro_dia_mes(const QDate& hoje = QDate::currentDate());
// Last day of the month of `hoje` as "dd/mm/yyyy".
QString ultimo_dia_mes(const QDate& hoje = QDate::currentDate());

// --- program ---------------------------------------------------------------

// The version the build stamped into the program ("major.minor.release.build").
QString versao_programa();
// Kept for the callers that ask for it; does nothing here (see the .cpp).
void libera_memoria();
