// The service editor (see ucadserv.h).
#include "staff/ucadserv.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "staff/controles_pessoal.h"
#include "staff/salva_servico.h"
#include "staff/uclassemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString proibidos = QStringLiteral("\"'");
}

Tfrmcadserv::Tfrmcadserv(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmcadserv"));
    setWindowTitle(QStringLiteral("Cadastramento de Serviço"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Cadastramento de Serviços")));
    auto* g = new QGridLayout;
    edtcodigo = caixa_rotulada(this, g, 0, 0, "edtcodigo", QStringLiteral("Código"), 0);
    edtcodigo->setEnabled(false);
    edtdescricao = caixa_rotulada(this, g, 1, 0, "edtdescricao", QStringLiteral("Descrição do Serviço"), 40, 3);
    edtvalor = caixa_rotulada(this, g, 2, 0, "edtvalor", QStringLiteral("Valor R$"), 14);
    // The class code is stored in 10 characters: the box takes no more.
    edtcodigo_servico = caixa_rotulada(this, g, 3, 0, "edtcodigo_servico", QStringLiteral("Cod.Serviço"), 10);
    btbuscaclasse = botao_janela(this, "btbuscaclasse", QStringLiteral("..."));
    g->addWidget(btbuscaclasse, 7, 1, Qt::AlignLeft);
    edtdescmo = caixa_rotulada(this, g, 4, 0, "edtdescmo",
                               QStringLiteral("Descrição do Serviço ( Tabela de códigos da Serviços SPED )"), 0, 3);
    edtdescmo->setEnabled(false);
    edtgrupo = caixa_rotulada(this, g, 5, 0, "edtgrupo", QStringLiteral("Grupo"), 30, 2);
    edtsubgrupo = caixa_rotulada(this, g, 6, 0, "edtsubgrupo", QStringLiteral("Subgrupo"), 30, 2);
    raiz->addLayout(g);
    raiz->addStretch(1);
    auto* botoes = new QHBoxLayout;
    btsalva = botao_janela(this, "btsalva", QStringLiteral("&Salvar"));
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    botoes->addWidget(btsalva);
    botoes->addWidget(btvolta);
    raiz->addLayout(botoes);
    btbuscaclasse->setFixedWidth(32);
    resize(640, 420);

    caixa_maiuscula(edtdescricao);
    caixa_maiuscula(edtcodigo_servico);
    for (QLineEdit* e : {edtdescricao, edtgrupo, edtsubgrupo})
        caixa_sem(e, proibidos);
    caixa_valor(edtvalor);  // what is typed or pasted
    marca_valor(edtvalor);
    setTabOrder(edtdescricao, edtvalor);
    setTabOrder(edtvalor, edtcodigo_servico);
    setTabOrder(edtcodigo_servico, edtgrupo);
    setTabOrder(edtgrupo, edtsubgrupo);

    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadserv::salvar);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(btbuscaclasse, &QPushButton::clicked, this, &Tfrmcadserv::escolhe_classe);
    aplica_convencoes(this);
    enter_clica(edtsubgrupo, btsalva);
    // ENTER in the class code runs the lookup: this filter, installed after
    // the conventions', sees the key first.
    edtcodigo_servico->installEventFilter(this);
}

void Tfrmcadserv::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    Cursor& c = dm().tabela(QStringLiteral("tblservicos"));
    const bool tem = c.aberto() && !c.vazio();
    auto campo = [&](const char* nome) { return tem ? c.texto(QLatin1String(nome)) : QString(); };
    edtvalor->setText(formata_valor(0).trimmed());
    edtgrupo->setText(campo("grupo"));
    edtsubgrupo->setText(campo("subgrupo"));
    edtdescmo->setText(campo("descricao_classe_servico"));
    edtcodigo_servico->clear();
    if (!novo && tem) {
        edtcodigo->setText(campo("codigo").trimmed());
        edtcodigo_servico->setText(campo("codigo_servico"));
        edtdescricao->setText(campo("descricao"));
        edtvalor->setText(campo("valor").trimmed());
    }
    edtdescricao->selectAll();
    edtdescricao->setFocus();
}

bool Tfrmcadserv::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtcodigo_servico && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            busca_classe();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcadserv::busca_classe()
{
    const QString codigo = edtcodigo_servico->text();
    if (codigo.isEmpty()) {
        escolhe_classe();
        if (!edtcodigo_servico->text().isEmpty())
            edtgrupo->setFocus();
        return;
    }
    ClasseServico c;
    try {
        c = acha_classe(dm().dbdados(), codigo);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (c.achou) {
        edtcodigo_servico->setText(c.codigo);
        edtdescmo->setText(c.descricao);
        edtgrupo->setFocus();
        return;
    }
    recusa(QStringLiteral("O código do serviço solicitado não foi encontrado !!"));
    edtcodigo_servico->clear();
    edtdescmo->clear();
    edtcodigo_servico->setFocus();
}

void Tfrmcadserv::escolhe_classe()
{
    const ClasseServico c = escolhe_classe_servico(this);
    if (!c.achou)
        return;
    edtcodigo_servico->setText(c.codigo);
    edtdescmo->setText(c.descricao);
}

void Tfrmcadserv::salvar()
{
    FichaServico f{edtcodigo->text(), edtdescricao->text(), edtvalor->text(), edtcodigo_servico->text(),
                   edtgrupo->text(), edtsubgrupo->text()};
    const QString erro = confere_servico(f);
    if (!erro.isEmpty()) {
        recusa(erro);
        edtdescricao->setFocus();
        return;
    }
    try {
        codigo_gravado = grava_servico(dm().dbdados(), f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
