#pragma once
// The group register `Tfrmcadgrupo` ("Cadastro de Grupos de Produtos"): the
// list of groups and the page that edits one. Deleting a group leaves the
// products that point at it as they are.
#include <QDialog>

class Cursor;
class ModeloGrade;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class Tfrmcadgrupo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadgrupo(QWidget* pai = nullptr);

    bool novo = false;  // the edit page creates a group

    QTabWidget* pgc;
    QTableView* dbgridgrupos;
    QLineEdit *edtcodigo, *edtdescricao;
    QPushButton *btnovo, *btaltera, *btapaga, *btvolta, *btexportar, *btsalva, *btcancela;

    void novo_grupo();     // "INS - Novo"
    void altera_grupo();   // "ENTER - Alterar"
    void apaga_grupo();    // "DEL - Apagar"
    void salvar();         // "&Salvar"
    void cancela();        // "ESC - Voltar" of the edit page

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abre_edicao(bool criar);
    void mostra_lista();

    Cursor& tblgrupos;
    ModeloGrade* modelo_ = nullptr;
};
