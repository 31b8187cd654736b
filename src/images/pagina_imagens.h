#pragma once
// The "Imagens" page of the client list, the client editor and the product
// list: the record's pictures in a grid, with the buttons and keys of its
// place (new picture, view, description, delete, export).
#include "images/imagens.h"

#include <QWidget>
#include <functional>

class Cursor;
class ModeloGrade;
class QPushButton;
class QTableView;

class PaginaImagens : public QWidget {
    Q_OBJECT
public:
    // detalhe: the picture rows of the current record (`tblcli2`, `tblprod4`);
    // codigo: the code of that record, asked at the moment a picture is added.
    PaginaImagens(LugarImagem lugar, Cursor& detalhe, std::function<QVariant()> codigo, QWidget* pai = nullptr);

    QTableView* grade;  // "dbgridimagens" (clients) or "DBGridprod4" (products)
    QPushButton *btnova_imagem, *btver, *btdescricao, *btapaga_imagem, *btexporta_imagem;

    void nova_imagem();
    void ver_imagem();
    void editar_descricao();
    void apagar_imagem();
    void exportar_imagem();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool sem_linha() const;
    LugarImagem lugar_;
    Cursor& detalhe_;
    std::function<QVariant()> codigo_;
    ModeloGrade* modelo_;
};

// The pages as the program builds them, over the data module's cursors: the
// client list's (on `tblcli2`, the client of `tblcli`), the client editor's
// (the client of the editor's code box "edtcodigo") and the product list's
// (on `tblprod4`, the product of `tblprod`).
QWidget* cria_pagina_imagens_cliente(QWidget* pai, bool editor);
QWidget* cria_pagina_imagens_produto(QWidget* pai);
