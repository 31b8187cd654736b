// The scale export window (see ubalancas.h).
#include "labels/ubalancas.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "labels/balancas.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    // Unlike most windows' buttons, these take the focus: Tab reaches them.
    auto* b = botao_janela(pai, nome, texto);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

Tfrmbalancas::Tfrmbalancas(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmbalancas"));
    setWindowTitle(QStringLiteral("Marca de Balança"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Exportar produtos para balança"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Pasta dos arquivos"), this), 0, 0);
    edtpasta = new QLineEdit(this);
    edtpasta->setObjectName(QStringLiteral("edtpasta"));
    edtpasta->setMaxLength(100);
    g->addWidget(edtpasta, 0, 1);
    btpasta = botao(this, "btpasta", QStringLiteral("..."));
    btpasta->setFixedWidth(32);
    g->addWidget(btpasta, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Modelo de balança"), this), 1, 0);
    cbmodelo = new QComboBox(this);
    cbmodelo->setObjectName(QStringLiteral("cbmodelo"));
    cbmodelo->addItems(modelos_balanca());
    g->addWidget(cbmodelo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Código do setor"), this), 2, 0);
    edtcodigo_setor = new QLineEdit(this);
    edtcodigo_setor->setObjectName(QStringLiteral("edtcodigo_setor"));
    edtcodigo_setor->setMaxLength(5);
    g->addWidget(edtcodigo_setor, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrição do setor"), this), 3, 0);
    edtdescricao_setor = new QLineEdit(this);
    edtdescricao_setor->setObjectName(QStringLiteral("edtdescricao_setor"));
    edtdescricao_setor->setMaxLength(60);
    g->addWidget(edtdescricao_setor, 3, 1);
    raiz->addLayout(g);
    raiz->addWidget(new QLabel(QStringLiteral("Andamento do processo"), this));
    termometro = new QProgressBar(this);
    termometro->setObjectName(QStringLiteral("termometro"));
    termometro->setRange(0, 1);
    termometro->setValue(0);
    raiz->addWidget(termometro);
    auto* botoes = new QHBoxLayout;
    btexporta = botao(this, "btexporta", QStringLiteral("&Exportar"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    botoes->addStretch(1);
    botoes->addWidget(btexporta);
    botoes->addWidget(btvolta);
    raiz->addLayout(botoes);
    resize(560, 280);

    connect(btpasta, &QPushButton::clicked, this, &Tfrmbalancas::escolhe_pasta);
    connect(btexporta, &QPushButton::clicked, this, &Tfrmbalancas::exporta);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    enter_clica(cbmodelo, btexporta);
    enter_clica(btpasta, btexporta);
    enter_clica(btexporta, btexporta);
    enter_clica(btvolta, btexporta);
}

void Tfrmbalancas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ativa();
}

void Tfrmbalancas::ativa()
{
    ConfigBalanca c;
    le_config_balanca(c, QDir::currentPath());
    edtpasta->setText(c.pasta);
    cbmodelo->setCurrentIndex(c.modelo >= 0 && c.modelo < cbmodelo->count() ? c.modelo : 0);
    edtcodigo_setor->setText(c.codigo_setor);
    edtdescricao_setor->setText(c.descricao_setor);
    cbmodelo->setFocus();
}

void Tfrmbalancas::escolhe_pasta()
{
    const QString atual = QDir::currentPath();
    const QString pasta = interacao().escolhe_caminho(Interacao::Escolha::Pasta, QStringLiteral("Pasta dos arquivos"),
                                                      edtpasta->text(), QString());
    QDir::setCurrent(atual);
    if (!pasta.isEmpty())
        edtpasta->setText(pasta);
}

void Tfrmbalancas::exporta()
{
    if (cbmodelo->currentIndex() < 0) {
        recusa(QStringLiteral("Selecione o modelo da balança !"));
        return;
    }
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    const int modelo = cbmodelo->currentIndex();
    const QString pasta = edtpasta->text();
    try {
        if (!prod.aberto())
            prod.abre();
        // The export reports once per block of products: the bar moves and
        // the window repaints without a pass through the event loop for
        // every product.
        const ResultadoBalanca r =
            exporta_balanca(prod, dm().dbdados(), modelo, pasta, [this](int feitos, int total) {
                termometro->setRange(0, qMax(1, total));
                termometro->setValue(feitos);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        alerta(mensagem_exportacao_balanca(r, modelo, pasta));
    } catch (const ErroCadastros& e) {
        const QStringList lista = e.mensagem().split(QLatin1Char('\n'));
        alerta_lista(QStringLiteral("Erro na exportação dos dados para a balança."), QStringLiteral("* * *"), &lista, 0);
    }
    ConfigBalanca c;
    c.pasta = edtpasta->text();
    c.modelo = cbmodelo->currentIndex();
    c.codigo_setor = edtcodigo_setor->text();
    c.descricao_setor = edtdescricao_setor->text();
    try {
        grava_config_balanca(c);
    } catch (const ErroCadastros& e) {
        alerta(e.mensagem());
    }
    accept();
}
