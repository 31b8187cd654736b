// The NCM search (see ubuscacf.h).
#include "fiscal/ubuscacf.h"

#include "comum/interacao.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/ncm.h"
#include "fiscal/uedtcadcf.h"
#include "shell/convencoes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscacf::Tfrmbuscacf(QWidget* pai) : QDialog(pai), tblcf(dm().tabela(QStringLiteral("tblcf")))
{
    setObjectName(QStringLiteral("frmbuscacf"));
    setWindowTitle(QStringLiteral("Classificações fiscais"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Pesquisa no Cadastro de Classificações Fiscais")));
    dbgridcf = grade_fiscal(this, "dbgridcf", tblcf,
                            {coluna_fiscal("cf", QStringLiteral("NCM / SH"), 110),
                             coluna_fiscal("descricao", QStringLiteral("Descrição"), 420),
                             coluna_fiscal("IBPT_Trib_Total", QStringLiteral("Trib.%"), 70, true)},
                            &modelo_);
    raiz->addWidget(dbgridcf, 1);
    auto* linha = new QHBoxLayout;
    auto* ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    ordem->setObjectName(QStringLiteral("rgordem"));
    auto* lo = new QHBoxLayout(ordem);
    rbncm = new QRadioButton(QStringLiteral("F6 - NCM / SH"), ordem);
    rbdescricao = new QRadioButton(QStringLiteral("F7 - Descrição"), ordem);
    for (auto* r : {rbncm, rbdescricao}) {
        r->setFocusPolicy(Qt::NoFocus);
        lo->addWidget(r);
    }
    rbncm->setChecked(true);
    linha->addWidget(ordem);
    linha->addWidget(new QLabel(QStringLiteral("Procurar por:"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setReadOnly(true);
    edtbusca->setFocusPolicy(Qt::NoFocus);
    edtbusca->setMaxLength(60);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    botoes->addStretch();
    for (auto* b : {btok, btnovo, btvoltar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    resize(680, 560);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacf::escolhe);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmbuscacf::novo);
    connect(btvoltar, &QPushButton::clicked, this, &Tfrmbuscacf::desiste);
    connect(rbncm, &QRadioButton::clicked, this, [this] { ordena(0); });
    connect(rbdescricao, &QRadioButton::clicked, this, [this] { ordena(1); });
    connect(edtbusca, &QLineEdit::textChanged, this, [this](const QString& t) { procura_ncm(tblcf, t); });
    aplica_convencoes(this);
    marca_lista(dbgridcf);
    busca_pela_grade(dbgridcf, edtbusca, {}, Qt::Key_F11);
    dbgridcf->installEventFilter(this);
}

void Tfrmbuscacf::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcf.fecha();
    tblcf.setFiltros({}, false);
    tblcf.setIndice(rbncm->isChecked() ? QStringLiteral("cf") : QStringLiteral("descricao"));
    tblcf.abre();
    tblcf.primeiro();
    dbgridcf->setFocus();
    sincroniza_grade(dbgridcf, tblcf);
}

void Tfrmbuscacf::ordena(int item)
{
    (item == 0 ? rbncm : rbdescricao)->setChecked(true);
    tblcf.setIndice(item == 0 ? QStringLiteral("cf") : QStringLiteral("descricao"));
    dbgridcf->setFocus();
}

bool Tfrmbuscacf::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgridcf && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_F6 || k == Qt::Key_F7) {
            ordena(k == Qt::Key_F6 ? 0 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmbuscacf::escolhe()
{
    if (!tblcf.vazio())
        escolhido = tblcf.texto(QStringLiteral("cf")).trimmed();
    accept();
}

void Tfrmbuscacf::desiste()
{
    // No row meets this filter: the caller reading the current class finds none.
    tblcf.setFiltros(Condicao::nenhuma(), true);
    escolhido.clear();
    reject();
}

void Tfrmbuscacf::novo()
{
    const Cursor::Visao visao = tblcf.salva_visao();
    Tfrmedtcadcf editor(this);
    editor.novo = true;
    interacao().abre_modal(&editor);
    tblcf.restaura_visao(visao);
    // The class just registered becomes the current row.
    if (editor.salvo > 0)
        tblcf.localiza(QStringLiteral("codigo"), editor.salvo);
    dbgridcf->setFocus();
}
