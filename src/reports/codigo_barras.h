#pragma once
// Bar codes for reports, labels and screens, encoded with zint and kept as
// vector shapes so they stay sharp on paper and in PDF files.
#include "reports/pagina.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// A symbol encoded once: bars and human-readable texts in zint units
// (one unit = one module), to be stretched into any box.
struct SimboloBarras {
    double largura = 0, altura = 0;
    QList<QRectF> barras;
    struct Texto {
        QPointF posicao; // baseline point, meaning given by alinhamento
        double tamanho = 0;
        Alinhamento alinhamento = Alinhamento::Centro;
        QString texto;
    };
    QList<Texto> textos;
    QString erro; // empty when encoded
    bool valido() const { return erro.isEmpty(); }
};

// Encodes the data. An invalid code gives a symbol whose erro holds a
// Portuguese message (nothing is thrown: a bad code on one label must not
// stop the whole sheet).
SimboloBarras codifica_barras(Simbologia tipo, const QString& dados, bool digitos);

// The Portuguese message for data that cannot be encoded, or empty.
QString erro_codigo_barras(Simbologia tipo, const QString& dados);

// Paints the symbol stretched to the box (device coordinates). Texts are
// drawn in "DejaVu Sans" scaled with the box height. Nothing is painted for
// an invalid symbol.
void desenha_simbolo(QPainter& p, const SimboloBarras& simbolo, const QRectF& caixa);

// The program's EAN-13 drawing component: module 2 (each module two screen
// pixels wide at the natural size) and wide/narrow ratio 2.0. The ratio only
// matters to two-width symbologies (Code 39, ITF); EAN has fixed widths.
struct ComponenteCodigoBarras {
    int modulo = 2;
    double razao = 2.0;
    Simbologia tipo = Simbologia::Ean13;
    bool digitos = true;

    // An item for the description, stretched to the given box (mm).
    ItemCodigoBarras item(const QString& dados, const QRectF& caixa) const;
    // Width in pixels at the natural size (the modules of the symbol times
    // the module), 0 for an invalid code.
    int largura_natural(const QString& dados) const;
};

// The component the reports share.
const ComponenteCodigoBarras& codigo_barras();

// Pixels of a design made at screen resolution (96 per inch) in millimetres.
inline double pixels_mm(double pixels)
{
    return pixels * 25.4 / 96.0;
}
