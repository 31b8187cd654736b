#include "labels/etiquetas_graficas.h"

#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <memory>

namespace {
constexpr double margem = 5.0;
constexpr double largura_banda = 100.0;
constexpr double altura_banda = 30.7;

// The bar code's symbology by its length: the shop's codes are EAN-13 (or
// EAN-8); anything else is drawn as Code 128 so it still scans.
Simbologia simbologia(const QString& barra)
{
    const bool digitos = !barra.isEmpty() && std::all_of(barra.begin(), barra.end(), [](QChar c) { return c.isDigit(); });
    if (digitos && barra.size() == 13)
        return Simbologia::Ean13;
    if (digitos && barra.size() == 8)
        return Simbologia::Ean8;
    return Simbologia::Code128;
}

// The largest size, from `maior` down to 7 points, at which the text wrapped
// at blanks fits the box (with a little room for the printer's own
// metrics): a long description keeps its second line instead of losing it.
double pontos_que_cabem(const QString& texto, const QString& familia, bool negrito, QSizeF caixa, double maior)
{
    if (!qGuiApp || texto.isEmpty())
        return maior;
    QImage folha(1, 1, QImage::Format_RGB32);
    folha.setDotsPerMeterX(int(96 / 0.0254));
    folha.setDotsPerMeterY(int(96 / 0.0254));
    const double px_por_mm = 96 / 25.4;
    for (double pontos = maior; pontos > 7; pontos -= 0.5) {
        QFont f(familia);
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        const QFontMetricsF m(f, &folha);
        const QRectF r = m.boundingRect(QRectF(0, 0, caixa.width() * px_por_mm * 0.95, 1e6), Qt::TextWordWrap, texto);
        if (r.height() / px_por_mm <= caixa.height())
            return pontos;
    }
    return 7;
}

// Label n (0-based) of a page.
void poe_etiqueta(Pagina& pagina, int n, const EtiquetaGrafica& e)
{
    const double x = margem + (n % 2) * largura_banda;
    const double y = margem + (n / 2) * altura_banda;
    QList<ItemPagina>& itens = pagina.itens;
    itens << ItemCaixa{QRectF(x + 1.3, y + 1.3, largura_banda - 2.6, altura_banda - 2.6), 0.3, false};
    // Two whole lines of description above the bars, clear of the "R$"
    // caption on the right.
    const QRectF caixa_descricao(x + 2.9, y + 2.6, 83.9, 11.8);
    const double pontos = pontos_que_cabem(e.descricao, QStringLiteral("Arial"), true, caixa_descricao.size(), 13);
    ItemTexto descricao{caixa_descricao, e.descricao, Fonte{QStringLiteral("Arial"), pontos, true, false},
                        Alinhamento::Esquerda, true, false};
    ItemTexto barra{QRectF(x + 3.4, y + 25.0, 42.9, 3.8), e.barra, Fonte{QStringLiteral("Arial"), 9, false, false},
                    Alinhamento::Centro, false, false};
    ItemTexto preco{QRectF(x + 47.9, y + 17.2, 49.7, 10.1), e.preco, Fonte{QStringLiteral("Arial"), 24, true, false},
                    Alinhamento::Direita, false, false};
    ItemTexto rs{QRectF(x + 86.8, y + 11.1, 10.0, 4.5), QStringLiteral("R$"),
                 Fonte{QStringLiteral("Arial"), 10, true, false}, Alinhamento::Direita, false, false};
    itens << descricao << barra << preco << rs;
    if (!e.barra.trimmed().isEmpty())
        itens << ItemCodigoBarras{QRectF(x + 3.4, y + 14.8, 42.9, 10.0), simbologia(e.barra.trimmed()),
                                  e.barra.trimmed(), false};
}

// Pages of labels read from the database a page at a time.
class PaginasEtiquetas : public SequenciaPaginas {
public:
    PaginasEtiquetas(Banco& banco, QString sql, QVariantList valores, int pagina)
        : banco_(banco), sql_(std::move(sql)), valores_(std::move(valores)), pagina_(pagina)
    {
    }
    bool proxima(Pagina& pagina) override
    {
        QVariantList v = valores_;
        v << etiquetas_graficas_por_pagina << pagina_ * etiquetas_graficas_por_pagina;
        const QList<QVariantMap> linhas = banco_.consulta(sql_ + QStringLiteral(" limit ? offset ?"), v);
        if (linhas.isEmpty())
            return false;
        pagina = Pagina();
        for (int i = 0; i < linhas.size(); ++i) {
            const QVariantMap& l = linhas[i];
            poe_etiqueta(pagina, i,
                         EtiquetaGrafica{l.value(QStringLiteral("barra")).toString(),
                                         l.value(QStringLiteral("descricao")).toString(),
                                         formata_valor(l.value(QStringLiteral("venda")).toDouble()).trimmed()});
        }
        ++pagina_;
        return true;
    }
    InicioPagina inicio_proxima() const override
    {
        return {pagina_, pagina_ * etiquetas_graficas_por_pagina};
    }

private:
    Banco& banco_;
    QString sql_;
    QVariantList valores_;
    int pagina_;
};
} // namespace

Documento relatorio_etiquetas_graficas(const QList<EtiquetaGrafica>& etiquetas)
{
    Documento doc;
    doc.titulo = QStringLiteral("Etiquetas");
    doc.tamanho = Documento::a4();
    for (int i = 0; i < etiquetas.size(); ++i) {
        if (i % etiquetas_graficas_por_pagina == 0)
            doc.paginas << Pagina();
        poe_etiqueta(doc.paginas.last(), i % etiquetas_graficas_por_pagina, etiquetas.at(i));
    }
    if (doc.paginas.isEmpty())
        doc.paginas << Pagina();
    return doc;
}

RelatorioSobDemanda etiquetas_graficas_marcadas(Cursor& tblprod, const QString& terminal, int* quantos)
{
    Banco& banco = tblprod.banco();
    QString onde = QStringLiteral("exists (select 1 from prod8 m where m.codigo = produtos.codigo and "
                                  "m.nome_terminal = ?)");
    QVariantList valores{terminal};
    const Condicao selecao = condicao_da_selecao(tblprod);
    if (!selecao.vazia()) {
        onde = u'(' + selecao.sql + QStringLiteral(") and ") + onde;
        valores = selecao.valores + valores;
    }
    const int n = banco.escalar(QStringLiteral("select count(*) from produtos where ") + onde, valores).toInt();
    if (quantos)
        *quantos = n;
    const QString sql = QStringLiteral("select barra, descricao, venda from produtos where ") + onde +
                        QStringLiteral(" order by descricao, codigo");
    RelatorioSobDemanda r;
    r.titulo = QStringLiteral("Etiquetas");
    r.tamanho = Documento::a4();
    r.paginas = std::max(1, (n + etiquetas_graficas_por_pagina - 1) / etiquetas_graficas_por_pagina);
    r.abre = [&banco, sql, valores](InicioPagina desde) -> std::unique_ptr<SequenciaPaginas> {
        return std::make_unique<PaginasEtiquetas>(banco, sql, valores, desde.pagina);
    };
    return r;
}
