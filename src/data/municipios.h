#pragma once
// Brazil's municipalities in the `cidades` table: finding a city named by an
// outside answer ("Sao Paulo", "SÃO PAULO", "Embu Guacu") and refreshing the
// table from a list of IBGE codes.
#include "data/banco.h"

#include <QList>
#include <QString>
#include <optional>

struct Municipio {
    QString ibge;   // 7-digit IBGE code (`cidades.id`)
    QString uf;     // state abbreviation
    QString cidade; // the table's spelling
};

// A name reduced for comparison: accents and case dropped, apostrophes
// removed ("Sant'Ana" = "Santana"), every other mark a blank, blanks
// collapsed.
QString nome_comparavel(const QString& nome);

// The city of the table with that name in that state, accents and case
// ignored; nothing when the state has no such city.
std::optional<Municipio> casa_municipio(Banco& banco, const QString& cidade, const QString& uf);

// Reads a list "id;uf;cidade" (first line a header, UTF-8). Throws
// ErroCadastros naming the line of a bad row (code not of 7 digits, state
// that does not match the code, empty or too long name).
QList<Municipio> le_municipios(const QByteArray& conteudo);

// Brings `cidades` up to the list in one transaction: codes already present
// take the list's name and state, new codes are added, nothing is deleted.
struct ResultadoMunicipios {
    int incluidos = 0;
    int alterados = 0;
};
ResultadoMunicipios grava_municipios(Banco& banco, const QList<Municipio>& lista);
