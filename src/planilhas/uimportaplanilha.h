#pragma once
// "Importar planilha": clients from an .xlsx or .csv file. The person picks
// the file and the sheet, sees its first rows, ties each column to a field
// (the choice is remembered by the column's title), chooses what identifies
// a registered client and whether to update it, runs a dry run that lists
// every line with what would happen and why, and then the import itself.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class Banco;
struct OpcoesImportacao;

class Tfrmimportaplanilha : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimportaplanilha(Banco& banco, QWidget* pai = nullptr);

    QLineEdit* edtarquivo;
    QPushButton *btarquivo, *btsimula, *btimporta, *btfechar;
    QComboBox *cbfolha, *cbidentifica;
    QCheckBox *chkatualiza, *chkignora;
    QTableWidget *gradeprevia, *grademapa;
    QPlainTextEdit* memorelatorio;
    QProgressBar* progresso;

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
};
