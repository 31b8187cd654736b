#pragma once
// The employee picker `Tfrmbuscafunc` ("Cadastro de Funcionários"): the
// employees by name; what is typed on the grid only ever holds the beginning
// of some name (a character no name continues with is refused with a beep).
// ENTER leaves the chosen employee as the current row of `tblfunc`; ESC
// leaves no row.
#include <QDialog>

class Cursor;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscafunc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscafunc(QWidget* pai = nullptr);

    QTableView* dbgridfunc;
    QLineEdit* edtbusca;
    QPushButton *btok, *btvolta;

    void escolhe();
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void procura(const QString& texto);
    Cursor& tblfunc;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};

// Opens the picker; the code of the employee chosen, 0 when none was.
int escolhe_funcionario(QWidget* pai);
