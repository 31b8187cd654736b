#pragma once
// The product picker `Tfrmbuscaprod` ("Pesquisa de produtos"): windows that
// need a product picked open it modally and afterwards read the current row
// of `tblprod`. ESC leaves `tblprod` filtered so that it is empty, and the
// caller, finding no `codigo`, takes nothing.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscaprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscaprod(QWidget* pai = nullptr);
    ~Tfrmbuscaprod() override;

    bool entrou = false;  // first activation done

    QLabel* lbtitulo;
    QTableView* dbgridrefs;
    QTableView* dbgridsimilarprod;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgp;
    QPushButton *btok, *btcancela, *bthistorico, *btfiltrar;

    void ok();
    void cancela();
    void historico();
    void filtra();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void monta();
    void busca();
    Cursor& tblprod;
    Cursor& tblsimilar;
    ModeloGrade* modelo_ = nullptr;
    ModeloGrade* modelo_similar_ = nullptr;
};
