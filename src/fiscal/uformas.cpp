// The payment forms (see uformas.h).
#include "fiscal/uformas.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/financeiro.h"
#include "fiscal/servicos_fiscal.h"
#include "shell/convencoes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QComboBox* lista_fixa(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}
} // namespace

Tfrmformas::Tfrmformas(QWidget* pai) : QDialog(pai), tblformas(dm().tabela(QStringLiteral("tblformas")))
{
    setObjectName(QStringLiteral("frmformas"));
    setWindowTitle(QStringLiteral("Formas de Pagamento"));
    auto* raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    paginas->tabBar()->setFocusPolicy(Qt::NoFocus);
    raiz->addWidget(paginas);

    // List page.
    auto* lista = new QWidget(paginas);
    auto* ll = new QVBoxLayout(lista);
    dbgridforma = grade_fiscal(lista, "dbgridforma", tblformas,
                               {coluna_fiscal("atalho", QStringLiteral("Atalho"), 60),
                                coluna_fiscal("descricao", QStringLiteral("Descrição"), 220),
                                coluna_fiscal("descevento", QStringLiteral("Evento programado"), 300)});
    ll->addWidget(dbgridforma, 1);
    auto* bl = new QHBoxLayout;
    btnovo = botao_janela(lista, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(lista, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(lista, "btapaga", QStringLiteral("DEL - Apagar"));
    btvoltar = botao_janela(lista, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (auto* b : {btnovo, btaltera, btapaga, btvoltar})
        bl->addWidget(b);
    ll->addLayout(bl);
    paginas->addTab(lista, QStringLiteral("Formas de Pagamento"));

    // Edit page.
    auto* edicao = new QWidget(paginas);
    auto* g = new QGridLayout(edicao);
    auto rotulo = [edicao](const QString& t) { return new QLabel(t, edicao); };
    edtdescricao = new QLineEdit(edicao);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setMaxLength(20);
    caixa_letras_fiscal(edtdescricao);
    edtatalho = new QLineEdit(edicao);
    edtatalho->setObjectName(QStringLiteral("edtatalho"));
    edtatalho->setMaxLength(1);
    caixa_maiuscula_fiscal(edtatalho);  // one character, letter or digit
    edtprazo = new QLineEdit(edicao);
    edtprazo->setObjectName(QStringLiteral("edtprazo"));
    edtprazo->setMaxLength(3);
    caixa_digitos_fiscal(edtprazo);
    edtencargo = new QLineEdit(edicao);
    edtencargo->setObjectName(QStringLiteral("edtencargo"));
    edtencargo->setMaxLength(14);
    marca_valor(edtencargo);
    caixa_valor_fiscal(edtencargo);  // pasted text too
    edtcodigo_cli = new QLineEdit(edicao);
    edtcodigo_cli->setObjectName(QStringLiteral("edtcodigo_cli"));
    edtcodigo_cli->setMaxLength(9);
    caixa_digitos_fiscal(edtcodigo_cli);
    edtnome_cli = new QLineEdit(edicao);
    edtnome_cli->setObjectName(QStringLiteral("edtnome_cli"));
    edtnome_cli->setReadOnly(true);
    edtnome_cli->setFocusPolicy(Qt::NoFocus);
    btbuscacli = botao_janela(edicao, "btbuscacli", QStringLiteral("..."));
    edtrede = new QLineEdit(edicao);
    edtrede->setObjectName(QStringLiteral("edtrede"));
    edtrede->setMaxLength(12);
    caixa_sem_fiscal(edtrede, QStringLiteral("\"'"));
    cbnfce = lista_fixa(edicao, "cbnfce", formas_nfce());
    cbfinanciamento = lista_fixa(edicao, "cbfinanciamento", tipos_financiamento());
    cboperacao = lista_fixa(edicao, "cboperacao", tipos_operacao());
    cbbandeira = lista_fixa(edicao, "cbbandeira", bandeiras_cartao());
    cbbandeira->setCurrentIndex(-1);

    g->addWidget(rotulo(QStringLiteral("Descrição")), 0, 0);
    g->addWidget(edtdescricao, 0, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Atalho")), 1, 0);
    g->addWidget(edtatalho, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Prazo para compensação")), 2, 0);
    g->addWidget(edtprazo, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Data em que o lançamento será feito em caixa ")), 2, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Taxa de encargo %")), 3, 0);
    g->addWidget(edtencargo, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Cliente associado")), 4, 0);
    g->addWidget(edtcodigo_cli, 4, 1);
    g->addWidget(edtnome_cli, 4, 2);
    g->addWidget(btbuscacli, 4, 3);
    g->addWidget(rotulo(QStringLiteral("Forma a ser utilizada na NFCe")), 5, 0);
    g->addWidget(cbnfce, 5, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo de Financiamento")), 6, 0);
    g->addWidget(cbfinanciamento, 6, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo de operação")), 7, 0);
    g->addWidget(cboperacao, 7, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Rede")), 8, 0);
    g->addWidget(edtrede, 8, 1);
    g->addWidget(rotulo(QStringLiteral("Bandeira do cartão")), 9, 0);
    g->addWidget(cbbandeira, 9, 1, 1, 3);
    auto* eventos = new QGroupBox(QStringLiteral("Evento da forma"), edicao);
    eventos->setObjectName(QStringLiteral("gbevento"));
    auto* le = new QGridLayout(eventos);
    rgevento = new QButtonGroup(this);
    for (int i = 0; i < eventos_forma().size(); ++i) {
        auto* r = new QRadioButton(eventos_forma().at(i), eventos);
        r->setObjectName(QStringLiteral("rgevento%1").arg(i));
        r->setFocusPolicy(Qt::NoFocus);
        rgevento->addButton(r, i);
        le->addWidget(r, i % 4, i / 4);
    }
    g->addWidget(eventos, 10, 0, 1, 4);
    cbimprime = new QCheckBox(QStringLiteral("F2 - Imprimir Cupom adicional"), edicao);
    cbimprime->setObjectName(QStringLiteral("cbimprime"));
    cbtermo = new QCheckBox(QStringLiteral("F5 - Imprimir Termo de compromisso"), edicao);
    cbtermo->setObjectName(QStringLiteral("cbtermo"));
    g->addWidget(cbimprime, 11, 0, 1, 2);
    g->addWidget(cbtermo, 11, 2, 1, 2);
    auto* be = new QHBoxLayout;
    btsalvar = botao_janela(edicao, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(edicao, "btcancelar", QStringLiteral("ESC - Voltar"));
    be->addStretch();
    be->addWidget(btsalvar);
    be->addWidget(btcancelar);
    g->addLayout(be, 12, 0, 1, 4);
    paginas->addTab(edicao, QStringLiteral("Edição de forma de pagamento"));
    resize(720, 560);

    connect(btnovo, &QPushButton::clicked, this, &Tfrmformas::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmformas::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmformas::apaga);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmformas::salva);
    connect(btcancelar, &QPushButton::clicked, this, &Tfrmformas::volta_lista);
    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmformas::busca_cliente);
    aplica_convencoes(this);
    marca_lista(dbgridforma);
    for (QLineEdit* e : {edtatalho, edtprazo, edtencargo})
        enter_clica(e, btsalvar);
    for (QWidget* w : {static_cast<QWidget*>(edtdescricao), static_cast<QWidget*>(edtatalho),
                       static_cast<QWidget*>(edtprazo), static_cast<QWidget*>(edtencargo),
                       static_cast<QWidget*>(edtcodigo_cli), static_cast<QWidget*>(dbgridforma)})
        w->installEventFilter(this);
}

void Tfrmformas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblformas.fecha();
    tblformas.setFiltros({}, false);
    tblformas.abre();
    tblformas.primeiro();
    paginas->setCurrentIndex(0);
    dbgridforma->setFocus();
    sincroniza_grade(dbgridforma, tblformas);
}

bool Tfrmformas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == dbgridforma)
        nova_forma = false;
    if (evento->type() != QEvent::KeyPress || objeto == dbgridforma)
        return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == edtcodigo_cli) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            procura_cliente();
            return true;
        }
        return false;
    }
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (ctrl && k->key() == Qt::Key_A && objeto != edtencargo) {
        escolhe_evento(6);
        return true;
    }
    if (ctrl && k->key() == Qt::Key_B && objeto != edtencargo) {
        escolhe_evento(7);
        return true;
    }
    const QList<int> teclas = {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11};
    if (teclas.contains(k->key())) {
        escolhe_evento(int(teclas.indexOf(k->key())));
        return true;
    }
    if (objeto == edtdescricao && k->key() == Qt::Key_F2) {
        cbimprime->toggle();
        return true;
    }
    if (objeto == edtdescricao && k->key() == Qt::Key_F5) {
        cbtermo->toggle();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmformas::escolhe_evento(int evento)
{
    if (auto* b = rgevento->button(evento))
        b->setChecked(true);
}

void Tfrmformas::novo()
{
    nova_forma = true;
    mostra_edicao();
}

void Tfrmformas::altera()
{
    if (tblformas.vazio()) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    nova_forma = false;
    mostra_edicao();
}

void Tfrmformas::mostra_edicao()
{
    FichaForma f;
    if (!nova_forma)
        f = ficha_forma(tblformas);
    edtdescricao->setText(f.descricao.trimmed());
    edtatalho->setText(f.atalho.trimmed());
    edtprazo->setText(nova_forma ? QStringLiteral("0") : f.prazo);
    edtcodigo_cli->setText(f.codigo_cli);
    edtnome_cli->setText(f.nome_cli);
    edtrede->setText(f.rede.trimmed());
    escolhe_evento(f.evento);
    cbimprime->setChecked(f.imprimeadicional);
    cbtermo->setChecked(f.imprimirtermo);
    cboperacao->setCurrentIndex(f.tipo_operacao);
    cbfinanciamento->setCurrentIndex(f.tipo_financiamento);
    cbnfce->setCurrentIndex(f.forma_nfce);
    // A new form keeps the brand list as it was.
    if (!nova_forma)
        cbbandeira->setCurrentIndex(f.bandeira);
    edtencargo->setText(nova_forma ? formata_valor(0).trimmed() : f.encargo);
    // The save writes only what differs from the form as it was shown.
    carregada_ = ficha_da_janela();
    paginas->setCurrentIndex(1);
    edtdescricao->setFocus();
}

void Tfrmformas::volta_lista()
{
    paginas->setCurrentIndex(0);
    dbgridforma->setFocus();
}

void Tfrmformas::apaga()
{
    if (tblformas.vazio())
        return;
    beep();
    if (!alerta(QStringLiteral("A forma selecionada será excluída ?!"), 1))
        return;
    try {
        Transacao t(dm().dbdados());
        tblformas.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        tblformas.atualiza();
    }
    dbgridforma->setFocus();
}

// What the edit page holds, as the save writes it.
FichaForma Tfrmformas::ficha_da_janela() const
{
    FichaForma f;
    f.nova = nova_forma;
    f.codigo = nova_forma ? 0 : tblformas.valor(QStringLiteral("codigo")).toInt();
    f.descricao = edtdescricao->text();
    f.atalho = edtatalho->text();
    f.prazo = edtprazo->text();
    f.encargo = edtencargo->text();
    f.evento = qMax(0, rgevento->checkedId());
    f.imprimeadicional = cbimprime->isChecked();
    f.imprimirtermo = cbtermo->isChecked();
    f.codigo_cli = edtcodigo_cli->text();
    f.forma_nfce = cbnfce->currentIndex() < 0 ? 10 : cbnfce->currentIndex();
    f.bandeira = cbbandeira->currentIndex();
    f.rede = edtrede->text();
    f.tipo_operacao = qMax(0, cboperacao->currentIndex());
    f.tipo_financiamento = qMax(0, cbfinanciamento->currentIndex());
    return f;
}

void Tfrmformas::salva()
{
    const FichaForma f = ficha_da_janela();
    if (f.descricao.trimmed().isEmpty()) {
        recusa(QStringLiteral("Não é possível salvar a forma, falta dados !!"));
        edtdescricao->setFocus();
        return;
    }
    int codigo = 0;
    try {
        codigo = salva_forma(dm().dbdados(), f, nova_forma ? nullptr : &carregada_);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    tblformas.atualiza();
    tblformas.localiza(QStringLiteral("codigo"), codigo);
    volta_lista();
}

void Tfrmformas::busca_cliente()
{
    if (const auto c = servicos_fiscal().busca_cliente(this)) {
        edtcodigo_cli->setText(c->codigo);
        edtnome_cli->setText(c->nome);
    }
}

void Tfrmformas::procura_cliente()
{
    const QString texto = edtcodigo_cli->text().trimmed();
    const auto c = texto.isEmpty() ? servicos_fiscal().busca_cliente(this) : servicos_fiscal().acha_cliente(texto);
    if (c) {
        edtcodigo_cli->setText(c->codigo);
        edtnome_cli->setText(c->nome);
        cbnfce->setFocus();
        return;
    }
    recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    edtcodigo_cli->clear();
    edtnome_cli->clear();
    edtcodigo_cli->setFocus();
}
