#pragma once
// The NCM list `Tfrmcf` ("Cadastro de NCM"): the NCM classes searched by
// typing, in NCM or description order; new, change and delete; the updates
// of the IBPT and CEST tables ("F8 - Atualizar tabela") and of the per-state
// ICMS rates ("Alíquotas estaduais"), with a progress bar and the title
// showing each phase.
#include "fiscal/ibpt.h"

#include <QDialog>

class Cursor;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

class Tfrmcf : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcf(QWidget* pai = nullptr);

    QLabel* titulo;
    QTableView* dbgridcf;
    QLineEdit* edtbusca;
    QRadioButton *rbncm, *rbdescricao;
    QProgressBar* barra;
    QPushButton *btaltera, *btvoltar, *btnovo, *btapaga, *btatualiza, *btaliquotas;

    void novo();
    void altera();
    void apaga();
    void ordena(int item);
    void atualiza_tabela();
    void aliquotas_estaduais();

    // How the updates download their files (the program: baixa_url).
    static std::function<bool(const QString& url, const QString& arquivo)>& baixador();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TelaAtualizacao tela();
    void abre_editor(bool novo);
    Cursor& tblcf;
    bool ativada_ = false;
};
