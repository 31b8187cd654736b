#include "reports/codigo_barras.h"

#include <QFont>
#include <QPainter>
#include <memory>
#include <zint.h>

namespace
{
int simbologia_zint(Simbologia tipo)
{
    switch (tipo) {
    case Simbologia::Ean13:
    case Simbologia::Ean8:
        return BARCODE_EANX;
    case Simbologia::UpcA:
        return BARCODE_UPCA;
    case Simbologia::Code128:
        return BARCODE_CODE128;
    case Simbologia::Code39:
        return BARCODE_CODE39;
    case Simbologia::Itf:
        return BARCODE_C25INTER;
    case Simbologia::QrCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

bool so_numeros(const QString& t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Check digit of the GS1 family (EAN-8, EAN-13, UPC-A): from the right, the
// digits weigh 3 and 1 alternately; the digit completes the next multiple of 10.
int digito_gs1(const QString& sem_digito)
{
    int soma = 0;
    int peso = 3;
    for (int i = sem_digito.size() - 1; i >= 0; --i) {
        soma += (sem_digito[i].unicode() - '0') * peso;
        peso = peso == 3 ? 1 : 3;
    }
    return (10 - soma % 10) % 10;
}

QString erro_gs1(const QString& dados, int tamanho, const QString& nome)
{
    if (!so_numeros(dados) || (dados.size() != tamanho - 1 && dados.size() != tamanho))
        return QStringLiteral("O código de barras %1 deve ter %2 dígitos !").arg(nome).arg(tamanho);
    if (dados.size() == tamanho && digito_gs1(dados.left(tamanho - 1)) != dados.back().unicode() - '0')
        return QStringLiteral("O dígito verificador do código de barras %1 não confere !").arg(dados);
    return {};
}

struct ApagaSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

QString erro_codigo_barras(Simbologia tipo, const QString& dados)
{
    if (dados.isEmpty())
        return QStringLiteral("O código de barras está vazio !");
    switch (tipo) {
    case Simbologia::Ean13:
        return erro_gs1(dados, 13, QStringLiteral("EAN-13"));
    case Simbologia::Ean8:
        return erro_gs1(dados, 8, QStringLiteral("EAN-8"));
    case Simbologia::UpcA:
        return erro_gs1(dados, 12, QStringLiteral("UPC-A"));
    case Simbologia::Itf:
        if (!so_numeros(dados))
            return QStringLiteral("O código de barras ITF aceita somente dígitos !");
        break;
    default:
        break;
    }
    return {};
}

SimboloBarras codifica_barras(Simbologia tipo, const QString& dados, bool digitos)
{
    SimboloBarras r;
    r.erro = erro_codigo_barras(tipo, dados);
    if (!r.erro.isEmpty())
        return r;

    std::unique_ptr<zint_symbol, ApagaSimbolo> s(ZBarcode_Create());
    s->symbology = simbologia_zint(tipo);
    s->show_hrt = digitos ? 1 : 0;
    s->input_mode = UNICODE_MODE;
    // The box given by the report is the symbol: margins are the layout's business.
    s->output_options |= BARCODE_NO_QUIET_ZONES;
    if (tipo == Simbologia::Code39)
        s->option_2 = 0; // no optional check character
    const QByteArray bytes = dados.toUtf8();
    const int codigo = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    if (codigo >= ZINT_ERROR || !s->vector) {
        r.erro = QStringLiteral("O código de barras %1 não pode ser impresso como %2 !")
                     .arg(dados, nome_simbologia(tipo));
        return r;
    }
    r.largura = s->vector->width;
    r.altura = s->vector->height;
    for (auto* b = s->vector->rectangles; b; b = b->next)
        if (b->colour == -1 || b->colour == 7) // foreground or black
            r.barras << QRectF(b->x, b->y, b->width, b->height);
    for (auto* t = s->vector->strings; t; t = t->next) {
        SimboloBarras::Texto texto;
        texto.posicao = QPointF(t->x, t->y);
        texto.tamanho = t->fsize;
        texto.alinhamento = t->halign == 1   ? Alinhamento::Esquerda
                            : t->halign == 2 ? Alinhamento::Direita
                                             : Alinhamento::Centro;
        texto.texto = QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length);
        r.textos << texto;
    }
    return r;
}

void desenha_simbolo(QPainter& p, const SimboloBarras& simbolo, const QRectF& caixa)
{
    if (!simbolo.valido() || simbolo.largura <= 0 || simbolo.altura <= 0)
        return;
    const double ex = caixa.width() / simbolo.largura;
    const double ey = caixa.height() / simbolo.altura;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& b : simbolo.barras)
        p.drawRect(QRectF(caixa.x() + b.x() * ex, caixa.y() + b.y() * ey, b.width() * ex, b.height() * ey));
    p.setPen(Qt::black);
    for (const auto& t : simbolo.textos) {
        QFont f(QStringLiteral("DejaVu Sans"));
        // zint gives the text height in its units; the font follows the box,
        // by the smaller of its two scales: bars stretched taller than wide
        // must not make the digits wider than their place under the bars.
        f.setPixelSize(qMax(1, int(t.tamanho * qMin(ex, ey) * 0.9)));
        p.setFont(f);
        const double largura = p.fontMetrics().horizontalAdvance(t.texto);
        double x = caixa.x() + t.posicao.x() * ex;
        if (t.alinhamento == Alinhamento::Centro)
            x -= largura / 2;
        else if (t.alinhamento == Alinhamento::Direita)
            x -= largura;
        p.drawText(QPointF(x, caixa.y() + t.posicao.y() * ey), t.texto);
    }
    p.restore();
}

ItemCodigoBarras ComponenteCodigoBarras::item(const QString& dados, const QRectF& caixa) const
{
    ItemCodigoBarras i;
    i.caixa = caixa;
    i.tipo = tipo;
    i.dados = dados;
    i.digitos = digitos;
    return i;
}

int ComponenteCodigoBarras::largura_natural(const QString& dados) const
{
    const SimboloBarras s = codifica_barras(tipo, dados, false);
    // zint's vector units are half a module.
    return s.valido() ? int(s.largura / 2 * modulo + 0.5) : 0;
}

const ComponenteCodigoBarras& codigo_barras()
{
    static const ComponenteCodigoBarras componente;
    return componente;
}
