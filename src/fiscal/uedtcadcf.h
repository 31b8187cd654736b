#pragma once
// The NCM editor `Tfrmedtcadcf` ("Cadastramento de Classificação fiscal"):
// the class's NCM, description, tax burden, federal codes and, per state,
// the M.V.A. %, internal ICMS, ICMS on sales and base reduction, laid out as
// a table of 27 lines in two blocks. Works on `tblcf`'s current row (novo
// false) or a new row (novo true).
#include <QDialog>
#include <QHash>

class Cursor;
class QLineEdit;
class QPushButton;
struct FichaNcm;

class Tfrmedtcadcf : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmedtcadcf(QWidget* pai = nullptr);

    bool novo = false;  // set by the caller before opening
    int salvo = 0;      // code of the row saved (0 when not saved)

    QLineEdit *edtcf, *edtdescricao, *edtcodigo;
    QLineEdit *edtfederal, *edtestadual, *edtmunicipal, *edttotal;
    QLineEdit *edtcfop, *edtcstpis_cofins, *edtpis_aliq, *edtcofins_aliq, *edtcst_csosn;
    QPushButton *btsalvar, *btcancelar;

    // The per-state box by its name ("edtSP", "edtiSP", "edtivSP", "edtrSP").
    QLineEdit* caixa(const QString& nome) const { return caixas_.value(nome); }

    void salva();
    FichaNcm ficha() const;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Cursor& tblcf;
    QHash<QString, QLineEdit*> caixas_;
    bool ativada_ = false;
};
