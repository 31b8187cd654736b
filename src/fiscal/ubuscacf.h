#pragma once
// The NCM search `Tfrmbuscacf` ("Classificações fiscais"): the NCM classes in
// a grid searched by typing; ENTER chooses the current class (left current
// on `tblcf`), INS registers a new one, ESC chooses none (`tblcf` is left
// showing no row).
#include <QDialog>

class Cursor;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class Tfrmbuscacf : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacf(QWidget* pai = nullptr);

    QString escolhido;  // `cf` of the chosen class; empty after ESC

    QTableView* dbgridcf;
    QLineEdit* edtbusca;
    QRadioButton *rbncm, *rbdescricao;
    QPushButton *btok, *btnovo, *btvoltar;

    void escolhe();
    void desiste();
    void novo();
    void ordena(int item);

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblcf;
    ModeloGrade* modelo_ = nullptr;
    bool ativada_ = false;
};
