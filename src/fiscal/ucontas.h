#pragma once
// The financial accounts `Tfrmcontas` ("Contas do financeiro") and the
// account editor `Tfrmedtcontas`. The bank-slip settings of an account are
// in uconfigbloqueto.h.
#include <QDialog>

class Cursor;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmcontas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcontas(QWidget* pai = nullptr);

    QTableView* dbgridcontas;
    QPushButton *btnovo, *btaltera, *btapaga, *btbanco, *btvoltar;

    void novo();
    void altera();
    void apaga();
    void dados_bancarios();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void volta(int codigo);
    Cursor& tblcontas;
    bool ativada_ = false;
};

class Tfrmedtcontas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmedtcontas(QWidget* pai = nullptr);

    bool novo = false;
    int salvo = 0;

    QLineEdit *edtcodigo, *edtdescricao;
    QPushButton *btsalvar, *btvoltar;

    void salva();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Cursor& tblcontas;
    bool ativada_ = false;
};
