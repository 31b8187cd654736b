#pragma once
// The picture description editor `Tfrmedtfoto` ("Visualização e edição de
// foto"): the current picture row of a client (`imagem_tipo` 0, `tblcli2`)
// or of a product (1, `tblprod4`), its picture and its description.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VisorImagem;

class Tfrmedtfoto : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmedtfoto(QWidget* pai = nullptr);

    int imagem_tipo = 0;  // 0 client picture, 1 product picture

    QLabel* titulo;
    QLineEdit* edtdescricao;
    VisorImagem* foto;
    QCheckBox* cbtransparente;
    QPushButton *btsalva, *btcancela;

    void salvar();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool ativada_ = false;
};
