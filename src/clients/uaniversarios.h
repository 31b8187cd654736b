#pragma once
// The birthday window `Tfrmaniver` ("Aniversários"): clients born in a chosen
// month, and a button to open one of them in the editor.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QPushButton;
class QTableView;

class Tfrmaniver : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmaniver(QWidget* pai = nullptr);
    ~Tfrmaniver() override;

    GrupoOpcoes* mes_filtragem;
    QTableView* DB_aniversarios;
    QPushButton* btabrir;

    // Shows the clients born in month 1..12.
    void mostra_mes(int mes);
    void abre_cadastro();

private:
    Cursor* qraniver_;
    ModeloGrade* modelo_;
};
