#pragma once
// The product editor `Tfrmcadprod` ("Cadastro de Produtos"): creates,
// changes and clones one product in its own boxes, keeps cost, margin and
// price in step as boxes are left, finds products already on file by bar
// code or reference, asks the lookup service about a GTIN, looks up NCM,
// CEST, ANP and groups, and saves through salva_produto.
//
// The form is taller than a small screen: the boxes sit in a scroll area
// that follows the focus, so the window fits 1366x768 and every box is
// reached with ENTER and the arrows.
#include "products/ganchos_produtos.h"
#include "products/regras_produto.h"

#include <QDialog>
#include <QHash>

class Cursor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;

class Tfrmcadprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadprod(QWidget* pai = nullptr);
    ~Tfrmcadprod() override;

    // Set by the opener before showing the window.
    bool novo = false;    // a new product is created
    bool clone = false;   // start from a copy of `tblprod`'s current product
    bool mantem_similar = false;  // the copy keeps the similar code
    double estoque_antigo = 0;    // stock as loaded (0 for a new or cloned product)
    // novo/clone/mantem_similar for an opening mode.
    void define_modo(ModoEditorProduto modo);

    // Boxes by control name ("edtdescricao", "edtncm" ...).
    QLineEdit* caixa(const QString& nome) const;
    QPlainTextEdit* edtobs;
    QCheckBox* cbbalanca;
    QComboBox* cborigem;
    QScrollArea* area;
    QWidget* pncomplementos;
    QLabel *lbcomplemento1, *lbcomplemento2;
    QPushButton *btsalvar, *btvoltar, *btclonar, *btetiquetas, *bthistorico, *btbusca, *btncm, *btcest,
        *bteditancm, *btanp, *btgrupo;

    // What the boxes hold now, and the boxes filled from a record.
    FichaProduto ficha() const;
    void mostra(const FichaProduto& f);

    // Actions (buttons and keys).
    void salvar();              // "&Salvar", ENTER in the IPI rate
    void procura();             // ENTER in "F3 - Procurar" or its "..."
    void barra_digitada();      // ENTER in the bar code
    void ncm_digitado();        // ENTER in the NCM
    void busca_ncm();           // "..." at the NCM
    void sugere_cest();         // "..." at the CEST
    void edita_ncm();           // the NCM edit button
    void busca_anp();           // "..." at the ANP code
    void grupo_digitado();      // ENTER in the group code
    void busca_grupo();         // "..." at the group
    void linha_digitada();      // ENTER in the line
    void clonar_com_similar();  // "&Clonar com similar"
    void etiquetas();           // "Etiquetas"
    void historico();           // "&Historico"
    // Loads `tblprod`'s current product into the window (a product found by
    // bar code or reference): the next save changes it.
    void carrega_produto();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void monta();
    void abre();
    void saida(QLineEdit* caixa);
    QString texto(const char* nome) const;
    void poe(const char* nome, const QString& texto);
    void foca(const char* nome, bool seleciona = false);
    void poe_ncm(const QString& ncm);
    void copia_do_cadastro(const QStringList& caixas);

    Cursor& tblprod;
    QHash<QString, QLineEdit*> caixas_;
    QList<QLineEdit*> ordem_;
    bool ativada_ = false;
    bool obs_nao_lidas_ = false;  // the notes could not be read on opening
};
