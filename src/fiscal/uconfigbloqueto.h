#pragma once
// The bank-slip settings of the current account `Tfrmconfigbloqueto`
// ("Configurações para bloqueto Bancário"): bank and agreement, payee data,
// slip defaults and folders, and whether the account issues bank slips.
#include <QDialog>
#include <QHash>

class Cursor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct FichaBloqueto;

class Tfrmconfigbloqueto : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfigbloqueto(QWidget* pai = nullptr);
    ~Tfrmconfigbloqueto() override;

    QComboBox *cbbanco, *cbpessoa, *cbforma, *cblayoutimpressao, *cblayoutremessa;
    QLineEdit *edtagencia, *edtdigitoagencia, *edtconta, *edtdigitoconta, *edtcodigocedente, *edtconvenio,
        *edtcarteira, *edtmodalidade, *edtnossonumero, *edttipodoc, *edtcnpj, *edtnome, *edtendereco, *edtnumero,
        *edtcomplemento, *edtbairro, *edtcep, *edtcidade, *edtuf, *edtjuros, *edtdesconto, *edtmulta,
        *edttolerancia, *edtlocalpgto, *edtmensagem, *edtpastaremessa, *edtpastaretorno, *edtpastalogo,
        *edtpastapdf;
    QCheckBox *cbcomprovante, *cbmensagem, *cbaceite, *cbativar;
    QPushButton *btsalvar, *btcancelar, *btempresa;

    void salva();
    void carrega_empresa();
    void escolhe_pasta_de(QLineEdit* caixa);
    FichaBloqueto ficha() const;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Cursor& tblcontas;
    QString pasta_inicial_;
    bool ativada_ = false;
};
