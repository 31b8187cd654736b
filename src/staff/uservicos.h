#pragma once
// The service list `Tfrmservicos` ("Cadastro de serviços"): the shared
// service cursor in a read-only grid, the incremental search fed by the
// grid's keys, the three orders, new/edit/delete, the two price lists and the
// CSV export.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmservicos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmservicos(QWidget* pai = nullptr);

    QTableView* dbgridprod;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgordem;
    QPushButton *btnovo, *btaltera, *btapaga, *btlista, *btlistagrupo, *btexportar, *btvolta;

    void novo();
    void altera();
    void apaga();
    void lista();
    void lista_grupo();
    void exporta();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abre_editor(bool novo);
    Cursor& tblservicos;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};
