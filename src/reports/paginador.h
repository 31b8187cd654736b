#pragma once
// Reports laid out one page at a time. A list of a million products does not
// fit in memory as pages: its rows are read forwards from a source that is
// asked for each row once, in order, and every page is handed over as soon
// as it is finished, so the PDF writer, the printer and the preview hold one
// page (or a few) at a time. Relatorio::monta() lays out the same pages.
#include "reports/bandas.h"

#include <memory>

// Where a page begins: its number and its first detail row. Laying a report
// out again from there gives the same page and the ones after it.
struct InicioPagina {
    int pagina = 0; // 0-based
    int linha = 0;  // 0-based row of the detail band
};

// Pages handed over in order.
class SequenciaPaginas
{
public:
    virtual ~SequenciaPaginas() = default;
    // The next page, whole; false after the last.
    virtual bool proxima(Pagina& pagina) = 0;
    // Where the next page begins (before each call of proxima()).
    virtual InicioPagina inicio_proxima() const = 0;
};

// Lays out a Relatorio page by page.
class Paginador : public SequenciaPaginas
{
public:
    // ha_linha(i) tells whether detail row i exists; it is asked once per
    // row, with i going up by one from desde.linha, so a source read forwards
    // can move to row i there (the detail band then draws the row the source
    // is on). Empty: the relatorio's detalhe.linhas rows.
    // desde: lay out from that page, its first row being desde.linha.
    explicit Paginador(Relatorio relatorio, std::function<bool(int)> ha_linha = {}, InicioPagina desde = {});

    bool proxima(Pagina& pagina) override;
    InicioPagina inicio_proxima() const override { return {numero_, linha_}; }

    // The number of pages the headings and feet are told (ContextoPagina::total);
    // 0, the default, when it is not known (a report that prints the count
    // lays itself out once to count its pages first).
    void setTotal(int total) { total_ = total; }

    // The bands between the heading and the foot of the next page (what
    // proxima() frames); false after the last page.
    bool proximo_corpo(Pagina& corpo);
    // A page body with the page heading and foot around it.
    Pagina emoldura(const Pagina& corpo, int numero, int total) const;

private:
    bool existe(int i);

    Relatorio r_;
    std::function<bool(int)> ha_linha_;
    int numero_ = 0;   // pages laid out so far (0-based number of the next one)
    int linha_ = 0;    // next row to place
    int conhecida_ = -1; // row already found to exist (asked, not yet placed)
    bool linhas_acabaram_ = false;
    bool terminou_ = false;
    int total_ = 0;
};

// A report whose pages are laid out when they are needed: the preview shows
// the first page at once, the PDF writer and the printer take the pages as
// they come. abre() starts a fresh layout (with a fresh row source) at a
// page already laid out once, or at the first page.
struct RelatorioSobDemanda {
    QString titulo;
    QSizeF tamanho{210, 297};
    std::function<std::unique_ptr<SequenciaPaginas>(InicioPagina desde)> abre;
    int paginas = -1; // the number of pages when known beforehand; -1 otherwise

    bool paisagem() const { return tamanho.width() > tamanho.height(); }
};

// A document already laid out, as pages on demand (count known).
RelatorioSobDemanda sob_demanda(const Documento& doc);
// A band report whose rows come from a source made anew for each layout:
// fonte(primeira) returns the ha_linha of Paginador for a source starting at
// row `primeira`, and the relatorio's detail band draws the row it is on.
// faz_relatorio() is called for each layout, so its bands can hold that
// layout's source.
struct FonteRelatorio {
    Relatorio relatorio;
    std::function<bool(int)> ha_linha;
};
RelatorioSobDemanda sob_demanda(const QString& titulo, QSizeF folha,
                                std::function<FonteRelatorio(int primeira_linha)> faz_relatorio);
