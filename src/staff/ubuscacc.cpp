// The cost-centre picker (see ubuscacc.h).
#include "staff/ubuscacc.h"

#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "staff/busca_pessoal.h"
#include "staff/controles_pessoal.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The code column is drawn in bold.
class DelegadoNegrito : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->font.setBold(true);
    }
};
} // namespace

Tfrmbuscacc::Tfrmbuscacc(QWidget* pai) : QDialog(pai), tblcc(dm().tabela(QStringLiteral("tblcc")))
{
    setObjectName(QStringLiteral("frmbuscacc"));
    setWindowTitle(QStringLiteral("Pesquisa em Centros de Custo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Centros de Custo")));
    auto* meio = new QHBoxLayout;
    dbgridcc = grade_janela(this, "dbgridcc");
    modelo_ = new ModeloGrade(&tblcc,
                              colunas_grade({{"codigo", "Código", 70},
                                             {"descricao", "Descrição", 320},
                                             {"desc_tipo_cc", "Tipo de Centro de Custo", 170}}),
                              this);
    liga_grade_cursor(dbgridcc, modelo_, tblcc);
    dbgridcc->setItemDelegateForColumn(0, new DelegadoNegrito(dbgridcc));
    meio->addWidget(dbgridcc, 1);
    auto* lado = new QVBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    lado->addWidget(btok);
    lado->addWidget(btvolta);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    resize(720, 480);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacc::escolhe);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscacc::reject);
    connect(dbgridcc, &QTableView::doubleClicked, this, &Tfrmbuscacc::escolhe);
    liga_teclas_grade(this, dbgridcc);
}

void Tfrmbuscacc::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    reabre_lista(tblcc, QStringLiteral("descricao"), dbgridcc, modelo_);
}

bool Tfrmbuscacc::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridcc || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        escolhe();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void Tfrmbuscacc::escolhe()
{
    accept();
}

void Tfrmbuscacc::reject()
{
    sem_escolha(tblcc);
    QDialog::reject();
}

CentroCusto escolhe_centro_custo(QWidget* pai)
{
    CentroCusto r;
    Tfrmbuscacc janela(pai);
    interacao().abre_modal(&janela);
    Cursor& c = dm().tabela(QStringLiteral("tblcc"));
    if (c.aberto() && !c.vazio() && !c.valor(QStringLiteral("codigo")).isNull()) {
        r.achou = true;
        r.codigo = c.valor(QStringLiteral("codigo")).toInt();
        r.descricao = c.valor(QStringLiteral("descricao")).toString();
    }
    return r;
}
