#pragma once
// Moving a whole database from one engine to the other (in practice: a
// shop's SQLite file to its new PostgreSQL server) and the per-table
// checksums that prove the copy equal.
#include "data/banco.h"
#include "data/esquema.h"

#include <QByteArray>
#include <QList>
#include <functional>

struct ResumoTabela {
    QString tabela;
    qint64 linhas = 0;
    QByteArray soma; // SHA-256 of the rows in row-key order, values by field type
};

// The checksum of one table as its field types see the values, the same
// on both engines: nulls, numbers, booleans, dates and texts are written in
// one canonical form before they are hashed.
ResumoTabela soma_tabela(Banco& banco, const DefTabela& tabela);

struct OpcoesMigra {
    bool substitui = false; // a target that already has rows is emptied first
    std::function<void(const QString&)> aviso;
};

// Copies every registry table (rows, hidden row keys, counters in `sistema`,
// schema version) from origem into destino in one transaction: the target
// gets the schema when it has none, and is refused when it already holds rows
// (unless substitui) or is of another schema version. After copying, the row
// counts and checksums of both sides are compared; a difference rolls
// everything back. Throws ErroCadastros; gives the summary of each table.
QList<ResumoTabela> migra_banco(Banco& origem, Banco& destino, const OpcoesMigra& opcoes);

// Copies the files of the four folders beside the data ("documentos",
// "imagens", "compras", "os") from one data folder to another with the same
// names. An existing file with other contents is kept unless substitui.
// Gives how many files were copied.
int copia_arquivos_dados(const QString& de, const QString& para, bool substitui,
                         const std::function<void(const QString&)>& aviso = {});
