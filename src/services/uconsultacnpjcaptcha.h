#pragma once
// The federal CNPJ lookup window: a CNPJ and the captcha the page shows in,
// the company's public data out, handed back to the client editor.
#include "services/consulta_web.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ConsultaCnpjRfb;

class Tfrmconsultacnpjcaptcha : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmconsultacnpjcaptcha(QWidget* parent = nullptr);
    ~Tfrmconsultacnpjcaptcha() override;

    QLineEdit *edtcnpj, *edtcaptcha;
    QLabel* Imagem;
    QLineEdit *EditTipo, *EditRazaoSocial, *EditAbertura, *EditEndereco, *EditNumero, *EditComplemento,
        *EditBairro, *EditCidade, *EditUF, *EditCEP, *EditSituacao, *EditFantasia, *EditCNAE1, *EditEmail,
        *EditTelefone, *EditPorte;
    QListWidget* ListCNAE2;
    QPushButton *btconsultar, *btnovacaptcha, *btconfirmar, *btcancelar;

    TCadastro_cliente resultado() const;

    void nova_captcha();
    void consultar();
    void confirmar();
    void cancelar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<QLineEdit*> resultados() const;
    std::unique_ptr<ConsultaCnpjRfb> consulta_;
    bool ativada_ = false;
};

// Opens the window with the CNPJ given (formatted) and returns what it holds
// when it closes.
TCadastro_cliente consulta_cnpj_rfb(const QString& cnpj);
