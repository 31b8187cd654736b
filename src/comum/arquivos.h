#pragma once
// Small file helpers for notes files, settings and exports.
#include <QString>

// Size in bytes of the file. Throws ErroArquivo when it cannot be opened.
qint64 tamanho_arquivo(const QString& arquivo);
// Writes the text (UTF-8) to the file, replacing it. The old contents stay
// untouched until the new ones are completely written. TRUE on success;
// throws ErroArquivo on an input/output error.
bool grava_texto(const QString& texto, const QString& arquivo);
// The whole file as text; empty when it does not exist. Files that are not
// valid UTF-8 are read as Windows-1252 (notes written by older programs).
// Throws ErroArquivo when the file exists but cannot be read.
QString le_texto(const QString& arquivo);
// Keeps a settings file (INI) readable and writable by its owner only when
// any of its keys holds a password (a key whose name contains "senha" or
// "password", with a value). Other users of the computer must not read the
// certificate's or the tables' passwords. Nothing happens to a file without one.
void protege_se_tem_senha(const QString& arquivo_ini);
