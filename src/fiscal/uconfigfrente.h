#pragma once
// The pictures of the company window: the main window's background
// `Tfrmconfigfrente` ("frente.bmp", 575 × 450) and the company logo
// `Tfrmconfiglogo` ("logo.bmp", 140 × 100), both in the working folder.
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// The picture cut (or filled with white) to exactly w × h, from the top left.
QImage recorta_imagem(const QImage& origem, int largura, int altura);

class Tfrmconfigfrente : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfigfrente(QWidget* pai = nullptr);

    QLabel* imagem;
    QPushButton *btprocurar, *btsalvar, *btcancelar;

    void procura();
    void salva();

private:
    QString pasta_;
    QImage atual_;
};

class Tfrmconfiglogo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfiglogo(QWidget* pai = nullptr);

    QLabel* imagem;
    QPushButton *btprocurar, *btcancelar;

    void procura();

private:
    void mostra();
    QString pasta_;
};
