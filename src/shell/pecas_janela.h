#pragma once
// The small pieces every window builds its controls with, so buttons and
// grids look and behave alike everywhere:
//
//   btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
//   dbgridcli = grade_janela(this, "dbgridcli", modelo_);
//   atalho_alt(btexportarcsv, u'E');   // a button with no key of its own
#include <QString>
#include <QStringList>
#include <functional>

class Cursor;
class ModeloGrade;
class QAbstractButton;
class QPushButton;
class QTableView;
class QWidget;

// A push button that never takes the focus (the keys named in the window's
// captions press it, so the focus stays on the grid or box being worked on)
// and is never the dialog's default button. `dica` is its tooltip.
QPushButton* botao_janela(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {});

// A read-only grid of whole rows, one selected at a time, 20-pixel rows and
// no row header. With a model, the grid shows it with the model's column
// widths.
QTableView* grade_janela(QWidget* pai, const char* nome, ModeloGrade* modelo = nullptr);

// A button that takes no focus and names no key in its caption is reached
// with Alt+letra: the letter is underlined in the caption when the caption
// has it, and the tooltip names the keys either way.
void atalho_alt(QAbstractButton* botao, QChar letra);

// A list window over `cursor` reads its rows again (same filter, search,
// order and row) when another computer changes one of `tabelas`, then
// `depois` shows them. Only while `ativa()` holds, the window is shown and
// no other window is open over it: coming back from that window reads them
// anyway.
void rele_quando_mudar(QWidget* janela, Cursor& cursor, const QStringList& tabelas, std::function<bool()> ativa,
                       std::function<void()> depois);
