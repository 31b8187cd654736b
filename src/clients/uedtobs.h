#pragma once
// The notes window `Tfrmobsprod` ("Edição de informações") of a client or a
// product: the notes file of the current row in a memo.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tfrmobsprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmobsprod(QWidget* pai = nullptr);

    int tipo_de_registro = 0;  // 0 product (current `tblprod` row), 1 client (current `tblcli` row)

    QLabel* titulo;
    QPlainTextEdit* edtobs;
    QPushButton *btsalva, *btcancela;

    void salvar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool ativada_ = false;
};
