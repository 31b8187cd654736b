#pragma once
// Band-based building blocks of reports: a page heading repeated on every
// page, a title printed once, column titles, detail bands repeated over the
// rows with page breaks (one or several across, for labels and cards), a
// summary after the last row and a page foot. Relatorio::monta() lays the
// bands out on pages and gives the page description.
#include "reports/pagina.h"

#include <QDate>
#include <QMarginsF>
#include <QTime>
#include <functional>

// What a band knows about the page it is drawn on.
struct ContextoPagina {
    int numero = 1; // page number, from 1
    int total = 1;  // number of pages of the report
    QDate data;     // the date and time printed on the report
    QTime hora;
};

// Draws inside a band: positions in millimetres from the band's top-left.
class Quadro
{
public:
    Quadro(Pagina& pagina, QPointF origem, double largura, double altura)
        : pagina_(pagina), origem_(origem), largura_(largura), altura_(altura)
    {
    }
    double largura() const { return largura_; }
    double altura() const { return altura_; }

    void texto(const QRectF& caixa, const QString& texto, const Fonte& fonte,
               Alinhamento alinhamento = Alinhamento::Esquerda, bool moldura = false, bool quebra = false);
    void linha(QPointF de, QPointF ate, double espessura = 0.2);
    // A line across the whole band at height y.
    void linha_horizontal(double y, double espessura = 0.2);
    void caixa(const QRectF& caixa, double espessura = 0.2, bool preenchida = false);
    // A picture from a file; a missing or unreadable file leaves the place empty.
    void figura(const QRectF& caixa, const QString& arquivo, bool esticar = true);
    void figura(const QRectF& caixa, const QImage& imagem, const QString& origem, bool esticar = true);
    void barras(const ItemCodigoBarras& item);
    void barras(const QRectF& caixa, Simbologia tipo, const QString& dados, bool digitos);

private:
    QRectF desloca(const QRectF& r) const { return r.translated(origem_); }
    Pagina& pagina_;
    QPointF origem_;
    double largura_, altura_;
};

struct Banda {
    double altura = 0; // mm
    std::function<void(Quadro&, const ContextoPagina&)> desenha;
    bool existe() const { return altura > 0 && bool(desenha); }
};

// The detail band, drawn once per row.
struct BandaDetalhe {
    int linhas = 0;    // number of rows
    double altura = 5; // mm per row
    // Optional height of each row (one column only); altura when unset.
    std::function<double(int linha)> altura_de;
    std::function<void(Quadro&, int linha, const ContextoPagina&)> desenha;
    int colunas = 1;           // rows placed across before going down (labels two across)
    double espaco_colunas = 0; // mm between columns
    double espaco_linhas = 0;  // mm between rows
};

class Relatorio
{
public:
    QString titulo;
    QSizeF folha = Documento::a4();
    QMarginsF margens{10, 10, 10, 10};
    QDate data = QDate::currentDate();
    QTime hora = QTime::currentTime();

    Banda cabecalho_pagina;  // top of every page
    Banda titulo_relatorio;  // once, on the first page under the page heading
    Banda cabecalho_colunas; // every page, above the rows
    BandaDetalhe detalhe;
    Banda sumario;       // once, after the last row (on a new page when it does not fit)
    Banda rodape_pagina; // foot of every page

    // Width between the side margins.
    double largura_util() const { return folha.width() - margens.left() - margens.right(); }

    // Lays the bands out. A row never splits across pages; a row taller than
    // a whole page is placed alone on its page.
    Documento monta() const;
};

// Fixed texts of headings and feet.
QString texto_data(const QDate& data); // dd/mm/yyyy
QString texto_hora(const QTime& hora); // hh:mm:ss
