#pragma once
// "Auditoria": the record of changes of the registry tables, filtered by
// period, operator, table and key, newest first, with the export of the
// grid (CSV or Excel workbook).
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Banco;

class Tfrmauditoria : public QDialog {
    Q_OBJECT
public:
    // banco: the registry database (the program's dm().dbdados()).
    explicit Tfrmauditoria(Banco& banco, QWidget* pai = nullptr);

    QDateEdit *edtdesde, *edtate;
    QLineEdit *edtoperador, *edtchave;
    QComboBox* cbtabela;
    QPushButton *btfiltrar, *btexportar, *btfechar;
    QTableView* grade;
    QLabel* lbtotal;

    // Reads the records that pass the filters (at most the newest 1,000).
    void filtra();
    void exporta();
    QStandardItemModel* modelo() const { return modelo_; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    Banco& banco_;
    QStandardItemModel* modelo_;
};

// How many records the window shows at most.
constexpr int limite_janela_auditoria = 1000;
