#pragma once
// The report preview: pages the way they will print, zoom, paging through
// and printing on a chosen printer. Keys: PgDn/PgUp next and previous page,
// Home/End first and last, "+" and "-" zoom, Alt+L the sheet's width, Alt+I
// the whole sheet, Ctrl+P print, ESC closes.
//
// A report laid out on demand shows its first page as soon as that page is
// laid out; the following pages are laid out in short turns while the
// window waits for keys (so it never freezes), which counts them: "Página 1
// (contando as páginas: 120)" until the count is known, "Página 1 de 1200"
// after. Only the pages near the one on screen are kept; a page further
// back is laid out again from where it begins.
#include "reports/pagina.h"
#include "reports/paginador.h"

#include <QDialog>
#include <QImage>
#include <QMap>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

class Tfrmpreview : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmpreview(const Documento& doc, QWidget* parent = nullptr);
    explicit Tfrmpreview(const RelatorioSobDemanda& relatorio, QWidget* parent = nullptr);
    ~Tfrmpreview() override;

    int pagina() const { return pagina_; } // 0-based
    // The number of pages, -1 while they are still being counted.
    int total_paginas() const { return total_; }
    // Pages laid out so far (all of them once the count is known).
    int paginas_contadas() const { return int(marcos_.size()); }
    double zoom() const { return zoom_; }  // 1.0 = real size on a 96 dpi screen

    void vai_para(int pagina);
    void ajusta_zoom(double zoom);
    // Zoom so the whole width of the sheet, or the whole sheet, fits the window.
    void largura_da_pagina();
    void pagina_inteira();
    // Asks for the printer through the seam and prints every page on it.
    void imprime_documento();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostra();
    void monta_janela();
    // The page on screen or about to be: laid out when it is not kept.
    const Pagina& pagina_de(int indice);
    // One more page of the layout that counts them; false when none is left.
    bool conta_mais_uma();
    // A turn of counting in the background, then the next turn is queued.
    void turno_de_contagem();
    void guarda(int indice, const Pagina& pagina);
    int ultima_conhecida() const;

    RelatorioSobDemanda rel_;
    std::unique_ptr<SequenciaPaginas> contagem_; // the layout that counts the pages
    QList<InicioPagina> marcos_;                 // where each page counted so far begins
    int total_ = -1;
    // A layout restarted at a page counted before, for paging from there.
    std::unique_ptr<SequenciaPaginas> vista_;
    int vista_proxima_ = -1;
    QMap<int, Pagina> guardadas_; // pages kept near the one on screen
    bool ao_fim_ = false;         // End pressed before the count was known
    bool contando_ = false;
    int pagina_ = 0;
    double zoom_ = 1.0;
    QString impressora_;
    QScrollArea* rolagem_ = nullptr;
    QLabel* folha_ = nullptr;
    QLabel* lblpagina_ = nullptr;
    QLabel* lblzoom_ = nullptr;
};

// Prints the document on the computer's default printer (direct printing).
// FALSE, after a beep and a message, when there is no printer or it refused.
bool imprime_direto(const Documento& doc);
bool imprime_direto(const RelatorioSobDemanda& relatorio);
