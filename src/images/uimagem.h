#pragma once
// The picture viewer `Tfrmimagem` ("Visualização de imagem"): one picture,
// scaled to the window, ESC closes, "Ativar transparência" switches the
// picture's transparency.
#include <QDialog>

class QCheckBox;
class VisorImagem;

class Tfrmimagem : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimagem(QWidget* pai = nullptr);
    VisorImagem* imagem;
    QCheckBox* cbtransparente;
};
