#pragma once
// Backups of a database and their restoration, on both engines: SQLite
// through the engine's online backup (a consistent copy while the program
// keeps writing), PostgreSQL through pg_dump/pg_restore in custom format.
// Every backup carries its schema version; a backup newer than this program
// is not restored.
#include "operacoes.h"

#include <functional>

// The file a backup goes to when --para names a folder:
// "cadastros-AAAAMMDD-HHMMSS-vN.db" (SQLite) or ".dump" (PostgreSQL).
QString nome_copia(const QString& pasta, bool postgres, int versao);

// Makes the backup; gives the file written. para: a file or a folder.
// manter > 0: in that folder only the newest manter backups are kept.
QString faz_copia(const Destino& origem, const QString& para, int manter = 0);

// The schema version a backup file holds (0 when it has none).
int versao_da_copia(const QString& arquivo);
// True for a PostgreSQL custom-format archive, false for a SQLite file;
// throws for anything else.
bool copia_postgres(const QString& arquivo);

// Restores a backup into destino, which must be empty (or substitui). The
// engines must match. Refuses a backup of a newer schema than this program.
// Gives the schema version restored.
int restaura_copia(const QString& arquivo, const Destino& destino, bool substitui);

// Keeps the newest manter backups of a folder, removes the others.
void poda_copias(const QString& pasta, int manter);
