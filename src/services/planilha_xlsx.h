#pragma once
// Export of a grid's rows to an Excel workbook (.xlsx) with typed cells: the
// same rows and columns as the CSV export, but numbers written as numbers
// with the decimals the grid shows, dates as dates, and everything that only
// looks like a number (codes with leading zeros, CPF/CNPJ, bar codes, fields
// stored as text) written as text, so nothing is lost when the sheet opens.
#include <QList>
#include <QString>

#include <functional>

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

// A field of fixed width (its display text is padded with blanks to the
// width): the files written leave the padding out.
bool coluna_texto_fixo(const QAbstractItemModel& modelo, int coluna);

// The text a file gets for a grid cell: the display text without the blanks
// that pad a fixed-width field or align a number on screen (an empty field
// is then empty, not a row of blanks).
QString texto_para_arquivo(const QString& exibido, bool fixo);

// The CSV form of a text that a spreadsheet program would run as a formula
// (one that starts, after any blanks, with "=", "+", "-" or "@" and is not
// a number such as "-12,50"): an apostrophe before it, so the program shows
// it as text. The workbook needs no such mark: its cells are written as
// text cells, which are never computed.
QString protege_formula(const QString& texto);

// Writes the workbook: one sheet, the column titles in bold on the first row
// (kept visible when scrolling), then every row of the model (fetching all of
// them, as grids fetch by window). Columns in the order given (empty = all);
// larguras in pixels, one per column (empty or 0 = a width from the title).
// The file is replaced only when the whole workbook was written. Throws
// ErroArquivo when it cannot be written.
// progresso(feitas, total) every few thousand rows (total is the model's
// row count as known, which grows as rows are fetched).
void grava_xlsx(QAbstractItemModel& modelo, const QList<int>& colunas, const QList<int>& larguras,
                const QString& arquivo, const std::function<void(int, int)>& progresso = {});
