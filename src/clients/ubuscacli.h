#pragma once
// The client picker `Tfrmbuscacli` ("Pesquisa no Cadastro de Clientes"): the
// client search of the other registers. ENTER hands back the current client
// as the current row of the shared client cursor; ESC leaves no row.
#include "data/cursor.h"

#include <QDialog>

class GrupoOpcoes;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;

class Tfrmbuscacli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacli(QWidget* pai = nullptr);

    Condicao filtro;                     // filter of the client cursor; empty: none
    int codigo_cliente_selecionado = 0;  // client to position on when > 0

    QTableView* dbgridforn;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgc;
    QPushButton *btok, *btcancela, *btnovo, *btaltera, *bthistorico, *btfiltro, *btdesfiltra, *btnavega;

    void escolhe();
    void desiste();
    void novo();
    void altera();
    void historico();
    void navega();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abre_editor(bool novo);
    Cursor& tblcli;
    ModeloGrade* modelo_;
    bool ativada_ = false;
};
