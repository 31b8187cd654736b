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
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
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
    r << Janela{QStringLiteral("filtro de produtos"), fabrica<Tfrmfiltraprod>()};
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
    // Nothing a person uses is out of the keyboard's reach.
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
