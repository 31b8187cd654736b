#pragma once
// Word lists for demo data: product groups with their goods, descriptors,
// brands and sizes; people's names, streets and districts.
#include <QList>
#include <QString>
#include <QStringList>

struct GrupoDemo {
    QString nome; // group name (`grupos`.`descricao`)
    QString ncm;  // NCM code of its goods
    QString un;   // usual unit
    double custo_min, custo_max;
    QStringList itens;    // goods of the group, most sold first
    QStringList tamanhos; // sizes or contents
};

const QList<GrupoDemo>& grupos_demo();
// Descriptors (flavours, kinds, materials, colours) that fit the goods of
// a group (index into grupos_demo()), most used first.
const QStringList& descritores_demo(int grupo);
// Brand names, built from syllables: a couple of thousand.
const QStringList& marcas_demo();

const QStringList& nomes_masculinos();
const QStringList& nomes_femininos();
const QStringList& sobrenomes();
const QStringList& logradouros(); // street names (without the kind)
const QStringList& bairros();
const QStringList& profissoes();
const QStringList& ramos_empresa(); // trades for company names ("Comércio de Tintas")
