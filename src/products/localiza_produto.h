#pragma once
// Finding a product by a typed code and leaving `tblprod` on it: by bar code,
// by any of the references, or by the similar code through the similar
// products dialog. Every typed text is a bound value.
#include <QString>
#include <QVariant>
#include <functional>

class Banco;

// `localiza_referencia`(X): the product whose bar code or one of whose
// references (ref, ref1 to ref4) is exactly X. On success `tblprod` (no
// filter, primary index) is on it.
bool localiza_referencia(const QString& codigo);

// The code of the product localiza_referencia finds for X (the smallest
// code when several have it), or null; nothing is moved.
QVariant codigo_por_referencia(Banco& banco, const QString& codigo);

// `localiza_produto`(X, try-similar, try-references): by bar code on the
// index "barra"; then, with try-references, localiza_referencia; then, with
// try-similar, by the similar code (".45" stands for 000045): when a product
// has it, the similar products dialog lets the person choose, and the result
// is whether one was chosen (`tblprod` positioned by the dialog).
bool localiza_produto(const QString& codigo, bool tenta_similar, bool tenta_referencias);

// The similar code a typed text stands for: ".123" gives "000123"; other
// texts are taken as typed.
QString similar_digitado(const QString& codigo);

// The similar products dialog as localiza_produto opens it: modal over the
// active window, on `tblprod`'s current similar code; afterwards the caller
// reads `tblsimilar`. Installed by the product windows (editor_menu.cpp);
// until then nothing is chosen.
std::function<void()>& janela_similar();

// After a window that wrote products outside the list (an import) closes:
// `tblprod` reads its rows again when it is open, so the list shows the
// new products and prices; a failure is told, not thrown.
void rele_lista_produtos();
