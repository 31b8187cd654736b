// The employee picker (see ubuscafunc.h).
#include "staff/ubuscafunc.h"

#include "clients/busca_clientes.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "staff/busca_pessoal.h"
#include "staff/controles_pessoal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscafunc::Tfrmbuscafunc(QWidget* pai) : QDialog(pai), tblfunc(dm().tabela(QStringLiteral("tblfunc")))
{
    setObjectName(QStringLiteral("frmbuscafunc"));
    setWindowTitle(QStringLiteral("Cadastro de Funcionários"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Funcionários / Operadores")));
    auto* meio = new QHBoxLayout;
    dbgridfunc = grade_janela(this, "dbgridfunc");
    modelo_ = new ModeloGrade(&tblfunc, colunas_grade({{"codigo", "Código", 70}, {"nome", "Nome", 320}}), this);
    liga_grade_cursor(dbgridfunc, modelo_, tblfunc);
    meio->addWidget(dbgridfunc, 1);
    auto* lado = new QVBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    lado->addWidget(btok);
    lado->addWidget(btvolta);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);
    resize(560, 520);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscafunc::escolhe);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscafunc::reject);
    connect(dbgridfunc, &QTableView::doubleClicked, this, &Tfrmbuscafunc::escolhe);
    liga_teclas_grade(this, dbgridfunc);
}

void Tfrmbuscafunc::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    reabre_lista(tblfunc, QStringLiteral("nome"), dbgridfunc, modelo_);
}

void Tfrmbuscafunc::procura(const QString& texto)
{
    QString t = texto;
    try {
        if (!busca_funcionario_prefixo(tblfunc, t)) {
            // No name goes on with this character: it is taken back.
            t.chop(1);
            busca_funcionario_prefixo(tblfunc, t);
            beep();
        }
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    edtbusca->setText(t);
    mostra_linha_atual(dbgridfunc, modelo_, tblfunc);
}

bool Tfrmbuscafunc::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridfunc || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        escolhe();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        break;
    }
    if (!k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool tocou = false;
        for (QChar c : k->text()) {
            QString t = edtbusca->text();
            if (tecla_busca(t, c, 122)) {
                tocou = true;
                procura(t);
            }
        }
        if (tocou)
            return true;
    }
    return false;
}

void Tfrmbuscafunc::escolhe()
{
    accept();
}

void Tfrmbuscafunc::reject()
{
    sem_escolha(tblfunc);
    QDialog::reject();
}

int escolhe_funcionario(QWidget* pai)
{
    Tfrmbuscafunc janela(pai);
    interacao().abre_modal(&janela);
    Cursor& c = dm().tabela(QStringLiteral("tblfunc"));
    if (!c.aberto() || c.vazio())
        return 0;
    return c.valor(QStringLiteral("codigo")).toInt();
}
