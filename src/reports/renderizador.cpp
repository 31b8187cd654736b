#include "reports/renderizador.h"

#include "reports/codigo_barras.h"
#include "comum/erros.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <limits>

namespace
{
QRectF em_pontos(const QRectF& r, double f)
{
    return {r.x() * f, r.y() * f, r.width() * f, r.height() * f};
}

Qt::Alignment alinhamento_qt(Alinhamento a)
{
    switch (a) {
    case Alinhamento::Esquerda:
        return Qt::AlignLeft;
    case Alinhamento::Centro:
        return Qt::AlignHCenter;
    case Alinhamento::Direita:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

QPen caneta(double espessura_mm, double f)
{
    QPen pen(Qt::black);
    pen.setWidthF(qMax(0.5, espessura_mm * f));
    return pen;
}

// The fonts of a report are few and its texts many: each font is made once
// per document written and kept (making a font asks the system's font
// configuration every time, which costs more than drawing the text).
class Fontes
{
public:
    const QFont& de(const Fonte& fonte)
    {
        const QString chave = fonte.familia + u'\x1f' + QString::number(fonte.pontos) +
                              (fonte.negrito ? u'n' : u'-') + (fonte.italico ? u'i' : u'-');
        auto it = fontes_.constFind(chave);
        if (it == fontes_.constEnd())
            it = fontes_.insert(chave, fonte_real(fonte));
        return it.value();
    }

private:
    QHash<QString, QFont> fontes_;
};

// A one-line text wider than its box loses its last letters whole: the box
// would otherwise cut the last one it shows through the middle ("BRASLA").
QString cabe_na_largura(const QFontMetricsF& medida, const QString& texto, double largura)
{
    if (medida.horizontalAdvance(texto) <= largura)
        return texto;
    qsizetype n = texto.size();
    while (n > 0 && medida.horizontalAdvance(texto.left(n)) > largura)
        --n;
    return texto.left(n);
}

struct Pinta {
    QPainter& p;
    double f;
    Fontes& fontes;

    void operator()(const ItemTexto& t) const
    {
        p.setFont(fontes.de(t.fonte));
        p.setPen(Qt::black);
        const QRectF r = em_pontos(t.caixa, f);
        int flags = int(alinhamento_qt(t.alinhamento)) | Qt::AlignTop;
        if (t.quebra)
            flags |= Qt::TextWordWrap;
        p.drawText(r, flags, t.quebra ? t.texto : cabe_na_largura(p.fontMetrics(), t.texto, r.width()));
        if (t.moldura) {
            p.setPen(caneta(0.2, f));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
    void operator()(const ItemLinha& l) const
    {
        p.setPen(caneta(l.espessura, f));
        p.drawLine(l.de * f, l.ate * f);
    }
    void operator()(const ItemCaixa& c) const
    {
        p.setPen(caneta(c.espessura, f));
        p.setBrush(c.preenchida ? QBrush(QColor(0xe6, 0xe6, 0xe6)) : QBrush(Qt::NoBrush));
        p.drawRect(em_pontos(c.caixa, f));
        p.setBrush(Qt::NoBrush);
    }
    void operator()(const ItemFigura& fig) const
    {
        if (fig.imagem.isNull())
            return; // a missing picture leaves its place empty
        QRectF r = em_pontos(fig.caixa, f);
        if (!fig.esticar) {
            QSizeF s = QSizeF(fig.imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            r = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                       s.height());
        }
        p.drawImage(r, fig.imagem);
    }
    void operator()(const ItemCodigoBarras& c) const
    {
        desenha_simbolo(p, codifica_barras(c.tipo, c.dados, c.digitos), em_pontos(c.caixa, f));
    }
};

QPageLayout disposicao(QSizeF folha)
{
    // The sheet is given as it lies (width, height); Qt wants the portrait
    // size plus an orientation.
    QSizeF s = folha;
    const bool deitada = folha.width() > folha.height();
    if (deitada)
        s.transpose();
    return QPageLayout(QPageSize(s, QPageSize::Millimeter),
                       deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
} // namespace

QString familia_real(const QString& familia)
{
    const QString f = familia.trimmed().toLower();
    if (f == QLatin1String("courier") || f == QLatin1String("courier new") ||
        f == QLatin1String("fixedsys") || f == QLatin1String("lucida console") ||
        f == QLatin1String("consolas"))
        return QStringLiteral("DejaVu Sans Mono");
    if (f == QLatin1String("times new roman") || f == QLatin1String("times") || f == QLatin1String("georgia"))
        return QStringLiteral("DejaVu Serif");
    if (QFontDatabase::hasFamily(familia) && f != QLatin1String("arial"))
        return familia;
    return QStringLiteral("DejaVu Sans");
}

QFont fonte_real(const Fonte& fonte)
{
    QFont q(familia_real(fonte.familia));
    q.setPointSizeF(fonte.pontos);
    q.setBold(fonte.negrito);
    q.setItalic(fonte.italico);
    if (q.family().contains(QLatin1String("Mono"))) {
        q.setStyleHint(QFont::Monospace);
        q.setFixedPitch(true);
        q.setKerning(false); // keeps columns of line reports aligned
    }
    return q;
}

namespace
{
void desenha(QPainter& p, const Pagina& pagina, double pontos_por_mm, Fontes& fontes)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Pinta pinta{p, pontos_por_mm, fontes};
    for (const ItemPagina& item : pagina.itens)
        std::visit(pinta, item);
    p.restore();
}
} // namespace

void desenha_pagina(QPainter& p, const Pagina& pagina, double pontos_por_mm)
{
    Fontes fontes;
    desenha(p, pagina, pontos_por_mm, fontes);
}

QImage imagem_pagina(const Documento& doc, int pagina, double dpi)
{
    const double f = dpi / 25.4;
    QImage img(qMax(1, int(doc.tamanho.width() * f + 0.5)), qMax(1, int(doc.tamanho.height() * f + 0.5)),
               QImage::Format_RGB32);
    // Font sizes in points follow the picture's resolution.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    if (pagina >= 0 && pagina < doc.paginas.size()) {
        QPainter p(&img);
        desenha_pagina(p, doc.paginas[pagina], f);
    }
    return img;
}

void grava_pdf(const Documento& doc, const QString& arquivo, int dpi)
{
    grava_pdf(sob_demanda(doc), arquivo, dpi);
}

void grava_pdf(const RelatorioSobDemanda& relatorio, const QString& arquivo, int dpi,
               const std::function<void(int pagina)>& pagina_pronta)
{
    const QString temporario = arquivo + QStringLiteral(".parcial");
    try {
        QPdfWriter pdf(temporario);
        pdf.setCreator(QStringLiteral("Cadastros Básicos"));
        pdf.setTitle(relatorio.titulo);
        pdf.setResolution(dpi);
        pdf.setPageLayout(disposicao(relatorio.tamanho));
        QPainter p;
        if (!p.begin(&pdf)) {
            QFile::remove(temporario);
            throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
        }
        const double f = pdf.resolution() / 25.4;
        const std::unique_ptr<SequenciaPaginas> paginas = relatorio.abre({});
        Fontes fontes;
        Pagina pagina;
        for (int i = 0; paginas->proxima(pagina); ++i) {
            if (i > 0)
                pdf.newPage();
            desenha(p, pagina, f, fontes);
            pagina = Pagina{};
            if (pagina_pronta)
                pagina_pronta(i + 1);
        }
        p.end();
    } catch (...) {
        // A failure half-way (the database, a stopped printer) leaves no half file.
        QFile::remove(temporario);
        throw;
    }
    // Written aside first so a failure never leaves half a file under the real name.
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
    }
}

bool imprime(const Documento& doc, QPrinter& impressora, int de, int ate)
{
    return imprime(sob_demanda(doc), impressora, de, ate);
}

bool imprime(const RelatorioSobDemanda& relatorio, QPrinter& impressora, int de, int ate,
             const std::function<void(int pagina)>& pagina_pronta)
{
    impressora.setFullPage(true);
    impressora.setPageLayout(disposicao(relatorio.tamanho));
    impressora.setDocName(relatorio.titulo);
    const int primeira = de > 0 ? de - 1 : 0;
    const int ultima = ate > 0 ? ate - 1 : std::numeric_limits<int>::max();
    QPainter p;
    if (!p.begin(&impressora))
        return false;
    const double f = impressora.resolution() / 25.4;
    // The pages before the first one asked for are laid out (to know where
    // it begins) but not printed.
    const std::unique_ptr<SequenciaPaginas> paginas = relatorio.abre({});
    Fontes fontes;
    Pagina pagina;
    for (int i = 0; i <= ultima && paginas->proxima(pagina); ++i) {
        if (i < primeira)
            continue;
        if (i > primeira)
            impressora.newPage();
        desenha(p, pagina, f, fontes);
        pagina = Pagina{};
        if (pagina_pronta)
            pagina_pronta(i + 1);
    }
    return p.end();
}
