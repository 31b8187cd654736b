#include "shell/interacao_real.h"

#include "shell/ualerta.h"
#include "shell/ualerta2.h"
#include "shell/uaviso.h"
#include "shell/ubuscaimpressoras.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QPointer>
#include <QLabel>
#include <QPlainTextEdit>

QWidget* janela_de_referencia()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmprinc"))
            return w;
    return nullptr;
}

namespace
{
// A control the keyboard can work in: shown, enabled, taking the focus.
bool recebe_foco(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The window a person was working in before a message box or a modal window
// opened, and the control that had the focus there. When the box closes the
// focus goes back there; when that control is gone or hidden, to the window's
// first control; when the window itself closed meanwhile (a dialog that
// accepts after its last message), to the window now on top. Without this a
// window manager may leave no window with the focus until a click.
class VoltaFoco
{
public:
    VoltaFoco() : janela_(QApplication::activeWindow()), foco_(QApplication::focusWidget()) {}
    ~VoltaFoco() { devolve_foco(janela_, foco_); }
    VoltaFoco(const VoltaFoco&) = delete;
    VoltaFoco& operator=(const VoltaFoco&) = delete;

private:
    QPointer<QWidget> janela_;
    QPointer<QWidget> foco_;
};
} // namespace

QString com_nome_sugerido(const QString& inicio, const QWidget* janela)
{
    const QString pasta = inicio.isEmpty() ? QDir::currentPath() : inicio;
    if (!QFileInfo(pasta).isDir())
        return inicio;
    QString base = janela ? janela->windowTitle() : QString();
    base.replace(QRegularExpression(QStringLiteral("[^\\w\\s-]")), QStringLiteral(" "));
    base = base.simplified();
    if (base.isEmpty())
        base = QStringLiteral("Exportação");
    return QDir(pasta).filePath(base + u' ' + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
}

void devolve_foco(QWidget* janela, QWidget* foco)
{
    QWidget* alvo = (janela && janela->isVisible()) ? janela : nullptr;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != alvo)
        alvo = modal->isAncestorOf(alvo) ? alvo : modal;
    if (!alvo) {
        // The last window shown that is still on the screen.
        const auto janelas = QApplication::topLevelWidgets();
        for (QWidget* w : janelas)
            if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Popup && !w->testAttribute(Qt::WA_DontShowOnScreen))
                alvo = w;
    }
    if (!alvo)
        return;
    QWidget* destino = (foco && foco->window() == alvo && recebe_foco(foco)) ? foco : nullptr;
    if (!destino && recebe_foco(alvo->focusWidget()))
        destino = alvo->focusWidget();
    for (QWidget* w = alvo->nextInFocusChain(); !destino && w && w != alvo; w = w->nextInFocusChain())
        if (w->window() == alvo && recebe_foco(w))
            destino = w;
    alvo->activateWindow();
    if (destino)
        destino->setFocus(Qt::ActiveWindowFocusReason);
    else
        alvo->setFocus(Qt::ActiveWindowFocusReason);
}

bool InteracaoReal::alerta(const QString& mensagem, int tipo)
{
    VoltaFoco volta;
    Tfrmalerta j(janela_de_referencia());
    j.alerta1->setText(mensagem);
    j.tipo = tipo;
    j.exec();
    return j.escolha == 1;
}

bool InteracaoReal::alerta_lista(const QString& linha1, const QString& linha2, const QStringList* lista,
                                 int tipo)
{
    VoltaFoco volta;
    if (!lista) {
        Tfrmalerta j(janela_de_referencia());
        j.alerta1->setText(linha1);
        j.alerta2->setText(linha2);
        j.tipo = tipo;
        j.exec();
        return j.escolha == 1;
    }
    Tfrmalerta2 j(janela_de_referencia());
    j.alerta1->setText(linha1);
    j.alerta2->setText(linha2);
    j.obs->setPlainText(lista->join(QLatin1Char('\n')));
    j.tipo = tipo;
    j.exec();
    return j.confirmar;
}

void InteracaoReal::beep() { QApplication::beep(); }

void InteracaoReal::aviso(const QString& linha1, const QString& linha2)
{
    if (!aviso_) {
        // The notice only informs: it does not take the focus from the
        // window being worked in, which gets it back when the notice closes.
        antes_aviso_ = QApplication::activeWindow();
        foco_antes_aviso_ = QApplication::focusWidget();
        aviso_ = new Tfrmaviso(janela_de_referencia());
        aviso_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    aviso_->mostra(linha1, linha2);
}

void InteracaoReal::fecha_aviso()
{
    if (!aviso_)
        return;
    aviso_->close();  // deletes itself
    devolve_foco(antes_aviso_, foco_antes_aviso_);
}

QString InteracaoReal::escolhe_impressora(const QString& atual)
{
    VoltaFoco volta;
    Tfrmbuscaimpressoras j(janela_de_referencia());
    j.porta_impressora = atual;
    if (j.exec() != QDialog::Accepted)
        return {};
    return j.porta_impressora;
}

QString InteracaoReal::escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta_inicial,
                                       const QString& filtro)
{
    VoltaFoco volta;
    QWidget* pai = janela_de_referencia();
    switch (tipo) {
    case Escolha::AbrirArquivo:
        return QFileDialog::getOpenFileName(pai, titulo, pasta_inicial, filtro);
    case Escolha::SalvarArquivo: {
        QString escolhido;
        QString nome = QFileDialog::getSaveFileName(pai, titulo, com_nome_sugerido(pasta_inicial, pai), filtro,
                                                    &escolhido);
        // The workbook filter decides by the name's ending: add it when the
        // person picked that filter and typed a bare name.
        if (!nome.isEmpty() && escolhido.contains(QStringLiteral("*.xlsx"))
            && !nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            nome += QStringLiteral(".xlsx");
        return nome;
    }
    case Escolha::Imagem:
        return QFileDialog::getOpenFileName(
            pai, titulo, pasta_inicial,
            filtro.isEmpty() ? QStringLiteral("Imagens (*.jpg *.jpeg *.png *.gif *.bmp)") : filtro);
    case Escolha::Pasta:
        return QFileDialog::getExistingDirectory(pai, titulo, pasta_inicial);
    }
    return {};
}

int InteracaoReal::abre_modal(QDialog* janela)
{
    if (!janela)
        return QDialog::Rejected;
    VoltaFoco volta;
    return janela->exec();
}

void traduz_dialogos_do_qt()
{
    // Qt's own dialogs (file pickers, colour and font choosers, the standard
    // buttons) in Brazilian Portuguese, from the translations Qt installs.
    auto* traducao = new QTranslator(qApp);
    if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
    else
        delete traducao;
}
