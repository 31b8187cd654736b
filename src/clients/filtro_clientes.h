#pragma once
// The conditions of the client filter window ("Filtragem de Cadastros"):
// every box becomes one condition with its text as a bound value; names,
// trade names, districts, cities, UF and classification match from the
// beginning, the other boxes anywhere, case and accents ignored.
#include "data/cursor.h"

#include <QString>

struct CriteriosFiltro {
    QString nome, fantasia, bairro, cidade, uf, email, fone, classificacao, contato, obs, expressao;
    QString representante;  // digits only
    int rgcli = 2;   // 0 clients, 1 not clients, 2 all
    int rgforn = 2;  // 0 suppliers, 1 not suppliers, 2 all
};

// The filter: "codigo>0" and the conditions in this order: name, trade name,
// contact, district, city, UF, e-mail, classification, telephone,
// representative, notes, expression, client kind, supplier kind.
// Throws ErroCadastros when the representative is no code.
Condicao condicao_filtro(const CriteriosFiltro& criterios);

// Applies it to the client cursor (filtering on) and clears any search.
void aplica_filtro(Cursor& tblcli, const CriteriosFiltro& criterios);
// "&Limpar filtragem": no filter.
void limpa_filtro(Cursor& tblcli);
