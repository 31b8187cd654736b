#pragma once
// Reading of spreadsheets brought in by the person: Excel workbooks (.xlsx)
// and CSV files. Cells come back typed: QString for text, double for
// numbers, QDate or QDateTime for cells formatted as dates; an empty cell
// is an invalid QVariant.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

using LinhaPlanilha = QList<QVariant>;

// The sheets of a workbook, in the workbook's order. Throws ErroArquivo
// when the file is not a workbook or is too large once unpacked.
QStringList folhas_xlsx(const QString& arquivo);

// The rows of one sheet (index into folhas_xlsx), every row as wide as its
// last filled cell; rows missing from the file come back empty. max_linhas
// < 0 reads all. Formulas give their last computed value; merged cells
// their value in the top-left cell only. Throws ErroArquivo.
QList<LinhaPlanilha> le_xlsx(const QString& arquivo, int folha = 0, int max_linhas = -1);

// The rows of a CSV file: UTF-8 (with or without BOM) or Windows-1252, the
// separator (";", "," or tab) guessed from the first line, quoted values
// with doubled quotes. Every cell is text. Throws ErroArquivo.
QList<LinhaPlanilha> le_csv(const QString& arquivo, int max_linhas = -1);

// Either of the above by the file's ending (".xlsx" or anything else as CSV).
QList<LinhaPlanilha> le_planilha(const QString& arquivo, int folha = 0, int max_linhas = -1);

// The largest size one part of a workbook may have once unpacked: a small
// file that unpacks to more is refused rather than filling the memory.
constexpr qint64 limite_parte_xlsx = 256LL * 1024 * 1024;
