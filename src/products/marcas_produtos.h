#pragma once
// Marks of products per workstation (`prod8`: `codigo`, `nome_terminal`):
// a product is marked on a workstation when a row holds its code and that
// workstation's computer name. The label printer and the product lists read
// them. Every statement binds the workstation name and the codes as values.
#include <QColor>
#include <QHash>
#include <QVariant>
#include <QList>
#include <QSet>
#include <QString>

class Banco;
class Cursor;

// TRUE when the product is marked on the workstation.
bool produto_marcado(Banco& banco, qint64 codigo, const QString& terminal);
// F3: unmarks a marked product (every mark row of it on this workstation),
// marks an unmarked one; one transaction. Returns the new state (TRUE:
// marked now). Throws ErroBanco.
bool alterna_marca(Banco& banco, qint64 codigo, const QString& terminal);
// CTRL+A: marks every product the cursor shows now (its filter and word
// search) that is not yet marked on the workstation, in one statement and
// one transaction, so a product never gets a second mark. Returns the
// number of marks added. Throws ErroBanco.
int marca_todos(Cursor& tblprod, const QString& terminal);
// CTRL+U: removes every mark of the workstation, whatever the list shows.
// Returns the number removed. Throws ErroBanco.
int desmarca_todos(Banco& banco, const QString& terminal);

enum class CorEstoque;

// The marks and stock colours of the rows the grid shows, worked out a
// window of rows at a time (one statement per 100 rows, not one per row per
// paint) and forgotten when the cursor's rows change or a mark changes.
class MarcasVisiveis {
public:
    MarcasVisiveis(Cursor& tblprod, QString terminal);
    // TRUE when the row (0-based, in the cursor's current order) is marked.
    bool marcado(int linha);
    // The stock colour of the row (cor_estoque of its displayed minimum and stock).
    CorEstoque cor(int linha);
    void esquece();

private:
    struct Bloco {
        QSet<qint64> marcados;  // marked codes among the window's rows
        QList<quint8> cores;    // CorEstoque of each row of the window
        QList<qint64> codigos;  // code of each row (-1: none)
    };
    const Bloco& bloco(int b);
    Cursor& cursor_;
    QString terminal_;
    QHash<int, Bloco> blocos_;
    QList<int> uso_;
};

// The look of a row of the product grid for a role: the background sky blue
// when the product is marked here; the text maroon for low stock and grey
// for no stock (cor_estoque); an invalid value for the default look.
QVariant aparencia_linha_produto(Cursor& tblprod, MarcasVisiveis& marcas, int linha, int papel);
const QColor& cor_marcado();       // sky blue
const QColor& cor_estoque_baixo(); // maroon
const QColor& cor_sem_estoque();   // grey
