#pragma once
// Saved grid layouts: the column order, widths, titles and visibility of a
// grid, kept in a ".cnf" file in the working folder (the current directory).
//
//   liga_layout_grade(dbgridcli, "gridcadcli.cnf");  // load now, save on close
//
// The file is a small JSON document listing the columns in display order
// (field, title, width, visible). Columns are matched by field name, so a
// column the program added later still shows (at the end) and a column the
// program dropped is ignored. A missing or unreadable file changes nothing:
// the grid keeps its design columns.
#include <QString>

class QTableView;

// TRUE when a layout was read and applied.
bool carrega_layout_grade(QTableView* grade, const QString& arquivo);
// TRUE when the file was written.
bool salva_layout_grade(const QTableView* grade, const QString& arquivo);
// Loads the layout now and saves it when the grid's window closes (hidden or
// destroyed), once per closing.
void liga_layout_grade(QTableView* grade, const QString& arquivo);
