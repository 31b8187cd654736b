#pragma once
// Printing a product label: the layouts and their elements read from the
// database, the label-printer settings file "configetq.xml", the stream file
// "etq.txt" and the raw job that carries it to the printer.
#include "labels/valores_etiqueta.h"

#include <QByteArray>
#include <QString>

class Banco;
class LeitorRegistro;

// --- settings ------------------------------------------------------------

// One row of "configetq.xml": the printer's queue name and the chosen layout
// as a 1-based position in the `etiquetas` table (0 when none was saved).
struct ConfigEtiquetadora {
    QString impressora;
    QString modelo_impressora; // kept as read; this program never sets it
    int modelo_etiqueta = 0;
};

QString arquivo_config_etiquetadora(); // "configetq.xml" in the working folder
QString arquivo_fluxo_etiqueta();      // "etq.txt" in the working folder

// A missing or unreadable file gives empty settings.
ConfigEtiquetadora le_config_etiquetadora(const QString& arquivo = arquivo_config_etiquetadora());
// Replaces the file in one step. Throws ErroArquivo when it cannot.
void grava_config_etiquetadora(const ConfigEtiquetadora& config,
                               const QString& arquivo = arquivo_config_etiquetadora());

// --- layouts -------------------------------------------------------------

// Every layout in table order (by code).
QList<LayoutEtiqueta> layouts_etiqueta(Banco& banco);
// The layout at the 1-based position (the first one for 0 or a position past
// the end). Throws ErroCadastros when there is no layout at all.
LayoutEtiqueta layout_na_posicao(Banco& banco, int posicao);
// "01 Gôndola": the code with two digits and the description.
QString texto_layout(const LayoutEtiqueta& layout);
// The elements of a layout with the catalogue's field name (`dado`) and
// format (`datatype`), the layout's code bound as a value.
QList<ElementoEtiqueta> elementos_layout(Banco& banco, int codigo);

// --- values --------------------------------------------------------------

// Values from the current rows: 1 the product, 2 the client (may be null:
// no client), 3 the company row.
FonteValores fonte_registros(const LeitorRegistro* produto, const LeitorRegistro* cliente,
                             const QVariantMap& sistema);
// The company row (`sistema`), empty when the table has no row.
QVariantMap linha_sistema(Banco& banco);

// The quantity box's text as a number of copies. Throws ErroCadastros with a
// clear message when it is empty or not a whole number.
int quantidade_etiquetas(const QString& texto);

// --- the stream ----------------------------------------------------------

// Writes the stream to the file completely: a temporary file in the same
// folder, renamed over the old one when whole, so a failure never leaves a
// half stream to be printed. Throws ErroArquivo.
void grava_fluxo_etiqueta(const QByteArray& fluxo, const QString& arquivo = arquivo_fluxo_etiqueta());

// The stream for one product with a layout (elements read from the bank).
QByteArray fluxo_etiqueta(Banco& banco, const LayoutEtiqueta& layout, const FonteValores& fonte, int copias);

// The program's label print for `tblprod`'s current product with the
// settings of "configetq.xml": "etq.txt" written and sent as a raw job.
// False when nothing was printed; the person was told why.
bool imprime_etiqueta(int copias);
// Sends the file as one raw job to the printer saved in "configetq.xml".
// False (and the message shown) when the printer is missing or refuses it.
bool imprime_raw(const QString& arquivo);
