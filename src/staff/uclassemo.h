#pragma once
// The service-class window `Tfrmclassemo` ("Classe de serviços"): the class
// table in a grid with a search fed by the grid's keys and two orders. ENTER
// chooses the current class; ESC leaves no current row.
#include "staff/salva_servico.h"

#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmclassemo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmclassemo(QWidget* pai = nullptr);

    QTableView* dbgridclasse;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgordem;
    QPushButton *btok, *btvolta;

    void escolhe();
    void desiste();

    // Closing without a choice (ESC, "ESC - Voltar", the window's close
    // button) leaves the class table without a current row.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblclassemo;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};

// Opens the class window and gives the class chosen (achou FALSE after ESC).
ClasseServico escolhe_classe_servico(QWidget* pai);
