#pragma once
// "Importar planilha": clients or products from an .xlsx or .csv file (the
// "Cadastro" box chooses; the client and product utilities open the window
// on their own registry). The person picks
// the file and the sheet, sees its first rows, ties each column to a field
// (the choice is remembered by the column's title), chooses what identifies
// a registered row and whether to update it, runs a dry run that lists
// every line with what would happen and why, and then the import itself.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class Banco;
class QLabel;
struct OpcoesImportacao;

// The registry a sheet is imported into.
enum class CadastroPlanilha { Clientes, Produtos };

class Tfrmimportaplanilha : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimportaplanilha(Banco& banco, QWidget* pai = nullptr,
                                 CadastroPlanilha cadastro = CadastroPlanilha::Clientes);

    QLineEdit* edtarquivo;
    QPushButton *btarquivo, *btsimula, *btimporta, *btfechar;
    QComboBox *cbcadastro, *cbfolha, *cbidentifica;
    QCheckBox *chkatualiza, *chkignora;
    QTableWidget *gradeprevia, *grademapa;
    QPlainTextEdit* memorelatorio;
    QProgressBar* progresso;
    QLabel* lbidentifica;

    // Products, set by the opener: whether the stock column is written (the
    // workstation's setting, as in the editor), the operator of the stock
    // rows, and the reader of a product's notes document.
    bool altera_estoque = true;
    int operador = 0;
    std::function<QString(qint64)> le_obs_produto;

    CadastroPlanilha cadastro() const;
    void define_cadastro(CadastroPlanilha cadastro);
    // TRUE once a real run wrote its lines.
    bool importou() const { return importou_; }

    // Opens a file: its sheets, first rows and the columns to tie.
    void abre(const QString& arquivo);
    void escolhe_arquivo();
    void simula();
    void importa();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void le_folha();
    OpcoesImportacao opcoes() const;
    bool executa(bool simulacao);
    Banco& banco_;
    bool importou_ = false;
};
