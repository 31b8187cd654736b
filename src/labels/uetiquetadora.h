#pragma once
// The label window "Configuração da etiquetadora": the current product of
// `tblprod`, the layout list, the label printer, the quantity, and a picture
// of the label as it will print.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmetiquetadora : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmetiquetadora(QWidget* pai = nullptr);

    QLineEdit *edtbarra, *edtdescricao, *edtref, *edtpreco, *edtmarca, *edtetq_impressora_nome, *edtqtde;
    QComboBox* cbetq_etiqueta;
    QLabel* imgprevia;
    QPushButton *btimpressora, *btimprime, *bttodos, *btgraficas, *btcancela;

    // "&Imprimir etiqueta(s)", "&Imprimir 1 etiqueta p/produto todo cadastro",
    // "Imprimir etiquetas gráficas".
    void imprime();
    void imprime_todos();
    void imprime_graficas();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ativa();
    void escolhe_impressora_etq();
    void atualiza_previa();
    // Saves "configetq.xml" with the printer and the chosen layout; false
    // when it could not (the person was told).
    bool salva_configuracao();
    bool ativado_ = false;
};
