#pragma once
// The installment plans `Tfrmpgto` ("Cadastro de Desobramentos") and their
// editor `Tfrmcadpgto` ("Cadastramento de Formas de Pagamento").
#include <QDialog>

class Cursor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

class Tfrmpgto : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpgto(QWidget* pai = nullptr);

    QTableView* dbgridpgto;
    QPushButton *btaltera, *btnovo, *btapaga, *btvoltar;

    void novo();
    void altera();
    void apaga();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void abre_editor(bool novo);
    Cursor& tblpgto;
    bool ativada_ = false;
};

class Tfrmcadpgto : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadpgto(QWidget* pai = nullptr);

    bool novo = false;  // set by the caller
    int salvo = 0;      // code of the plan saved

    QLineEdit *edtdescricao, *edtqtde, *edtperiodo, *edtpartida, *edtvencimento;
    QCheckBox *cbjuro, *cbentrada;
    QTabWidget* pgpadrao;
    QComboBox* cbformas;
    QRadioButton *rbcorrente, *rbsubsequente;
    QPushButton *btsalvar, *btcancelar;

    void salva();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Cursor& tblpgto;
    bool ativada_ = false;
};
