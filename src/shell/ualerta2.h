#pragma once
// The message dialog "Atenção" with a list of lines below the two texts.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tfrmalerta2 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmalerta2(QWidget* pai = nullptr);

    int tipo = 0;
    bool confirmar = false;

    QLabel* alerta1;
    QLabel* alerta2;
    QPlainTextEdit* obs;
    QPushButton* btok;
    QPushButton* btcancela;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
