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

// The label printer's settings ("configetq.xml" in the working folder): a
// packet of one row with the printer's port ("etq_impressora_porta", up to
// 100 characters), its model ("etq_impressora_modelo", left out when empty)
// and the label model ("etq_etiqueta_modelo"). The label window and the
// price-update window read and write the same file.
struct ArquivoConfigEtiqueta {
    QString porta;
    QString modelo_impressora;
    QString modelo_etiqueta; // as stored; each window reads the number its own way
};
// False (and the settings left empty) when the file is missing, is not a
// packet or has no row.
bool le_arquivo_config_etiqueta(const QString& arquivo, ArquivoConfigEtiqueta& config);
// Writes the settings as the file's only row. False on an I/O error.
bool grava_arquivo_config_etiqueta(const QString& arquivo, const ArquivoConfigEtiqueta& config);
