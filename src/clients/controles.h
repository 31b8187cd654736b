#pragma once
// Small controls the client windows share: boxes that keep their text upper
// or lower case, boxes that take digits only, and the radio group with
// numbered items that the windows switch with function keys.
#include <QGroupBox>
#include <QStringList>
#include <span>

class Cursor;
class QButtonGroup;
class QGridLayout;
class QLineEdit;

// Upper-case (or lower-case) box: what is typed or pasted is converted as it
// arrives; the cursor stays where it was.
void caixa_maiuscula(QLineEdit* caixa, bool minusculas = false);
// Only the digits 0-9 (Backspace and the editing keys still work).
void caixa_digitos(QLineEdit* caixa);
// Digits and "," only; "." typed becomes "," (money boxes).
void caixa_valor(QLineEdit* caixa);
// The double quote is never put into the box (typed or pasted).
void caixa_sem_aspas(QLineEdit* caixa);

// The read-only boxes under a list that show the current row: one box per
// field, named "db" + field, four to a line.
QGridLayout* caixas_registro(QWidget* janela, std::span<const char* const> campos);
// Fills those boxes with the display texts of the cursor's current row.
void mostra_registro(QWidget* janela, const Cursor& cursor, std::span<const char* const> campos);

// A radio group with its items one under the other and an item index
// (-1 = none selected), as the system's radio groups.
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(const QString& nome, const QString& titulo, const QStringList& itens, int inicial,
                QWidget* pai = nullptr, int colunas = 1);
    int item() const;
    // Selects an item and emits mudou, also when it was already selected
    // (a key press selects again and runs the switch's action again).
    void seleciona(int item);

Q_SIGNALS:
    void mudou(int item);

private:
    QButtonGroup* grupo_;
};
