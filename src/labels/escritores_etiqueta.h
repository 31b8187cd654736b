#pragma once
// The printer command streams of a label: the program's own fixed dialect
// (chosen per layout by `ETQ_Impressao_por_Script`) and the four printer
// languages a layout's `ETQ_Modelo` selects (1 PPLA, 2 PPLB, 3 ZPL II,
// 4 EPL2). Each returns the bytes of the whole stream: the own dialect's
// text in the workstation's code page (Windows-1252), the languages' text in
// the code page the layout selects (`ETQ_PaginaDeCodigo`, see
// paginas_codigo.h; ZPL II writes UTF-8 for the ones it lacks).
#include "labels/valores_etiqueta.h"

#include <QByteArray>

enum class LinguagemEtiqueta { nenhuma = 0, ppla = 1, pplb = 2, zpl = 3, epl2 = 4 };

// The number of copies a stream can carry: the own dialect and PPLA write
// four digits ("Q0001" to "Q9999"), EPL2/PPLB's "P" takes up to 65,535,
// ZPL II's "^PQ" up to 99,999,999. A larger count is refused (ErroCadastros)
// rather than cut to its last digits.
void confere_copias(int copias, int maximo);

// The program's own dialect: every line followed by CR LF.
QByteArray escreve_etiqueta_propria(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                                    const FonteValores& fonte, int copias);

// The printer language of the layout's model. Throws ErroCadastros when the
// layout names no model the program writes.
QByteArray escreve_etiqueta_linguagem(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                                      const FonteValores& fonte, int copias);

// The stream the label print writes for the layout: own dialect or printer
// language.
QByteArray escreve_etiqueta(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                            const FonteValores& fonte, int copias);

// The layout's positions and sizes in printer dots (units: 0 mm, 1 hundredths
// of an inch, 2 dots, 3 tenths of a millimetre; DPI code 0 203, 1 300, 2 600).
int dpi_layout(const LayoutEtiqueta& layout);
int em_pontos(const LayoutEtiqueta& layout, int medida);
