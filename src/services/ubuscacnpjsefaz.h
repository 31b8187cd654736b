#pragma once
// The SEFAZ registration lookup window: a CNPJ and a state in, the first
// registration entry's data out, handed back to the client editor.
#include "services/consulta_web.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrmbuscacnpjsefaz : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmbuscacnpjsefaz(QWidget* parent = nullptr);

    QLineEdit *edtcnpj, *edtuf;
    QLineEdit *edtnome, *edtfantasia, *edtcep, *edtendereco, *edtnumero, *edtcomplemento, *edtbairro,
        *edtcidade, *edtie;
    QPushButton *btconsultar, *btconfirmar, *btcancelar;

    // The record as the window holds it (consultou = a name was found).
    TCadastro_cliente resultado() const;

    void consultar();
    void confirmar();
    void cancelar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void limpa_resultado();
    QList<QLineEdit*> resultados() const;
};

// Opens the window with the CNPJ and state given and returns what it holds
// when it closes.
TCadastro_cliente consulta_cnpj_sefaz(const QString& cnpj, const QString& uf);
