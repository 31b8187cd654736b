#pragma once
// "Importar NF-e (XML)": the review of a supplier's invoice before its
// products are registered or updated. The clerk opens the XML (F2), sees the
// invoice's header, the supplier (registered, or to be registered from the
// invoice, with the CNPJ and CEP lookups at hand) and one row per item with
// what it matched, then corrects what is wrong — another product (F3), a new
// one (F4), the factor of the purchase unit (typed in the grid), the price
// rule of the row (F5) or of the whole invoice — and writes it (F8) after a
// summary of what will be done.
#include "nfe/importa_nfe.h"

#include <QDialog>
#include <functional>

class Banco;
class ModeloRevisaoNfe;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class Tfrmimportanfe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimportanfe(Banco& banco, QWidget* pai = nullptr);

    QLineEdit *edtarquivo, *edtchave, *edtnumero, *edtemissao, *edtvalor;
    QLineEdit *edtcnpj, *edtfornecedor, *edtie, *edtcidade, *edtmargem;
    QLabel* lbfornecedor;
    QComboBox* cbpreco;
    QCheckBox* chkestoque;
    QTableView* dbgridnfe;
    QPlainTextEdit* memoresumo;
    QPushButton *btabrir, *btescolhe, *btnovo, *btpreco, *btcnpj, *btcep, *btgrava, *btfechar;

    // Set by the opener: the operator of new products' stock rows, and the
    // product search dialog (the code chosen, 0 when none).
    int operador = 0;
    std::function<qint64(QWidget* pai)> escolhe_produto;

    ModeloRevisaoNfe& modelo() { return *modelo_; }
    bool gravou() const { return gravou_; }

    // Opens and reviews an invoice file; FALSE (after the message) when it
    // cannot be read.
    bool abre(const QString& arquivo);
    void escolhe_arquivo();
    void escolhe_item();
    void novo_item();
    void alterna_preco_item();
    void consulta_cnpj();
    void consulta_cep();
    // The summary, the question, then the writing.
    bool grava();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostra_cabecalho();
    OpcoesNfe opcoes() const;
    int linha_atual() const;

    Banco& banco_;
    ModeloRevisaoNfe* modelo_;
    bool gravou_ = false;
};
