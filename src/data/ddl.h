#pragma once
// The DDL of the schema for one engine, generated from the declarations.
#include "data/esquema.h"
#include <QStringList>

class Banco;
class Dialeto;

// CREATE TABLE, its indexes, autoinc numbering and word index, in order.
QStringList ddl_tabela(const Dialeto& dialeto, const DefTabela& tabela);
// Tables whose changes are announced to the other workstations (the lists
// that stay open while another computer saves: clients, products and their
// details, groups, services, staff).
bool tabela_avisada(const QString& tabela);
// Creates every table of the list on an empty database in one transaction,
// with the word indexes, and stores versao_esquema() in `esquema_versao`.
void cria_esquema(Banco& banco, const QList<DefTabela>& tabelas);
// The schema version stored in the database (0 when none).
int versao_gravada(Banco& banco);
