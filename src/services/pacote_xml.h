#pragma once
// Settings tables saved as XML data packets: one table per file, the field
// list in METADATA and the rows in ROWDATA as attributes of ROW elements
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="TimeOut" fieldtype="i4"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW TimeOut="10000" .../></ROWDATA></DATAPACKET>
//
// An empty (null) field has no attribute in its ROW. Booleans are "TRUE" and
// "FALSE". Files written by the older programs of the suite read the same.
#include <QHash>
#include <QList>
#include <QString>

struct CampoPacote {
    QString nome;
    QString tipo;    // "i4", "boolean", "string", "r8", ...
    int largura = 0; // strings only
};

struct Pacote {
    QList<CampoPacote> campos;
    QList<QHash<QString, QString>> linhas; // field name → text; missing = null
};

// Reads a packet. False when the file is missing or is not a packet.
bool le_pacote(const QString& arquivo, Pacote& pacote);
// Writes a packet (replacing the file in one step). False on an I/O error.
bool grava_pacote(const QString& arquivo, const Pacote& pacote);
