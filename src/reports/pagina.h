#pragma once
// The page description of a report: pages of items (texts, lines, boxes,
// pictures, bar codes) placed in millimetres from the top-left corner of the
// sheet. Reports build a Documento; one renderer paints it on the preview, a
// printer or a PDF file, and tests read it back as text (despejo()).
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>

// A font as the report designs name it. Families such as "Courier" or
// "Arial" are mapped to families installed here when painting (familia_real).
struct Fonte {
    QString familia = QStringLiteral("Arial");
    double pontos = 10;
    bool negrito = false;
    bool italico = false;
};

enum class Alinhamento { Esquerda, Centro, Direita };

struct ItemTexto {
    QRectF caixa; // mm
    QString texto;
    Fonte fonte;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    bool quebra = false;  // wrap words inside the box
    bool moldura = false; // draw the box outline
};

struct ItemLinha {
    QPointF de, ate; // mm
    double espessura = 0.2;
};

struct ItemCaixa {
    QRectF caixa; // mm
    double espessura = 0.2;
    bool preenchida = false; // filled in light grey
};

struct ItemFigura {
    QRectF caixa;        // mm
    QString origem;      // the file it came from (shown in the dump)
    QImage imagem;       // null: the place stays empty
    bool esticar = true; // stretch to the box; otherwise keep proportions, centred
};

enum class Simbologia { Ean13, Ean8, UpcA, Code128, Code39, Itf, QrCode };

struct ItemCodigoBarras {
    QRectF caixa; // mm: the symbol is stretched to fill it
    Simbologia tipo = Simbologia::Ean13;
    QString dados;
    bool digitos = false; // print the human-readable digits with the bars
};

using ItemPagina = std::variant<ItemTexto, ItemLinha, ItemCaixa, ItemFigura, ItemCodigoBarras>;

struct Pagina {
    QList<ItemPagina> itens;
};

struct Documento {
    QString titulo;           // window and PDF title
    QSizeF tamanho{210, 297}; // sheet in mm (A4 portrait)
    QList<Pagina> paginas;

    static QSizeF a4() { return {210, 297}; }
    static QSizeF a4_paisagem() { return {297, 210}; }
    static QSizeF carta() { return {215.9, 279.4}; }
    bool paisagem() const { return tamanho.width() > tamanho.height(); }

    // A stable text form of the items of the given pages (all when empty):
    // one line per item, numbers in millimetres with two decimals. Used by
    // reference-file tests and by anyone comparing two outputs.
    QString despejo(const QList<int>& quais = {}) const;
    // Every text of the document, page by page (texts of bar codes excluded).
    QStringList textos() const;
};

QString nome_simbologia(Simbologia tipo);
