#pragma once
// What a label prints: the layout (a row of `etiquetas`), its elements (rows
// of `etiq1` with the catalogue fields `dado` and `DataType` of `etiq2`) and
// the rules that turn an element into a position and a printed text. Every
// writer (the program's own dialect and the four printer languages) uses
// these rules, so a layout prints the same values whatever writes it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// A row read from the database; field names are kept in lower case, since
// the two engines return them in different cases.
struct RegistroEtiqueta {
    QVariantMap campos;

    RegistroEtiqueta() = default;
    explicit RegistroEtiqueta(const QVariantMap& linha);
    QVariant valor(const QString& campo) const;
    QString texto(const QString& campo) const;  // null gives ""
    // The number stored in the field; `padrao` when empty or not a number.
    int numero(const QString& campo, int padrao) const;
    void define(const QString& campo, const QVariant& valor);
};

using LayoutEtiqueta = RegistroEtiqueta;   // row of `etiquetas`
using ElementoEtiqueta = RegistroEtiqueta; // row of `etiq1` + `dado`, `datatype`

// Element kinds (`operacao`). 4 prints the value as a QR code with the
// element's `LarguraModulo` (module size in printer dots, [1]) and
// `ErrorLevel` (0 L, 1 M, 2 Q, 3 H, [1]); `Tipo` is kept as stored: every
// writer prints model 2 with automatic input, the form phones read.
enum TipoElemento {
    elemento_texto = 0,
    elemento_barras = 1,
    elemento_caixa = 2,
    elemento_linha = 3,
    elemento_qrcode = 4
};

// The QR code's module size in dots and error-correction letter (L M Q H).
int modulo_qrcode(const ElementoEtiqueta& elemento);
QChar nivel_qrcode(const ElementoEtiqueta& elemento);

// Where a value comes from (`dado_fonte`): 1 the product, 2 the client, 3 the
// company; the field is `etiq2.dado`. Null when the source has no current row
// or no such field.
using FonteValores = std::function<QVariant(int fonte, const QString& campo)>;

// Position of the element with the layout's offsets (empty numbers count 0).
int vertical_elemento(const LayoutEtiqueta& layout, const ElementoEtiqueta& elemento);
int horizontal_elemento(const LayoutEtiqueta& layout, const ElementoEtiqueta& elemento);

// The printed text of the element: source, format and, for text elements, the
// cut positions.
QString valor_elemento(const ElementoEtiqueta& elemento, const FonteValores& fonte);

// Formats of the catalogue (`DataType`).
QString formata_valor_etiqueta(const QVariant& valor, int formato, const QString& mascara);
// A number with a numeric mask ("#,##0.00", "R$ 0.000"): "," decimals and
// "." thousands; an empty mask gives the plain number.
QString formata_numero_mascara(double valor, const QString& mascara);
// A date/time with a date mask (d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss;
// "m" right after an hour means minutes); empty mask: dd/mm/yyyy, with
// hh:nn:ss when there is a time of day.
QString formata_data_mascara(const QDateTime& momento, const QString& mascara);
// Cut positions (1-based start, end excluded), as the text elements use them.
QString corta_valor(const QString& valor, int inicio, int fim);
