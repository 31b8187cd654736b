#pragma once
// Reading of spreadsheets brought in by the person: Excel workbooks (.xlsx)
// and CSV files. Cells come back typed: QString for text, double for
// numbers, QDate or QDateTime for cells formatted as dates; an empty cell
// is an invalid QVariant.
//
// A sheet is read row by row (LeitorPlanilha): memory holds one row, the
// workbook's shared texts and the reader's buffers, whatever the file's
// size. Every limit below is checked as the bytes arrive, never from the
// sizes a package declares.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

using LinhaPlanilha = QList<QVariant>;

// The largest size one part of a workbook (or a CSV file) may have once
// unpacked: a small file that unpacks to more is refused.
constexpr qint64 limite_parte_xlsx = 256LL * 1024 * 1024;
// The rows and columns of a sheet in the workbook format (row 1,048,576,
// column XFD); a row or a column beyond them is refused.
constexpr int limite_linhas_planilha = 1048576;
constexpr int limite_colunas_planilha = 16384;
// The characters of one cell (the workbook format's own limit).
constexpr int limite_texto_celula = 32767;
// The shared texts of a workbook, all together: their characters and their
// number. They are held for the whole reading; a workbook beyond these is
// refused.
constexpr qint64 limite_caracteres_textos = 32LL * 1024 * 1024;
constexpr int limite_quantidade_textos = 4 * 1024 * 1024;

// Reads one sheet of a workbook, or a CSV file, a row at a time.
class LeitorPlanilha
{
public:
    // Opens the file: ".xlsx" as a workbook (folha: index into
    // folhas_xlsx), anything else as CSV. Throws ErroArquivo.
    explicit LeitorPlanilha(const QString& arquivo, int folha = 0);
    ~LeitorPlanilha();
    LeitorPlanilha(const LeitorPlanilha&) = delete;
    LeitorPlanilha& operator=(const LeitorPlanilha&) = delete;

    // Cells beyond the first `colunas` columns are skipped, not kept (an
    // import reads only up to the last column it ties to a field).
    void limita_colunas(int colunas);
    // TRUE once a filled cell was skipped by limita_colunas (in any row;
    // in the row last returned).
    bool colunas_deixadas() const;
    bool linha_com_colunas_deixadas() const;

    // The next row of the file into `linha` (as wide as its last filled
    // cell) and its number in the file (1 = first) into `numero`. A
    // workbook's rows missing from the file are not returned, so numbers may
    // jump. FALSE at the end. Throws ErroArquivo for a damaged file or one
    // beyond the limits above; the rows already returned stay valid.
    bool proxima(LinhaPlanilha& linha, int& numero);
    // How much of the file was read, in thousandths (for a progress bar).
    int milesimos() const;

    struct Impl;  // the workbook or CSV behind the reader

private:
    std::unique_ptr<Impl> d_;
};

// The sheets of a workbook, in the workbook's order. Throws ErroArquivo
// when the file is not a workbook or is too large once unpacked.
QStringList folhas_xlsx(const QString& arquivo);

// The rows of one sheet (index into folhas_xlsx), every row as wide as its
// last filled cell; rows missing from the file come back empty. max_linhas
// < 0 reads all (the whole sheet is then held: for previews and small
// files; imports use LeitorPlanilha). Formulas give their last computed
// value; merged cells their value in the top-left cell only. Throws
// ErroArquivo.
QList<LinhaPlanilha> le_xlsx(const QString& arquivo, int folha = 0, int max_linhas = -1);

// The rows of a CSV file: UTF-8 (with or without BOM) or Windows-1252, the
// separator (";", "," or tab) guessed from the first line, quoted values
// with doubled quotes. Every cell is text. Throws ErroArquivo.
QList<LinhaPlanilha> le_csv(const QString& arquivo, int max_linhas = -1);

// Either of the above by the file's ending (".xlsx" or anything else as CSV).
QList<LinhaPlanilha> le_planilha(const QString& arquivo, int folha = 0, int max_linhas = -1);
