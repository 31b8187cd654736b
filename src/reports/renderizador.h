#pragma once
// One renderer for every output of a report: the preview (page images), a
// printer and PDF files all paint the same page description the same way.
// Needs a QGuiApplication (the offscreen platform will do).
#include "reports/pagina.h"
#include "reports/paginador.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

// The installed family that stands for a family named by a report design:
// "Courier" and "Courier New" become "DejaVu Sans Mono", the usual sans-serif
// faces "DejaVu Sans", serif faces "DejaVu Serif". Installed families stay.
QString familia_real(const QString& familia);
// The font to paint with (sizes in points of the painting device).
QFont fonte_real(const Fonte& fonte);

// Paints one page on a painter whose origin is the top-left corner of the
// sheet; pontos_por_mm is the device resolution in dots per millimetre.
void desenha_pagina(QPainter& p, const Pagina& pagina, double pontos_por_mm);

// One page as a picture at the given resolution (dots per inch), white paper.
QImage imagem_pagina(const Documento& doc, int pagina, double dpi);

// Writes the whole document to a PDF file (replacing it). Throws ErroArquivo
// with a Portuguese message when the file cannot be written.
void grava_pdf(const Documento& doc, const QString& arquivo, int dpi = 600);

// Sends the document to a printer already chosen and configured by the
// caller (paper size and orientation are set here from the description).
// Pages from..to are 1-based; 0 means all. FALSE when the printer refused.
bool imprime(const Documento& doc, QPrinter& impressora, int de = 0, int ate = 0);

// The same for a report laid out as it is written: each page is painted as
// soon as it is laid out and then let go, so only one page is held at a
// time. pagina_pronta (optional) is told the number of each page written
// (progress on long lists).
void grava_pdf(const RelatorioSobDemanda& relatorio, const QString& arquivo, int dpi = 600,
               const std::function<void(int pagina)>& pagina_pronta = {});
bool imprime(const RelatorioSobDemanda& relatorio, QPrinter& impressora, int de = 0, int ate = 0,
             const std::function<void(int pagina)>& pagina_pronta = {});
