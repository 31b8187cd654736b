#pragma once
// The incremental search and the kind switch of the client list, and the
// same search (without kinds) of the client picker. They work on the shared
// client cursor: a text that begins some name only moves the current row; any
// other text becomes a word search over the client's fields.
#include "data/cursor.h"

#include <QString>
#include <QStringList>

// Which rows the list shows (`rgtipo`): clients, suppliers or everything.
enum class TipoCadastro { Clientes = 0, Fornecedores = 1, Tudo = 2 };

// Fields of the word search: the list searches all eight, the picker all
// but `cnpj`.
const QStringList& campos_busca_lista();
const QStringList& campos_busca_picker();

// The words of a search text, as the word search takes them: asterisks
// dropped, blanks trimmed and collapsed ("JOAO  SILVA*" gives "JOAO SILVA").
// Empty when the text holds nothing but blanks and asterisks.
QString palavras_da_busca(const QString& texto);

// The filter of a kind with an empty search: "codigo>0" and the kind, or no
// filter at all for everything.
Condicao condicao_tipo(TipoCadastro tipo);

// What a search did to the cursor.
enum class EfeitoBusca {
    Limpou,    // empty text: filter of the kind only
    Moveu,     // a name begins with the text: current row moved, filter kept
    Filtrou    // word search over the fields (and the kind)
};

// One change of the search text (the list's edtbusca).
EfeitoBusca busca_clientes(Cursor& tblcli, const QString& texto, TipoCadastro tipo,
                           const QStringList& campos = campos_busca_lista());
// The picker's search: no kinds, no `cnpj`.
EfeitoBusca busca_clientes_picker(Cursor& tblcli, const QString& texto);

// A kind switch: clears the search and sets the kind's filter.
void muda_tipo(Cursor& tblcli, TipoCadastro tipo);

// The list's orders (`rgc`): primary index (codigo), "nome", "cnpj".
QString indice_ordem(int item);

// Positions on the row whose code is `texto` (digits only; unchanged when
// there is none). True when found.
bool localiza_codigo(Cursor& tblcli, const QString& texto);

// A character typed on the grid changes the search text: 32..254 appended
// upper-cased, Backspace removes the last one. Returns false when the key
// does not touch the text. `limite` is the highest character code taken.
bool tecla_busca(QString& texto, QChar tecla, int limite = 254);

// A key pressed on a list grid or picker (its text and modifiers) changes the
// search text: each character goes through tecla_busca with `limite`; the
// characters in `recusados` are swallowed without being added; a key held
// with Ctrl or Alt never touches the text. True when the key was taken.
bool teclas_busca(QString& texto, const QString& teclas, Qt::KeyboardModifiers modificadores, int limite = 254,
                  const QString& recusados = {});
