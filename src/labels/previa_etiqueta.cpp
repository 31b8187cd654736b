#include "labels/previa_etiqueta.h"

#include "labels/escritores_etiqueta.h"
#include "comum/funcoes.h"
#include "reports/codigo_barras.h"

#include <QFont>
#include <QPainter>

QSize tamanho_etiqueta_pontos(const LayoutEtiqueta& layout)
{
    const int largura = layout.numero(QStringLiteral("ETQ_Largura"), 0);
    const int altura = layout.numero(QStringLiteral("ETQ_Altura"), 0);
    const int dpi = dpi_layout(layout);
    const int l = largura > 0 ? em_pontos(layout, largura) : int(100 * dpi / 25.4);
    const int a = altura > 0 ? em_pontos(layout, altura) : int(50 * dpi / 25.4);
    return QSize(qBound(16, l, 4000), qBound(16, a, 4000));
}

namespace {

bool simbologia(int tipo, Simbologia* s)
{
    switch (tipo) {
    case 0: *s = Simbologia::Ean13; return true;
    case 1: *s = Simbologia::Ean8; return true;
    case 3: *s = Simbologia::Itf; return true;
    case 4: *s = Simbologia::Code128; return true;
    case 5: *s = Simbologia::Code39; return true;
    case 7: *s = Simbologia::UpcA; return true;
    default: return false;
    }
}

// Rotation of the element's orientation (0 normal, 1 270°, 2 180°, 3 90°).
qreal graus(int orientacao)
{
    switch (orientacao) {
    case 1: return 270;
    case 2: return 180;
    case 3: return 90;
    default: return 0;
    }
}

} // namespace

QImage previa_etiqueta(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                       const FonteValores& fonte)
{
    QImage img(tamanho_etiqueta_pontos(layout), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto pt = [&layout](int n) { return em_pontos(layout, n); };
    for (const ElementoEtiqueta& e : elementos) {
        const int x = pt(horizontal_elemento(layout, e)), y = pt(vertical_elemento(layout, e));
        p.save();
        p.translate(x, y);
        p.rotate(graus(e.numero(QStringLiteral("Orientacao"), 0)));
        const QString valor = valor_elemento(e, fonte);
        switch (e.numero(QStringLiteral("operacao"), -1)) {
        case elemento_texto: {
            QFont f(QStringLiteral("DejaVu Sans"));
            const int mv = qMax(1, e.numero(QStringLiteral("MultiplicadorV"), 1));
            const int mh = qMax(1, e.numero(QStringLiteral("MultiplicadorH"), 1));
            f.setPixelSize(qMax(6, 16 * mv * dpi_layout(layout) / 203));
            f.setStretch(qBound(50, 100 * mh / mv, 400));
            p.setFont(f);
            const QRect caixa(0, 0, img.width() * 2, f.pixelSize() * 2);
            const bool reverso = texto_verdadeiro(e.texto(QStringLiteral("ImprimirReverso"))) ||
                                 e.texto(QStringLiteral("ImprimirReverso")) == QLatin1String("1");
            const QRect usado = p.boundingRect(caixa, Qt::AlignLeft | Qt::AlignTop, valor);
            if (reverso) {
                p.fillRect(usado, Qt::black);
                p.setPen(Qt::white);
            } else {
                p.setPen(Qt::black);
            }
            p.drawText(caixa, Qt::AlignLeft | Qt::AlignTop, valor);
            break;
        }
        case elemento_barras: {
            const int altura = qMax(8, pt(e.numero(QStringLiteral("AlturaCodBarras"), 90)));
            Simbologia s;
            const bool digitos = e.numero(QStringLiteral("ExibeCodigo"), 0) != 0;
            const int fina = qMax(1, e.numero(QStringLiteral("LarguraBarraFina"), 2));
            if (simbologia(e.numero(QStringLiteral("TipoBarras"), -1), &s)) {
                const SimboloBarras simb = codifica_barras(s, valor, digitos);
                if (simb.valido()) {
                    desenha_simbolo(p, simb, QRectF(0, 0, simb.largura * fina, altura));
                    break;
                }
            }
            // A code the library cannot draw: a hatched place with its value.
            p.setPen(Qt::black);
            p.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
            p.drawRect(0, 0, qMax(60, valor.size() * 11 * fina), altura);
            p.setBrush(Qt::NoBrush);
            p.drawText(QRect(0, 0, qMax(60, valor.size() * 11 * fina), altura), Qt::AlignCenter, valor);
            break;
        }
        case elemento_qrcode: {
            // Model 2 as the printers print it, each module LarguraModulo
            // dots wide (zint's vector unit is half a module).
            const SimboloBarras simb = codifica_barras(Simbologia::QrCode, valor, false);
            const int lado = simb.valido() ? int(simb.largura / 2 * modulo_qrcode(e) + 0.5) : 21 * modulo_qrcode(e);
            if (simb.valido()) {
                desenha_simbolo(p, simb, QRectF(0, 0, lado, lado));
            } else {
                p.setPen(Qt::black);
                p.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
                p.drawRect(0, 0, lado, lado);
            }
            break;
        }
        case elemento_caixa: {
            const int ev = qMax(1, pt(e.numero(QStringLiteral("EspessuraVertical"), 1)));
            const int eh = qMax(1, pt(e.numero(QStringLiteral("EspessuraHorizontal"), 1)));
            const int l = pt(e.numero(QStringLiteral("Largura"), 0)), a = pt(e.numero(QStringLiteral("Altura"), 0));
            p.fillRect(0, 0, l, eh, Qt::black);
            p.fillRect(0, a - eh, l, eh, Qt::black);
            p.fillRect(0, 0, ev, a, Qt::black);
            p.fillRect(l - ev, 0, ev, a, Qt::black);
            break;
        }
        case elemento_linha:
            p.fillRect(0, 0, pt(e.numero(QStringLiteral("Largura"), 0)),
                       qMax(1, pt(e.numero(QStringLiteral("EspessuraHorizontal"), 1))), Qt::black);
            break;
        default:
            break;
        }
        p.restore();
    }
    p.end();
    return img;
}
