#pragma once
// Conversion between QString and the workstation's single-byte code page.
//
// The suite's file server, the lookup service and the spreadsheets the shops
// use all expect Windows-1252, the single-byte code page of Portuguese
// workstations: it is ISO-8859-1 plus printable characters (€, “ ”, – …) in
// 0x80-0x9F. Qt 6 converts only to Latin-1 on its own, so the table lives here.
#include <QByteArray>
#include <QString>

// Encodes to Windows-1252; a character the code page lacks becomes '?'.
QByteArray para_1252(const QString& texto);
// Decodes Windows-1252 bytes; the five undefined bytes map to U+FFFD.
QString de_1252(const QByteArray& bytes);
// Round trip through the code page: what a single-byte program would see.
QString em_1252(const QString& texto);
// Decodes an answer body by the charset its response declared ("utf-8",
// "iso-8859-1", "windows-1252"...); an absent or unknown charset is read as
// Windows-1252, which never fails on any byte.
QString decodifica_resposta(const QByteArray& corpo, const QByteArray& charset);
