#pragma once
// Secrets of the admin tool (the PostgreSQL password, the ADMIN operator's
// password) never travel on the command line, where every local user reads
// them in the process list. They come from a file, from standard input or
// from the environment; the PostgreSQL password may also come from
// PostgreSQL's own password file (~/.pgpass), which its client library reads.
//
// Every subcommand that opens a database uses opcoes_banco/destino_de, so
// they all take the same options and refuse the same things.
#include "operacoes.h"

#include <QString>

class QCommandLineParser;

// Reads a secret: the first line of the file `arquivo` ("-" reads one line of
// standard input); when no file is given, the environment variable
// `variavel` (may be null). Empty when no source holds one. A file that
// cannot be read throws ErroCadastros naming the file, never its content.
QString le_segredo(const QString& arquivo, const char* variavel);

// The options of a database: --sqlite ARQUIVO, --pg "host=... dbname=...
// user=...", --pg-senha-arquivo ARQUIVO, --senha-stdin.
void opcoes_banco(QCommandLineParser& p);
// The database those options name. A password written in --pg is refused;
// it comes from --pg-senha-arquivo, --senha-stdin (read once per run), or
// else PGPASSWORD or the password file (PGPASSFILE, ~/.pgpass), which the
// PostgreSQL client library reads when no password is given here.
Destino destino_de(const QCommandLineParser& p);
// The server of the option `opcao` alone (for commands where the server is
// optional or comes with another option), with its password as above.
Destino servidor_de(const QCommandLineParser& p, const QString& opcao = QStringLiteral("pg"));
Destino destino_pg(const QCommandLineParser& p);

// Throws when a connection text holds a password (the message names the
// ways that keep it off the command line and repeats nothing of the text).
void recusa_senha_na_linha(const QString& parametros);
