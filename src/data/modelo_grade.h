#pragma once
// The grid model: one QAbstractTableModel over a cursor, fetching rows by
// window as they are shown, so a list of a million rows opens at once and
// memory stays flat. Cells show the display texts of the schema.
#include <QAbstractTableModel>
#include <QSize>
#include <QStringList>
#include <functional>

class Cursor;

struct ColunaGrade {
    QString campo;    // stored or derived field
    QString titulo;   // empty = the field's title from the schema
    int largura = 80; // pixels
    bool visivel = true;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloGrade(Cursor* cursor, QList<ColunaGrade> colunas, QObject* parent = nullptr);
    ~ModeloGrade() override;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

    Cursor* cursor() const;
    const QList<ColunaGrade>& colunas() const;
    void setColunas(QList<ColunaGrade> colunas);
    // Row colours and other per-row looks: return an invalid QVariant for defaults.
    using RegraCor = std::function<QVariant(int linha, int papel)>;
    void setRegraCor(RegraCor regra);

Q_SIGNALS:
    // n rows came in above the first row (the cursor counted the rows above
    // a located row): a view keeps its place by scrolling n rows down.
    void linhas_acima(int n);

private:
    struct Impl;
    Impl* d;
};
