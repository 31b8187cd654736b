#pragma once
// The company heading that every report prints: the `sistema` company data
// with their captions, the report title, date, time and page number, and the
// "logo.bmp" picture of the working folder when it exists.
#include "reports/bandas.h"

#include <QString>

// The company fields of the `sistema` row that reports print.
struct DadosEmpresa {
    QString fantasia, razao, endereco, bairro, cidade, uf, cep, telefone, email, pagina;
};

struct OpcoesCabecalho {
    QString titulo;       // report title, centred under the company data
    QString arquivo_logo; // the picture file; empty or missing: no picture
    bool mostra_hora = true;
    bool mostra_pagina = true;
    // "Emitido em" with the date and time in place of "Data:", "Hora:" and
    // "Página:" (relations printed with a title band).
    bool emitido_em = false;
};

// Height of the heading band in mm.
constexpr double altura_cabecalho_empresa = 36;

// The page-heading band with the company data.
Banda cabecalho_empresa(const DadosEmpresa& empresa, const OpcoesCabecalho& opcoes);

// "logo.bmp" of the given folder (the working folder when empty).
QString arquivo_logo(const QString& pasta = {});
// A file of the given folder (the working folder when empty).
QString arquivo_da_pasta(const QString& nome, const QString& pasta = {});

class Banco;
// Reads the company data from the `sistema` row of the registry database;
// empty fields when the row is missing.
DadosEmpresa le_dados_empresa(Banco& banco);
// The same from the registry database of `dm` (the row is read again at every call).
DadosEmpresa dados_da_empresa();
