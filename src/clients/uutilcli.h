#pragma once
// The utilities window `Tfrmutilcli` ("Utilitários de Cliente"): filter,
// client list report, loyalty cards and the address label.
#include <QDialog>

class QPushButton;

class Tfrmutilcli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmutilcli(QWidget* pai = nullptr);
    QPushButton *btfiltro, *btlistagem, *btcartao, *btendereco, *btimporta, *btcancela;
};
