#pragma once
// The cost-centre picker `Tfrmbuscacc` ("Pesquisa em Centros de Custo"): the
// cost centres by description. ENTER leaves the chosen one as the current
// row of `tblcc`; ESC leaves no row.
#include "staff/salva_funcionario.h"

#include <QDialog>

class Cursor;
class ModeloGrade;
class QPushButton;
class QTableView;

class Tfrmbuscacc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacc(QWidget* pai = nullptr);

    QTableView* dbgridcc;
    QPushButton *btok, *btvolta;

    void escolhe();
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblcc;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};

// Opens the picker; the cost centre chosen (achou FALSE when none was).
CentroCusto escolhe_centro_custo(QWidget* pai);
