// The NCM list (see ucf.h).
#include "fiscal/ucf.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/ncm.h"
#include "fiscal/uedtcadcf.h"
#include "services/servidor_arquivos.h"
#include "services/udmacbr.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

std::function<bool(const QString&, const QString&)>& Tfrmcf::baixador()
{
    static std::function<bool(const QString&, const QString&)> f = [](const QString& url, const QString& arquivo) {
        return baixa_url(url, arquivo);
    };
    return f;
}

Tfrmcf::Tfrmcf(QWidget* pai) : QDialog(pai), tblcf(dm().tabela(QStringLiteral("tblcf")))
{
    setObjectName(QStringLiteral("frmcf"));
    setWindowTitle(QStringLiteral("Cadastro de NCM"));
    auto* raiz = new QVBoxLayout(this);
    titulo = cabecalho_fiscal(this, titulo_cf());
    raiz->addWidget(titulo);
    dbgridcf = grade_fiscal(this, "dbgridcf", tblcf,
                            {coluna_fiscal("cf", QStringLiteral("NCM / SH"), 110),
                             coluna_fiscal("descricao", QStringLiteral("Descrição"), 460),
                             coluna_fiscal("IBPT_Trib_Total", QStringLiteral("Trib.%"), 100, true)});
    raiz->addWidget(dbgridcf, 1);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setValue(0);
    raiz->addWidget(barra);

    auto* linha = new QHBoxLayout;
    auto* ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    ordem->setObjectName(QStringLiteral("rgordem"));
    auto* lo = new QHBoxLayout(ordem);
    rbncm = new QRadioButton(QStringLiteral("F6 - NCM"), ordem);
    rbdescricao = new QRadioButton(QStringLiteral("F7 - Descrição"), ordem);
    for (auto* r : {rbncm, rbdescricao}) {
        r->setFocusPolicy(Qt::NoFocus);
        lo->addWidget(r);
    }
    rbncm->setChecked(true);
    linha->addWidget(ordem);
    auto* busca = new QGroupBox(QStringLiteral("Procurar por (F11 - Limpar )"), this);
    auto* lb = new QHBoxLayout(busca);
    edtbusca = new QLineEdit(busca);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setReadOnly(true);
    edtbusca->setFocusPolicy(Qt::NoFocus);
    edtbusca->setMaxLength(60);
    lb->addWidget(edtbusca);
    linha->addWidget(busca, 1);
    raiz->addLayout(linha);

    auto* botoes = new QHBoxLayout;
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    btatualiza = botao_janela(this, "btatualiza", QStringLiteral("F8 - Atualizar tabela"));
    btaliquotas = botao_janela(this, "btaliquotas", QStringLiteral("Alíquotas estaduais"));
    atalho_alt(btaliquotas, u'A');
    btvoltar = botao_janela(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btaltera, btnovo, btapaga, btatualiza, btaliquotas, btvoltar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    resize(760, 600);

    connect(btaltera, &QPushButton::clicked, this, &Tfrmcf::altera);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmcf::novo);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcf::apaga);
    connect(btatualiza, &QPushButton::clicked, this, &Tfrmcf::atualiza_tabela);
    connect(btaliquotas, &QPushButton::clicked, this, &Tfrmcf::aliquotas_estaduais);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbncm, &QRadioButton::clicked, this, [this] { ordena(0); });
    connect(rbdescricao, &QRadioButton::clicked, this, [this] { ordena(1); });
    connect(edtbusca, &QLineEdit::textChanged, this, [this](const QString& t) { procura_ncm(tblcf, t); });
    aplica_convencoes(this);
    marca_lista(dbgridcf);
    busca_pela_grade(dbgridcf, edtbusca, {}, Qt::Key_F11);
    dbgridcf->installEventFilter(this);
}

void Tfrmcf::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcf.fecha();
    tblcf.setFiltros({}, false);
    tblcf.setIndice(QStringLiteral("cf"));
    tblcf.abre();
    tblcf.primeiro();
    dbgridcf->setFocus();
    sincroniza_grade(dbgridcf, tblcf);
}

bool Tfrmcf::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgridcf && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_F6 || k == Qt::Key_F7) {
            ordena(k == Qt::Key_F6 ? 0 : 1);
            return true;
        }
        if (k == Qt::Key_F8) {
            atualiza_tabela();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmcf::ordena(int item)
{
    (item == 0 ? rbncm : rbdescricao)->setChecked(true);
    tblcf.setIndice(item == 0 ? QStringLiteral("cf") : QStringLiteral("descricao"));
    dbgridcf->setFocus();
}

void Tfrmcf::abre_editor(bool novo)
{
    const Cursor::Visao visao = tblcf.salva_visao();
    Tfrmedtcadcf editor(this);
    editor.novo = novo;
    interacao().abre_modal(&editor);
    tblcf.restaura_visao(visao);
    tblcf.atualiza();
    if (editor.salvo > 0)
        tblcf.localiza(QStringLiteral("codigo"), editor.salvo);
    dbgridcf->setFocus();
}

void Tfrmcf::novo()
{
    abre_editor(true);
}

void Tfrmcf::altera()
{
    if (tblcf.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    abre_editor(false);
}

void Tfrmcf::apaga()
{
    if (tblcf.vazio()) {
        recusa(QStringLiteral("Não há cadastro para excluir !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(dm().dbdados());
        tblcf.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        tblcf.atualiza();
    }
    dbgridcf->setFocus();
}

TelaAtualizacao Tfrmcf::tela()
{
    TelaAtualizacao t;
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    t.titulo = [this, relogio](const QString& texto, bool destaque) {
        titulo->setText(texto);
        titulo->setStyleSheet(destaque ? QStringLiteral("color: red") : QStringLiteral("color: navy"));
        // The title of every line of a long file would keep the window busy
        // painting: it is repainted a few times a second.
        if (relogio->elapsed() > 100 || !destaque) {
            relogio->restart();
            titulo->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    t.progresso = [this, relogio](int atual, int maximo) {
        if (barra->maximum() != maximo)
            barra->setMaximum(maximo);
        barra->setValue(atual);
        if (relogio->elapsed() > 100 || atual == maximo) {
            relogio->restart();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    t.baixa = [](const QString& url, const QString& arquivo) { return baixador()(url, arquivo); };
    return t;
}

void Tfrmcf::atualiza_tabela()
{
    QString uf;
    try {
        uf = dm().dbdados().escalar(QStringLiteral("select uf from sistema")).toString();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    setEnabled(false);
    atualiza_tabela_ibpt(dm().dbdados(), servicos().host_xel_ws, uf, QDir::currentPath(), tela());
    setEnabled(true);
    tblcf.atualiza();
    dbgridcf->setFocus();
}

void Tfrmcf::aliquotas_estaduais()
{
    QString base;
    try {
        base = dm().dbdados().escalar(QStringLiteral("select IBPT_HOST_Atualizar_NCM from confignf")).toString();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    setEnabled(false);
    atualiza_aliquotas_icms(dm().dbdados(), base, QDir::currentPath(), tela());
    setEnabled(true);
    tblcf.atualiza();
    dbgridcf->setFocus();
}
