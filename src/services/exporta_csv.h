#pragma once
// Export of a grid's rows to a CSV file that spreadsheets open.
#include <QList>
#include <QString>

class QAbstractItemModel;

// Asks for a file name (save picker on the desktop, "Arquivos CSV|*.CSV"),
// appends ".csv" always, and writes the column titles and then every row's
// display texts, each value followed by ";", one line per row. Columns are
// taken in the order given (empty = every column of the model). The file is
// written in Windows-1252, the single-byte code page of the Portuguese
// workstations the spreadsheets run on (characters outside it become "?").
// Cancelling writes nothing. Ends with "Os dados foram exportados para ...".
// Throws ErroArquivo when the file cannot be written. The current directory
// is the same afterwards.
void exporta_csv(QAbstractItemModel& modelo, const QList<int>& colunas = {});

// Writes the CSV text of the model to a file (no picker, no message).
void grava_csv(QAbstractItemModel& modelo, const QList<int>& colunas, const QString& arquivo);
