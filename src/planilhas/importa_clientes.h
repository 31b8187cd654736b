#pragma once
// Import of clients from a spreadsheet (.xlsx or .csv): the first row holds
// the column titles, each row after it one client. Columns are matched to
// the client's fields by title (the field's name or its title in the list,
// without regard to case or accents) or by a mapping the person chose. A
// dry run reports, line by line, what would be added, updated, skipped and
// refused, and why; the real run writes in one transaction through the
// editor's own save, so codes come from the counter and the searchable text
// is rebuilt as a save in the editor rebuilds it. When any line is refused
// and refused lines were not explicitly to be skipped, nothing is written.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Banco;

// What tells that a row is a client already registered.
enum class IdentificaCliente { Codigo, Documento };

struct OpcoesImportacao {
    QString arquivo;
    int folha = 0;                                  // sheet of a workbook
    IdentificaCliente por = IdentificaCliente::Documento;
    bool atualiza_existentes = false;               // FALSE: an existing client is skipped
    bool ignora_recusadas = false;                  // TRUE: write the others anyway
    QHash<QString, QString> mapa;                   // column title → field; "" = leave the column out
};

struct LinhaImportacao {
    enum class Acao { Inclui, Atualiza, Ignora, Recusa };
    int linha = 0;     // line of the file (1 = titles)
    Acao acao = Acao::Inclui;
    QString motivo;    // for Ignora and Recusa; the code for Atualiza
};

struct ResultadoImportacao {
    QStringList titulos;           // the file's titles
    QStringList campos;            // the field each title went to ("" = left out)
    QList<LinhaImportacao> linhas;
    int incluidos = 0, atualizados = 0, ignorados = 0, recusados = 0;
    bool gravou = false;           // the real run wrote the lines
    // "Linha 3: recusada: CPF/CNPJ inválido (123)" ... one line each.
    QStringList relatorio() const;
};

// The fields a column can go to.
QStringList campos_importacao_clientes();
// The field a title goes to by itself ("" when none).
QString campo_do_titulo_cliente(const QString& titulo);

// Reads the file and checks every line; with simulacao FALSE also writes.
// progresso(feitas, total) is called as lines go. Throws ErroArquivo for a
// file that cannot be read (nothing written) and ErroBanco when the
// database fails (nothing written).
ResultadoImportacao importa_clientes(Banco& banco, const OpcoesImportacao& opcoes, bool simulacao,
                                     const std::function<void(int, int)>& progresso = {});
