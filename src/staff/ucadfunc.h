#pragma once
// The employee editor `Tfrmcadfunc` ("Cadastramento de operador"): the boxes
// of one employee, the cost-centre and associated-client lookups and the
// save. The stored password is never shown: the password box starts empty
// and, left empty, keeps it.
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrmcadfunc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadfunc(QWidget* pai = nullptr);

    bool novo = true;
    int codigo_gravado = 0;  // the code written by the last save

    QLineEdit *edtcodigo, *edtnome, *edttelefone, *edtemail, *edtcpf, *edtcomissao, *edtcc, *edtdesccc,
        *edtsalario, *edtcodigo_cli, *edtnome_cli, *edtuser, *edtsenha;
    QPushButton *btsalva, *btvolta, *btbuscacc, *btbuscacli;

    void salvar();
    // ENTER in the cost centre: the typed code, or the picker when empty.
    void busca_cc();
    void escolhe_cc();
    // ENTER in the associated client: the typed document or code, or the
    // client search when empty.
    void busca_cliente();
    void escolhe_cliente();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool ativada_ = false;
};
