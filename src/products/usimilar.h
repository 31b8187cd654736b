#pragma once
// The similar products dialog `Tfrmsimilar` ("Tabela de Similaridade"): the
// products that share `tblprod`'s similar code, to choose one. After it the
// caller reads `tblsimilar`: ENTER leaves `tblprod` on the chosen product;
// ESC leaves `tblsimilar` empty (nothing chosen).
#include <QDialog>

class Cursor;
class ModeloGrade;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class Tfrmsimilar : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsimilar(QWidget* pai = nullptr);

    QTableView* dbgridsimilar;
    QPlainTextEdit* dbmemoaplicacao;
    QPushButton *btok, *btvolta;

    void ok();       // "ENTER - Ok"
    void reject() override;  // "ESC - Voltar": nothing chosen

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void mostra_aplicacao();

    Cursor& tblprod;
    Cursor& tblsimilar;
    ModeloGrade* modelo_ = nullptr;
    bool ativada_ = false;
};
