#pragma once
// The ANP search `Tfrmbuscaanp` ("Tabela de códigos ANP"): the fuel codes in
// a grid searched by typing; ENTER chooses the current code (left current on
// `tblanp`), ESC none (`tblanp` is left showing no row).
#include <QDialog>

class Cursor;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscaanp : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscaanp(QWidget* pai = nullptr);

    QString escolhido;  // the chosen code; empty after ESC

    QTableView* dbgridanp;
    QLineEdit* edtbusca;
    QPushButton *btok, *btvoltar;

    void escolhe();
    void desiste();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void procura(const QString& texto);
    Cursor& tblanp;
    bool ativada_ = false;
};
