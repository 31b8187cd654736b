#pragma once
// The composition item editor `Tfrmcomposicao` ("Composição de produtos"):
// which product goes into the current product of `tblprod`, and how many.
// `novo` true appends a row; false changes the current row of `tblprod1`.
#include <QDialog>

class Cursor;
class QLineEdit;
class QPushButton;

class Tfrmcomposicao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcomposicao(QWidget* pai = nullptr);

    bool novo = true;

    // The composed product (read-only) and the component.
    QLineEdit *edtcodigo_composto, *edtref_composto, *edtdescricao_composto, *edtun_composto, *edtmarca_composto;
    QLineEdit *edtref, *edtcodigo, *edtdescricao, *edtun, *edtmarca, *edtqtde;
    QPushButton *btbusca, *btsalva, *btclona, *btvolta;

    void procura();  // Enter in the reference box
    void busca();    // "..."
    void salva();    // "&Salvar"
    void clona();    // "CTRL+F - Clonar composto"

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostra_componente(qint64 codigo);
    void produto_escolhido();
    Cursor& tblprod;
    Cursor& tblprod1;
    qint64 produto_ = 0;       // the composed product
    qint64 linha_ = 0;         // rowkey of the row being changed
    bool ativada_ = false;
};

// The product search dialog the composition window opens for an empty
// reference: TRUE when a product was chosen (then `tblprod` is on it).
// Installed by the program's registration; until then nothing is chosen.
#include <functional>
std::function<bool(QWidget* pai)>& janela_busca_produto();
