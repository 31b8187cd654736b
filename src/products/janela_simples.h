#pragma once
// Small builders the product's modal windows share: a captioned box in a
// grid, a push button that keeps the focus where it is, the bold title.
#include "shell/pecas_janela.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace janela_simples {

inline QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    return botao_janela(pai, nome, texto);
}

// A box with its caption above it, at (linha, coluna) of the grid (two grid
// rows per line of boxes). Read-only boxes take no focus.
inline QLineEdit* caixa(QWidget* pai, QGridLayout* grade, const char* nome, const QString& rotulo, int linha,
                        int coluna, int largura, bool somente_leitura = false, int colunas = 1)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMinimumWidth(largura);
    if (somente_leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* l = new QLabel(rotulo, pai);
    l->setBuddy(e);
    grade->addWidget(l, 2 * linha, coluna, 1, colunas);
    grade->addWidget(e, 2 * linha + 1, coluna, 1, colunas);
    return e;
}

inline QLabel* titulo(QWidget* pai, const QString& texto)
{
    auto* t = new QLabel(texto, pai);
    QFont f = t->font();
    f.setPointSize(14);
    f.setBold(true);
    t->setFont(f);
    return t;
}

}  // namespace janela_simples
