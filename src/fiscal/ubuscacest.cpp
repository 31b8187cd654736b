// The CEST choice (see ubuscacest.h).
#include "fiscal/ubuscacest.h"

#include "comum/interacao.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "shell/convencoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscacest::Tfrmbuscacest(QWidget* pai) : QDialog(pai), tblcest(dm().tabela(QStringLiteral("tblcest")))
{
    setObjectName(QStringLiteral("frmbuscacest"));
    setWindowTitle(QStringLiteral("Pesquisa CEST"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("PESQUISA NA TABELA DE CEST")));
    dbgridanp = grade_fiscal(this, "dbgridanp", tblcest,
                             {coluna_fiscal("CEST", QStringLiteral("CEST"), 80), coluna_fiscal("NCM", QStringLiteral("NCM"), 80),
                              coluna_fiscal("CONTEUDO", QStringLiteral("Descrição do ítem"), 520)});
    raiz->addWidget(dbgridanp, 1);
    auto* botoes = new QHBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvoltar);
    raiz->addLayout(botoes);
    resize(740, 420);
    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacest::escolhe);
    connect(btvoltar, &QPushButton::clicked, this, &Tfrmbuscacest::desiste);
    aplica_convencoes(this);
    marca_lista(dbgridanp);
}

void Tfrmbuscacest::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    dbgridanp->setFocus();
    sincroniza_grade(dbgridanp, tblcest);
}

void Tfrmbuscacest::escolhe()
{
    if (!tblcest.vazio())
        escolhido = tblcest.texto(QStringLiteral("CEST")).trimmed();
    accept();
}

void Tfrmbuscacest::desiste()
{
    tblcest.setFiltros(Condicao::nenhuma(), true);
    escolhido.clear();
    reject();
}

QString escolhe_cest(QWidget* pai)
{
    Tfrmbuscacest janela(pai);
    interacao().abre_modal(&janela);
    return janela.escolhido;
}
