#pragma once
// The scale price table ("Tabela de produtos da balança"): the products sold
// by weight with their scale code, description, unit and price, under the
// company heading, A4 portrait.
#include "reports/cabecalho.h"

#include <QDate>
#include <QList>
#include <QTime>

class Cursor;

// One printed line: the display texts of the product's fields.
struct ProdutoBalanca {
    QString codigo_balanca, descricao, un, venda;
};

// The products of the scale (`balanca` true) in the list's current order.
// The cursor's filter, search, order and current row are the same afterwards,
// and the windows on it do not follow the walk.
QList<ProdutoBalanca> produtos_da_balanca(Cursor& tblprod);

struct OpcoesTabelaBalanca {
    QDate data = QDate::currentDate();
    QTime hora = QTime::currentTime();
    QString logo = arquivo_logo();  // "logo.bmp" of the working folder, when it exists
};

Documento documento_tabela_balanca(const DadosEmpresa& empresa, const QList<ProdutoBalanca>& produtos,
                                   const OpcoesTabelaBalanca& opcoes = {});
