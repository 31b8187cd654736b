#pragma once
// What the imports of clients and of products from spreadsheets share: the
// options the person chooses, the line-by-line report, the tie of column
// titles to fields, and the reading of cells typed by hand (numbers with
// comma or point, codes that came as numbers).
#include "services/le_planilha.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What tells that a row is a client already registered.
enum class IdentificaCliente { Codigo, Documento };
// What tells that a row is a product already registered.
enum class IdentificaProduto { Codigo, Barra, Referencia };

struct OpcoesImportacao {
    QString arquivo;
    int folha = 0;                                  // sheet of a workbook
    IdentificaCliente por = IdentificaCliente::Documento;
    IdentificaProduto por_produto = IdentificaProduto::Codigo;
    bool atualiza_existentes = false;               // FALSE: an existing row is skipped
    bool ignora_recusadas = false;                  // TRUE: write the others anyway
    QHash<QString, QString> mapa;                   // column title → field; "" = leave the column out
    // Products: a column of stock quantities is written (the workstation's
    // setting that lets the editor change the stock).
    bool altera_estoque = true;
    // Products: the operator written on the stock rows, as the editor does.
    int operador = 0;
    // Products: the notes document of a registered product, whose words the
    // searchable text holds (empty function: no notes are read).
    std::function<QString(qint64 codigo)> le_obs_produto;
};

struct LinhaImportacao {
    enum class Acao { Inclui, Atualiza, Ignora, Recusa };
    int linha = 0;     // line of the file (1 = titles)
    Acao acao = Acao::Inclui;
    QString motivo;    // for Ignora and Recusa; the code for Atualiza
};

struct ResultadoImportacao {
    QString registro = QStringLiteral("cliente");  // the noun of the report ("cliente", "produto")
    QStringList titulos;           // the file's titles
    QStringList campos;            // the field each title went to ("" = left out)
    QStringList avisos;            // notes about the whole file, shown before the lines
    QList<LinhaImportacao> linhas;
    int incluidos = 0, atualizados = 0, ignorados = 0, recusados = 0;
    bool gravou = false;           // the real run wrote the lines
    // "Linha 3: recusada: CPF/CNPJ inválido (123)" ... one line each.
    QStringList relatorio() const;
};

// The field of each title: the person's choice when the mapping names the
// title (an empty choice leaves the column out), otherwise what automatico
// gives. A field that is not among the valid ones, or that an earlier column
// already took, leaves the column out.
QStringList liga_colunas(const QStringList& titulos, const QHash<QString, QString>& mapa,
                         const std::function<QString(const QString&)>& automatico, const QStringList& validos);

// The file of an import read line by line: its titles (the first row the
// file has), then its lines with something filled. Only the columns up to
// the last one tied to a field are read, so a row that reaches far to the
// right costs nothing. Throws ErroArquivo as LeitorPlanilha does, and for
// an empty file.
class LinhasImportacao
{
public:
    explicit LinhasImportacao(const OpcoesImportacao& op);
    const QStringList& titulos() const { return titulos_; }
    // Reads only up to the last column with a field in `campos` (one per title).
    void limita(const QStringList& campos);
    // The next line with a filled cell and its line number in the file.
    bool proxima(LinhaPlanilha& celulas, int& numero);
    // How far the reading went, in thousandths of the file.
    int milesimos() const { return leitor_.milesimos(); }

private:
    LeitorPlanilha leitor_;
    QStringList titulos_;
};

// A cell's text as a message quotes it: at most 40 characters.
QString trecho(const QString& texto);

// TRUE when no cell of the row holds anything but blanks.
bool linha_vazia(const LinhaPlanilha& celulas);

// A number typed in a cell: a number cell as it is; a text with comma or
// point as the decimal sign ("12,50", "12.50", "1.234,56", "1,234.56",
// "R$ 10", "-3"). A single point followed by exactly three digits is the
// thousands point as written in Brazil ("1.500" is fifteen hundred). An
// empty cell gives 0. No value when the text is no number.
std::optional<double> numero_da_celula(const QVariant& celula);

// A whole number typed in a cell (a code): digits only, or a number cell
// without decimals. No value for anything else; an empty cell gives "".
std::optional<QString> inteiro_da_celula(const QVariant& celula);

// The text of a cell for a text field: a number cell that holds a whole
// number without its ".0" (bar codes typed as numbers), a date as dd/mm/yyyy.
// A text the program's CSV export protected from being run as a formula
// ("'=...", "'+...", "'-...", "'@...") comes back without the apostrophe;
// any other text is taken as typed.
QString texto_da_celula(const QVariant& celula);

// The apostrophe the CSV export puts before a text that a spreadsheet
// program would otherwise run as a formula, taken off again.
QString sem_protecao_formula(const QString& texto);
