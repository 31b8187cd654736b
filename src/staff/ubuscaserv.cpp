// The service picker (see ubuscaserv.h).
#include "staff/ubuscaserv.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/layout_grade.h"
#include "staff/busca_pessoal.h"
#include "staff/controles_pessoal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscaserv::Tfrmbuscaserv(QWidget* pai) : QDialog(pai), tblservicos(dm().tabela(QStringLiteral("tblservicos")))
{
    setObjectName(QStringLiteral("frmbuscaserv"));
    setWindowTitle(QStringLiteral("Pesquisa em Serviços"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Pesquisa no cadastro de serviços")));
    auto* meio = new QHBoxLayout;
    dbgridserv = grade_janela(this, "dbgridserv");
    modelo_ = new ModeloGrade(&tblservicos,
                              colunas_grade({{"codigo", "Código", 60},
                                             {"descricao", "Descrição do Serviço", 280},
                                             {"valor", "Valor R$", 90},
                                             {"grupo", "Grupo", 150},
                                             {"subgrupo", "Subgrupo", 150}}),
                              this);
    liga_grade_cursor(dbgridserv, modelo_, tblservicos);
    meio->addWidget(dbgridserv, 1);
    auto* lado = new QVBoxLayout;
    rgordem = new GrupoOpcoes(QStringLiteral("rgordem"), QStringLiteral("Ordenação"),
                              {QStringLiteral("F7 - Código"), QStringLiteral("F8 - Descrição"),
                               QStringLiteral("F9 - Grupo / Subgrupo")},
                              1, this);
    lado->addWidget(rgordem);
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("Voltar"));
    lado->addWidget(btok);
    lado->addWidget(btvolta);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por:"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);
    resize(900, 560);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscaserv::escolhe);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscaserv::reject);
    connect(dbgridserv, &QTableView::doubleClicked, this, &Tfrmbuscaserv::escolhe);
    connect(rgordem, &GrupoOpcoes::mudou, this,
            [this](int item) { tblservicos.setIndice(indice_servicos(item)); });
    liga_busca(edtbusca, this, [this](const QString& t) { busca_servicos(tblservicos, t); });
    liga_teclas_grade(this, dbgridserv);
    liga_layout_grade(dbgridserv, QStringLiteral("gridbuscaservf.cnf"));
}

void Tfrmbuscaserv::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    reabre_lista(tblservicos, indice_servicos(rgordem->item()), dbgridserv, modelo_);
}

bool Tfrmbuscaserv::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridserv || evento->type() != QEvent::KeyPress)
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
    return tecla_lista(k, rgordem, 3, edtbusca, 122);
}

void Tfrmbuscaserv::escolhe()
{
    accept();
}

void Tfrmbuscaserv::reject()
{
    sem_escolha(tblservicos);
    QDialog::reject();
}

int escolhe_servico(QWidget* pai)
{
    Tfrmbuscaserv janela(pai);
    interacao().abre_modal(&janela);
    Cursor& c = dm().tabela(QStringLiteral("tblservicos"));
    if (!c.aberto() || c.vazio())
        return 0;
    return c.valor(QStringLiteral("codigo")).toInt();
}
