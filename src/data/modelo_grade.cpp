// Grid model over a cursor: rows come from the cursor's windows as the view
// asks for them; the row count grows as the view scrolls until the cursor
// knows the exact count, so the first screen never waits for a count. After
// a locate the rows are anchored on the row found (see Cursor::linha_grade):
// the grid starts again around it, and when the view comes near its first
// row the rows above are counted in and inserted at the top.
#include "data/modelo_grade.h"
#include "data/cursor.h"

#include <QTimer>

namespace {
// Rows from the top of anchored rows at which the rows above are counted in.
constexpr int LINHAS_ACIMA = 50;
} // namespace

struct ModeloGrade::Impl {
    Cursor* cursor;
    QList<ColunaGrade> colunas;
    RegraCor regra;
    int linhas = 0;
    bool inserindo = false; // views may ask for more rows while told of new ones
    bool pediu_acima = false; // the rows above an anchor were asked for
    // While rows are inserted at the top the cursor already counts them:
    // model row r is then the cursor's row r + desvio.
    int desvio = 0;

    void cresce(ModeloGrade* m, int n)
    {
        if (n <= linhas || inserindo)
            return;
        inserindo = true;
        m->beginInsertRows({}, linhas, n - 1);
        linhas = n;
        m->endInsertRows();
        inserindo = false;
    }

    void recomeca(ModeloGrade* m, int n)
    {
        inserindo = true;
        m->beginResetModel();
        linhas = n;
        m->endResetModel();
        inserindo = false;
    }
};

ModeloGrade::ModeloGrade(Cursor* cursor, QList<ColunaGrade> colunas, QObject* parent)
    : QAbstractTableModel(parent), d(new Impl{cursor, std::move(colunas), {}, 0})
{
    d->linhas = cursor->linhas_conhecidas();
    connect(cursor, &Cursor::dados_mudaram, this, [this] { d->recomeca(this, d->cursor->linhas_conhecidas()); });
    connect(cursor, &Cursor::linhas_reposicionadas, this,
            [this] { d->recomeca(this, d->cursor->linhas_conhecidas()); });
    connect(cursor, &Cursor::linhas_antes, this, [this](int n) {
        if (n <= 0)
            return;
        d->inserindo = true;
        d->desvio = n;
        beginInsertRows({}, 0, n - 1);
        d->desvio = 0;
        d->linhas += n;
        endInsertRows();
        d->inserindo = false;
        Q_EMIT linhas_acima(n);
    });
    // Moving the cursor (to the last row, a located row) may make more rows
    // known: add them to the view.
    connect(cursor, &Cursor::registro_mudou, this, [this] {
        const int n = d->cursor->linhas_conhecidas();
        if (n > d->linhas) {
            d->cresce(this, n);
        } else if (n < d->linhas) {
            d->recomeca(this, n);
        }
    });
}

ModeloGrade::~ModeloGrade() { delete d; }

int ModeloGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : d->linhas; }

int ModeloGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(d->colunas.size()); }

bool ModeloGrade::canFetchMore(const QModelIndex& pai) const
{
    // More rows when the cursor has not reached the end, or knows of rows the
    // view has not been told about yet (read while the view was reading).
    return !pai.isValid() && !d->inserindo && d->cursor->aberto() &&
           (!d->cursor->contagem_conhecida() || d->cursor->linhas_conhecidas() > d->linhas);
}

void ModeloGrade::fetchMore(const QModelIndex& pai)
{
    if (pai.isValid() || d->inserindo)
        return;
    d->cursor->busca_mais();
    d->cresce(this, d->cursor->linhas_conhecidas());
}

QVariant ModeloGrade::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= d->linhas || indice.column() >= d->colunas.size())
        return {};
    const ColunaGrade& c = d->colunas.at(indice.column());
    if (indice.row() < LINHAS_ACIMA && !d->pediu_acima && !d->cursor->posicao_conhecida()) {
        // Near the top of anchored rows: count the rows above once the view
        // has painted (the model cannot change while it is read).
        d->pediu_acima = true;
        QTimer::singleShot(0, this, [this] {
            d->pediu_acima = false;
            if (d->cursor->aberto() && !d->cursor->posicao_conhecida())
                d->cursor->numero_registro();
        });
    }
    if (d->regra && papel != Qt::DisplayRole) {
        const QVariant v = d->regra(indice.row() + d->desvio, papel);
        if (v.isValid())
            return v;
    }
    switch (papel) {
    case Qt::DisplayRole: return d->cursor->texto_linha(indice.row() + d->desvio, c.campo);
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alinhamento);
    default: return {};
    }
}

QVariant ModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Vertical) {
        if (papel == Qt::DisplayRole)
            return secao + 1;
        return {};
    }
    if (secao < 0 || secao >= d->colunas.size())
        return {};
    const ColunaGrade& c = d->colunas.at(secao);
    if (papel == Qt::DisplayRole) {
        if (!c.titulo.isEmpty())
            return c.titulo;
        const DefTabela& t = d->cursor->definicao();
        if (const DefCampo* f = t.campo(c.campo))
            return f->titulo.isEmpty() ? f->nome : f->titulo;
        if (const DefDerivado* dv = t.derivado(c.campo))
            return dv->titulo.isEmpty() ? dv->nome : dv->titulo;
        return c.campo;
    }
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alinhamento);
    // No size hint: a hint's height would become the header's height; the
    // windows set the column widths from ColunaGrade::largura themselves.
    return {};
}

Cursor* ModeloGrade::cursor() const { return d->cursor; }

const QList<ColunaGrade>& ModeloGrade::colunas() const { return d->colunas; }

void ModeloGrade::setColunas(QList<ColunaGrade> colunas)
{
    d->inserindo = true;
    beginResetModel();
    d->colunas = std::move(colunas);
    endResetModel();
    d->inserindo = false;
}

void ModeloGrade::setRegraCor(RegraCor regra)
{
    d->regra = std::move(regra);
    if (d->linhas > 0 && !d->colunas.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(d->linhas - 1, int(d->colunas.size()) - 1));
}
