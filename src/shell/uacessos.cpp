#include "shell/uacessos.h"
#include "shell/acesso.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {
QPushButton* botao(QWidget* pai, const char* nome, QStyle::StandardPixmap figura, const QString& dica)
{
    auto* b = botao_janela(pai, nome, QString(), dica);
    b->setIcon(pai->style()->standardIcon(figura));
    return b;
}

QList<ColunaGrade> colunas_acesso(const QString& campo_codigo)
{
    return {ColunaGrade{campo_codigo, QStringLiteral("Código"), 70, true, Qt::AlignRight | Qt::AlignVCenter},
            ColunaGrade{QStringLiteral("descricao"), QStringLiteral("Descrição da Operação"), 300}};
}
}  // namespace

Cursor& Tfrmacessos::concedidos() { return dm().tabela(QStringLiteral("tblacessos")); }
Cursor& Tfrmacessos::catalogo() { return dm().tabela(QStringLiteral("tblacesso")); }

Tfrmacessos::Tfrmacessos(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmacessos"));
    setWindowTitle(QStringLiteral("Controle de Acessos"));
    resize(900, 560);

    Cursor& func = dm().tabela(QStringLiteral("tblfunc"));
    codigo_ = func.valor(QStringLiteral("codigo")).toInt();

    auto* titulo = new QLabel(QStringLiteral("Acessos do funcionário / Operador"), this);
    QFont f = titulo->font();
    f.setPixelSize(18);
    f.setBold(true);
    titulo->setFont(f);
    lbnome = new QLabel(func.valor(QStringLiteral("nome")).toString(), this);
    lbnome->setObjectName(QStringLiteral("lbnome"));
    lbnome->setToolTip(QStringLiteral("Nome do operador"));
    lbnome->setFont(f);

    dbgridacesso = grade_janela(this, "dbgridacesso");
    dbgridacessos = grade_janela(this, "dbgridacessos");
    lbconcedidos = new QLabel(this);
    lbconcedidos->setObjectName(QStringLiteral("lbconcedidos"));
    lbcatalogo = new QLabel(this);
    lbcatalogo->setObjectName(QStringLiteral("lbcatalogo"));
    lbcracha = new QLabel(this);
    lbcracha->setObjectName(QStringLiteral("lbcracha"));

    btok = botao(this, "btok", QStyle::SP_ArrowLeft, QStringLiteral("Conceder o acesso"));
    btapaga = botao(this, "btapaga", QStyle::SP_ArrowRight, QStringLiteral("Remover o acesso"));
    btbotatudo = botao(this, "btbotatudo", QStyle::SP_MediaSeekBackward,
                       QStringLiteral("Conceder todos os acessos"));
    atalho_alt(btbotatudo, u'T');
    btapagatudo = botao(this, "btapagatudo", QStyle::SP_MediaSeekForward,
                        QStringLiteral("Remover todos os acessos"));
    atalho_alt(btapagatudo, u'R');
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);

    auto* caixa = new QGridLayout(this);
    caixa->addWidget(titulo, 0, 0, 1, 3);
    caixa->addWidget(lbnome, 1, 0, 1, 3);
    caixa->addWidget(new QLabel(QStringLiteral("F2 - ACESSOS CONCEDIDOS"), this), 2, 0);
    caixa->addWidget(new QLabel(QStringLiteral("F3 - ACESSOS DISPONÍVEIS"), this), 2, 2);
    caixa->addWidget(dbgridacesso, 3, 0);
    auto* meio = new QVBoxLayout;
    meio->addStretch();
    for (QPushButton* b : {btok, btapaga, btbotatudo, btapagatudo})
        meio->addWidget(b);
    meio->addStretch();
    caixa->addLayout(meio, 3, 1);
    caixa->addWidget(dbgridacessos, 3, 2);
    caixa->addWidget(lbconcedidos, 4, 0);
    caixa->addWidget(lbcatalogo, 4, 2);
    caixa->addWidget(lbcracha, 5, 0);
    caixa->addWidget(btvolta, 5, 2, Qt::AlignRight);

    // The granted codes follow the operator's row (detail of tblfunc).
    Cursor& c = concedidos();
    c.fecha();
    c.setFiltrado(false);
    c.abre();
    Cursor& cat = catalogo();
    cat.fecha();
    cat.setFiltrado(false);
    cat.abre();
    modelo_concedidos_ = new ModeloGrade(&c, colunas_acesso(QStringLiteral("acesso")), this);
    modelo_catalogo_ = new ModeloGrade(&cat, colunas_acesso(QStringLiteral("codigo")), this);
    dbgridacesso->setModel(modelo_concedidos_);
    dbgridacessos->setModel(modelo_catalogo_);
    for (QTableView* g : {dbgridacesso, dbgridacessos}) {
        g->setColumnWidth(0, 70);
        g->horizontalHeader()->setStretchLastSection(true);
    }

    connect(btok, &QPushButton::clicked, this, &Tfrmacessos::concede);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmacessos::revoga);
    connect(btbotatudo, &QPushButton::clicked, this, &Tfrmacessos::concede_tudo);
    connect(btapagatudo, &QPushButton::clicked, this, &Tfrmacessos::revoga_tudo);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgridacesso, &QTableView::doubleClicked, this, &Tfrmacessos::revoga);
    connect(dbgridacessos, &QTableView::doubleClicked, this, &Tfrmacessos::concede);
    // Each grid has keys of its own (below); the conventions give the colours and ESC.
    aplica_convencoes(this);
    dbgridacesso->installEventFilter(this);
    dbgridacessos->installEventFilter(this);
    atualiza();
}

Tfrmacessos::~Tfrmacessos() = default;

bool Tfrmacessos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || (o != dbgridacesso && o != dbgridacessos))
        return QDialog::eventFilter(o, e);
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (o == dbgridacesso) {
        if (k == Qt::Key_Delete) {
            revoga();
            return true;
        }
        if (k == Qt::Key_F3) {
            dbgridacessos->setFocus();
            return true;
        }
    } else {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            concede();
            return true;
        }
        if (k == Qt::Key_F2) {
            dbgridacesso->setFocus();
            return true;
        }
    }
    return false;
}

void Tfrmacessos::atualiza()
{
    concedidos().atualiza();
    catalogo().atualiza();
    lbconcedidos->setText(QString::number(concedidos().quantidade()) + QStringLiteral(" Acessos concedidos"));
    // Granting or revoking an authorising code may turn the badge on or off.
    lbcracha->setText(situacao_cracha(dm().dbdados(), codigo_, config_cracha()));
    lbcatalogo->setText(QString::number(catalogo().quantidade()) + QStringLiteral(" Concessões"));
}

void Tfrmacessos::concede()
{
    const QModelIndex i = dbgridacessos->currentIndex();
    if (!i.isValid())
        return;
    const QVariant acesso = modelo_catalogo_->cursor()->linha(i.row()).value(QStringLiteral("codigo"));
    try {
        Banco& b = dm().dbdados();
        Transacao t(b);
        b.executa(QStringLiteral("insert into acessos (codigo, acesso) values (?, ?)"), {codigo_, acesso});
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmacessos::revoga()
{
    const QModelIndex i = dbgridacesso->currentIndex();
    if (!i.isValid() || concedidos().quantidade() == 0)
        return;
    beep();
    if (!alerta(QStringLiteral("O ítem selecionado será excluído ?!"), 1))
        return;
    try {
        Cursor& c = concedidos();
        c.vai_para(i.row() + 1);
        c.apaga();  // this one row, by its row key
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmacessos::concede_tudo()
{
    beep();
    if (!alerta(QStringLiteral("Deseja liberar todos os acessos ao usuário ?!"), 1))
        return;
    try {
        Banco& b = dm().dbdados();
        Transacao t(b);
        for (const QVariantMap& l : b.consulta(QStringLiteral("select codigo from acesso order by codigo")))
            b.executa(QStringLiteral("insert into acessos (codigo, acesso) values (?, ?)"),
                      {codigo_, l.value(QStringLiteral("codigo"))});
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    atualiza();
}

void Tfrmacessos::revoga_tudo()
{
    if (!alerta(QStringLiteral("Todos os acessos serão removidos ?!"), 1))
        return;
    try {
        Banco& b = dm().dbdados();
        Transacao t(b);
        b.executa(QStringLiteral("delete from acessos where codigo=?"), {codigo_});
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    atualiza();
}
