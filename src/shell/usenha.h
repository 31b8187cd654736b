#pragma once
// The identification dialog "Segurança": login name and password, or a badge
// read into the user box. autorizado comes back TRUE only when an operator who
// holds `acesso` was identified; quem and nomequem then name him.
#include <QDialog>

class QLineEdit;
class QPushButton;
class Banco;

class Tfrmsenha : public QDialog {
    Q_OBJECT
public:
    // banco: where the operators are (nullptr = the data module's registry data).
    explicit Tfrmsenha(QWidget* pai = nullptr, Banco* banco = nullptr);

    int acesso = 0;
    bool autorizado = false;
    int quem = 0;
    QString nomequem;

    QLineEdit* edtuser;
    QLineEdit* edtsenha;
    QPushButton* btok;
    QPushButton* btcancela;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // TRUE when the user box held a badge (and it was dealt with).
    bool trata_cracha();
    void ok();
    Banco& banco();

    Banco* banco_;
};
