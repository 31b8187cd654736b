// The birthday window (see uaniversarios.h).
#include "clients/uaniversarios.h"

#include "clients/aniversarios.h"
#include "clients/controles.h"
#include "clients/ucadcli.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "comum/interacao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmaniver::Tfrmaniver(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmaniver"));
    setWindowTitle(QStringLiteral("Aniversários"));
    qraniver_ = new Cursor(dm().dbdados(), QStringLiteral("cliente"), this);
    qraniver_->setFiltro(Condicao::nenhuma());
    qraniver_->setFiltrado(true);
    qraniver_->abre();
    auto* raiz = new QHBoxLayout(this);
    mes_filtragem = new GrupoOpcoes(QStringLiteral("mes_filtragem"), QStringLiteral("Mês de busca"), nomes_meses(),
                                    -1, this, 2);
    raiz->addWidget(mes_filtragem);
    auto* direita = new QVBoxLayout;
    DB_aniversarios = new QTableView(this);
    DB_aniversarios->setObjectName(QStringLiteral("DB_aniversarios"));
    DB_aniversarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    DB_aniversarios->setSelectionMode(QAbstractItemView::SingleSelection);
    DB_aniversarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DB_aniversarios->verticalHeader()->hide();
    QList<ColunaGrade> colunas;
    for (const auto& [campo, titulo] : QList<QPair<const char*, const char*>>{
             {"codigo", "Código"}, {"nome", "Nome"}, {"dtnascim", "Data Nascimento"}, {"fantasia", "Fantasia"}}) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = c.campo == QLatin1String("nome") ? 260 : 110;
        colunas << c;
    }
    modelo_ = new ModeloGrade(qraniver_, colunas, this);
    DB_aniversarios->setModel(modelo_);
    direita->addWidget(DB_aniversarios, 1);
    btabrir = new QPushButton(QStringLiteral("Abrir cadastro"), this);
    btabrir->setObjectName(QStringLiteral("btabrir"));
    btabrir->setAutoDefault(false);
    direita->addWidget(btabrir);
    raiz->addLayout(direita, 1);
    resize(900, 500);

    connect(mes_filtragem, &GrupoOpcoes::mudou, this, [this](int item) { mostra_mes(item + 1); });
    connect(btabrir, &QPushButton::clicked, this, &Tfrmaniver::abre_cadastro);
    connect(DB_aniversarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    qraniver_->vai_para(atual.row() + 1);
            });
    aplica_convencoes(this);
}

Tfrmaniver::~Tfrmaniver() = default;

void Tfrmaniver::mostra_mes(int mes)
{
    qraniver_->setFiltro(condicao_mes_nascimento(qraniver_->banco(), mes));
    qraniver_->setFiltrado(true);
    if (!qraniver_->vazio())
        DB_aniversarios->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmaniver::abre_cadastro()
{
    Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
    const QString codigo = qraniver_->vazio() ? QString() : qraniver_->texto(QStringLiteral("codigo")).trimmed();
    if (!codigo.isEmpty() && codigo != QLatin1String("1"))
        tblcli.localiza(QStringLiteral("codigo"), codigo.toInt());
    // The list's filter may hide the client: the editor would then open
    // another one, so it is not opened.
    const bool posicionado = !tblcli.vazio() && tblcli.texto(QStringLiteral("codigo")).trimmed() == codigo;
    if (codigo.isEmpty() || codigo == QLatin1String("1") || !posicionado) {
        recusa(QStringLiteral("Não há cadastro para Abrir!"));
        return;
    }
    const bool fecha = alerta(QStringLiteral("Deseja fechar a tela de Aniversários?"), 1);
    {
        Tfrmcadcli editor(this);
        editor.novo = false;
        interacao().abre_modal(&editor);
    }
    if (fecha)
        accept();
}
