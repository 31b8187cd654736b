// Buttons and grids every window builds (see pecas_janela.h).
#include "shell/pecas_janela.h"

#include "data/avisos.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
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

namespace {

// A change that came while a window (a message, a dialog) covered the list:
// the list reads its rows once that window has closed.
class ReleituraPendente : public QObject {
public:
    ReleituraPendente(QWidget* janela, std::function<bool()> pode, std::function<void()> rele)
        : QObject(janela), janela_(janela), pode_(std::move(pode)), rele_(std::move(rele))
    {
    }
    // Waits for `modal` to close (once, however many changes come meanwhile).
    void espera(QWidget* modal)
    {
        if (!modal || esperando_.contains(modal))
            return;
        esperando_ << modal;
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, [this] { fechou(nullptr); });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide) {
            objeto->removeEventFilter(this);
            disconnect(objeto, &QObject::destroyed, this, nullptr);
            fechou(qobject_cast<QWidget*>(objeto));
        }
        return false;
    }

private:
    void fechou(QWidget* modal)
    {
        esperando_.removeIf([modal](const QPointer<QWidget>& w) { return w.isNull() || w == modal; });
        if (esperando_.isEmpty())
            // Once the closing window is gone, so the list is on top again.
            QTimer::singleShot(0, this, [this] { tenta(); });
    }

    void tenta()
    {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != janela_) {
            espera(const_cast<QWidget*>(modal));  // another window over it still
            return;
        }
        if (pode_())
            rele_();
    }

    QWidget* janela_;
    std::function<bool()> pode_;
    std::function<void()> rele_;
    QList<QPointer<QWidget>> esperando_;
};

} // namespace

void rele_quando_mudar(QWidget* janela, Cursor& cursor, const QStringList& tabelas, std::function<bool()> ativa,
                       std::function<void()> depois)
{
    auto pode = [janela, &cursor, ativa] { return ativa() && janela->isVisible() && cursor.aberto(); };
    auto rele = [&cursor, depois] {
        cursor.atualiza();
        depois();
    };
    auto* pendente = new ReleituraPendente(janela, pode, rele);
    AvisoMudancas::de(dm()).assina(janela, tabelas, [janela, pode, rele, pendente](const QString&, qint64) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != janela) {
            pendente->espera(modal);
            return;
        }
        if (pode())
            rele();
    });
}
