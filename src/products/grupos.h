#pragma once
// Finding a product group ("Linha / Grupo") by its code or by the beginning
// of its description; `tblgrupos` is left on the group found.
#include <QString>

// `grupo_por_codigo`: the group with this code (primary index, no filter).
bool grupo_por_codigo(const QString& codigo);
// `grupo_por_descricao`: with prefixo, the groups whose description begins
// with the text (case and accents ignored; "%" and "_" are plain
// characters) stay in `tblgrupos`, and the result is TRUE only when exactly
// one does; without prefixo, the group whose description is the text.
bool grupo_por_descricao(const QString& texto, bool prefixo);
