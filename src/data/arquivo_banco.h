#pragma once
// The SQLite file of an embedded session: where it may safely live, why it
// cannot be opened, and whether it is whole.
#include <QString>

class Banco;

// The kind of file system a folder lies on, as the system names it ("ext4",
// "nfs4", "cifs", "fuse.sshfs"); empty when unknown.
QString sistema_de_arquivos(const QString& pasta);
// True for a network file system, where SQLite's locking is not reliable
// and two computers writing the same file can damage it.
bool sistema_de_rede(const QString& tipo);
// The warning for a database file on such a folder; empty when the folder
// is local.
QString aviso_banco_em_rede(const QString& pasta);
// Why a SQLite file that exists cannot be opened by this user, with how to
// fix it (a folder where the write-ahead log cannot be made, a file that
// cannot be read); empty when no such cause is found.
QString causa_sem_abrir_sqlite(const QString& arquivo);
// The engine's own check of every page of a SQLite database (empty when it
// is whole; otherwise its first findings). Nothing on PostgreSQL, whose
// server checks its own pages.
QString defeitos_sqlite(Banco& banco, bool completa);
