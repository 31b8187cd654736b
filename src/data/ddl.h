#pragma once
// The DDL of the schema for one engine, generated from the declarations.
#include "data/esquema.h"
#include <QStringList>

class Banco;
class Dialeto;

// CREATE TABLE, its indexes, autoinc numbering and word index, in order.
QStringList ddl_tabela(const Dialeto& dialeto, const DefTabela& tabela);
// The index (name, statement) each autoinc field gets when no key or named
// index begins with it, so its max + 1 numbering reads no whole table.
QList<QPair<QString, QString>> indices_sequencia(const Dialeto& dialeto, const DefTabela& tabela);
// The index (name, statement) of each field a locate finds by exact value
// that no key or named index begins with (a product's complementary
// references, which a scanner's code is looked up in): a code found nowhere
// then reads no whole table.
QList<QPair<QString, QString>> indices_procura(const Dialeto& dialeto, const DefTabela& tabela);
// Tables whose changes are announced to the other workstations (the lists
// that stay open while another computer saves: clients, products and their
// details, groups, services, staff).
bool tabela_avisada(const QString& tabela);
// Creates every table of the list on an empty database in one transaction,
// with the word indexes, and stores versao_esquema() in `esquema_versao`.
void cria_esquema(Banco& banco, const QList<DefTabela>& tabelas);
// The schema version stored in the database (0 when none).
int versao_gravada(Banco& banco);

// What a database lacks of the schema: tables, columns, indexes (the key
// index, the named ones, the word index), the numbering of autoinc fields,
// and the record of changes (its table, indexes and the triggers of every
// recorded table: a dropped trigger would let changes go unrecorded). An interrupted index build (a large demo stopped half-way) leaves
// a table without some of them, and every list over it then crawls.
struct FaltasEsquema {
    QStringList tabelas;  // "grupos"
    QStringList colunas;  // "produtos.ref"
    QStringList indices;  // "produtos_descricao", "clientes_busca", "produtos_codigo_autoinc"
    QStringList gatilhos; // the record of changes' triggers: "aud_produtos_u" (SQLite), "aud_produtos"
    bool vazio() const { return tabelas.isEmpty() && colunas.isEmpty() && indices.isEmpty() && gatilhos.isEmpty(); }
    // One line for a message: "tabela grupos, índice produtos_descricao, gatilho aud_produtos_u, ...".
    QString descricao() const;
};
FaltasEsquema confere_esquema(Banco& banco, const QList<DefTabela>& tabelas);
// Creates what confere_esquema finds missing, in one transaction; gives what
// was missing.
FaltasEsquema completa_esquema(Banco& banco, const QList<DefTabela>& tabelas);
