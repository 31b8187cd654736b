#pragma once
// The cost centres `Tfrmcc` ("Pesquisa em Centros de Custo"): the list page
// (with the CSV export) and the edit page of one centre.
#include <QDialog>

class Cursor;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class Tfrmcc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcc(QWidget* pai = nullptr);

    bool novo = false;

    QTabWidget* paginas;
    QTableView* dbgridcc;
    QPushButton *btnovo, *btaltera, *btapaga, *btexporta, *btvoltar;
    QLineEdit *edtcc, *edtdesccc;
    QCheckBox* cbcusto;
    QPushButton *btsalvar, *btcancelar;

    void inclui();
    void altera();
    void apaga();
    void salva();
    void volta_lista();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblcc;
    bool ativada_ = false;
};
