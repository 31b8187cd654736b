#pragma once
// The service picker `Tfrmbuscaserv` ("Pesquisa em Serviços"): the services in
// a grid with the list's search and orders. "ENTER - Ok" leaves the chosen
// service as the current row of the shared service cursor; "Voltar" leaves
// no row.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscaserv : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscaserv(QWidget* pai = nullptr);

    QTableView* dbgridserv;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgordem;
    QPushButton *btok, *btvolta;

    void escolhe();
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblservicos;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};

// Opens the picker; the code of the service chosen, 0 when none was.
int escolhe_servico(QWidget* pai);
