#pragma once
// The staff window `Tfrmfunc` ("Cadastro de operadores"). Page "Cadastro"
// lists the employees and starts new/edit/delete, the access rights, the
// badge print and the export; page "Pagamentos" holds the payments to the
// selected employee (list and edit pages); page "Comissao" his commission
// rates per product (list and item pages). Every page concerns the employee
// current on "Cadastro".
#include <QDialog>

class Cursor;
class ModeloGrade;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class Tfrmfunc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmfunc(QWidget* pai = nullptr);
    ~Tfrmfunc() override;

    bool entrou = false;         // first activation done
    bool nova_comissao = false;  // the item page edits a new rate

    QTabWidget* pgfunc;  // "Cadastro", "Pagamentos", "Comissao"
    // Page "Cadastro".
    QTableView* dbgridoperador;
    QPushButton *btnovo, *btaltera, *btapaga, *btacessos, *btpagamentos, *btcomissoes, *btexportar, *btcracha,
        *btvolta;
    // Page "Pagamentos": the list page and the edit page "Edição".
    QTabWidget* pgpagamentos;
    QTableView* DBGridvale;
    QLabel *lbfuncpg, *lbfunced, *lbfunccom, *lbfuncitem;
    QLineEdit *edtdti, *edtdtf, *edttotal, *edtsalario, *edtsaldo;
    QPushButton *btnovopg, *btapagapg, *btlistapg, *btrecibo, *btexportapg;
    QLineEdit *edtdata, *edtdescricao, *edtdoc, *edtvalor;
    QPlainTextEdit* edtobs;
    QPushButton *btsalvapg, *btvoltapg;
    // Page "Comissao": "Lista de produtos" and "Edição de ítem".
    QTabWidget* pgcomissao;
    QTableView* dbgridcomissao;
    QPushButton *btnovocom, *btalteracom, *btapagacom;
    QLineEdit *edtref, *edtdesc_prod_comissao, *edtcomissao, *edtcodigo_produto;
    QPushButton *btbuscaprod, *btsalvacom, *btvoltacom;

    // Page "Cadastro".
    void novo();
    void altera();
    void apaga();
    void acessos();
    void exporta();
    void crachas();
    void mostra_pagamentos();
    void mostra_comissoes();
    // Page "Pagamentos".
    void aplica_periodo();
    void novo_pagamento();
    void salva_pagamento();
    void apaga_pagamento();
    void lista_pagamentos();
    void recibo();
    void exporta_pagamentos();
    // Page "Comissao".
    void novo_item();
    void altera_item();
    void apaga_item();
    void busca_produto();   // ENTER in edtref
    void escolhe_produto(); // "..."
    void salva_item();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void done(int resultado) override;

private:
    QWidget* monta_cadastro();
    QWidget* monta_pagamentos();
    QWidget* monta_comissoes();
    void liga_paginas();
    void ativa();
    void abre_editor(bool novo);
    void funcionario_mudou();
    void entra_lista_pagamentos();
    void entra_edicao_pagamento();
    void entra_edicao_item();
    void mostra_produto(int codigo);
    bool teclas_cadastro(int tecla);
    bool teclas_pagamentos(QObject* objeto, int tecla);
    bool teclas_comissoes(QObject* objeto, int tecla);
    int codigo_funcionario() const;

    Cursor& tblfunc;
    Cursor& tblvale;
    Cursor& tblfunc1;
    ModeloGrade* modelo_func_ = nullptr;
    ModeloGrade* modelo_vale_ = nullptr;
    ModeloGrade* modelo_comissao_ = nullptr;
};
