#pragma once
// The city search `Tfrmbuscacidades` ("Pesquisa na tabela de cidades"): the
// city table in a grid, searched by typing; ENTER takes the current city,
// ESC takes none.
#include "data/cursor.h"

#include <QDialog>

class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscacidades : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacidades(QWidget* pai = nullptr);

    Condicao filtro;  // set by the caller before opening (empty: every city)
    // The choice: filled when the window closes with ENTER on a city.
    QString cidade, uf;

    QTableView* dbgridcidades;
    QLineEdit* edtbusca;
    QPushButton *btok, *btcancela;

    void escolhe();
    void desiste();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void busca(const QString& texto);
    Cursor& tblcidades;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};
