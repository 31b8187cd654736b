#pragma once
// The mass promotion `Tfrmpromocaomassa` ("Promoção em massa"): the products
// of the list's current filter that are marked on this workstation become
// offers, by a discount or at a fixed price, between two dates and times.
#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrmpromocaomassa : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpromocaomassa(QWidget* pai = nullptr);

    QLineEdit *edtdesconto, *edtpreco, *edtdti, *edthi, *edtdtf, *edthf;
    QPushButton *btsalva, *btvolta;

    // The day the boxes count "tomorrow" from (tests set it).
    QDate hoje = QDate::currentDate();

    void salva();
    // What leaving a box does: numbers rewritten, invalid dates and times
    // put back to their defaults.
    void corrige_caixas();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool ativada_ = false;
};
