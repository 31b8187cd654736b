// The program's own label dialect: fixed-width records, each line of the
// stream followed by CR LF (a record that ends in CR is stored as CR CR LF).
#include "labels/escritores_etiqueta.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "services/texto_1252.h"

#include <QLocale>

namespace {

// Three- and four-digit fields of the records: sub-font, heights and thicknesses take three,
// positions, sizes and the copy count take four.
QString pad3(int n) { return zeros_esquerda(n, 3); }
QString pad4(int n) { return zeros_esquerda(n, 4); }

// Only bar code types 0, 4 and 5 have a letter; any other type gives an empty text and the record
// goes on without a type letter.
QString letra_barras(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("F"); // EAN-13
    case 4: return QStringLiteral("E"); // Code 128
    case 5: return QStringLiteral("A"); // Code 39
    default: return QString();
    }
}

} // namespace

void confere_copias(int copias, int maximo)
{
    // Only the upper bound is checked here; the message writes the maximum with Brazilian
    // grouping, so 9999 reads "9.999".
    if (copias > maximo)
        throw ErroCadastros(QStringLiteral("A impressora de etiquetas recebe no máximo %1 cópias por vez; "
                                           "informe uma quantidade menor. Nada foi impresso.")
                                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(maximo)));
}

QByteArray escreve_etiqueta_propria(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                                    const FonteValores& fonte, int copias)
{
    // The closing "Q" record holds the count in four digits, so 9999 is the most one stream can
    // carry.
    confere_copias(copias, 9999);
    QByteArray saida;
    saida.reserve(256 + elementos.size() * 64);
    // Records that the dialect ends in CR already carry it, and this appends CR LF after it,
    // giving CR CR LF.
    auto linha = [&saida](const QByteArray& b) {
        saida += b;
        saida += "\r\n";
    };
    linha(QByteArray("\x02L\r"));
    // Units 0 and 3 (millimetres, tenths of a millimetre) write "m", and 1 and 2 (hundredths of an
    // inch, dots) write "n"; any other unit writes no line.
    switch (layout.numero(QStringLiteral("ETQ_Unidade"), 0)) {
    case 0:
    case 3: linha(QByteArray("\x02m\r")); break;
    case 1:
    case 2: linha(QByteArray("\x02n\r")); break;
    default: break;
    }
    linha("H" + para_1252(layout.texto(QStringLiteral("ETQ_Temperatura"))));
    linha("D11");
    for (const ElementoEtiqueta& e : elementos) {
        const int v = vertical_elemento(layout, e), h = horizontal_elemento(layout, e);
        // Orientation is stored from 0 and written from 1: a stored 0 becomes "1".
        const QString orientacao = QString::number(e.numero(QStringLiteral("Orientacao"), 0) + 1);
        // An element with no operation (-1) or an unknown one writes no record.
        switch (e.numero(QStringLiteral("operacao"), -1)) {
        case elemento_texto:
            linha(para_1252(orientacao + e.texto(QStringLiteral("fonte")) +
                            QString::number(e.numero(QStringLiteral("MultiplicadorH"), 1)) +
                            QString::number(e.numero(QStringLiteral("MultiplicadorV"), 1)) +
                            pad3(e.numero(QStringLiteral("SubFonte"), 0)) + pad4(v) + pad4(h) +
                            valor_elemento(e, fonte) + QLatin1Char('\r')));
            break;
        case elemento_barras:
            linha(para_1252(orientacao + letra_barras(e.numero(QStringLiteral("TipoBarras"), -1)) +
                            QString::number(e.numero(QStringLiteral("LarguraBarraLarga"), 5)) +
                            QString::number(e.numero(QStringLiteral("LarguraBarraFina"), 5)) +
                            pad3(e.numero(QStringLiteral("AlturaCodBarras"), 90)) + pad4(v) + pad4(h) +
                            valor_elemento(e, fonte) + QLatin1Char('\r')));
            break;
        case elemento_caixa:
            // Boxes and lines use the fixed "1X11000" prefix, not the element's orientation; a box
            // carries width, height and both thicknesses, a line only width and horizontal
            // thickness.
            linha(para_1252(QStringLiteral("1X11000") + pad4(v) + pad4(h) + QLatin1Char('B') +
                            pad4(e.numero(QStringLiteral("Largura"), 10)) + pad4(e.numero(QStringLiteral("Altura"), 10)) +
                            pad3(e.numero(QStringLiteral("EspessuraHorizontal"), 3)) +
                            pad3(e.numero(QStringLiteral("EspessuraVertical"), 3)) + QLatin1Char('\r')));
            break;
        case elemento_linha:
            linha(para_1252(QStringLiteral("1X11000") + pad4(v) + pad4(h) + QLatin1Char('L') +
                            pad4(e.numero(QStringLiteral("Largura"), 10)) +
                            pad3(e.numero(QStringLiteral("EspessuraHorizontal"), 3)) + QLatin1Char('\r')));
            break;
        default:
            break;
        }
    }
    // The copies in four digits: 12 copies give "Q0012".
    linha("Q" + pad4(copias).toLatin1() + "\r");
    linha(QByteArray("E\r"));
    linha(QByteArray("\x02Q\r"));
    return saida;
}

QByteArray escreve_etiqueta(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                            const FonteValores& fonte, int copias)
{
    // A true-looking text or a value whose text is "1" selects the own dialect; otherwise the
    // printer language of the layout's model is written, which throws for a model it does not
    // write.
    if (texto_verdadeiro(layout.texto(QStringLiteral("ETQ_Impressao_por_Script"))) ||
        layout.valor(QStringLiteral("ETQ_Impressao_por_Script")).toString() == QLatin1String("1"))
        return escreve_etiqueta_propria(layout, elementos, fonte, copias);
    return escreve_etiqueta_linguagem(layout, elementos, fonte, copias);
}
