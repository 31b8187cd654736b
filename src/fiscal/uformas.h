#pragma once
// The payment forms `Tfrmformas` ("Formas de Pagamento"): the list page and
// the edit page of one form (description, shortcut, clearing time, charge
// rate, associated client, invoice codes, card brand, network and the event
// the point of sale runs).
#include "fiscal/financeiro.h"

#include <QDialog>

class Cursor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QButtonGroup;

class Tfrmformas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmformas(QWidget* pai = nullptr);

    bool nova_forma = false;

    QTabWidget* paginas;
    QTableView* dbgridforma;
    QPushButton *btnovo, *btaltera, *btapaga, *btvoltar;
    QLineEdit *edtdescricao, *edtatalho, *edtprazo, *edtencargo, *edtcodigo_cli, *edtnome_cli, *edtrede;
    QComboBox *cbnfce, *cbfinanciamento, *cboperacao, *cbbandeira;
    QButtonGroup* rgevento;
    QCheckBox *cbimprime, *cbtermo;
    QPushButton *btsalvar, *btcancelar, *btbuscacli;

    void novo();
    void altera();
    void apaga();
    void salva();
    void volta_lista();
    void escolhe_evento(int evento);
    void busca_cliente();
    void procura_cliente();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostra_edicao();
    FichaForma ficha_da_janela() const;
    Cursor& tblformas;
    FichaForma carregada_;  // the edit page as it was shown
    bool ativada_ = false;
};
