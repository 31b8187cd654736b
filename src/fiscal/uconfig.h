#pragma once
// The company data `Tfrmconfigdados` ("Configurações dos dados da empresa"):
// the `sistema` row's identity, address, receivable rates, default accounts
// and cost centres and the technically responsible person; from it the
// background picture, the logo and the pre-sale cards.
#include "fiscal/empresa.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tfrmconfigdados : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfigdados(QWidget* pai = nullptr);

    QLineEdit *edtfilial, *edtfantasia, *edtrazao, *edtcnpj, *edtie, *edtendereco, *edtnro, *edtcomplemento,
        *edtbairro, *edtcidade, *edtuf, *edtcep, *edtfone, *edtemail, *edtpagina, *edtjuros, *edtmora, *edtmulta,
        *edttolerancia, *edtcodigo, *edtnome;
    QComboBox *cbtipo, *cbcccompra, *cbccvenda, *cbcccaixa, *cbccdespesas, *cbccfinanceiras, *cbsangria;
    QPushButton *btsalvar, *btcancelar, *btfrente, *btlogo, *btcartao, *btcidade, *btresponsavel, *btauditoria;

    // How the card sheet is shown (the program: the report preview).
    static std::function<void()>& imprime_cartoes();

    void salva();
    void procura_cidade();
    void busca_cidade();
    void procura_responsavel();
    void busca_responsavel();
    void imagem_fundo();
    void logotipo();
    FichaEmpresa ficha() const;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void preenche();
    QList<ItemLista> contas_, ccs_;
    bool ativada_ = false;
};
