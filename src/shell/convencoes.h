#pragma once
#include <QSize>
class QScrollArea;
// The window conventions every window follows, installed with one call:
//
//   aplica_convencoes(this);            // at the end of the window's set-up
//   marca_valor(ui_edtpreco);           // money edits
//   marca_qtde(ui_edtestoque);          // quantity edits
//   marca_lista(dbgridcli);             // list grids (Enter/Ins/Del/ESC, double-click)
//   enter_clica(edtultimo, btsalva);    // the windows whose last edit saves
//
// - edits and grids are light grey without the focus and white with it;
// - in an edit, Enter and Down move to the next control in tab order, Up to the
//   previous one, ESC clicks the window's "ESC - ..." button; Enter and ESC
//   are swallowed so the edit does not beep;
// - in a list grid, Enter clicks "ENTER - ...", Insert "INS - ...", Delete
//   "DEL - ...", ESC "ESC - ..."; a double-click acts as Enter;
// - money edits accept digits and "," ("." becomes ",") and are rewritten with
//   reformata_valor when they lose the focus; quantity edits with reformata_qtde.
//
// Buttons are found by the key their caption starts with ("ESC - Voltar",
// "Enter - Ok"), ignoring case. Memos (QPlainTextEdit, QTextEdit) keep Enter
// for new lines and only get the colours.
#include <QColor>
#include <QString>

class QWidget;
class QLineEdit;
class QAbstractButton;
class QAbstractItemView;

// Colours of a control without and with the focus.
QColor cor_sem_foco();
QColor cor_com_foco();

// Installs the conventions on the window and on every edit, combo box, spin
// box, memo and grid inside it. Safe to call again after adding controls.
void aplica_convencoes(QWidget* janela);

// Money and quantity edits (may be called before or after aplica_convencoes).
void marca_valor(QLineEdit* edit);
void marca_qtde(QLineEdit* edit);

// A list grid: keys and double-click click the window's buttons. Explicit
// buttons take precedence over the ones found by caption; nullptr = by caption.
// With duplo_clique_enter FALSE a double-click does nothing here (the window's
// Part gives it another meaning and the window connects it itself).
void marca_lista(QAbstractItemView* grade, bool duplo_clique_enter = true);
void marca_lista(QAbstractItemView* grade, QAbstractButton* enter, QAbstractButton* ins,
                 QAbstractButton* del, QAbstractButton* esc, bool duplo_clique_enter = true);

// Enter in this control clicks the button instead of moving on.
void enter_clica(QWidget* controle, QAbstractButton* botao);
// This control is left alone by the key conventions (it keeps the colours):
// for controls whose window handles every key itself.
void sem_teclas(QWidget* controle);

// The window's button whose caption starts with the key name ("ESC", "ENTER",
// "INS", "DEL", "F2" ...), followed by " -" or the end; nullptr when none.
// Only visible buttons count when there is a choice.
QAbstractButton* botao_da_tecla(QWidget* janela, const QString& tecla);

// Screen size. Every window fits a 1366×768 screen with a taskbar: it opens
// at `preferido`, or smaller when the screen's free area (less a title bar)
// is smaller; a tall form keeps its boxes in a scroll area.
void tamanho_na_tela(QWidget* janela, QSize preferido);
// Keeps the focused control of the scroll area in view, however the focus
// got there (Tab, Enter, a click, a window that moves it itself).
void rola_ate_o_foco(QScrollArea* area);
