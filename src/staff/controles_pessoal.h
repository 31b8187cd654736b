#pragma once
// Small pieces the staff and service windows share (buttons and grids come
// from botao_janela and grade_janela): the banner, labelled boxes, and the box rule
// that keeps some characters out of a text.
#include "shell/pecas_janela.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class QWidget;
struct ColunaGrade;

QLabel* banner_pessoal(QWidget* pai, const QString& texto);
// A box with its label above it, placed in the grid at (linha, coluna).
QLineEdit* caixa_rotulada(QWidget* pai, QGridLayout* grade, int linha, int coluna, const char* nome,
                          const QString& rotulo, int maximo, int largura_colunas = 1);
// The characters given are never put into the box (typed or pasted).
void caixa_sem(QLineEdit* caixa, const QString& proibidos);
// Column list from (field, title, width) triples.
QList<ColunaGrade> colunas_grade(std::initializer_list<std::tuple<const char*, const char*, int>> colunas);
// The grid shows the cursor's current row and the cursor follows the grid.
class Cursor;
class ModeloGrade;
void liga_grade_cursor(QTableView* grade, ModeloGrade* modelo, Cursor& cursor);
// Puts the grid's current index on the cursor's row.
void mostra_linha_atual(QTableView* grade, ModeloGrade* modelo, Cursor& cursor);

// The window's conventions, with the list grid's keys left to the window's
// own event filter (its keys first, then the typed search).
void liga_teclas_grade(QWidget* janela, QTableView* grade);
// The search box searches as its text changes; a refusal is shown.
void liga_busca(QLineEdit* busca, QObject* contexto, std::function<void(const QString&)> procura);
// The list opened again from its start: no filter, in the order given, the
// grid focused on the current row.
void reabre_lista(Cursor& cursor, const QString& indice, QTableView* grade, ModeloGrade* modelo);
// The keys every staff list grid shares: F7, F8, F9 … choose the orders (as
// many as `ordens`), F12 empties the search box, and typed characters go to
// the search box (`recusados` swallowed). False: not one of these keys.
class GrupoOpcoes;
class QKeyEvent;
bool tecla_lista(const QKeyEvent* tecla, GrupoOpcoes* ordem, int ordens, QLineEdit* busca, int limite,
                 const QString& recusados = {});
