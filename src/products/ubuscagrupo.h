#pragma once
// The group search dialog `Tfrmbuscagrupo` ("Pesquisa em cadastro de
// grupos"): the caller reads `codigo` and `descricao` of `tblgrupos`
// afterwards; ESC leaves `tblgrupos` empty, so an empty code means nothing
// was chosen.
#include <QDialog>

class Cursor;
class ModeloGrade;
class QPushButton;
class QTableView;

class Tfrmbuscagrupo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscagrupo(QWidget* pai = nullptr);

    QTableView* dbgridgrupos;
    QPushButton *btok, *btvolta;

    void reject() override;  // "ESC - Voltar"

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Cursor& tblgrupos;
    ModeloGrade* modelo_ = nullptr;
    bool ativada_ = false;
};

// Opens the dialog over `pai`; the chosen group's code and description
// (empty when none was chosen).
struct GrupoEscolhido {
    QString codigo, descricao;
};
GrupoEscolhido escolhe_grupo(QWidget* pai);
