#pragma once
// Small pieces the fiscal and financial windows share (buttons come from
// botao_janela): grids over a shared cursor that follow its current row both
// ways, the headings, and boxes that keep their text upper case, digits only,
// money-like or free of quotes.
#include "data/modelo_grade.h"
#include "shell/pecas_janela.h"

#include <QList>
#include <QString>

class Cursor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// A heading in bold navy on the window's top.
QLabel* cabecalho_fiscal(QWidget* pai, const QString& texto);
// A column of a grid.
ColunaGrade coluna_fiscal(const char* campo, const QString& titulo, int largura, bool direita = false);

// A read-only grid over the cursor, the grid's current row and the cursor's
// current row kept in step.
QTableView* grade_fiscal(QWidget* pai, const char* nome, Cursor& cursor, const QList<ColunaGrade>& colunas,
                         ModeloGrade** modelo = nullptr);
// Moves the grid's current row to the cursor's current row.
void sincroniza_grade(QTableView* grade, Cursor& cursor);

// Upper- or lower-case box: what is typed or pasted is converted as it arrives.
void caixa_maiuscula_fiscal(QLineEdit* caixa, bool minusculas = false);
// Digits 0-9 only (typed or pasted).
void caixa_digitos_fiscal(QLineEdit* caixa);
// Digits and ","; "." typed becomes ",".
void caixa_valor_fiscal(QLineEdit* caixa);
// These characters are never put into the box (typed or pasted).
void caixa_sem_fiscal(QLineEdit* caixa, const QString& proibidos);
// Digits and the letters A-Z only, upper-cased (a CNPJ without its marks).
void caixa_alfanumerica_fiscal(QLineEdit* caixa);
// Letters, blank only (the payment form's description and shortcut).
void caixa_letras_fiscal(QLineEdit* caixa);

// The list drops down when the keys bring the focus to it (Tab, Enter or an
// arrow from the box before), so the choice is made from the keyboard.
void abre_ao_entrar(QComboBox* lista);

// The search box of the lists and pickers fed by keys typed on the grid:
// characters from blank upwards (except those in recusados) go upper-cased to
// the end of the box, Backspace removes the last one, limpa (0 = none) empties it.
void busca_pela_grade(QTableView* grade, QLineEdit* busca, const QString& recusados = {}, int limpa = 0);
