#pragma once
// What the staff windows ask of the outside world — the notes files of the
// payments in the data folder and the product lookups of the commission
// page, which belong to the product register — gathered behind one set of
// replaceable functions. The program joins the product functions to the
// product windows when both are built; tests put their own in and see what
// was asked.
#include <QString>
#include <functional>

class QWidget;

struct ServicosPessoal {
    // A product found from a typed text (bar code, code, similar code, with
    // the product register's own dialogs): its code, 0 when none was found.
    std::function<int(QWidget* pai, const QString& texto)> localiza_produto;
    // The product search window: the code chosen, 0 when none was.
    std::function<int(QWidget* pai)> busca_produto;
    // Notes file in the data folder's "documentos" (empty when missing).
    std::function<QString(const QString& arquivo)> le_obs;
    // Writes a notes file; false when it could not be written.
    std::function<bool(const QString& texto, const QString& arquivo)> grava_obs;
};

// The functions in force (the real ones until a test replaces them).
ServicosPessoal& servicos_pessoal();
// Puts the real functions back.
void restaura_servicos_pessoal();
