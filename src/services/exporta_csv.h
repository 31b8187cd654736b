#pragma once
// Export of a grid's rows to a CSV file that spreadsheets open.
#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;

// Asks for a file name (save picker on the desktop, "Arquivos CSV|*.CSV"),
// appends ".csv" always, and writes the column titles and then every row's
// display texts, each value followed by ";", one line per row. Columns are
// taken in the order given (empty = every column of the model). The file is
// written in Windows-1252, the single-byte code page of the Portuguese
// workstations the spreadsheets run on (characters outside it become "?").
// A progress notice shows while the rows are written.
// Cancelling writes nothing. Ends with "Os dados foram exportados para ...".
// Throws ErroArquivo when the file cannot be written. The current directory
// is the same afterwards.
void exporta_csv(QAbstractItemModel& modelo, const QList<int>& colunas = {});

// Writes the CSV text of the model to a file (no picker, no message). The
// values are the display texts, with two exceptions: the blanks that pad a
// fixed-width field or align a number are left out, and a text that a
// spreadsheet program would run as a formula gets an apostrophe before it
// (protege_formula). progresso(feitas, total) every few thousand rows.
void grava_csv(QAbstractItemModel& modelo, const QList<int>& colunas, const QString& arquivo,
               const std::function<void(int, int)>& progresso = {});

// The progress notice of a long export: "Exportando os dados..." and the
// row reached, the windows kept painting; closed when it goes out of scope.
class AvisoExportacao
{
public:
    AvisoExportacao();
    ~AvisoExportacao();
    AvisoExportacao(const AvisoExportacao&) = delete;
    AvisoExportacao& operator=(const AvisoExportacao&) = delete;
    void operator()(int feitas, int total);
    std::function<void(int, int)> funcao();

private:
    bool aberto_ = false;
};
