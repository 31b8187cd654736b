#pragma once
// The message dialog "Atenção": a notice (tipo 0), a question (tipo 1) or a
// notice only ESC closes (tipo 2 or more). escolha is 1 when confirmed.
#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

class Tfrmalerta : public QDialog {
    Q_OBJECT
public:
    // largura_tela: the screen width it adapts to (-1 = the primary screen).
    explicit Tfrmalerta(QWidget* pai = nullptr, int largura_tela = -1);

    int tipo = 0;
    int escolha = 0;

    QLabel* alerta1;
    QLabel* alerta2;
    QPushButton* btok;
    QPushButton* btcancela;

    // Fits the dialog to a screen this wide (narrow screens: at most 1365).
    void adapta(int largura_tela);
    // Shows the buttons the type asks for and resets escolha (on activation).
    void prepara();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QFrame* painel_;
};
