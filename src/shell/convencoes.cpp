#include "shell/convencoes.h"
#include "shell/selecao_numero.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>

namespace {

enum class Tipo { Nenhum, Edit, Memo, Lista, Outro };
enum class Numero { Nenhum, Valor, Qtde };

// What the conventions know about one control; a hidden child of it, so it
// lives and dies with the control.
class Marcas : public QObject {
public:
    explicit Marcas(QWidget* controle) : QObject(controle) { setObjectName(QStringLiteral("_cad_marcas")); }
    Tipo tipo = Tipo::Nenhum;
    Numero numero = Numero::Nenhum;
    bool instalado = false;
    bool sem_teclas = false;
    bool duplo_clique_enter = true;
    bool duplo_ligado = false;
    bool colagem_ligada = false;
    bool seleciona_ao_entrar = false;  // a number box: entering it selects its text
    QString anterior;  // a number edit's text before the person's last change
    QPointer<QAbstractButton> enter, ins, del, esc;
};

Marcas* marcas(QWidget* w)
{
    if (auto* m = w->findChild<Marcas*>(QStringLiteral("_cad_marcas"), Qt::FindDirectChildrenOnly))
        return m;
    return new Marcas(w);
}

Marcas* marcas_se_houver(QObject* o)
{
    return o->findChild<Marcas*>(QStringLiteral("_cad_marcas"), Qt::FindDirectChildrenOnly);
}

void pinta(QWidget* w, bool com_foco)
{
    QPalette p = w->palette();
    const QColor c = com_foco ? cor_com_foco() : cor_sem_foco();
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    w->setPalette(p);
}

void clica(QAbstractButton* b)
{
    if (b && b->isEnabled())
        b->click();
}

// ESC: the window's "ESC - ..." button; a window without one just closes.
void escape(QWidget* controle, Marcas* m)
{
    QWidget* janela = controle->window();
    QAbstractButton* b = (m && m->esc) ? m->esc.data() : botao_da_tecla(janela, QStringLiteral("ESC"));
    if (b) {
        clica(b);
    } else if (auto* d = qobject_cast<QDialog*>(janela)) {
        d->reject();
    } else {
        janela->close();
    }
}

// Moves the focus as Tab / Shift+Tab would, so Qt's own focus chain decides.
void move_foco(QWidget* controle, bool proximo)
{
    QKeyEvent tab(QEvent::KeyPress, proximo ? Qt::Key_Tab : Qt::Key_Backtab,
                  proximo ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(controle, &tab);
}

bool e_enter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// A number box entered from the keyboard (Tab, Enter, a key that moves the
// focus, the window returning to it) has its text selected, so what the
// person types replaces the number instead of joining it ("9" over "8,000"
// is 9, not 98,000). A click places the cursor where it was clicked.
void seleciona_tudo(QLineEdit* edit, Qt::FocusReason razao)
{
    if (edit && razao != Qt::MouseFocusReason && !edit->isReadOnly())
        edit->selectAll();
}

// A line edit that belongs to a combo or spin box is handled through its owner.
bool edit_interno(QWidget* w)
{
    QWidget* pai = w->parentWidget();
    return pai && (qobject_cast<QComboBox*>(pai) || qobject_cast<QAbstractSpinBox*>(pai));
}

class FiltroConvencoes : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        Marcas* m = marcas_se_houver(w);
        switch (e->type()) {
        case QEvent::FocusIn:
            if (m && m->tipo != Tipo::Nenhum)
                pinta(w, true);
            if (m && m->seleciona_ao_entrar)
                seleciona_tudo(qobject_cast<QLineEdit*>(w), static_cast<QFocusEvent*>(e)->reason());
            break;
        case QEvent::FocusOut:
            if (m && m->tipo != Tipo::Nenhum)
                pinta(w, false);
            if (m && m->numero != Numero::Nenhum)
                reformata(qobject_cast<QLineEdit*>(w), m->numero);
            break;
        case QEvent::KeyPress:
            return tecla(w, m, static_cast<QKeyEvent*>(e));
        default:
            break;
        }
        return false;
    }

private:
    static void reformata(QLineEdit* edit, Numero n)
    {
        if (!edit)
            return;
        try {
            edit->setText(n == Numero::Valor ? reformata_valor(edit->text()) : reformata_qtde(edit->text()));
        } catch (const ErroConversao&) {
            // The text stays as typed so nothing is lost; the beep tells the
            // person it is not a number, and saving checks it again.
            beep();
        }
    }

    static bool tecla(QWidget* w, Marcas* m, QKeyEvent* k)
    {
        const int key = k->key();
        if (!m || m->tipo == Tipo::Nenhum) {
            // The window itself: ESC that no control took clicks "ESC - ...".
            if (w->isWindow() && key == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
                escape(w, nullptr);
                return true;
            }
            return false;
        }
        if (m->numero != Numero::Nenhum && numero_recusa(w, k))
            return true;
        if (m->sem_teclas)
            return false;
        const bool sem_mod = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!sem_mod)
            return false;
        switch (m->tipo) {
        case Tipo::Edit:
        case Tipo::Outro:
            if (e_enter(key)) {
                if (m->enter)
                    clica(m->enter);
                else
                    move_foco(w, true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                escape(w, m);
                return true;
            }
            if (m->tipo == Tipo::Edit && (key == Qt::Key_Down || key == Qt::Key_Up)) {
                move_foco(w, key == Qt::Key_Down);
                return true;
            }
            return false;
        case Tipo::Memo:
            if (key == Qt::Key_Escape) {
                escape(w, m);
                return true;
            }
            return false;
        case Tipo::Lista: {
            QWidget* janela = w->window();
            QAbstractButton* b = nullptr;
            if (e_enter(key))
                b = m->enter ? m->enter.data() : botao_da_tecla(janela, QStringLiteral("ENTER"));
            else if (key == Qt::Key_Insert)
                b = m->ins ? m->ins.data() : botao_da_tecla(janela, QStringLiteral("INS"));
            else if (key == Qt::Key_Delete)
                b = m->del ? m->del.data() : botao_da_tecla(janela, QStringLiteral("DEL"));
            else if (key == Qt::Key_Escape) {
                escape(w, m);
                return true;
            } else
                return false;
            clica(b);
            return true;
        }
        case Tipo::Nenhum:
            break;
        }
        return false;
    }

    // Money and quantity edits take digits and "," only; "." becomes ",".
    static bool numero_recusa(QWidget* w, QKeyEvent* k)
    {
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint() || (k->modifiers() & Qt::ControlModifier))
            return false;  // navigation, editing and shortcut keys pass
        if (t == QLatin1String(".")) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->insert(QStringLiteral(","));
            return true;
        }
        for (QChar c : t)
            if (!c.isDigit() && c != QLatin1Char(','))
                return true;
        return false;
    }
};

FiltroConvencoes* filtro()
{
    static FiltroConvencoes* f = new FiltroConvencoes;
    return f;
}

void instala(QWidget* w, Tipo tipo)
{
    Marcas* m = marcas(w);
    if (m->tipo == Tipo::Nenhum || tipo == Tipo::Lista)
        m->tipo = tipo;
    if (!m->instalado) {
        w->installEventFilter(filtro());
        m->instalado = true;
        pinta(w, w->hasFocus());
    }
}

void liga_duplo_clique(QAbstractItemView* grade, Marcas* m)
{
    if (m->duplo_ligado)
        return;
    m->duplo_ligado = true;
    QObject::connect(grade, &QAbstractItemView::doubleClicked, m, [grade, m] {
        if (!m->duplo_clique_enter)
            return;
        clica(m->enter ? m->enter.data() : botao_da_tecla(grade->window(), QStringLiteral("ENTER")));
    });
}

// What a number edit keeps of a character typed or pasted: digits and ",",
// "." as ","; nothing else.
QString numero_filtrado(const QString& texto)
{
    QString r;
    for (QChar c : texto) {
        if (c.isDigit() || c == QLatin1Char(','))
            r += c;
        else if (c == QLatin1Char('.'))
            r += QLatin1Char(',');
    }
    return r;
}

// Pasted or dropped text (Ctrl+V, Shift+Insert, the context menu, the mouse)
// reaches a number edit without key presses: the part the person's change
// put in, between what stayed before and after it, goes through the same
// rule as typed keys. A text the program sets is left alone.
void liga_colagem(QLineEdit* edit, Marcas* m)
{
    if (m->colagem_ligada)
        return;
    m->colagem_ligada = true;
    m->anterior = edit->text();
    // The edit's own text, not the signal's: a correction made while the
    // signal is on its way leaves the signal's copy behind.
    QObject::connect(edit, &QLineEdit::textChanged, m, [edit, m] { m->anterior = edit->text(); });
    QObject::connect(edit, &QLineEdit::textEdited, m, [edit, m](const QString& novo) {
        const QString& antes = m->anterior;
        const int menor = int(qMin(antes.size(), novo.size()));
        int ini = 0;
        while (ini < menor && antes.at(ini) == novo.at(ini))
            ++ini;
        int fim = 0;
        while (fim < menor - ini && antes.at(antes.size() - 1 - fim) == novo.at(novo.size() - 1 - fim))
            ++fim;
        const QString posto = novo.mid(ini, novo.size() - ini - fim);
        const QString certo = numero_filtrado(posto);
        if (certo == posto)
            return;
        edit->setText(novo.left(ini) + certo + novo.right(fim));
        edit->setCursorPosition(int(ini + certo.size()));
    });
}

}  // namespace

QColor cor_sem_foco() { return QColor(0xD4, 0xD0, 0xC8); }
QColor cor_com_foco() { return QColor(Qt::white); }

void aplica_convencoes(QWidget* janela)
{
    if (!janela)
        return;
    janela->installEventFilter(filtro());
    const auto filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos) {
        if (w->window() != janela)
            continue;  // a window of its own applies its own conventions
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!edit_interno(e))
                instala(e, Tipo::Edit);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            instala(w, Tipo::Outro);
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            // Tab leaves a memo as it leaves any box: a shop's notes never
            // need a tab character, and a memo that keeps Tab traps the clerk.
            if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                p->setTabChangesFocus(true);
            else
                static_cast<QTextEdit*>(w)->setTabChangesFocus(true);
            instala(w, Tipo::Memo);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            // Tab leaves a grid for the next control; the arrows move
            // between its cells.
            v->setTabKeyNavigation(false);
            Marcas* m = marcas(v);
            if (m->tipo == Tipo::Lista)
                continue;  // marked as a list grid already
            instala(v, Tipo::Memo);  // a plain grid: colours and ESC only
        }
    }
}

void seleciona_ao_entrar(QLineEdit* edit)
{
    instala(edit, Tipo::Edit);
    marcas(edit)->seleciona_ao_entrar = true;
}

void marca_valor(QLineEdit* edit)
{
    instala(edit, Tipo::Edit);
    marcas(edit)->numero = Numero::Valor;
    marcas(edit)->seleciona_ao_entrar = true;
    liga_colagem(edit, marcas(edit));
}

void marca_qtde(QLineEdit* edit)
{
    instala(edit, Tipo::Edit);
    marcas(edit)->numero = Numero::Qtde;
    marcas(edit)->seleciona_ao_entrar = true;
    liga_colagem(edit, marcas(edit));
}

void marca_lista(QAbstractItemView* grade, bool duplo_clique_enter)
{
    marca_lista(grade, nullptr, nullptr, nullptr, nullptr, duplo_clique_enter);
}

void marca_lista(QAbstractItemView* grade, QAbstractButton* enter, QAbstractButton* ins, QAbstractButton* del,
                 QAbstractButton* esc, bool duplo_clique_enter)
{
    instala(grade, Tipo::Lista);
    Marcas* m = marcas(grade);
    m->tipo = Tipo::Lista;
    m->enter = enter;
    m->ins = ins;
    m->del = del;
    m->esc = esc;
    m->duplo_clique_enter = duplo_clique_enter;
    liga_duplo_clique(grade, m);
}

void enter_clica(QWidget* controle, QAbstractButton* botao)
{
    instala(controle, qobject_cast<QLineEdit*>(controle) ? Tipo::Edit : Tipo::Outro);
    marcas(controle)->enter = botao;
}

void sem_teclas(QWidget* controle)
{
    instala(controle, Tipo::Outro);
    marcas(controle)->sem_teclas = true;
}

QAbstractButton* botao_da_tecla(QWidget* janela, const QString& tecla)
{
    if (!janela)
        return nullptr;
    const QString chave = tecla.toUpper();
    QAbstractButton* achado = nullptr;
    const auto botoes = janela->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : botoes) {
        if (b->window() != janela->window())
            continue;
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        t = t.trimmed().toUpper();
        if (!t.startsWith(chave))
            continue;
        if (t.size() > chave.size() && t.at(chave.size()) != QLatin1Char(' ') &&
            t.at(chave.size()) != QLatin1Char('-'))
            continue;
        if (b->isVisibleTo(janela) && b->isEnabled())
            return b;
        if (!achado)
            achado = b;
    }
    return achado;
}

void tamanho_na_tela(QWidget* janela, QSize preferido)
{
    // The title bar a window manager adds above the window's own area.
    constexpr int barra_titulo = 30;
    QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (tela) {
        const QSize livre = tela->availableGeometry().size() - QSize(0, barra_titulo);
        preferido = preferido.boundedTo(livre);
    }
    janela->resize(preferido);
}

void rola_ate_o_foco(QScrollArea* area)
{
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* agora) {
        if (agora && area->widget() && area->widget()->isAncestorOf(agora))
            area->ensureWidgetVisible(agora, 10, 10);
    });
}
