// Shared pieces of the fiscal and financial windows (see controles_fiscal.h).
#include "fiscal/controles_fiscal.h"

#include "data/cursor.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QTimer>
#include <functional>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

QLabel* cabecalho_fiscal(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("titulo"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: navy"));
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

ColunaGrade coluna_fiscal(const char* campo, const QString& titulo, int largura, bool direita)
{
    ColunaGrade c;
    c.campo = QLatin1String(campo);
    c.titulo = titulo;
    c.largura = largura;
    if (direita)
        c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

void sincroniza_grade(QTableView* grade, Cursor& cursor)
{
    const int n = cursor.numero_registro();
    if (n > 0 && grade->model() && grade->currentIndex().row() != n - 1)
        grade->setCurrentIndex(grade->model()->index(n - 1, qMax(0, grade->currentIndex().column())));
}

QTableView* grade_fiscal(QWidget* pai, const char* nome, Cursor& cursor, const QList<ColunaGrade>& colunas,
                         ModeloGrade** modelo)
{
    auto* g = grade_janela(pai, nome);
    auto* m = new ModeloGrade(&cursor, colunas, g);
    g->setModel(m);
    for (int i = 0; i < colunas.size(); ++i)
        g->setColumnWidth(i, colunas[i].largura);
    if (modelo)
        *modelo = m;
    QObject::connect(&cursor, &Cursor::registro_mudou, g, [g, &cursor] { sincroniza_grade(g, cursor); });
    QObject::connect(&cursor, &Cursor::dados_mudaram, g, [g, &cursor] { sincroniza_grade(g, cursor); });
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g,
                     [&cursor](const QModelIndex& atual) {
                         if (atual.isValid() && cursor.numero_registro() != atual.row() + 1)
                             cursor.vai_para(atual.row() + 1);
                     });
    return g;
}

namespace {
// Pairs of UTF-16 halves cut apart by a maximum length are dropped.
QString sem_meio_caractere(QString texto)
{
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const QChar c = texto.at(i);
        const bool sozinho = (c.isHighSurrogate() && (i + 1 == texto.size() || !texto.at(i + 1).isLowSurrogate())) ||
                             (c.isLowSurrogate() && (i == 0 || !texto.at(i - 1).isHighSurrogate()));
        if (sozinho)
            texto.remove(i, 1);
    }
    return texto;
}

void reescreve(QLineEdit* caixa, const std::function<QString(const QString&)>& regra)
{
    // Only what the person types or pastes is rewritten: a stored value the
    // rule would refuse is shown whole and saved back as it was.
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa, regra] {
        const QString texto = caixa->text();
        const QString certo = sem_meio_caractere(regra(texto));
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}
} // namespace

void caixa_maiuscula_fiscal(QLineEdit* caixa, bool minusculas)
{
    reescreve(caixa, [minusculas](const QString& t) { return minusculas ? t.toLower() : t.toUpper(); });
}

void caixa_digitos_fiscal(QLineEdit* caixa)
{
    reescreve(caixa, [](const QString& t) {
        QString r;
        for (QChar c : t)
            if (c >= u'0' && c <= u'9')
                r += c;
        return r;
    });
}

void caixa_valor_fiscal(QLineEdit* caixa)
{
    // Typed text only: a value the window shows ("1.500,00") keeps its points.
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] {
        const QString texto = caixa->text();
        const bool tem_virgula = texto.contains(QLatin1Char(','));
        QString certo;
        for (QChar c : texto) {
            if (c == u'.')
                certo += tem_virgula ? c : QChar(u',');
            else if ((c >= u'0' && c <= u'9') || c == u',')
                certo += c;
        }
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

void caixa_sem_fiscal(QLineEdit* caixa, const QString& proibidos)
{
    reescreve(caixa, [proibidos](const QString& t) {
        QString r;
        for (QChar c : t)
            if (!proibidos.contains(c))
                r += c;
        return r;
    });
}

void caixa_alfanumerica_fiscal(QLineEdit* caixa)
{
    reescreve(caixa, [](const QString& t) {
        QString r;
        for (QChar c : t.toUpper())
            if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
                r += c;
        return r;
    });
}

void caixa_letras_fiscal(QLineEdit* caixa)
{
    reescreve(caixa, [](const QString& t) {
        QString r;
        for (QChar c : t)
            if (c.isLetter() || c == u' ')
                r += c;
        return r;
    });
}

namespace {
class FiltroBuscaGrade : public QObject {
public:
    FiltroBuscaGrade(QTableView* grade, QLineEdit* busca, QString recusados, int limpa)
        : QObject(grade), busca_(busca), recusados_(std::move(recusados)), limpa_(limpa)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (limpa_ && k->key() == limpa_) {
            busca_->clear();
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            QString t = busca_->text();
            t.chop(1);
            busca_->setText(t);
            return true;
        }
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString t = k->text();
        if (t.size() != 1 || t.at(0) < u' ' || recusados_.contains(t.at(0)) || t.at(0).unicode() == 127)
            return false;
        if (busca_->maxLength() > 0 && busca_->text().size() >= busca_->maxLength())
            return true;
        busca_->setText(busca_->text() + t.toUpper());
        return true;
    }

private:
    QLineEdit* busca_;
    QString recusados_;
    int limpa_;
};
} // namespace

void busca_pela_grade(QTableView* grade, QLineEdit* busca, const QString& recusados, int limpa)
{
    grade->installEventFilter(new FiltroBuscaGrade(grade, busca, recusados, limpa));
}

namespace {
class AbreAoEntrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            const auto motivo = static_cast<QFocusEvent*>(e)->reason();
            if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason) {
                auto* lista = static_cast<QComboBox*>(objeto);
                QTimer::singleShot(0, lista, [lista] {
                    if (lista->hasFocus() && lista->count() > 0)
                        lista->showPopup();
                });
            }
        }
        return false;
    }
};
} // namespace

void abre_ao_entrar(QComboBox* lista)
{
    lista->installEventFilter(new AbreAoEntrar(lista));
}
