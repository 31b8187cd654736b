#pragma once
// "Configuração dos módulos  do sistema": the local `configs` table, one row
// per program of the suite; Space or a double-click switches a program's
// password requirement on or off.
#include <QDialog>

class QTableView;
class QPushButton;
class ModeloGrade;
class Cursor;

class Tfrmconfigs : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfigs(QWidget* pai = nullptr);
    ~Tfrmconfigs() override;

    QTableView* dbgridconfigs;
    QPushButton* btvolta;

    // Inverts the password flag of the current row.
    void alterna();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Cursor& tabela();
    ModeloGrade* modelo_ = nullptr;
};
