#pragma once
// The client list `Tfrmcli` ("Cadastro de clientes e fornecedores"): the
// shared client cursor in a read-only grid, the incremental search fed by the
// grid's keys, the code search, kinds and orders, and the launcher of every
// other client operation.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

class Tfrmcli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcli(QWidget* pai = nullptr);
    ~Tfrmcli() override;

    QTableView* dbgridcli;
    QTableView* dbgridcontatos;
    QTableView* dbgridimagens;
    QLineEdit* edtbusca;
    QLineEdit* edtcodigo;
    QLineEdit* edtqtde;
    GrupoOpcoes* rgtipo;
    GrupoOpcoes* rgc;
    QTabWidget* pgc;
    QPushButton *btnovo, *btaltera, *btapaga, *bthistorico, *btobs, *btexportarcsv, *brrelatoporvendedor,
        *btfiltro, *btutil, *btcancela, *btnavega, *btn_aniver, *SpeedButton1, *SpeedButton2;

    // The "Quantidade" box follows the current filter (after a filtering).
    void atualiza_quantidade();

    // Operations of the buttons (also run by the keys).
    void novo();
    void altera();
    void apaga();
    void historico();
    void observacoes();
    void exporta();
    void relacao_vendedor();
    void filtragem();
    void utilitarios();
    void aniversarios();
    void navega();
    void reformata_cnpj();
    void move_observacoes();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void done(int resultado) override;

private:
    void ativa();
    void volta_de_modal();
    void monta();
    void muda_tipo(int item);
    void muda_ordem(int item);
    void busca();
    void abre_editor(bool novo);
    Cursor& tblcli;
    Cursor& tblcli1;
    Cursor& tblcli2;
    ModeloGrade* modelo_ = nullptr;
    ModeloGrade* modelo_contatos_ = nullptr;
    ModeloGrade* modelo_imagens_ = nullptr;
    bool ativada_ = false;
};

// The list window open now (for the filter window's "Quantidade"), or nullptr.
Tfrmcli* frmcli();
