#pragma once
// The report preview: pages the way they will print, zoom, paging through
// and printing on a chosen printer. Keys: PgDn/PgUp next and previous page,
// Home/End first and last, "+" and "-" zoom, Ctrl+P print, ESC closes.
#include "reports/pagina.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QScrollArea;

class Tfrmpreview : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmpreview(const Documento& doc, QWidget* parent = nullptr);

    int pagina() const { return pagina_; } // 0-based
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

    Documento doc_;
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
