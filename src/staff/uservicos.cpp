// The service list (see uservicos.h).
#include "staff/uservicos.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "services/exporta_csv_grade.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "shell/layout_grade.h"
#include "staff/busca_pessoal.h"
#include "staff/controles_pessoal.h"
#include "staff/relatorios_pessoal_ui.h"
#include "staff/ucadserv.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmservicos::Tfrmservicos(QWidget* pai) : QDialog(pai), tblservicos(dm().tabela(QStringLiteral("tblservicos")))
{
    setObjectName(QStringLiteral("frmservicos"));
    setWindowTitle(QStringLiteral("Cadastro de serviços"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(banner_pessoal(this, QStringLiteral("Cadastro de Serviços")));

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("F12 - Limpar - Procurar por"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    caixa_maiuscula(edtbusca);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);

    auto* meio = new QHBoxLayout;
    dbgridprod = grade_janela(this, "dbgridprod");
    modelo_ = new ModeloGrade(&tblservicos,
                              colunas_grade({{"codigo", "Código", 60},
                                             {"codigo_servico", "Cód.Serv.", 70},
                                             {"descricao", "Descrição do Serviço", 260},
                                             {"valor", "Valor", 90},
                                             {"grupo", "Grupo", 140},
                                             {"subgrupo", "Subgrupo", 140},
                                             {"descricao_classe_servico", "Classe do Serviço ( Tabela do SPED )", 300}}),
                              this);
    liga_grade_cursor(dbgridprod, modelo_, tblservicos);
    meio->addWidget(dbgridprod, 1);
    auto* lado = new QVBoxLayout;
    rgordem = new GrupoOpcoes(QStringLiteral("rgordem"), QStringLiteral("Ordenação"),
                              {QStringLiteral("F7 - Código"), QStringLiteral("F8 - Descrição"),
                               QStringLiteral("F9 - Grupo / Subgrupo")},
                              1, this);
    lado->addWidget(rgordem);
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    btlista = botao_janela(this, "btlista", QStringLiteral("F5 - Listagem"));
    btlistagrupo = botao_janela(this, "btlistagrupo", QStringLiteral("F6 - Lista p/grupo"));
    btexportar = botao_janela(this, "btexportar", QStringLiteral("Exportar CSV ( Excel )"));
    atalho_alt(btexportar, u'E');
    btvolta = botao_janela(this, "btvolta", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btnovo, btaltera, btapaga, btlista, btlistagrupo, btexportar, btvolta})
        lado->addWidget(b);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);
    tamanho_na_tela(this, QSize(1200, 700));

    connect(btnovo, &QPushButton::clicked, this, &Tfrmservicos::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmservicos::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmservicos::apaga);
    connect(btlista, &QPushButton::clicked, this, &Tfrmservicos::lista);
    connect(btlistagrupo, &QPushButton::clicked, this, &Tfrmservicos::lista_grupo);
    connect(btexportar, &QPushButton::clicked, this, &Tfrmservicos::exporta);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgridprod, &QTableView::doubleClicked, this, &Tfrmservicos::altera);
    connect(rgordem, &GrupoOpcoes::mudou, this,
            [this](int item) { tblservicos.setIndice(indice_servicos(item)); });
    liga_busca(edtbusca, this, [this](const QString& t) { busca_servicos(tblservicos, t); });
    liga_teclas_grade(this, dbgridprod);
    liga_layout_grade(dbgridprod, QStringLiteral("gridcadserv.cnf"));
}

void Tfrmservicos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    reabre_lista(tblservicos, indice_servicos(rgordem->item()), dbgridprod, modelo_);
}

bool Tfrmservicos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridprod || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        altera();
        return true;
    case Qt::Key_Escape:
        btvolta->click();
        return true;
    case Qt::Key_Insert:
        novo();
        return true;
    case Qt::Key_Delete:
        apaga();
        return true;
    case Qt::Key_F5:
        lista();
        return true;
    case Qt::Key_F6:
        lista_grupo();
        return true;
    default:
        break;
    }
    return tecla_lista(k, rgordem, 3, edtbusca, 122);
}

void Tfrmservicos::abre_editor(bool novo)
{
    const Cursor::Visao visao = tblservicos.salva_visao();
    QString salvo;
    {
        Tfrmcadserv editor(this);
        editor.novo = novo;
        if (interacao().abre_modal(&editor) == QDialog::Accepted)
            salvo = QString::number(editor.codigo_gravado);
    }
    tblservicos.restaura_visao(visao);
    tblservicos.atualiza();
    if (!salvo.isEmpty())
        tblservicos.localiza(QStringLiteral("codigo"), salvo.toInt());
    mostra_linha_atual(dbgridprod, modelo_, tblservicos);
    dbgridprod->setFocus();
}

void Tfrmservicos::novo()
{
    abre_editor(true);
}

void Tfrmservicos::altera()
{
    if (tblservicos.vazio() || tblservicos.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não existe ítem para alterar !"));
        return;
    }
    abre_editor(false);
}

void Tfrmservicos::apaga()
{
    if (tblservicos.vazio() || tblservicos.valor(QStringLiteral("codigo")).isNull()) {
        recusa(QStringLiteral("Não existe ítem para apagar !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(tblservicos.banco());
        tblservicos.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    dbgridprod->setFocus();
}

void Tfrmservicos::lista()
{
    imprime_lista_servicos(tblservicos);
}

void Tfrmservicos::lista_grupo()
{
    imprime_lista_grupo(tblservicos);
    mostra_linha_atual(dbgridprod, modelo_, tblservicos);
}

void Tfrmservicos::exporta()
{
    try {
        exporta_csv(*dbgridprod);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}
