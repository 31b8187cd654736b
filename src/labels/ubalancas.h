#pragma once
// The scale export window "Marca de Balança": folder, scale model and sector,
// and the export of the flagged products with a progress bar.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Tfrmbalancas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbalancas(QWidget* pai = nullptr);

    QLineEdit *edtpasta, *edtcodigo_setor, *edtdescricao_setor;
    QComboBox* cbmodelo;
    QProgressBar* termometro;
    QPushButton *btpasta, *btexporta, *btvolta;

    void exporta(); // "&Exportar"

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void ativa();
    void escolhe_pasta();
};
