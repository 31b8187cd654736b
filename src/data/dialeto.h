#pragma once
// Everything that differs between the two engines, in one place. No other
// file asks which engine it talks to.
#include "data/esquema.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

class Dialeto {
public:
    virtual ~Dialeto() = default;

    virtual QString nome() const = 0;  // "SQLite" / "PostgreSQL"

    // DDL pieces.
    virtual QString tipo_sql(TipoCampo tipo, int tamanho) const = 0;
    virtual QString coluna_chave_linha() const = 0;  // the hidden surrogate row key column
    // An identifier as written in statements (quoted when the engine needs it).
    virtual QString identificador(const QString& nome) const = 0;
    // Statements that create the word index of a table over its fields and
    // keep it in step with the table.
    virtual QStringList ddl_busca_palavras(const DefTabela& tabela) const = 0;

    // Word search: a row passes when every word of padrao begins some word
    // of one of campos, ignoring case and accents. Returns SQL with '?'
    // placeholders and fills valores.
    virtual QString condicao_palavras(const DefTabela& tabela, const QStringList& campos,
                                      const QString& padrao, QVariantList& valores) const = 0;
    // campo begins with / contains the text, ignoring case and accents, with
    // "%" and "_" matched literally.
    virtual QString condicao_comeca(const QString& campo, const QString& texto,
                                    QVariantList& valores) const = 0;
    virtual QString condicao_contem(const QString& campo, const QString& texto,
                                    QVariantList& valores) const = 0;
    // The month of a date column as an integer expression (birthdays).
    virtual QString mes_de(const QString& campo) const = 0;
    // INSERT ... that leaves an existing row (by key) as it is.
    virtual QString insere_se_ausente(const QString& tabela, const QStringList& colunas,
                                      const QStringList& chave) const = 0;
    // Suffix that locks the selected rows until the transaction ends ("" where
    // the engine locks the whole database on write).
    virtual QString trava_linhas() const = 0;
};
