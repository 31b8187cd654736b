#pragma once
// The product list `Tfrmprod` ("Cadastro de Produtos"): the shared product
// cursor in a read-only grid with the incremental search, four orders, the
// marks of this workstation and the stock colours, the notes panel, the
// similar products and the composition of the selected product, and the
// launcher of every other product window.
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class MarcasVisiveis;
class ModeloGrade;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;

class Tfrmprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprod(QWidget* pai = nullptr);
    ~Tfrmprod() override;

    bool entrou = false;  // first activation done

    QLabel* lbtitulo;
    QLabel* lbfiltro;  // shown while the product filter narrows the list
    QTableView* dbgridprod;
    QPlainTextEdit* edtobs;
    QLineEdit* edtbusca;
    GrupoOpcoes* rgordem;
    QTabWidget* pgc_adicional;
    QTableView* dbgridsimilarprod;
    QTableView* dbgridcomposto;
    QWidget* pagina_imagens;
    QPushButton *btnovo, *btaltera, *btclona, *btapaga, *btmarca, *btmarcatudo, *btdesmarcatudo, *bthistorico,
        *btpreco, *btpromocao, *btutil, *btetiquetas, *btbalanca, *btobs, *btexportarcsv, *btimprimebalanca,
        *btmigra, *btcancela;
    QPushButton *btnovocomp, *btalteracomp, *btapagacomp;

    // The computer name the marks of this window are kept under.
    QString terminal() const { return terminal_; }

    // Operations of the buttons (also run by the keys).
    void novo();
    void altera();
    void clona();
    void apaga();
    void marca();
    void marca_tudo();
    void desmarca_tudo();
    void historico();
    void precos();
    void promocao();
    void utilitarios();
    void etiquetas();
    void balanca();
    void observacoes();
    void exporta();
    void imprime_balanca();
    void migra_aplicacoes();
    void novo_item_composicao();
    void altera_item_composicao();
    void apaga_item_composicao();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void done(int resultado) override;

private:
    void monta();
    void ativa();
    void primeira_ativacao();
    void volta_de_modal();
    void busca();
    void muda_ordem(int item);
    void mostra_obs();
    void atualiza_botao_marca();
    void habilita(bool ligado);
    void abre_editor(int modo);
    void abre_composicao(bool novo_item);
    bool tecla_comum(int tecla, Qt::KeyboardModifiers mods);
    QString codigo_atual() const;

    Cursor& tblprod;
    Cursor& tblprod1;
    Cursor& tblprod2;
    Cursor& tblsimilar;
    Cursor& tblprod8;
    QString terminal_;
    ModeloGrade* modelo_ = nullptr;
    ModeloGrade* modelo_similar_ = nullptr;
    ModeloGrade* modelo_composto_ = nullptr;
    MarcasVisiveis* marcas_ = nullptr;
    bool infos_ = false;  // CA_infos_prod
};
