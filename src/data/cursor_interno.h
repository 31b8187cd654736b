#pragma once
// Inside the table cursor: the state every part of it shares (filters and
// order, the windows of rows read, the current row, the edit buffer) and
// the value conversions between the program and the engines. Only the
// cursor_*.cpp files include it.
#include "data/cursor.h"
#include "data/banco.h"
#include "data/dialeto.h"

#include <QHash>
#include <QSet>

namespace cursor_interno {

inline constexpr int BLOCO = 100;
inline constexpr int BLOCOS_GUARDADOS = 40;
// Below this many word-index matches a search takes the matches and sorts
// them; above it, it walks the ordering index and tests each row.
inline constexpr int LIMIAR_PALAVRAS = 3000;
// A locate under a word search whose matches are sorted reads them all
// below this many; from it on it tests the entries of its range.
inline constexpr int LIMIAR_FAIXA = 2000;
// The longest stretch of the ordering index tried before a word search walks it.
inline constexpr int CAMINHADA_MAXIMA = 5000;
// Rows kept above a located row in the grid: a locate with at most this many
// rows before it knows its exact position from a bounded read; one further
// down is anchored with this many rows above it (a whole number of windows).
inline constexpr int ANTES = 10 * BLOCO;

// A value read from the engine, typed by the field.
QVariant do_motor(const QVariant& v, TipoCampo tipo);
// A value as it is bound for the engine: typed by the field.
QVariant para_motor(const QVariant& v, const DefCampo& c, Banco::Motor motor);
// The default display text of a value.
QString texto_padrao(const QVariant& v, TipoCampo tipo, int tamanho);

} // namespace cursor_interno

struct Cursor::Impl {
    Cursor* q;
    Banco& banco;
    DefTabela def;
    Condicao filtro;
    bool filtrado = false;
    QStringList busca_campos;
    QString busca_padrao;
    QString indice;
    Cursor* mestre = nullptr;
    QStringList campos_mestre, campos_detalhe;
    QList<QMetaObject::Connection> ligacoes;

    bool aberto = false;
    Estado estado = Estado::Fechado;

    // The WHERE of the current rows: for walking in order and for counting
    // (they differ only in the word-search plan).
    QString onde, onde_conta;
    QVariantList valores, valores_conta;
    // The word search takes its matches from the word index and sorts them
    // (rather than walking the ordering index): ordered reads then sort the
    // matches by the order's fields alone and read the window's full rows
    // by row key (le_sql), and a locate tests its range by onde_faixa.
    bool palavras_ordenadas = false;
    // `onde` and, for a narrowed search, where it starts: the reads of the
    // windows from the first row (bloco).
    QString onde_leitura;
    QVariantList valores_leitura;
    QString onde_faixa;
    QVariantList valores_faixa;
    mutable QString fonte_chaves; // the table as le_sql reads the matches (learnt once)
    // Typing narrows a search: when every word of the last search begins a
    // word of the new one (same fields, filter and order), the new matches
    // are among the old ones, so none comes before the old first row, and
    // there are none when the old search found none. A new search set by
    // refiltra starts from there (`estreitar` while it builds its WHERE):
    // a word whose matches gather far along the order is then walked to
    // from its first row instead of being sorted again at every keystroke.
    // Any other rebuild of the WHERE (refresh, write, new order) drops it.
    struct Estreito {
        bool valido = false;
        QStringList campos, palavras;
        QString filtro_sql, indice;
        QVariantList filtro_valores;
        bool filtrado = false;
        bool vazio = false; // the search found nothing
        QVariant chave;     // the first row's value in the first order field
        qint64 rowkey = 0;
    } anterior;
    bool estreitar = false;
    bool onde_estreitado = false;
    QList<QPair<QString, bool>> ordem; // fields and descending flag, rowkey last
    QString colunas;

    mutable QHash<int, QList<QVariantMap>> blocos;
    mutable QList<int> uso;
    // Grid rows: contagem is their number once the last one has been read
    // (-1 before), maior_lido the rows known to exist so far. total is the
    // number of rows that pass (counted only when asked); without an anchor
    // grid row i is the row at position i and contagem equals total.
    mutable qint64 contagem = -1;
    mutable qint64 total = -1;
    mutable int maior_lido = 0; // rows known to exist (fetched so far)
    // Anchored on a located row: grid row ANTES is `ancora`; the rows above
    // it are read backwards from it (the first antes_nn of them have a value
    // in the first order field, the rest are the nulls that sort first), the
    // rows from it on forwards. Its position in the order is not known.
    bool ancora_ligada = false; // setAncora
    bool ancorado = false;
    // Anchored without setAncora: a locate on a cursor whose callers think
    // in positions (no grid by grid row) is anchored as well, but only until
    // a position is asked for (numero_registro, a row by position, the rows
    // known...): then the rows before are counted, silently, as the locate
    // used to count them at once. A cursor only moved to a row and read
    // there (reopen and find a code) never counts.
    bool ancora_oculta = false;
    QVariantMap ancora;
    int antes_nn = 0;
    mutable bool fim_lido = false;
    mutable QHash<QString, QVariant> lookups;

    int pos = -1;
    bool eof = true, bof = true;
    QVariantMap buffer;
    QSet<QString> alterados;

    Impl(Cursor* c, Banco& b, const DefTabela& d) : q(c), banco(b), def(d)
    {
        QStringList cols{QStringLiteral("rowkey")};
        for (const DefCampo& f : def.campos)
            cols << banco.dialeto().identificador(f.nome);
        colunas = cols.join(QStringLiteral(", "));
    }

    QString id(const QString& n) const { return banco.dialeto().identificador(n); }
    QString tabela() const { return id(def.nome); }

    // A row as the engine gave it, typed by the schema.
    QVariantMap converte(const QVariantMap& bruto) const;
    // Drops the windows read, the counts, the anchor and the lookups.
    void invalida();
    // The ORDER BY of the current index: its fields, then rowkey.
    void monta_ordem();
    QString order_by(bool invertida) const;
    // The WHERE of the current filter, master and word search.
    void monta_onde();
    // The bound a narrowed search starts from (see Estreito), or empty;
    // "1=0" when the last search found nothing.
    QString limite_estreito(QVariantList& v) const;
    // Remembers the current search and its first row (after refiltra).
    void lembra_primeira();
    // The current WHERE and one more condition.
    QString e_onde(const QString& extra) const;
    // The statement that reads n rows from the k-th on, in the order
    // ordem_sql, of the rows that pass `where` (a WHERE clause or empty).
    QString le_sql(const QString& where, const QString& ordem_sql, qint64 n, qint64 k) const;
    // Window b of rows (BLOCO rows), read when missing.
    const QList<QVariantMap>* bloco(int b) const;
    // The row at 0-based position i, or null past the end.
    const QVariantMap* linha(int i) const;
    // Rows that pass the filter (counted once, then kept).
    qint64 conta() const;
    // 0-based position of a row in the current order: the rows before it.
    int posicao_de(const QVariantMap& r) const;
    QVariant valor_para_motor(const QString& campo, const QVariant& v) const;
    // First row (in the current order) that meets cond, or an empty map.
    QVariantMap primeira(const QString& cond, const QVariantList& vals) const;
    // Makes r the current row.
    void posiciona_em(const QVariantMap& r);
    // The value of a lookup field for a key (cached).
    QVariant valor_lookup(const DefDerivado& dv, const QVariant& chave) const;
    // True when rows can be anchored on r: the order is the row key alone or
    // one ascending field and the row key, and r has a value in that field
    // (row-value comparisons then read the index from r either way).
    bool ancoravel(const QVariantMap& r) const;
    // Rows before r (without the nulls of the first order field) / from r on,
    // as a condition on the order fields.
    QString cond_antes(const QVariantMap& r, QVariantList& v) const;
    QString cond_desde(const QVariantMap& r, QVariantList& v) const;
    // Rows that pass cond, counted up to limite.
    qint64 conta_ate(const QString& cond, const QVariantList& v, int limite) const;
    // Reads the grid rows [ini, ini + n) of an anchored cursor.
    QList<QVariantMap> le_ancorado(int ini, int n) const;
    // Counts the rows before the anchor and leaves it: grid rows become
    // positions again (linhas_antes). Does nothing without an anchor.
    void resolve();
    // Leaves the anchor without counting (the caller sets the position).
    void solta_ancora();
    // Counts the rows before a hidden anchor (ancora_oculta) and leaves it:
    // what callers that think in positions see.
    void revela() const;
    // True when r can be anchored by its shape (see ancoravel), whether or
    // not the anchor is turned on.
    bool forma_ancoravel(const QVariantMap& r) const;
    // The last row in the current order, or an empty map.
    QVariantMap ultima() const;
    // The word-search part of the WHERE: how the search is planned (by the
    // word index or row by row along the ordering index).
    // partes/vals: the WHERE of ordered reads; _conta: of counts; _faixa: of
    // locates. True when the matches are sorted (palavras_ordenadas).
    // inicio/vals_inicio: where a narrowed search starts (see Estreito), or empty.
    bool onde_palavras(QStringList& partes, QVariantList& vals, QStringList& partes_conta,
                       QVariantList& vals_conta, QStringList& partes_faixa, QVariantList& vals_faixa,
                       const QString& inicio, const QVariantList& vals_inicio) const;
    // True when walking the ordering index fills the first window of a word
    // search within a bounded stretch (partes/vals: the other conditions;
    // linha/vl: the row test; n rows, about `achados` matches).
    bool caminhada_rende(const QStringList& partes, const QVariantList& vals, const QString& linha,
                         const QVariantList& vl, double n, int achados) const;


    const QVariantMap* atual() const { return (aberto && pos >= 0) ? linha(pos) : nullptr; }


    QVariant valor_de(const QVariantMap& r, const QString& campo) const;
    QString texto_de(const QVariantMap& r, const QString& campo) const;

    // The fields of one row, for calculated fields and display rules.
    class LeitorLinha : public LeitorRegistro {
    public:
        LeitorLinha(const Impl& d, const QVariantMap& r) : d_(d), r_(r) {}
        QVariant valor(const QString& campo) const override { return d_.valor_de(r_, campo); }
        QString texto(const QString& campo) const override { return d_.texto_de(r_, campo); }

    private:
        const Impl& d_;
        const QVariantMap& r_;
    };
};
