#pragma once
// Parts of a hand-made workbook: two sheets (the second one named by an
// absolute target), styles with dates and a currency, shared strings with
// rich text and a phonetic run, a sheet with gaps, a formula and merged cells.
#include <QByteArray>

extern const QByteArray workbook_duas_folhas;
extern const QByteArray rels_duas_folhas;
extern const QByteArray estilos;
extern const QByteArray textos;
extern const QByteArray folha_clientes;
extern const QByteArray folha_capa;
