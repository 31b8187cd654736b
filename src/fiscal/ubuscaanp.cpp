// The ANP search (see ubuscaanp.h).
#include "fiscal/ubuscaanp.h"

#include "data/modelo_grade.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "shell/convencoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscaanp::Tfrmbuscaanp(QWidget* pai) : QDialog(pai), tblanp(dm().tabela(QStringLiteral("tblanp")))
{
    setObjectName(QStringLiteral("frmbuscaanp"));
    setWindowTitle(QStringLiteral("Tabela de códigos ANP"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Tabela ANP")));
    ColunaGrade codigo = coluna_fiscal("codigo", QStringLiteral("Código"), 100);
    dbgridanp = grade_fiscal(this, "dbgridanp", tblanp, {codigo, coluna_fiscal("descricao", QStringLiteral("Descrição"), 460)});
    raiz->addWidget(dbgridanp, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setReadOnly(true);
    edtbusca->setFocusPolicy(Qt::NoFocus);
    edtbusca->setMaxLength(60);
    linha->addWidget(edtbusca, 1);
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    linha->addWidget(btok);
    linha->addWidget(btvoltar);
    raiz->addLayout(linha);
    resize(620, 480);
    connect(btok, &QPushButton::clicked, this, &Tfrmbuscaanp::escolhe);
    connect(btvoltar, &QPushButton::clicked, this, &Tfrmbuscaanp::desiste);
    connect(edtbusca, &QLineEdit::textChanged, this, &Tfrmbuscaanp::procura);
    aplica_convencoes(this);
    marca_lista(dbgridanp);
    // Enter and ESC act on the window; the double quote is never searched.
    busca_pela_grade(dbgridanp, edtbusca, QStringLiteral("\"\r\n\x1b"));
}

void Tfrmbuscaanp::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblanp.fecha();
    tblanp.setFiltros({}, false);
    tblanp.setIndice(QStringLiteral("descricao"));
    tblanp.abre();
    tblanp.primeiro();
    dbgridanp->setFocus();
    sincroniza_grade(dbgridanp, tblanp);
}

void Tfrmbuscaanp::procura(const QString& texto)
{
    if (texto.trimmed().isEmpty()) {
        tblanp.setFiltros({}, false);
        return;
    }
    if (tblanp.localiza(QStringLiteral("descricao"), texto, true, true))
        return;
    QString padrao = texto;
    padrao.remove(QLatin1Char('*'));
    tblanp.setFiltros({}, false, {QStringLiteral("descricao"), QStringLiteral("codigo")}, padrao.simplified());
}

void Tfrmbuscaanp::escolhe()
{
    if (!tblanp.vazio())
        escolhido = tblanp.texto(QStringLiteral("codigo")).trimmed();
    accept();
}

void Tfrmbuscaanp::desiste()
{
    tblanp.setFiltros(Condicao::nenhuma(), true);
    escolhido.clear();
    reject();
}
