#pragma once
// The service editor `Tfrmcadserv` ("Cadastramento de Serviço"): the boxes of
// one service, the class lookup (ENTER in the class code, or "..."), and the
// save. A new service starts with the group and subgroup of the service
// current in the list.
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrmcadserv : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadserv(QWidget* pai = nullptr);

    bool novo = true;
    int codigo_gravado = 0;  // the code written by the last save

    QLineEdit *edtcodigo, *edtdescricao, *edtvalor, *edtcodigo_servico, *edtdescmo, *edtgrupo, *edtsubgrupo;
    QPushButton *btsalva, *btvolta, *btbuscaclasse;

    void salvar();
    // ENTER in the class code: the typed code, or the class window when empty.
    void busca_classe();
    // "...": the class window.
    void escolhe_classe();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool ativada_ = false;
};
