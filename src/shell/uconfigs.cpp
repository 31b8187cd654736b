#include "shell/uconfigs.h"

#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Cursor& Tfrmconfigs::tabela() { return dm().tabela(QStringLiteral("tblconfigsenhas")); }

Tfrmconfigs::Tfrmconfigs(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmconfigs"));
    setWindowTitle(QStringLiteral("Configuração dos módulos  do sistema"));
    resize(560, 420);

    auto* titulo = new QLabel(QStringLiteral("Configuração de módulos"), this);
    QFont f = titulo->font();
    f.setPixelSize(18);
    f.setBold(true);
    titulo->setFont(f);
    dbgridconfigs = new QTableView(this);
    dbgridconfigs->setObjectName(QStringLiteral("dbgridconfigs"));
    dbgridconfigs->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridconfigs->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridconfigs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridconfigs->verticalHeader()->hide();
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);

    auto* caixa = new QVBoxLayout(this);
    caixa->addWidget(titulo);
    caixa->addWidget(dbgridconfigs);
    caixa->addWidget(btvolta, 0, Qt::AlignRight);

    Cursor& c = tabela();
    c.fecha();
    c.setFiltrado(false);
    c.abre();
    modelo_ = new ModeloGrade(&c,
                              {ColunaGrade{QStringLiteral("nome"), QStringLiteral("Módulo"), 320},
                               ColunaGrade{QStringLiteral("status"), QStringLiteral("Senha"), 140}},
                              this);
    dbgridconfigs->setModel(modelo_);
    for (int i = 0; i < modelo_->columnCount(); ++i)
        dbgridconfigs->setColumnWidth(i, modelo_->colunas().at(i).largura);
    if (modelo_->rowCount() > 0)
        dbgridconfigs->setCurrentIndex(modelo_->index(0, 0));

    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgridconfigs, &QTableView::doubleClicked, this, [this] { alterna(); });
    marca_lista(dbgridconfigs, false);
    dbgridconfigs->installEventFilter(this);
    aplica_convencoes(this);
}

Tfrmconfigs::~Tfrmconfigs() = default;

bool Tfrmconfigs::eventFilter(QObject* o, QEvent* e)
{
    if (o == dbgridconfigs && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        alterna();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tfrmconfigs::alterna()
{
    const QModelIndex atual = dbgridconfigs->currentIndex();
    if (!atual.isValid())
        return;
    Cursor& c = tabela();
    try {
        c.vai_para(atual.row() + 1);
        c.edita();
        c.setValor(QStringLiteral("senha"), !c.valor(QStringLiteral("senha")).toBool());
        c.grava();
    } catch (const ErroCadastros& e) {
        c.cancela();
        recusa(e.mensagem());
    }
    dbgridconfigs->setCurrentIndex(modelo_->index(atual.row(), atual.column()));
    dbgridconfigs->viewport()->update();
}
