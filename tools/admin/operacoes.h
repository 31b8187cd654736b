#pragma once
// What cadastros-admin does, as plain functions the command line and the
// tests call: open or create a database on either engine, create and upgrade
// its schema, seed the rows the program expects, write a working folder's
// local database, import reference data from CSV files.
#include "data/banco.h"
#include "data/ddl.h"
#include "data/esquema.h"
#include "data/municipios.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// Where a database is: a SQLite file or a PostgreSQL server.
struct Destino {
    QString sqlite; // file name; empty for PostgreSQL
    QString host = QStringLiteral("127.0.0.1");
    int porta = 5432;
    QString banco;
    QString usuario;
    QString senha; // never logged or shown
    bool postgres() const { return sqlite.isEmpty(); }
    // "host=... port=... dbname=... user=... password=..." (libpq keyword
    // form). Throws ErroCadastros naming the wrong item (never the password).
    static Destino de_pg(const QString& parametros);
    static Destino de_sqlite(const QString& arquivo)
    {
        Destino d;
        d.sqlite = arquivo;
        return d;
    }
    // For messages: the file, or host:port/database (no user, no password).
    QString descricao() const;
};

// Opens the database. cria: a missing SQLite file is created; on
// PostgreSQL a missing database is created (the role must be allowed to).
std::unique_ptr<Banco> abre_destino(const Destino& destino, bool cria);

// Creates every registry table on an empty database, seeds it and records
// the schema version. Refuses a database that already has a schema.
void cria_banco(Banco& banco);
// Brings the schema up to versao_esquema() by the numbered upgrades; gives
// the version found and the version reached.
struct ResultadoAtualizacao {
    int antes = 0;
    int depois = 0;
    FaltasEsquema refeitos; // what was missing and has been built again
};
ResultadoAtualizacao atualiza_banco(Banco& banco);

// Inserts the seed rows that are missing: the `sistema` row (when the table
// is empty), the access-code catalogue and the standard label data (by
// code). Rows already there are left as they are. Gives how many rows were added.
int semeia(Banco& banco);

// Writes the local database of a working folder (`path`, `configs`, local
// `etiquetas`, `histprod`, `iescpos`) with its `path` row pointing at a
// data folder (local session) or at a server. An existing local database
// keeps its tables; its `path` row is replaced.
void escreve_pasta_local(const QString& pasta, const QString& pasta_dados);
// dados_servidor: the data folder as the file server sees it (notes and
// pictures travel through it); empty leaves the program's default.
void escreve_pasta_local(const QString& pasta, const Destino& servidor, const QString& dados_servidor = {});

// Imports the rows of a CSV file into a reference table (cidades, cf, cest,
// anp, cfop, classemo). The first line names the columns (table field names,
// any case); ';' or ',' separates; UTF-8 or Latin-1. substitui: empty the
// table first. Everything is one transaction. Gives the rows imported.
// Throws ErroCadastros naming the line and column of a bad value.
int importa_csv(Banco& banco, const QString& tabela, const QString& arquivo, bool substitui);
// Brazil's municipalities from the list built into the tool (IBGE codes;
// source and date in src/data/municipios/FONTE.md): the ones missing from
// `cidades` are added. semeia() calls it.
QList<Municipio> municipios_embutidos();
int semeia_municipios(Banco& banco);
// Refreshes `cidades` from a newer list in the same form (id;uf;cidade).
ResultadoMunicipios importa_municipios(Banco& banco, const QString& arquivo);

// The built-in sample of cities (IBGE codes), inserted when missing.
int importa_amostra_cidades(Banco& banco);

// One city of the built-in sample, with the first five digits of its postal codes.
struct CidadeAmostra {
    QString ibge;
    QString nome;
    QString uf;
    QString cep_base;
};
const QList<CidadeAmostra>& amostra_cidades();

// Inserts rows into one table with a statement prepared once; values are
// bound, never written into the statement. Rows are sent in batches of
// several rows per statement, so large loads stay fast on both engines.
// Call termina() to send the last batch; the destructor drops unsent rows.
class Insersor
{
public:
    Insersor(Banco& banco, const QString& tabela, const QStringList& colunas, int linhas_por_lote = 100);
    ~Insersor();
    void insere(const QVariantList& valores); // in the order of the columns
    void termina();
    qint64 total() const { return total_; }

private:
    void envia(int linhas);
    Banco& banco_;
    QString tabela_;
    QList<const DefCampo*> campos_;
    QStringList colunas_sql_;
    int lote_;
    QVariantList pendentes_;
    std::unique_ptr<QSqlQuery> cheio_;
    qint64 total_ = 0;
};

// The highest value of an integer column (0 for an empty table).
qint64 maximo(Banco& banco, const QString& tabela, const QString& coluna);
