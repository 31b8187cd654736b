// The service-class window (see uclassemo.h).
#include "staff/uclassemo.h"

#include "clients/controles.h"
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

Tfrmclassemo::Tfrmclassemo(QWidget* pai) : QDialog(pai), tblclassemo(dm().tabela(QStringLiteral("tblclassemo")))
{
    setObjectName(QStringLiteral("frmclassemo"));
    setWindowTitle(QStringLiteral("Classe de serviços"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Classe de Serviços")));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("F12 - Limpar - Procurar por"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);
    auto* meio = new QHBoxLayout;
    dbgridclasse = grade_janela(this, "dbgridclasse");
    modelo_ = new ModeloGrade(&tblclassemo,
                              colunas_grade({{"codigo", "Código", 90},
                                             {"descricao", "Descrição da Classificação do Serviço", 600}}),
                              this);
    liga_grade_cursor(dbgridclasse, modelo_, tblclassemo);
    meio->addWidget(dbgridclasse, 1);
    auto* lado = new QVBoxLayout;
    rgordem = new GrupoOpcoes(QStringLiteral("rgordem"), QStringLiteral("Ordenação"),
                              {QStringLiteral("F7 - Código"), QStringLiteral("F8 - Descrição")}, 1, this);
    lado->addWidget(rgordem);
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    lado->addWidget(btok);
    lado->addWidget(btvolta);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    resize(1000, 600);

    connect(btok, &QPushButton::clicked, this, &Tfrmclassemo::escolhe);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmclassemo::desiste);
    connect(dbgridclasse, &QTableView::doubleClicked, this, &Tfrmclassemo::escolhe);
    connect(rgordem, &GrupoOpcoes::mudou, this, [this](int item) {
        tblclassemo.setIndice(item == 1 ? QStringLiteral("descricao") : QStringLiteral("codigo"));
    });
    liga_busca(edtbusca, this, [this](const QString& t) { busca_classes(tblclassemo, t, rgordem->item()); });
    liga_teclas_grade(this, dbgridclasse);
}

void Tfrmclassemo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    reabre_lista(tblclassemo, rgordem->item() == 1 ? QStringLiteral("descricao") : QStringLiteral("codigo"), dbgridclasse, modelo_);
}

bool Tfrmclassemo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridclasse || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        escolhe();
        return true;
    case Qt::Key_Escape:
        desiste();
        return true;
    default:
        break;
    }
    // The double quote is swallowed, never added.
    return tecla_lista(k, rgordem, 2, edtbusca, 255, QStringLiteral("\""));
}

void Tfrmclassemo::escolhe()
{
    accept();
}

void Tfrmclassemo::desiste()
{
    reject();
}

void Tfrmclassemo::reject()
{
    sem_escolha(tblclassemo);
    QDialog::reject();
}

ClasseServico escolhe_classe_servico(QWidget* pai)
{
    ClasseServico r;
    Tfrmclassemo janela(pai);
    interacao().abre_modal(&janela);
    Cursor& c = dm().tabela(QStringLiteral("tblclassemo"));
    if (c.aberto() && !c.vazio() && !c.valor(QStringLiteral("codigo")).isNull()) {
        r.achou = true;
        r.codigo = c.valor(QStringLiteral("codigo")).toString();
        r.descricao = c.valor(QStringLiteral("descricao")).toString();
    }
    return r;
}
