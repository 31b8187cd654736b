// Buttons and grids every window builds (see pecas_janela.h).
#include "shell/pecas_janela.h"

#include "data/avisos.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QTableView>

QPushButton* botao_janela(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableView* grade_janela(QWidget* pai, const char* nome, ModeloGrade* modelo)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    if (modelo) {
        g->setModel(modelo);
        for (int i = 0; i < modelo->colunas().size(); ++i)
            g->setColumnWidth(i, modelo->colunas()[i].largura);
    }
    return g;
}

void atalho_alt(QAbstractButton* botao, QChar letra)
{
    const QChar maiuscula = letra.toUpper();
    QString texto = botao->text();
    // The capital letter where the caption has one ("Carregar dados da
    // Empresa" underlines the E of Empresa), else the small one.
    int pos = int(texto.indexOf(maiuscula));
    if (pos < 0)
        pos = int(texto.indexOf(maiuscula, 0, Qt::CaseInsensitive));
    if (pos >= 0 && !texto.contains(QLatin1Char('&'))) {
        // The caption's mnemonic: Qt underlines the letter and Alt+letter clicks.
        texto.insert(pos, QLatin1Char('&'));
        botao->setText(texto);
    } else {
        botao->setShortcut(QKeySequence(Qt::ALT | Qt::Key(maiuscula.unicode())));
    }
    const QString teclas = QStringLiteral("Alt+%1").arg(maiuscula);
    botao->setToolTip(botao->toolTip().isEmpty() ? teclas : botao->toolTip() + QStringLiteral(" (") + teclas + u')');
}

void rele_quando_mudar(QWidget* janela, Cursor& cursor, const QStringList& tabelas, std::function<bool()> ativa,
                       std::function<void()> depois)
{
    AvisoMudancas::de(dm()).assina(janela, tabelas,
                                   [janela, &cursor, ativa = std::move(ativa),
                                    depois = std::move(depois)](const QString&, qint64) {
                                       const QWidget* modal = QApplication::activeModalWidget();
                                       if (!ativa() || !janela->isVisible() || (modal && modal != janela) ||
                                           !cursor.aberto())
                                           return;
                                       cursor.atualiza();
                                       depois();
                                   });
}
