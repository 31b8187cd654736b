#pragma once
// The review's grid: one row per item of the invoice, with what it matched,
// the checks of its GTIN, NCM and CEST, the factor (the one column typed in
// the grid), quantities, costs and prices before and after. Rows of refused
// items are red, rows with notes yellow.
#include "nfe/importa_nfe.h"

#include <QAbstractTableModel>

class ModeloRevisaoNfe : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        Item, CodigoFornecedor, Situacao, Produto, Descricao, Gtin, Ncm, Cest, Unidade, Fator, Quantidade,
        CustoAtual, CustoNovo, VendaAtual, VendaNova, Preco, Avisos, Colunas
    };
    explicit ModeloRevisaoNfe(QObject* pai = nullptr);

    // The invoice shown (the model keeps its own copy).
    void define(const RevisaoNfe& revisao);
    RevisaoNfe& revisao() { return r_; }
    const RevisaoNfe& revisao() const { return r_; }
    // After a change of one item, or of all of them.
    void item_mudou(int linha);
    void tudo_mudou();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // The factor column: a number above 0 ("12", "0,5"); anything else is refused.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel = Qt::EditRole) override;

    static QString texto_situacao(const ItemRevisao& item);

private:
    RevisaoNfe r_;
};
