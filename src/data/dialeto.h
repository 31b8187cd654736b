#pragma once
// Everything that differs between the two engines, in one place. No other
// file asks which engine it talks to.
#include "data/esquema.h"
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QSqlDatabase;

class Dialeto {
public:
    virtual ~Dialeto() = default;

    virtual QString nome() const = 0;  // "SQLite" / "PostgreSQL"

    // DDL pieces.
    virtual QString tipo_sql(TipoCampo tipo, int tamanho) const = 0;
    virtual QString coluna_chave_linha() const = 0;  // the hidden surrogate row key column
    // An identifier as written in statements (quoted when the engine needs it).
    virtual QString identificador(const QString& nome) const;
    // Statements that create the word index of a table over its fields and
    // keep it in step with the table.
    virtual QStringList ddl_busca_palavras(const DefTabela& tabela) const = 0;
    // Statements that remove an older form of the word index of a table
    // (the schema upgrade then creates the current one); empty when the
    // engine's word index never changed form.
    virtual QStringList ddl_remove_busca_antiga(const DefTabela& tabela) const = 0;

    // Word search: a row passes when every word of padrao begins some word
    // of one of campos, ignoring case and accents. Returns SQL with '?'
    // placeholders and fills valores.
    virtual QString condicao_palavras(const DefTabela& tabela, const QStringList& campos,
                                      const QString& padrao, QVariantList& valores) const = 0;
    // campo begins with / contains the text, ignoring case and accents, with
    // "%" and "_" matched literally.
    QString condicao_comeca(const QString& campo, const QString& texto, QVariantList& valores) const;
    QString condicao_contem(const QString& campo, const QString& texto, QVariantList& valores) const;
    // The folding function as statements call it (cad_dobra, which every
    // database has: registered on SQLite, created on PostgreSQL).
    virtual QString funcao_dobra() const = 0;
    // The month of a date column as an integer expression (birthdays).
    virtual QString mes_de(const QString& campo) const = 0;
    // INSERT ... that leaves an existing row (by key) as it is.
    virtual QString insere_se_ausente(const QString& tabela, const QStringList& colunas,
                                      const QStringList& chave) const = 0;
    // Suffix that locks the selected rows until the transaction ends ("" where
    // the engine locks the whole database on write).
    virtual QString trava_linhas() const = 0;

    // Statements run once on a new database before its tables (extensions,
    // helper functions).
    virtual QStringList ddl_preparo() const = 0;
    // CREATE INDEX for the index nome of tabela over campos ('-' = descending).
    virtual QString ddl_indice(const QString& tabela, const QString& nome, const QStringList& campos,
                               bool unico) const = 0;
    // Statements that number an autoinc field on insert when no value is given.
    virtual QStringList ddl_autoinc(const DefTabela& tabela, const QString& campo) const = 0;
    // A column of an ORDER BY, ascending or descending. Both engines put
    // nulls first in ascending order so the same rows come in the same order.
    virtual QString ordem(const QString& campo, bool descendente) const = 0;
    // "campo equals ?" where two nulls are equal.
    virtual QString igual_ou_nulo(const QString& campo) const = 0;
    // The same test as condicao_palavras, made row by row without the word
    // index: the plan for a common word, walking the ordering index.
    virtual QString condicao_palavras_linha(const DefTabela& tabela, const QStringList& campos,
                                            const QString& padrao, QVariantList& valores) const = 0;
    // The same test for a locate within a range of the ordering index while
    // the matches are sorted: the engine walks the range and looks each row
    // up in the matches, instead of reading every match to find the first
    // one in the range. Defaults to condicao_palavras (an engine whose
    // planner weighs the range against the word index itself).
    virtual QString condicao_palavras_faixa(const DefTabela& tabela, const QStringList& campos,
                                            const QString& padrao, QVariantList& valores) const
    {
        return condicao_palavras(tabela, campos, padrao, valores);
    }
    // The narrow index a sorted word search reads its matches' order fields
    // from: the row key first, then every field of the table's key and
    // indexes. (name, CREATE INDEX) for a word-searched table; empty where
    // the engine reads the matches' rows anyway to learn their row keys.
    virtual QPair<QString, QString> indice_chaves(const DefTabela& tabela) const
    {
        Q_UNUSED(tabela);
        return {};
    }
    // The table as the sorted word search's subquery names it: read through
    // its narrow index where it has one (see indice_chaves).
    virtual QString fonte_chaves(const DefTabela& tabela) const { return identificador(tabela.nome); }
    // Rows that the word index matches for the pattern (rowkey list query),
    // limited to limite rows; used to estimate how selective a search is.
    virtual QString amostra_palavras(const DefTabela& tabela, const QStringList& campos,
                                     const QString& padrao, int limite, QVariantList& valores) const = 0;
    // True when the engine's planner estimate (EXPLAIN) is the cheaper way to
    // learn how many rows a word search matches; otherwise amostra_palavras
    // is counted.
    virtual bool estima_pelo_plano() const = 0;
    // Cost of testing one row by condicao_palavras_linha relative to taking
    // one match of the word index and sorting it (chooses the plan).
    virtual double custo_teste_linha() const = 0;
    // Sets up a freshly opened connection (pragmas, helper functions).
    virtual void prepara_conexao(QSqlDatabase& db) const = 0;
    // The record of changes (auditoria.h): helpers created once, the
    // triggers of one table over the fields followed, and the workstation
    // and operator handed to a connection.
    virtual QStringList ddl_preparo_auditoria() const = 0;
    virtual QStringList ddl_auditoria(const DefTabela& tabela, const QStringList& campos,
                                      const QStringList& senhas) const = 0;
    virtual void aplica_sessao_auditoria(QSqlDatabase& db, const QString& estacao,
                                         const QString& operador) const = 0;

    // Schema check. A query giving (tabela, coluna) for every column of
    // every table of the database, names in lower case.
    virtual QString sql_colunas() const = 0;
    // A query giving the name (lower case) of every index, trigger and
    // word-index table of the database.
    virtual QString sql_objetos() const = 0;
    // The names of sql_objetos that a table's word index consists of.
    virtual QStringList objetos_busca_palavras(const DefTabela& tabela) const = 0;
    // Statements that build a table's word index again from nothing, its
    // rows included (after an interrupted build left part of it).
    virtual QStringList ddl_refaz_busca_palavras(const DefTabela& tabela) const = 0;

    // Telling other workstations that rows changed (live refresh of lists).
    // Statements that make every change of a row of tabela announce the
    // table and the row's hidden key (never its values); empty where the
    // engine has no announcements and changes are found by polling.
    virtual QStringList ddl_avisos(const DefTabela& tabela) const { Q_UNUSED(tabela); return {}; }
    // The channel the announcements travel on; empty: poll consulta_versao().
    virtual QString canal_avisos() const { return {}; }
    // A statement whose single value changes when another connection
    // committed a change (polled where there is no channel).
    virtual QString consulta_versao() const { return {}; }
    // Statements that silence the announcements until the transaction ends
    // (bulk copies), and that move the hidden row key's numbering past the
    // rows copied with their keys.
    virtual QStringList sem_avisos_na_transacao() const { return {}; }
    virtual QStringList acerta_chave_linha(const DefTabela& tabela) const { Q_UNUSED(tabela); return {}; }
};

// Lower-case text without accents: the form word search and the
// case-and-accent-blind comparisons work on.
QString dobra_texto(const QString& texto);
// The words of a text as word search sees them: folded, split on anything
// that is not a letter or a digit.
QStringList palavras_busca(const QString& texto);
// True when every word of padrao begins some word of texto (both raw).
bool casa_palavras(const QString& texto, const QStringList& palavras_padrao);
// The positions (0-based) of campos among the table's word-searched fields,
// in the table's order; fields without a word index are left out.
QList<int> posicoes_busca(const DefTabela& tabela, const QStringList& campos);
// A text for LIKE with "%", "_" and the escape character taken literally
// (escape character '\').
QString escapa_like(const QString& texto);
// True for a word that one of the engines reserves, which must be quoted
// when used as a table or column name.
bool palavra_reservada(const QString& nome);
// A table or column name as statements write it on both engines: lower case,
// double-quoted when an engine reserves it.
QString nome_sql(const QString& nome);

std::unique_ptr<Dialeto> cria_dialeto_sqlite();
std::unique_ptr<Dialeto> cria_dialeto_postgres();
