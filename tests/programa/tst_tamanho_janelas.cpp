// Every window the program opens fits a 1366×768 screen with a taskbar and
// works from the keyboard: the window with its title bar fits, it can be made
// that small, every control the keyboard reaches is inside the window (or
// scrolled into view when the keyboard reaches it) once shown at that size,
// and no input control or button is left out of the keyboard's reach (an
// input outside the Tab order, a button that takes no focus and names no key).
#include "banco_teste.h"
#include "data/banco.h"
#include "data/udm.h"
#include "products/fixture_produtos.h"
#include "shell/acesso.h"
#include "shell/uacessos.h"
#include "shell/ualerta.h"
#include "shell/ualerta2.h"
#include "shell/uaviso.h"
#include "shell/ubuscaimpressoras.h"
#include "shell/uconfigs.h"
#include "shell/uprinc.h"
#include "shell/usenha.h"
#include "shell/interacao_real.h"
#include "suporte/interacao_teste.h"

#ifdef CAD_TEM_CLIENTES
#include "clients/uaniversarios.h"
#include "clients/ubuscacidades.h"
#include "clients/ubuscacli.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "clients/uedtobs.h"
#include "clients/ufiltrocli.h"
#include "clients/uutilcli.h"
#include "services/ubuscacnpjsefaz.h"
#include "services/uconsultacnpjcaptcha.h"
#endif
#ifdef CAD_TEM_PRODUTOS
#include "products/ubuscagrupo.h"
#include "products/ubuscaprod.h"
#include "products/ucadgrupo.h"
#include "products/ucadprod.h"
#include "products/ucomposicao.h"
#include "products/ufiltraprod.h"
#include "products/uhistprod.h"
#include "products/ulista.h"
#include "products/uprecos.h"
#include "products/uprod.h"
#include "products/upromocaomassa.h"
#include "products/usimilar.h"
#include "reports/upreview.h"
#endif
#ifdef CAD_TEM_PESSOAL
#include "staff/ubuscacc.h"
#include "staff/ubuscafunc.h"
#include "staff/ubuscaserv.h"
#include "staff/ucadfunc.h"
#include "staff/ucadserv.h"
#include "staff/uclassemo.h"
#include "staff/ufunc.h"
#include "staff/uservicos.h"
#endif
#ifdef CAD_TEM_FISCAL
#include "fiscal/ubuscaanp.h"
#include "fiscal/ubuscacest.h"
#include "fiscal/ubuscacf.h"
#include "fiscal/ucc.h"
#include "fiscal/ucf.h"
#include "fiscal/uconfig.h"
#include "fiscal/uconfigbloqueto.h"
#include "fiscal/uconfigfrente.h"
#include "fiscal/ucontas.h"
#include "fiscal/uedtcadcf.h"
#include "fiscal/uformas.h"
#include "fiscal/upgto.h"
#endif
#ifdef CAD_TEM_ETIQUETAS
#include "labels/ubalancas.h"
#include "labels/uetiquetadora.h"
#endif
#ifdef CAD_TEM_IMAGENS
#include "images/ucaptura.h"
#include "images/uedtfoto.h"
#include "images/uimagem.h"
#endif
#ifdef CAD_TEM_PLANILHAS
#include "planilhas/uauditoria.h"
#include "planilhas/uimportaplanilha.h"
#endif
#ifdef CAD_TEM_NFE
#include "nfe/uimportanfe.h"
#endif

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// The screen, less a 40-pixel taskbar and a 30-pixel title bar.
const QSize cabe(1366, 768 - 40 - 30);

using Fabrica = std::function<std::unique_ptr<QWidget>()>;

template <typename T>
Fabrica fabrica(std::function<void(T&)> prepara = {})
{
    return [prepara] {
        auto j = std::make_unique<T>();
        if (prepara)
            prepara(*j);
        return std::unique_ptr<QWidget>(std::move(j));
    };
}

// A window the program opens: its name here, how it is made, and the buttons
// without a key in their caption whose key the window handles itself.
struct Janela {
    QString nome;
    Fabrica fabrica;
    QStringList teclas_proprias = {};
    // Controls whose caption names a key the window gives to another control
    // (the caption is kept as the shop knows it; the control has a key of its
    // own, named in its tooltip and in the guide).
    QStringList legenda_outra_tecla = {};
};

// Every window the program opens.
QList<Janela> janelas()
{
    QList<Janela> r;
    r << Janela{QStringLiteral("principal"), fabrica<Tfrmprinc>()};
    r << Janela{QStringLiteral("senha"), Fabrica([] { return std::make_unique<Tfrmsenha>(); })};
    // Enter on the codes available grants, Delete on the codes granted revokes.
    r << Janela{QStringLiteral("acessos"), fabrica<Tfrmacessos>(), {QStringLiteral("btok"), QStringLiteral("btapaga")}};
    r << Janela{QStringLiteral("configuracoes"), fabrica<Tfrmconfigs>()};
    r << Janela{QStringLiteral("impressoras"), fabrica<Tfrmbuscaimpressoras>()};
    r << Janela{QStringLiteral("alerta"), fabrica<Tfrmalerta>()};
    r << Janela{QStringLiteral("alerta2"), fabrica<Tfrmalerta2>()};
    r << Janela{QStringLiteral("aviso"), fabrica<Tfrmaviso>()};
#ifdef CAD_TEM_CLIENTES
    r << Janela{QStringLiteral("lista de clientes"), fabrica<Tfrmcli>()};
    r << Janela{QStringLiteral("cliente novo"), fabrica<Tfrmcadcli>([](Tfrmcadcli& j) { j.novo = true; })};
    // Editing a client shows the contacts too.
    r << Janela{QStringLiteral("cliente alterado"), fabrica<Tfrmcadcli>([](Tfrmcadcli& j) { j.novo = false; })};
    r << Janela{QStringLiteral("filtro de clientes"), fabrica<Tfrmfiltro>()};
    r << Janela{QStringLiteral("busca de clientes"), fabrica<Tfrmbuscacli>()};
    r << Janela{QStringLiteral("busca de cidades"), fabrica<Tfrmbuscacidades>()};
    r << Janela{QStringLiteral("aniversarios"), fabrica<Tfrmaniver>()};
    r << Janela{QStringLiteral("utilitarios de clientes"), fabrica<Tfrmutilcli>()};
    r << Janela{QStringLiteral("observacoes"), fabrica<Tfrmobsprod>()};
    r << Janela{QStringLiteral("cnpj na sefaz"), fabrica<Tfrmbuscacnpjsefaz>()};
    r << Janela{QStringLiteral("cnpj com captcha"), fabrica<Tfrmconsultacnpjcaptcha>()};
#endif
#ifdef CAD_TEM_PRODUTOS
    r << Janela{QStringLiteral("lista de produtos"), fabrica<Tfrmprod>()};
    r << Janela{QStringLiteral("produto novo"), fabrica<Tfrmcadprod>([](Tfrmcadprod& j) { j.novo = true; })};
    r << Janela{QStringLiteral("produto alterado"), fabrica<Tfrmcadprod>([](Tfrmcadprod& j) {
                       Cursor& c = dm().tabela(QStringLiteral("tblprod"));
                       if (!c.aberto())
                           c.abre();
                       c.primeiro();
                       j.novo = false;
                   })};
    r << Janela{QStringLiteral("busca de produtos"), fabrica<Tfrmbuscaprod>()};
    r << Janela{QStringLiteral("historico do produto"), fabrica<Tfrmhistprod>()};
    r << Janela{QStringLiteral("listas"), fabrica<Tfrmlista>()};
    // F11 chooses "Todos" of the scale switch; "F11 - Desfiltrar" answers Alt+D.
    r << Janela{QStringLiteral("filtro de produtos"), fabrica<Tfrmfiltraprod>(), {}, {QStringLiteral("btdesfiltra")}};
    r << Janela{QStringLiteral("composicao"), fabrica<Tfrmcomposicao>()};
    r << Janela{QStringLiteral("precos"), fabrica<Tfrmprecos>()};
    r << Janela{QStringLiteral("promocao"), fabrica<Tfrmpromocaomassa>()};
    r << Janela{QStringLiteral("grupos"), fabrica<Tfrmcadgrupo>()};
    r << Janela{QStringLiteral("busca de grupos"), fabrica<Tfrmbuscagrupo>()};
    r << Janela{QStringLiteral("similares"), fabrica<Tfrmsimilar>()};
    r << Janela{QStringLiteral("visualizacao"), Fabrica([] {
                       Documento d;
                       d.titulo = QStringLiteral("Teste");
                       d.paginas << Pagina();
                       return std::make_unique<Tfrmpreview>(d);
                   })};
#endif
#ifdef CAD_TEM_PESSOAL
    r << Janela{QStringLiteral("funcionarios"), fabrica<Tfrmfunc>()};
    r << Janela{QStringLiteral("funcionario novo"), fabrica<Tfrmcadfunc>()};
    r << Janela{QStringLiteral("busca de funcionarios"), fabrica<Tfrmbuscafunc>()};
    r << Janela{QStringLiteral("busca de centros de custo"), fabrica<Tfrmbuscacc>()};
    r << Janela{QStringLiteral("servicos"), fabrica<Tfrmservicos>()};
    r << Janela{QStringLiteral("servico novo"), fabrica<Tfrmcadserv>()};
    // ESC on the grid goes back.
    r << Janela{QStringLiteral("busca de servicos"), fabrica<Tfrmbuscaserv>(), {QStringLiteral("btvolta")}};
    r << Janela{QStringLiteral("classes de mao de obra"), fabrica<Tfrmclassemo>()};
#endif
#ifdef CAD_TEM_FISCAL
    r << Janela{QStringLiteral("classificacoes fiscais"), fabrica<Tfrmcf>()};
    r << Janela{QStringLiteral("classificacao nova"), fabrica<Tfrmedtcadcf>([](Tfrmedtcadcf& j) { j.novo = true; })};
    r << Janela{QStringLiteral("busca de classificacoes"), fabrica<Tfrmbuscacf>()};
    r << Janela{QStringLiteral("busca de anp"), fabrica<Tfrmbuscaanp>()};
    r << Janela{QStringLiteral("busca de cest"), fabrica<Tfrmbuscacest>()};
    r << Janela{QStringLiteral("centros de custo"), fabrica<Tfrmcc>()};
    r << Janela{QStringLiteral("dados da empresa"), fabrica<Tfrmconfigdados>()};
    r << Janela{QStringLiteral("bloqueto"), fabrica<Tfrmconfigbloqueto>()};
    r << Janela{QStringLiteral("frente de caixa"), fabrica<Tfrmconfigfrente>()};
    r << Janela{QStringLiteral("logotipo"), fabrica<Tfrmconfiglogo>()};
    r << Janela{QStringLiteral("contas"), fabrica<Tfrmcontas>()};
    r << Janela{QStringLiteral("conta nova"), fabrica<Tfrmedtcontas>([](Tfrmedtcontas& j) { j.novo = true; })};
    r << Janela{QStringLiteral("formas de pagamento"), fabrica<Tfrmformas>()};
    r << Janela{QStringLiteral("planos de pagamento"), fabrica<Tfrmpgto>()};
    r << Janela{QStringLiteral("plano novo"), fabrica<Tfrmcadpgto>([](Tfrmcadpgto& j) { j.novo = true; })};
#endif
#ifdef CAD_TEM_ETIQUETAS
    r << Janela{QStringLiteral("etiquetas"), fabrica<Tfrmetiquetadora>()};
    r << Janela{QStringLiteral("balancas"), fabrica<Tfrmbalancas>()};
#endif
#ifdef CAD_TEM_IMAGENS
    r << Janela{QStringLiteral("imagem"), fabrica<Tfrmimagem>()};
    r << Janela{QStringLiteral("editor de foto"), fabrica<Tfrmedtfoto>()};
    r << Janela{QStringLiteral("captura"), fabrica<Tfrmcaptura>()};
#endif
#ifdef CAD_TEM_PLANILHAS
    r << Janela{QStringLiteral("importacao"), Fabrica([] { return std::make_unique<Tfrmimportaplanilha>(dm().dbdados()); })};
    r << Janela{QStringLiteral("auditoria"), Fabrica([] { return std::make_unique<Tfrmauditoria>(dm().dbdados()); })};
#endif
#ifdef CAD_TEM_NFE
    r << Janela{QStringLiteral("importanfe"), Fabrica([] { return std::make_unique<Tfrmimportanfe>(dm().dbdados()); })};
#endif
    return r;
}

// Every control reached by Tab from the first, once each.
QList<QWidget*> cadeia_de_foco(QWidget* janela)
{
    QList<QWidget*> r;
    QWidget* w = janela->nextInFocusChain();
    while (w && w != janela && r.size() < 1000) {
        if (w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !r.contains(w))
            r << w;
        w = w->nextInFocusChain();
    }
    return r;
}

// Where a control shows inside the window once it has the focus (a scroll
// area of the window must bring it into view by itself).
QRect visivel(QWidget* w, QWidget* janela)
{
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    // Clipped by every ancestor (a scroll area's viewport hides the rest).
    for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        r &= QRect(p->mapTo(janela, QPoint(0, 0)), p->size());
    return r;
}

QString nome_de(QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A control a person fills in or chooses with: it must be in the Tab order.
bool e_entrada(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QWidget* pai = e->parentWidget();
        if (pai && (qobject_cast<QComboBox*>(pai) || qobject_cast<QAbstractSpinBox*>(pai)))
            return false;  // reached through its owner
        return !e->isReadOnly();
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return !m->isReadOnly();
    if (auto* m = qobject_cast<QTextEdit*>(w))
        return !m->isReadOnly();
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w);
}

// A button outside the Tab order is still reached when its caption names its
// key ("ESC - Voltar", "F2 - Acessos"), it has a mnemonic ("&Aplicar") or a
// shortcut.
bool botao_tem_tecla(QAbstractButton* b)
{
    static const QRegularExpression tecla(
        QStringLiteral("^\\s*([A-Z0-9]|ESC|ENTER|INS|DEL|F\\d{1,2}|CTRL\\S*|ALT\\S*|SHIFT\\S*|PGUP|PGDN|HOME|END|TAB|"
                       "ESPAÇO|\\+|-|\\*|/)\\s*(-|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = b->text();
    return tecla.match(t).hasMatch() || t.contains(QRegularExpression(QStringLiteral("&[^&]"))) ||
           !b->shortcut().isEmpty();
}

// A "..." button opens the picker of a box on its left in the same line
// (read-only descriptions may sit between them); the box opens the same
// picker from the keyboard (Enter on it empty, or its own key), so the
// button needs no key of its own.
bool botao_de_busca(QAbstractButton* b, const QList<QWidget*>& controles, QWidget* janela)
{
    if (b->text() != QLatin1String("..."))
        return false;
    const QRect rb(b->mapTo(janela, QPoint(0, 0)), b->size());
    for (QWidget* w : controles) {
        if (!e_entrada(w))
            continue;
        const QRect rw(w->mapTo(janela, QPoint(0, 0)), w->size());
        if (rw.bottom() >= rb.top() && rw.top() <= rb.bottom() && rw.right() <= rb.left())
            return true;
    }
    return false;
}

QStringList fora_do_alcance(QWidget& janela, const QList<QWidget*>& controles, const QStringList& teclas_proprias);

// What keeps the window from a person's screen or keyboard, one line each.
QStringList problemas(QWidget& janela, const QStringList& teclas_proprias)
{
    QStringList r;
    janela.show();
    QApplication::setActiveWindow(&janela);
    if (!QTest::qWaitForWindowExposed(&janela))
        return {QStringLiteral("não apareceu")};
    qInfo("%s: tamanho %dx%d, mínimo %dx%d, sugerido %dx%d", qPrintable(janela.objectName()), janela.width(),
          janela.height(), janela.minimumSizeHint().width(), janela.minimumSizeHint().height(),
          janela.sizeHint().width(), janela.sizeHint().height());
    const QSize minimo = janela.minimumSizeHint().expandedTo(janela.minimumSize());
    if (minimo.width() > cabe.width() || minimo.height() > cabe.height())
        r << QStringLiteral("precisa de %1×%2").arg(minimo.width()).arg(minimo.height());
    if (janela.width() > cabe.width() || janela.height() > cabe.height())
        r << QStringLiteral("abre com %1×%2").arg(janela.width()).arg(janela.height());
    // At the smallest size a person's screen gives it, nothing the keyboard
    // reaches is cut off.
    janela.resize(janela.size().boundedTo(cabe));
    QCoreApplication::processEvents();
    const QRect dentro(QPoint(0, 0), janela.size());
    const QList<QWidget*> controles = cadeia_de_foco(&janela);
    for (QWidget* w : controles) {
        if (w->window() != &janela)
            continue;
        const QRect c = visivel(w, &janela);
        if (c.isEmpty() || !dentro.contains(c.center()))
            r << QStringLiteral("%1 fora da janela (%2,%3 %4×%5)")
                     .arg(nome_de(w)).arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height());
    }
    r << fora_do_alcance(janela, controles, teclas_proprias);
    return r;
}

// Inputs outside the Tab order, buttons without a key: nothing a person uses
// may be out of the keyboard's reach.
QStringList fora_do_alcance(QWidget& janela, const QList<QWidget*>& controles, const QStringList& teclas_proprias)
{
    QStringList r;
    const auto filhos = janela.findChildren<QWidget*>();
    for (QWidget* w : filhos) {
        if (w->window() != &janela || !w->isVisibleTo(&janela) || !w->isEnabled())
            continue;
        // A check box out of the Tab order is still reached when its caption
        // names the key that toggles it ("F5 - Ocultar ...").
        auto* caixa = qobject_cast<QCheckBox*>(w);
        if (e_entrada(w) && !controles.contains(w) && !(caixa && botao_tem_tecla(caixa)))
            r << QStringLiteral("%1 fora da ordem do Tab").arg(nome_de(w));
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || controles.contains(w))
            continue;
        if (qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;  // a grid's own corner button
        if (!botao_tem_tecla(b) && !botao_de_busca(b, controles, &janela) && !teclas_proprias.contains(nome_de(w)))
            r << QStringLiteral("botão %1 (\"%2\") sem tecla").arg(nome_de(w), b->text());
    }
    return r;
}
// ---- the keyboard ----

// The control that holds the focus for a person: a combo or spin box rather
// than the line edit inside it.
QWidget* dono(QWidget* w)
{
    if (w && w->parentWidget() &&
        (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

// Controls that keep Tab for themselves: a memo typing tab characters, a
// grid moving between its cells.
QStringList tab_preso(const QList<QWidget*>& controles)
{
    QStringList r;
    for (QWidget* w : controles) {
        const bool preso = (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->tabChangesFocus()) ||
                           (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->tabChangesFocus()) ||
                           (qobject_cast<QAbstractItemView*>(w) && static_cast<QAbstractItemView*>(w)->tabKeyNavigation());
        if (preso)
            r << QStringLiteral("Tab preso em %1").arg(nome_de(w));
    }
    return r;
}

// Presses Tab from the first control of the window on, as a person does: the
// focus must leave every control and come to every one of the Tab order.
QStringList caminho_do_tab(QWidget& janela, const QList<QWidget*>& controles)
{
    QStringList r;
    QList<QWidget*> alvo;
    for (QWidget* w : controles) {
        // A tab widget gives the focus to its tab bar, a date or combo box to
        // itself rather than its line edit, an option group to its chosen option.
        auto* opcao = qobject_cast<QRadioButton*>(w);
        if (w->window() == &janela && !w->focusProxy() && dono(w) == w &&
            !(opcao && opcao->autoExclusive() && !opcao->isChecked()))
            alvo << w;
    }
    if (alvo.isEmpty())
        return r;
    QApplication::setActiveWindow(&janela);
    alvo.first()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QList<QWidget*> visitados;
    int no_mesmo = 0;  // Tabs that stayed in one control (a date box walks its day, month, year)
    for (int i = 0; i < alvo.size() + 2 + no_mesmo; ++i) {
        QWidget* f = dono(QApplication::focusWidget());
        if (!f || f->window() != &janela) {
            r << QStringLiteral("Tab levou o foco para fora da janela");
            break;
        }
        if (!visitados.contains(f))
            visitados << f;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (dono(QApplication::focusWidget()) == f && alvo.size() > 1) {
            if (++no_mesmo > 3 + alvo.size()) {
                r << QStringLiteral("Tab não sai de %1").arg(nome_de(f));
                break;
            }
        }
    }
    for (QWidget* w : alvo)
        if (!visitados.contains(w) && w->isVisible() && w->isEnabled())
            r << QStringLiteral("Tab não chega a %1").arg(nome_de(w));
    return r;
}

// The key a caption names at its start: "F11 - Desfiltrar" → F11,
// "CTRL+A - Marca tudo" → Ctrl+A; none for other captions.
QKeyCombination tecla_da_legenda(const QString& legenda)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(F\\d{1,2}|CTRL\\+\\S+|ALT\\+\\S+|SHIFT\\+\\S+|INS|DEL|ESC|ENTER)\\s*(-|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString(legenda).remove(QLatin1Char('&')));
    if (!m.hasMatch())
        return QKeyCombination::fromCombined(0);
    const QString nome = m.captured(1).toUpper();
    if (nome == QLatin1String("ENTER"))
        return QKeyCombination(Qt::Key_Return);
    if (nome == QLatin1String("ESC"))
        return QKeyCombination(Qt::Key_Escape);
    if (nome == QLatin1String("INS"))
        return QKeyCombination(Qt::Key_Insert);
    if (nome == QLatin1String("DEL"))
        return QKeyCombination(Qt::Key_Delete);
    if (nome.startsWith(u'F'))
        return QKeyCombination(Qt::Key(Qt::Key_F1 + nome.mid(1).toInt() - 1));
    // CTRL+A, ALT+X, SHIFT+F2: the modifier and the key after it.
    const qsizetype mais = nome.indexOf(u'+');
    const QString mod = nome.left(mais);
    QString resto = nome.mid(mais + 1);
    const QKeySequence k(resto.size() > 1 ? resto.left(1) + resto.mid(1).toLower() : resto);
    if (k.isEmpty())
        return QKeyCombination::fromCombined(0);
    const Qt::KeyboardModifier m2 = mod == QLatin1String("CTRL")  ? Qt::ControlModifier
                                    : mod == QLatin1String("ALT") ? Qt::AltModifier
                                                                  : Qt::ShiftModifier;
    return QKeyCombination(m2, k[0].key());
}

QString texto_da_tecla(QKeyCombination k)
{
    return QKeySequence(k).toString();
}

// The buttons, option and check boxes a person sees in the window.
QList<QAbstractButton*> botoes_visiveis(QWidget& janela)
{
    QList<QAbstractButton*> r;
    const auto botoes = janela.findChildren<QAbstractButton*>();
    for (QAbstractButton* b : botoes)
        if (b->window() == &janela && b->isVisibleTo(&janela) && b->isEnabled() &&
            !qobject_cast<QAbstractItemView*>(b->parentWidget()))
            r << b;
    return r;
}

// One key, one control: no two controls shown together name the same
// function key in their captions or answer the same Alt+letter. ESC, Enter,
// Ins and Del act on the grid or box that has the focus, so each grid or
// page may have its own.
QStringList teclas_repetidas(QWidget& janela, const QStringList& outra_tecla)
{
    QStringList r;
    QMap<QString, QStringList> donos;
    for (QAbstractButton* b : botoes_visiveis(janela)) {
        const QKeyCombination k = tecla_da_legenda(b->text());
        const bool do_controle = k.keyboardModifiers() == Qt::NoModifier &&
                                 (k.key() == Qt::Key_Escape || k.key() == Qt::Key_Return ||
                                  k.key() == Qt::Key_Insert || k.key() == Qt::Key_Delete);
        if (k.toCombined() != 0 && !do_controle && !outra_tecla.contains(nome_de(b)))
            donos[texto_da_tecla(k)] << nome_de(b);
        if (!b->shortcut().isEmpty())
            donos[b->shortcut().toString()] << nome_de(b);
    }
    for (auto i = donos.cbegin(); i != donos.cend(); ++i) {
        QStringList nomes = i.value();
        nomes.removeDuplicates();
        if (nomes.size() > 1)
            r << QStringLiteral("%1 em %2").arg(i.key(), nomes.join(QStringLiteral(", ")));
    }
    return r;
}

// Every key a caption names does something in the window: pressed where the
// window puts the focus, it presses the control (whose own action is cut off
// here) or the window takes it. Alt+letter must press its button. ESC comes
// last (it may close the window).
QStringList teclas_que_nao_agem(QWidget& janela, QWidget* inicio, const QStringList& outra_tecla)
{
    QStringList r;
    if (!inicio || inicio->window() != &janela)
        inicio = &janela;
    QPointer<QWidget> foco_inicial(inicio);
    QList<QAbstractButton*> botoes = botoes_visiveis(janela);
    std::stable_partition(botoes.begin(), botoes.end(), [](QAbstractButton* b) {
        return tecla_da_legenda(b->text()) != QKeyCombination(Qt::Key_Escape);
    });
    const bool em_grade = qobject_cast<QAbstractItemView*>(inicio) != nullptr;
    for (QAbstractButton* b : botoes) {
        // A caption whose key belongs to another control: its Alt key counts.
        const bool outra = outra_tecla.contains(nome_de(b));
        QKeyCombination k = outra ? QKeyCombination::fromCombined(0) : tecla_da_legenda(b->text());
        const bool por_alt = k.toCombined() == 0 && !b->shortcut().isEmpty();
        if (por_alt)
            k = b->shortcut()[0];
        if (k.toCombined() == 0)
            continue;
        // Enter, Ins and Del are a list's keys: they act from its grid.
        const int tecla = int(k.key());
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Insert || tecla == Qt::Key_Delete) && !em_grade)
            continue;
        if (!janela.isVisible())
            break;
        // An earlier key moved the window to another page: this one no longer shows.
        if (!b->isVisible())
            continue;
        // The control's own action is cut off: only whether the key reaches it counts.
        if (qobject_cast<QPushButton*>(b))
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy apertado(b, &QAbstractButton::pressed);
        QSignalSpy clicado(b, &QAbstractButton::clicked);
        QWidget* alvo = foco_inicial && foco_inicial->isVisible() ? foco_inicial.data() : &janela;
        // A window an earlier key opened and closed may have left this one inactive.
        QApplication::setActiveWindow(&janela);
        alvo->setFocus(Qt::OtherFocusReason);
        bool tomada = false;
        if (por_alt) {
            QTest::keyClick(alvo, k.key(), k.keyboardModifiers());
        } else {
            QKeyEvent ev(QEvent::KeyPress, k.key(), k.keyboardModifiers());
            QApplication::sendEvent(alvo, &ev);
            tomada = ev.isAccepted();
            QKeyEvent solta(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
            QApplication::sendEvent(alvo, &solta);
        }
        if (apertado.isEmpty() && clicado.isEmpty() && !tomada)
            r << QStringLiteral("%1 não aciona %2 (\"%3\")").arg(texto_da_tecla(k), nome_de(b), b->text());
    }
    return r;
}

// Every page of the window's tab widgets in turn (the first page of each
// first): `verifica` runs on each.
void em_cada_pagina(QWidget& janela, const std::function<void()>& verifica)
{
    verifica();
    const auto abas = janela.findChildren<QTabWidget*>();
    for (QTabWidget* t : abas) {
        if (t->window() != &janela || !t->isVisibleTo(&janela))
            continue;
        const int atual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == atual || !t->isTabEnabled(i))
                continue;
            t->setCurrentIndex(i);
            QCoreApplication::processEvents();
            verifica();
        }
        t->setCurrentIndex(atual);
    }
}
} // namespace

class TstTamanhoJanelas : public QObject
{
    Q_OBJECT
    std::unique_ptr<FixtureProdutos> f_;

private Q_SLOTS:
    void initTestCase()
    {
        f_ = std::make_unique<FixtureProdutos>(QStringLiteral("sqlite"));
        if (!f_->pronto())
            QSKIP(qPrintable(f_->pasta.motivo()));
        f_->banco().executa(QStringLiteral("insert into cliente (codigo, nome, cliente, fornecedor, cidade) "
                                           "values (1, 'CONSUMIDOR', ?, ?, 'CAMPINAS')"),
                            {true, false});
        operador().pedirsenha = false;
    }
    void cleanupTestCase() { f_.reset(); }

    void cabe_na_tela_data()
    {
        QTest::addColumn<int>("indice");
        const auto lista = janelas();
        for (int i = 0; i < lista.size(); ++i)
            QTest::newRow(qPrintable(lista[i].nome)) << i;
    }

    void cabe_na_tela()
    {
        QFETCH(int, indice);
        InteracaoTeste seam;
        const Janela j = janelas()[indice];
        std::unique_ptr<QWidget> janela = j.fabrica();
        const QStringList p = problemas(*janela, j.teclas_proprias);
        QVERIFY2(p.isEmpty(), qPrintable(janela->objectName() + QStringLiteral(": ") + p.join(QStringLiteral("; "))));
    }

    // Every control a person uses is reached from the keyboard on every page
    // of the window (by Tab, which leaves every control, or by a key), no two
    // controls share a key, and every key a caption names acts.
    void teclado_alcanca_tudo_data() { cabe_na_tela_data(); }
    void teclado_alcanca_tudo()
    {
        QFETCH(int, indice);
        InteracaoTeste seam;
        const Janela j = janelas()[indice];
        std::unique_ptr<QWidget> janela = j.fabrica();
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        QCoreApplication::processEvents();
        // Where the window puts the focus: the keys its captions name are pressed there.
        QPointer<QWidget> inicio = QApplication::focusWidget();
        QStringList p;
        // The keys first, on the window as it opened (visiting the pages may
        // leave it in another state, a record open for editing).
        p << teclas_que_nao_agem(*janela, inicio, j.legenda_outra_tecla);
        if (!janela->isVisible()) {
            janela->show();
            QApplication::setActiveWindow(janela.get());
        }
        em_cada_pagina(*janela, [&] {
            const QList<QWidget*> controles = cadeia_de_foco(janela.get());
            p << fora_do_alcance(*janela, controles, j.teclas_proprias);
            p << tab_preso(controles);
            p << teclas_repetidas(*janela, j.legenda_outra_tecla);
            p << caminho_do_tab(*janela, controles);
        });
        p.removeDuplicates();
        QVERIFY2(p.isEmpty(), qPrintable(janela->objectName() + QStringLiteral(": ") + p.join(QStringLiteral("; "))));
    }

    // A list's grid uses the window's height, and its columns show what they
    // hold whole: a 13-digit bar code, a street, a city.
    void grades_mostram_o_conteudo_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");  // rows the grid shows at least
#ifdef CAD_TEM_PRODUTOS
        QTest::newRow("codigo de barras") << "lista de produtos" << "dbgridprod" << "7891000100104" << 0;
#endif
#ifdef CAD_TEM_CLIENTES
        QTest::newRow("endereco") << "lista de clientes" << "dbgridcli" << "RUA DOUTOR JOAQUIM DE OLIVEIRA" << 0;
        QTest::newRow("cidade") << "lista de clientes" << "dbgridcli" << "SÃO JOSÉ DOS CAMPOS" << 0;
#endif
    }
    void grades_mostram_o_conteudo()
    {
        QFETCH(QString, janela);
        QFETCH(QString, grade);
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        InteracaoTeste seam;
        f_->banco().executa(QStringLiteral("update produtos set barra = ? where codigo = 1"), {QStringLiteral("7891000100104")});
        f_->banco().executa(QStringLiteral("update cliente set endereco = ?, cidade = ? where codigo = 1"),
                            {QStringLiteral("RUA DOUTOR JOAQUIM DE OLIVEIRA"), QStringLiteral("SÃO JOSÉ DOS CAMPOS")});
        // No saved layout: the columns follow what they show.
        for (const char* cnf : {"gridcadcli.cnf", "gridprodcad.cnf"})
            QFile::remove(QLatin1String(cnf));
        std::unique_ptr<QWidget> w;
        for (const Janela& j : janelas())
            if (j.nome == janela)
                w = j.fabrica();
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->resize(w->size().boundedTo(cabe));
        QTest::qWait(50);
        auto* g = w->findChild<QTableView*>(grade);
        QVERIFY(g);
        const int a_vista = g->viewport()->height() / qMax(1, g->verticalHeader()->defaultSectionSize());
        QVERIFY2(a_vista >= linhas, qPrintable(QStringLiteral("%1 linhas à vista").arg(a_vista)));
        int coluna = -1;
        for (int r = 0; r < g->model()->rowCount() && coluna < 0; ++r)
            for (int c = 0; c < g->model()->columnCount() && coluna < 0; ++c)
                if (g->model()->index(r, c).data().toString().trimmed() == texto)
                    coluna = c;
        QVERIFY2(coluna >= 0, qPrintable(texto));
        const int preciso = g->fontMetrics().horizontalAdvance(texto) + 2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
        QVERIFY2(g->columnWidth(coluna) >= preciso,
                 qPrintable(QStringLiteral("%1 px para %2 px").arg(g->columnWidth(coluna)).arg(preciso)));
    }

    // Qt's own dialogs (the file pickers) speak Portuguese once the program
    // loads their translation, and a save picker offers a name, not a folder.
    void dialogos_do_qt()
    {
        traduz_dialogos_do_qt();
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nome do arquivo:"));
        QTemporaryDir pasta;
        QWidget janela;
        janela.setWindowTitle(QStringLiteral("Cadastro de Clientes"));
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
        QCOMPARE(com_nome_sugerido(pasta.path(), &janela),
                 pasta.filePath(QStringLiteral("Cadastro de Clientes ") + hoje));
        const QString arquivo = pasta.filePath(QStringLiteral("foto.jpg"));
        QCOMPARE(com_nome_sugerido(arquivo, &janela), arquivo);
        QCOMPARE(com_nome_sugerido(pasta.path(), nullptr), pasta.filePath(QStringLiteral("Exportação ") + hoje));
    }

    // After a message box closes, a control of the window the person works
    // in has the focus: the one that had it, or the window's first when that
    // one was hidden meanwhile; and when the window closed while the box was
    // up (a dialog that accepts after its last message), the window under it.
    void foco_depois_da_mensagem_data() { cabe_na_tela_data(); }
    void foco_depois_da_mensagem()
    {
        QFETCH(int, indice);
        const Janela j = janelas()[indice];
        std::unique_ptr<QWidget> janela = j.fabrica();
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        const QList<QWidget*> controles = cadeia_de_foco(janela.get());
        if (controles.isEmpty())
            QSKIP("janela sem controles que tomam o foco");
        InteracaoReal real;
        instala_interacao(&real);
        auto fecha_caixa = [] {
            QTimer::singleShot(0, [] {
                if (QWidget* caixa = QApplication::activeModalWidget())
                    QTest::keyClick(caixa, Qt::Key_Escape);
            });
        };
        auto foco_na_janela = [&](QWidget* esperado) -> QString {
            // The window system tells of the activation a moment later.
            for (int i = 0; i < 50 && !QApplication::focusWidget(); ++i)
                QTest::qWait(20);
            QWidget* f = QApplication::focusWidget();
            if (!f)
                return QStringLiteral("nenhum controle com o foco");
            if (f->window() != janela.get() || !f->isVisible() || QApplication::activeWindow() != janela.get())
                return QStringLiteral("foco em %1, fora da janela ativa ou escondido").arg(nome_de(f));
            if (esperado && f != esperado)
                return QStringLiteral("foco em %1 em vez de %2").arg(nome_de(f), nome_de(esperado));
            return {};
        };
        // The control that had the focus gets it back.
        controles.last()->setFocus(Qt::TabFocusReason);
        QWidget* ultimo = QApplication::focusWidget();  // where the window let the focus go
        QVERIFY(ultimo);
        fecha_caixa();
        interacao().alerta(QStringLiteral("Mensagem de teste"), 0);
        QString erro = foco_na_janela(ultimo);
        // The control was hidden while the box was up: another one of the window.
        if (erro.isEmpty() && controles.size() > 1 && ultimo != janela.get()) {
            QTimer::singleShot(0, [ultimo] {
                ultimo->hide();
                if (QWidget* caixa = QApplication::activeModalWidget())
                    QTest::keyClick(caixa, Qt::Key_Escape);
            });
            interacao().alerta(QStringLiteral("Mensagem de teste"), 0);
            erro = foco_na_janela(nullptr);
            ultimo->show();
        }
        // A window opened over this one shows its last message and closes:
        // the focus comes back here.
        if (erro.isEmpty()) {
            controles.first()->setFocus(Qt::TabFocusReason);
            QWidget* primeiro = QApplication::focusWidget();
            QDialog por_cima(janela.get());
            auto* caixa = new QLineEdit(&por_cima);
            Q_UNUSED(caixa);
            QTimer::singleShot(0, &por_cima, [&por_cima, fecha_caixa] {
                fecha_caixa();
                interacao().alerta(QStringLiteral("Promoções geradas: 3"), 0);
                por_cima.accept();
            });
            interacao().abre_modal(&por_cima);
            erro = foco_na_janela(primeiro);
        }
        instala_interacao(nullptr);
        QVERIFY2(erro.isEmpty(), qPrintable(janela->objectName() + QStringLiteral(": ") + erro));
    }
};

// The windows are shown on an offscreen screen of 1366×728: a 1366×768
// screen less a 40-pixel taskbar, as the shop computers have.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    QFile tela(dir.filePath(QStringLiteral("tela.json")));
    if (!tela.open(QIODevice::WriteOnly))
        return 1;
    tela.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                   "screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 728,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    tela.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + tela.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TstTamanhoJanelas t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tamanho_janelas.moc"
