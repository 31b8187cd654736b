// Shared controls of the client windows (see controles.h).
#include "clients/controles.h"
#include "data/cursor.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
// A box cuts a pasted or filled-in text at its maximum, which may fall
// between the two halves of a character such as an emoji. The half left
// behind is no character: written to the database it would come back as a
// replacement mark, not as what the box showed. Halves that are not paired
// are dropped.
QString sem_meio_caractere(QString texto)
{
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const QChar c = texto.at(i);
        bool sozinho = false;
        if (c.isHighSurrogate())
            sozinho = i + 1 == texto.size() || !texto.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            sozinho = i == 0 || !texto.at(i - 1).isHighSurrogate();
        if (sozinho)
            texto.remove(i, 1);
    }
    return texto;
}
} // namespace

void caixa_maiuscula(QLineEdit* caixa, bool minusculas)
{
    // Each rule works on what the box holds now, not on the signal's text: a
    // paste emits textEdited and then textChanged with the same text, and a
    // rule that rewrote the box in between (the quotes) would be undone.
    QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa, minusculas] {
        const QString texto = caixa->text();
        const QString certo = sem_meio_caractere(minusculas ? texto.toLower() : texto.toUpper());
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

void caixa_digitos(QLineEdit* caixa)
{
    caixa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caixa));
}

void caixa_valor(QLineEdit* caixa)
{
    // "." is taken as ","; anything but digits and "," is dropped as it arrives.
    // In an amount that already has its decimal comma ("1.500,50", as the box
    // shows a value) the points are thousands and stay, so correcting a digit
    // does not turn it into "1,500,5", which is no number.
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] {
        const QString texto = caixa->text();
        const bool tem_virgula = texto.contains(QLatin1Char(','));
        QString certo;
        for (QChar c : texto) {
            if (c == QLatin1Char('.') && tem_virgula) {
                certo += c;
                continue;
            }
            if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
            if (c.isDigit() && c.unicode() < 128)
                certo += c;
            else if (c == QLatin1Char(','))
                certo += c;
        }
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

void caixa_sem_aspas(QLineEdit* caixa)
{
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] {
        const QString texto = caixa->text();
        if (!texto.contains(QLatin1Char('"')))
            return;
        const int pos = caixa->cursorPosition();
        QString certo = texto;
        certo.remove(QLatin1Char('"'));
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

GrupoOpcoes::GrupoOpcoes(const QString& nome, const QString& titulo, const QStringList& itens, int inicial,
                         QWidget* pai, int colunas)
    : QGroupBox(titulo, pai), grupo_(new QButtonGroup(this))
{
    setObjectName(nome);
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(2);
    const int por_coluna = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], this);
        b->setObjectName(nome + QString::number(i));
        b->setFocusPolicy(Qt::NoFocus);
        grupo_->addButton(b, i);
        lay->addWidget(b, i % por_coluna, i / por_coluna);
    }
    if (inicial >= 0 && grupo_->button(inicial))
        grupo_->button(inicial)->setChecked(true);
    connect(grupo_, &QButtonGroup::idClicked, this, &GrupoOpcoes::mudou);
}

int GrupoOpcoes::item() const
{
    return grupo_->checkedId();
}

void GrupoOpcoes::seleciona(int item)
{
    if (auto* b = grupo_->button(item))
        b->setChecked(true);
    Q_EMIT mudou(item);
}

QGridLayout* caixas_registro(QWidget* janela, std::span<const char* const> campos)
{
    auto* grade = new QGridLayout;
    int i = 0;
    for (const char* campo : campos) {
        auto* e = new QLineEdit(janela);
        e->setObjectName(QStringLiteral("db") + QLatin1String(campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        grade->addWidget(e, i / 4, i % 4);
        ++i;
    }
    return grade;
}

void mostra_registro(QWidget* janela, const Cursor& cursor, std::span<const char* const> campos)
{
    for (const char* campo : campos)
        if (auto* e = janela->findChild<QLineEdit*>(QStringLiteral("db") + QLatin1String(campo)))
            e->setText(cursor.vazio() ? QString() : cursor.texto(QLatin1String(campo)));
}
