#pragma once
// The schema, declared once. The DDL of both engines, the cursors' field
// lists, the display rules and the word-search indexes all come from here.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

enum class TipoCampo {
    Texto,      // string N (N = 20 when the declaration gives none)
    TextoFixo,  // fixed string N, padded with blanks to N on display
    Inteiro,    // 32-bit
    Autoinc,    // 32-bit, assigned on insert unless the program supplies it
    Real,       // 64-bit float
    Logico,     // boolean
    Data,
    Hora,
    DataHora,   // timestamp
    Memo,       // text blob
    Grafico     // picture blob
};

// Read access to the current row, given to calculated fields.
class LeitorRegistro {
public:
    virtual ~LeitorRegistro() = default;
    // The stored or derived value of a field (null when empty). Names are
    // matched without regard to case.
    virtual QVariant valor(const QString& campo) const = 0;
    // The display text of a field, as a grid shows it.
    virtual QString texto(const QString& campo) const = 0;
};

// Display rule of a stored field: the text for a value (null = empty).
using RegraExibicao = std::function<QString(const QVariant& valor)>;
// Rule of a calculated field: the text shown for the current row.
using RegraCalculo = std::function<QString(const LeitorRegistro& registro)>;

struct DefCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;           // characters, for Texto/TextoFixo
    QString titulo;            // column title in grids ("shown as"); empty = nome
    RegraExibicao exibe;       // empty = the default text of the value
};

// A field that exists only in the program: a lookup into another table or a
// value calculated for display.
struct DefDerivado {
    enum class Tipo { Lookup, Calculado };
    QString nome;
    Tipo tipo = Tipo::Calculado;
    TipoCampo tipo_valor = TipoCampo::Texto;
    int tamanho = 0;
    QString titulo;
    // Lookup: value of tabela.resultado where tabela.chave_externa = this row's chave_local.
    QString tabela;
    QString chave_local;
    QString chave_externa;
    QString resultado;
    RegraExibicao exibe;       // lookup display rule (optional)
    // Calculado: the shown text.
    RegraCalculo calcula;
};

struct DefIndice {
    QString nome;              // the name windows select; "" is the primary index
    QStringList campos;        // in order; a leading '-' on a name orders it descending
    bool unico = false;
};

struct DefTabela {
    QString nome;
    bool local = false;        // lives in the local database of the working folder
    QList<DefCampo> campos;    // stored fields in the declared order
    QStringList chave;         // primary key fields (may be empty: the hidden row key serves)
    QList<DefIndice> indices;
    QStringList busca_palavras;// fields with an indexed word search
    QList<DefDerivado> derivados;
    // The primary index (name "", fields = chave, unique); set by the schema
    // for tables with a key so indice("") can hand it out.
    DefIndice primario;

    const DefCampo* campo(const QString& nome) const;       // case-insensitive, nullptr if absent
    const DefDerivado* derivado(const QString& nome) const; // case-insensitive
    const DefIndice* indice(const QString& nome) const;     // "" = primary
};

// Name of the hidden surrogate row key every table has.
inline constexpr const char* CHAVE_LINHA = "rowkey";

// Every table of the registry database and of the local database.
const QList<DefTabela>& tabelas_dados();
const QList<DefTabela>& tabelas_locais();
// Any table by name (case-insensitive), or nullptr.
const DefTabela* def_tabela(const QString& nome);

// The schema version this build writes and expects.
int versao_esquema();
