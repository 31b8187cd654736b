#pragma once
// A table cursor: what the windows use to walk, search and change one table,
// as the system's table components do. Filters are SQL conditions with bound
// values; nothing a person typed is ever pasted into SQL.
#include "data/esquema.h"
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Banco;

// A filter condition: SQL text with '?' placeholders and the values to bind.
// Column names come only from the schema or from code, never from input.
struct Condicao {
    QString sql;
    QVariantList valores;

    bool vazia() const { return sql.trimmed().isEmpty(); }
    Condicao e(const Condicao& outra) const;   // (a) and (b)
    Condicao ou(const Condicao& outra) const;  // (a) or (b)

    static Condicao texto(const QString& sql, const QVariantList& valores = {});
    static Condicao igual(const QString& campo, const QVariant& valor);
    // campo begins with prefixo (case and accents ignored).
    static Condicao comeca(const QString& campo, const QString& prefixo);
    // campo contains trecho anywhere (case and accents ignored); "%" and "_"
    // in trecho are matched literally.
    static Condicao contem(const QString& campo, const QString& trecho);
    // A condition no row meets (the pickers' ESC filter).
    static Condicao nenhuma();
};

class Cursor : public QObject, public LeitorRegistro {
    Q_OBJECT
public:
    enum class Estado { Fechado, Navegando, Inserindo, Editando };

    Cursor(Banco& banco, const QString& tabela, QObject* parent = nullptr);
    // Over a table given by its declaration (the local tables, test fixtures).
    Cursor(Banco& banco, const DefTabela& tabela, QObject* parent = nullptr);
    ~Cursor() override;

    const DefTabela& definicao() const;
    Banco& banco() const;
    QString nome_tabela() const;

    // Filter and filtered switch (a filter only applies while filtrado is on).
    void setFiltro(const Condicao& filtro);
    Condicao filtro() const;
    void setFiltrado(bool ligado);
    bool filtrado() const;
    // Word search on a field: every word of padrao begins some word of the
    // field, ignoring case and accents. Combined (and) with the filter.
    // Several fields: a row passes when any of them matches (or).
    void setBuscaPalavras(const QStringList& campos, const QString& padrao);
    void limpaBuscaPalavras();
    // Filter, switch and word search set together, the rows read once (a
    // search keystroke changes all three; one at a time would plan and read
    // the rows up to three times).
    void setFiltros(const Condicao& filtro, bool filtrado, const QStringList& campos = {},
                    const QString& padrao = {});

    // Named index (an ORDER BY); "" is the primary index.
    void setIndice(const QString& nome);
    QString indice() const;

    void abre();
    void fecha();
    bool aberto() const;
    // Re-reads the rows keeping the position on the same row when it still passes.
    void atualiza();

    void primeiro();
    void ultimo();
    void proximo();
    void anterior();
    bool fim() const;     // past the last row (or no rows)
    bool inicio() const;  // at or before the first row
    bool vazio() const;
    int numero_registro() const;  // 1-based position in the current order; 0 when empty
    int quantidade() const;       // rows that pass the filter
    // Moves to the 1-based position n.
    void vai_para(int n);

    // Key search on the current index: exact match of all given values.
    bool localiza_chave(const QVariantList& chave);
    // Partial-key search on the current index's first field: positions on the
    // first row whose value is >= texto in index order ("nearest"); true when
    // that row begins with texto (case-insensitive).
    bool localiza_parcial(const QString& texto);
    // Locate by field values on the rows the filter lets through.
    bool localiza(const QString& campo, const QVariant& valor, bool parcial = false,
                  bool sem_caixa = false);

    // Editing. grava() writes the row (insert or update by the hidden row key)
    // in a transaction of its own unless one is open; throws ErroBanco.
    void insere();
    void edita();
    void grava();
    void cancela();
    void apaga();
    Estado estado() const;

    // Field values of the current row (stored or derived). Names are
    // case-insensitive. Null when empty.
    QVariant valor(const QString& campo) const override;
    void setValor(const QString& campo, const QVariant& valor);
    // The display text of a field (display rules of the schema).
    QString texto(const QString& campo) const override;
    // Hidden row key of the current row (0 when none).
    qint64 chave_linha() const;

    // Master-detail: this cursor shows only the rows whose campos_detalhe
    // equal the master's campos_mestre, following the master's current row.
    void setMestre(Cursor* mestre, const QStringList& campos_mestre,
                   const QStringList& campos_detalhe);

    // Save and restore filter, index and current row around modal calls.
    struct Visao {
        Condicao filtro;
        bool filtrado = false;
        QString indice;
        QStringList busca_campos;
        QString busca_padrao;
        qint64 chave_linha = 0;
        bool aberto = false;
    };
    Visao salva_visao() const;
    void restaura_visao(const Visao& visao);

    // Rows fetched by window, for the grid model: the row at 0-based position
    // i in the current order, fetched on demand. Used by ModeloGrade.
    QVariantMap linha(int i) const;
    QString texto_linha(int i, const QString& campo) const;
    // Rows known without counting: the exact count when it is known,
    // otherwise the rows fetched so far (the grid grows as it scrolls).
    int linhas_conhecidas() const;
    bool contagem_conhecida() const;
    // Fetches the next window of rows; false when there are no more.
    bool busca_mais() const;

    // After a locate or a jump to the last row the rows are anchored on the
    // row found: the grid's rows are read forwards and backwards from it and
    // the number of rows before it is not counted. linha_grade() is then the
    // current row's grid position, not numero_registro() - 1; windows keep
    // their grid on the current row with linha_grade() and vai_para_linha(),
    // which never count. numero_registro() and vai_para() count the rows
    // before when they are not known yet, and the grid's rows then move down
    // (linhas_antes).
    // Anchoring is off until a window turns it on (one that keeps its grid
    // with these calls); off, a locate counts the rows before the row found
    // and grid row i is always position i + 1.
    void setAncora(bool ligada);
    int linha_grade() const;           // 0-based grid row of the current row; -1 when empty
    void vai_para_linha(int linha);    // moves to a grid row
    bool posicao_conhecida() const;    // false while the rows before the anchor are not counted

Q_SIGNALS:
    void registro_mudou();   // the current row changed
    void dados_mudaram();    // reopened, refiltered, reordered, or rows written
    // The rows were anchored on a located row (or left the anchor): every
    // grid row now holds another row; grid models start again.
    void linhas_reposicionadas();
    // The rows before the anchor were counted: n rows came in above the
    // grid's first row and every grid row moved down by n.
    void linhas_antes(int n);

private:
    void refiltra();
    struct Impl;
    Impl* d;
};
