#pragma once
// A picture of a label as the printer will print it, drawn from the layout's
// elements at the layout's resolution and size: texts, bar codes (encoded
// with the report engine's bar code library), boxes and lines. Shown by the
// label window before printing; printing itself does not use it.
#include "labels/valores_etiqueta.h"

#include <QImage>

// The layout's size in printer dots (`ETQ_Largura` x `ETQ_Altura`; 100 x 50 mm
// when empty).
QSize tamanho_etiqueta_pontos(const LayoutEtiqueta& layout);
QImage previa_etiqueta(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                       const FonteValores& fonte);
