#pragma once
// The single price update `Tfrmprecos` ("Atualização de preços"): find a
// product by a typed code, give it a new sale price, print its labels.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The label printer settings the window reads and saves ("configetq.xml" in
// the working folder): the printer and the label model number (1-based).
struct ConfigEtiqueta {
    QString impressora;
    int modelo = 1;
};
ConfigEtiqueta le_config_etiqueta(const QString& arquivo);
// Writes the settings as the file's only row. FALSE when it cannot be written.
bool grava_config_etiqueta(const QString& arquivo, const ConfigEtiqueta& config);

class Tfrmprecos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprecos(QWidget* pai = nullptr);

    QLineEdit* edtref;
    QLineEdit *edtcodigo, *edtdescricao, *edtreferencia, *edtbarra, *edtun, *edtcusto, *edtvenda;
    QLineEdit* edtvalor;     // "Novo Preço R$"
    QLineEdit* edtqtde;      // "F2 - Quantidade" of labels
    QLineEdit* edtimpressora;
    QComboBox* cbmodelo;
    QPushButton *btsalva, *btimprime, *btvolta;

    void procura();
    void salva();
    void imprime();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void volta_referencia();
    bool ativada_ = false;
};
