#pragma once
// The rows a new database must hold before the program first runs: the
// company row, the module settings row of this program, the access-code
// catalogue and the standard label-data catalogue. Kept as data so that the
// admin tool seeds them and the program re-creates missing label rows.
#include <QList>
#include <QString>
#include <QVariantMap>

// A standard row of the label-data catalogue `etiq2`.
struct LinhaEtiq2 {
    int codigo = 0;
    int dado_fonte = 0; // 1 product, 2 client, 3 company
    QString descricao;  // caption offered to the user
    QString dado;       // field name in the source table
    int DataType = 0;

    // The row as a column → value map, for a statement with bound values.
    QVariantMap valores() const;
    // The row's INSERT statement in the suite's script form, e.g.
    // INSERT INTO "etiq2" VALUES (3, 1,'UN','un', 0);
    // It lists no columns, so it fits only a table holding exactly the five
    // catalogue columns; our tables also carry the hidden row key, so the
    // program inserts valores() with named columns instead.
    QString comando_insert() const;
};

// The 55 standard rows, in the order of their codes.
QList<LinhaEtiq2> linhas_etiq2();

// An access code of the catalogue `acesso` with the text of its operation.
struct LinhaAcesso {
    int codigo = 0;
    QString descricao;
};
// Every code the program checks, in code order.
QList<LinhaAcesso> catalogo_acessos();

// Name of this program in the module settings (`configs`.`programa`).
inline constexpr const char* PROGRAMA_CADASTROS = "CADASTROS";

// The `configs` row of this program. Passwords start switched off: a new
// database has no operators yet, so nobody could log in; the administrator
// registers operators and then switches the password on.
QVariantMap linha_configs_cadastros();

// The single `sistema` row of a new database: placeholder company data and
// every counter at 0, so that taking a number starts at 1 and never meets an
// empty counter.
QVariantMap linha_sistema();
