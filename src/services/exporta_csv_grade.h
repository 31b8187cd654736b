#pragma once
// Export of a grid as the person sees it: its visible columns in their
// on-screen order, to CSV or to an Excel workbook.
#include <QString>

#include <functional>

class QTableView;

// The save picker offers "Arquivos CSV (*.CSV)" and "Planilha do Excel
// (*.xlsx)". A name ending in ".xlsx" writes a workbook with typed cells and
// the grid's column widths; any other name writes the CSV file exactly as
// the model's CSV export does (".csv" appended). A progress notice shows
// while the rows are written. Cancelling writes nothing.
void exporta_csv(const QTableView& grade);

// The two filters of the grid export's save picker, in the seam's form.
QString filtro_exporta_grade();
// True when the chosen name asks for a workbook.
bool nome_pede_xlsx(const QString& nome);
// Writes the grid (visible columns in on-screen order, their widths) to an
// .xlsx file. Throws ErroArquivo.
void grava_xlsx_grade(const QTableView& grade, const QString& arquivo,
                      const std::function<void(int, int)>& progresso = {});
// Writes the grid (visible columns in on-screen order) to a CSV file as
// grava_csv writes it. Throws ErroArquivo.
void grava_csv_grade(const QTableView& grade, const QString& arquivo,
                     const std::function<void(int, int)>& progresso = {});
