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
#include "planilhas/importacao_comum.h"

class Banco;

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
