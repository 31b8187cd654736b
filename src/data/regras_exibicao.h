#pragma once
// How fields are shown as text: the two number formats, the calculated
// fields and the coded values. The rules are attached to the schema's field
// definitions (DefCampo::exibe, DefDerivado::exibe/calcula), so a grid, an
// editor, a report and a CSV file show the same text for the same value.
#include "data/esquema.h"

#include <QVariantMap>

// The text of a value with no display rule of its own: numbers with the
// decimal comma, dates dd/mm/yyyy, times hh:mm:ss, booleans "True"/"False",
// fixed strings padded with blanks to their size. Null gives "".
QString texto_padrao(TipoCampo tipo, int tamanho, const QVariant& valor);

// The display text of any field of a table (stored, lookup or calculated)
// for the row the reader gives: the field's rule when it has one, otherwise
// texto_padrao. An unknown name gives "".
QString texto_campo(const DefTabela& tabela, const QString& campo, const LeitorRegistro& registro);

// A row held as name → value (names matched without regard to case), for
// reports built from queries and for tests. texto() applies the rules of the
// given table.
class LeitorMapa : public LeitorRegistro
{
public:
    explicit LeitorMapa(QVariantMap valores, const DefTabela* tabela = nullptr);
    QVariant valor(const QString& campo) const override;
    QString texto(const QString& campo) const override;
    void define(const QString& campo, const QVariant& valor);

private:
    QVariantMap valores_; // lower-case names
    const DefTabela* tabela_;
};

// Values as the rules read them: null (or text that is not a number) is 0;
// a boolean is TRUE for true, a non-zero number or the text "true".
double numero_de(const QVariant& valor);
bool logico_de(const QVariant& valor);
// A date from a QDate, a QDateTime or an ISO text ("yyyy-mm-dd..."); invalid otherwise.
QDate data_de(const QVariant& valor);

// Codes stored by the point of sale and read by the history windows.
// Kind of a sale line (`cupom1`.`tipo`) and payment event (`cupom2`.`evento`);
// "" for a code not in the list.
QString texto_tipo_linha_venda(const QVariant& tipo);
QString texto_evento_pagamento(const QVariant& evento);
