#pragma once
// Export of a grid's rows to an Excel workbook (.xlsx) with typed cells: the
// same rows and columns as the CSV export, but numbers written as numbers
// with the decimals the grid shows, dates as dates, and everything that only
// looks like a number (codes with leading zeros, CPF/CNPJ, bar codes, fields
// stored as text) written as text, so nothing is lost when the sheet opens.
#include <QList>
#include <QString>

class QAbstractItemModel;

// How one cell of a column is written.
enum class TipoCelula { Texto, Numero, Data, DataHora, Hora };

// One cell ready to be written: its kind, value and number format.
struct CelulaPlanilha {
    TipoCelula tipo = TipoCelula::Texto;
    QString texto;      // Texto
    double numero = 0;  // Numero; Data/DataHora/Hora as a day count from 1899-12-30
    QString formato;    // Excel number format ("#,##0.00", "dd/mm/yyyy"); empty for Texto
};

// What a column holds, when the model knows it (the grid model over a
// cursor does): the field kind decides; otherwise the text decides.
enum class ConteudoColuna { Desconhecido, Texto, Inteiro, Real, Data, DataHora, Hora };

// The cell for a display text. A known text column stays text; numbers are
// read in the grid's form ("1.234,50", "-3", "12,5"), the decimals shown
// become the format's; a number text with a leading zero ("0012") stays
// text, and so does a run of ten or more digits in a column of unknown
// kind (CPF, CNPJ, bar codes). Dates "dd/mm/yyyy", times "hh:mm[:ss]".
CelulaPlanilha celula_de_texto(const QString& texto, ConteudoColuna conteudo);

// The kind of each column of a model: what its header says in Qt::UserRole
// (an int of ConteudoColuna), the field kind of a grid over a cursor, or
// Desconhecido.
ConteudoColuna conteudo_coluna(const QAbstractItemModel& modelo, int coluna);

// Writes the workbook: one sheet, the column titles in bold on the first row
// (kept visible when scrolling), then every row of the model (fetching all of
// them, as grids fetch by window). Columns in the order given (empty = all);
// larguras in pixels, one per column (empty or 0 = a width from the title).
// The file is replaced only when the whole workbook was written. Throws
// ErroArquivo when it cannot be written.
void grava_xlsx(QAbstractItemModel& modelo, const QList<int>& colunas, const QList<int>& larguras,
                const QString& arquivo);
