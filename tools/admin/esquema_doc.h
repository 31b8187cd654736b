#pragma once
// The schema reference for the developers of the suite's other programs
// (docs/esquema.md), generated from the table declarations: tables,
// columns, types on each engine, keys, indexes, and what each trigger does
// for an outside writer.
#include <QString>

QString documento_esquema();
