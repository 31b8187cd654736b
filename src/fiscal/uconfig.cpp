// Company data (see uconfig.h).
#include "fiscal/uconfig.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/acha.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/servicos_fiscal.h"
#include "fiscal/uconfigfrente.h"
#include "reports/cartoes_prevenda.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<void()>& Tfrmconfigdados::imprime_cartoes()
{
    static std::function<void()> f = [] { imprime_cartoes_prevenda(); };
    return f;
}

namespace {
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho)
        e->setMaxLength(tamanho);
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QVariant codigo_escolhido(const QComboBox* c)
{
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}
} // namespace

Tfrmconfigdados::Tfrmconfigdados(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmconfigdados"));
    setWindowTitle(QStringLiteral("Configurações dos dados da empresa"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Dados da empresa")));

    edtfilial = caixa(this, "edtfilial", 2);
    caixa_digitos_fiscal(edtfilial);
    edtfantasia = caixa(this, "edtfantasia", 60);
    edtrazao = caixa(this, "edtrazao", 100);
    edtcnpj = caixa(this, "edtcnpj", 20);
    caixa_maiuscula_fiscal(edtcnpj);
    edtie = caixa(this, "edtie", 20);
    caixa_maiuscula_fiscal(edtie);
    edtendereco = caixa(this, "edtendereco", 60);
    edtnro = caixa(this, "edtnro", 6);
    caixa_digitos_fiscal(edtnro);
    edtcomplemento = caixa(this, "edtcomplemento", 15);
    caixa_maiuscula_fiscal(edtcomplemento);
    edtbairro = caixa(this, "edtbairro", 30);
    edtcidade = caixa(this, "edtcidade", 30);
    btcidade = botao_janela(this, "btcidade", QStringLiteral("..."));
    edtuf = caixa(this, "edtuf", 2);
    caixa_maiuscula_fiscal(edtuf);
    edtcep = caixa(this, "edtcep", 9);
    edtfone = caixa(this, "edtfone", 60);
    edtemail = caixa(this, "edtemail", 60);
    caixa_maiuscula_fiscal(edtemail, true);
    edtpagina = caixa(this, "edtpagina", 60);
    caixa_maiuscula_fiscal(edtpagina, true);
    edtjuros = caixa(this, "edtjuros", 14);
    edtmora = caixa(this, "edtmora", 14);
    edtmulta = caixa(this, "edtmulta", 14);
    for (QLineEdit* e : {edtjuros, edtmora, edtmulta}) {
        marca_valor(e);
        caixa_valor_fiscal(e);  // pasted text too
    }
    edttolerancia = caixa(this, "edttolerancia", 4);
    caixa_digitos_fiscal(edttolerancia);
    for (QLineEdit* e : {edtfantasia, edtrazao, edtcnpj, edtie, edtendereco, edtcomplemento, edtbairro, edtcidade,
                         edtuf, edtcep, edtfone, edtemail, edtpagina})
        caixa_sem_fiscal(e, QStringLiteral("\"'"));

    auto* g = new QGridLayout;
    g->setVerticalSpacing(2);
    auto par = [&](int linha, int col, const QString& rotulo, QWidget* w, int largura = 1) {
        g->addWidget(new QLabel(rotulo, this), linha, col);
        g->addWidget(w, linha + 1, col, 1, largura);
    };
    par(0, 0, QStringLiteral("Filial Nr."), edtfilial);
    par(0, 1, QStringLiteral("Nome fantasia"), edtfantasia, 2);
    par(0, 3, QStringLiteral("Razão social"), edtrazao, 3);
    par(2, 0, QStringLiteral("CNPJ"), edtcnpj, 2);
    par(2, 2, QStringLiteral("Insc. Estadual"), edtie, 2);
    par(2, 4, QStringLiteral("Telefone"), edtfone, 2);
    par(4, 0, QStringLiteral("Endereço"), edtendereco, 3);
    par(4, 3, QStringLiteral("Numero"), edtnro);
    par(4, 4, QStringLiteral("Complemento"), edtcomplemento);
    par(4, 5, QStringLiteral("Bairro"), edtbairro);
    auto* cidade = new QHBoxLayout;
    cidade->addWidget(edtcidade, 1);
    cidade->addWidget(btcidade);
    g->addWidget(new QLabel(QStringLiteral("Cidade"), this), 6, 0);
    g->addLayout(cidade, 7, 0, 1, 3);
    par(6, 3, QStringLiteral("UF"), edtuf);
    par(6, 4, QStringLiteral("CEP"), edtcep);
    par(8, 0, QStringLiteral("E-Mail"), edtemail, 3);
    par(8, 3, QStringLiteral("Página na internet"), edtpagina, 3);
    par(10, 0, QStringLiteral("Juros %"), edtjuros);
    par(10, 1, QStringLiteral("Mora %"), edtmora);
    par(10, 2, QStringLiteral("Multa %"), edtmulta);
    par(10, 3, QStringLiteral("Tolerância em dias para cobrança de multa"), edttolerancia);
    raiz->addLayout(g);

    cbtipo = lista(this, "cbtipo");
    cbcccompra = lista(this, "cbcccompra");
    cbccvenda = lista(this, "cbccvenda");
    cbcccaixa = lista(this, "cbcccaixa");
    cbccdespesas = lista(this, "cbccdespesas");
    cbccfinanceiras = lista(this, "cbccfinanceiras");
    cbsangria = lista(this, "cbsangria");
    auto* gl = new QGridLayout;
    gl->setVerticalSpacing(2);
    const QList<QPair<const char*, QComboBox*>> listas = {
        {"F7 - Conta do caixa  para operações em vendas (PDV e TA)", cbtipo},
        {"Centro de custo padrão para lançamentos provenientes do módulo de compras", cbcccompra},
        {"Centro de custo padrão para lançamentos provenientes do módulo de vendas", cbccvenda},
        {"Centro de custo padrão para lançamentos realizados manualmente em caixa", cbcccaixa},
        {"Centro de custo padrão para lançamentos realizados manualmente em despesas", cbccdespesas},
        {"Centro de custo padrão para lançamentos realizados em despesas financeiras", cbccfinanceiras},
        {"Conta do caixa para lançamento de sangria e suprimento", cbsangria}};
    for (int i = 0; i < listas.size(); ++i) {
        gl->addWidget(new QLabel(QString::fromUtf8(listas[i].first), this), i, 0);
        gl->addWidget(listas[i].second, i, 1);
        listas[i].second->setMinimumWidth(280);
    }
    raiz->addLayout(gl);

    auto* resp = new QHBoxLayout;
    edtcodigo = caixa(this, "edtcodigo", 20);
    caixa_maiuscula_fiscal(edtcodigo);
    caixa_sem_fiscal(edtcodigo, QStringLiteral("\"'"));
    edtnome = caixa(this, "edtnome", 0);
    edtnome->setReadOnly(true);
    edtnome->setFocusPolicy(Qt::NoFocus);
    btresponsavel = botao_janela(this, "btresponsavel", QStringLiteral("..."));
    resp->addWidget(new QLabel(QStringLiteral("Responsável técnico"), this));
    resp->addWidget(edtcodigo);
    resp->addWidget(btresponsavel);
    resp->addWidget(edtnome, 1);
    raiz->addLayout(resp);
    raiz->addStretch(1);

    auto* b = new QHBoxLayout;
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("ESC - Cancelar"));
    btfrente = botao_janela(this, "btfrente", QStringLiteral("F2 - Imagem de Fundo"));
    btlogo = botao_janela(this, "btlogo", QStringLiteral("F3 - Logotipo"));
    btcartao = botao_janela(this, "btcartao", QStringLiteral("Imprimir cartão pré venda"));
    atalho_alt(btcartao, u'C');
    btauditoria = botao_janela(this, "btauditoria", QStringLiteral("Auditoria"));
    atalho_alt(btauditoria, u'A');
    btauditoria->setVisible(bool(servicos_fiscal().abre_auditoria));
    for (auto* x : {btfrente, btlogo, btcartao, btauditoria})
        b->addWidget(x);
    b->addStretch();
    b->addWidget(btsalvar);
    b->addWidget(btcancelar);
    raiz->addLayout(b);

    // Tab order: the boxes in the order of the table, then the lists.
    QList<QWidget*> ordem = {edtfilial, edtfantasia, edtrazao, edtcnpj,     edtie,       edtendereco, edtnro,
                             edtcomplemento, edtbairro, edtcidade, edtuf,    edtcep,      edtfone,     edtemail,
                             edtpagina, edtjuros, edtmora, edtmulta, edttolerancia, cbtipo, cbcccompra, cbccvenda,
                             cbcccaixa, cbccdespesas, cbccfinanceiras, cbsangria, edtcodigo};
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);

    connect(btsalvar, &QPushButton::clicked, this, &Tfrmconfigdados::salva);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btfrente, &QPushButton::clicked, this, &Tfrmconfigdados::imagem_fundo);
    connect(btlogo, &QPushButton::clicked, this, &Tfrmconfigdados::logotipo);
    connect(btcartao, &QPushButton::clicked, this, [] { imprime_cartoes()(); });
    connect(btauditoria, &QPushButton::clicked, this, [this] {
        if (servicos_fiscal().abre_auditoria)
            servicos_fiscal().abre_auditoria(this);
    });
    connect(btcidade, &QPushButton::clicked, this, &Tfrmconfigdados::busca_cidade);
    connect(btresponsavel, &QPushButton::clicked, this, &Tfrmconfigdados::busca_responsavel);
    aplica_convencoes(this);
    enter_clica(edttolerancia, btsalvar);
    // The lists stay closed when the focus comes to them: Tab walks on, the
    // arrows choose, Alt+Down or F4 open the list.
    for (QComboBox* c : {cbtipo, cbcccompra, cbccvenda, cbcccaixa, cbccdespesas, cbccfinanceiras, cbsangria})
        enter_clica(c, btsalvar);
    for (QWidget* w : ordem)
        w->installEventFilter(this);
    resize(960, 640);
}

void Tfrmconfigdados::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    try {
        preenche();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    edtfantasia->selectAll();
    edtfantasia->setFocus();
}

void Tfrmconfigdados::preenche()
{
    Banco& banco = dm().dbdados();
    contas_ = itens_contas(banco);
    ccs_ = itens_cc(banco);
    for (QComboBox* c : {cbtipo, cbsangria}) {
        c->clear();
        for (const ItemLista& i : contas_)
            c->addItem(i.texto, i.codigo);
    }
    for (QComboBox* c : {cbcccompra, cbccvenda, cbcccaixa, cbccdespesas, cbccfinanceiras}) {
        c->clear();
        for (const ItemLista& i : ccs_)
            c->addItem(i.texto, i.codigo);
    }
    const FichaEmpresa f = le_empresa(banco);
    edtfilial->setText(f.filial);
    edtfantasia->setText(f.fantasia);
    edtrazao->setText(f.razao);
    edtcnpj->setText(f.cnpj);
    edtie->setText(f.ie);
    edtendereco->setText(f.endereco);
    edtnro->setText(f.nro);
    edtcomplemento->setText(f.complemento);
    edtbairro->setText(f.bairro);
    edtcidade->setText(f.cidade);
    edtuf->setText(f.uf);
    edtcep->setText(f.cep);
    edtfone->setText(f.telefone);
    edtemail->setText(f.email);
    edtpagina->setText(f.pagina);
    edtjuros->setText(f.juros);
    edtmora->setText(f.mora);
    edtmulta->setText(f.multa);
    edttolerancia->setText(f.tolerancia);
    edtcodigo->setText(f.responsavel);
    edtnome->setText(f.responsavel.isEmpty() ? QString() : nome_cliente(f.responsavel));
    cbtipo->setCurrentIndex(item_do_codigo(contas_, f.contacaixa));
    cbsangria->setCurrentIndex(item_do_codigo(contas_, f.contasangria));
    cbcccompra->setCurrentIndex(item_do_codigo(ccs_, f.cccompra));
    cbccvenda->setCurrentIndex(item_do_codigo(ccs_, f.ccvenda));
    cbcccaixa->setCurrentIndex(item_do_codigo(ccs_, f.cccaixa));
    cbccdespesas->setCurrentIndex(item_do_codigo(ccs_, f.ccdespesas));
    cbccfinanceiras->setCurrentIndex(item_do_codigo(ccs_, f.ccfinanceiras));
}

bool Tfrmconfigdados::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int k = static_cast<QKeyEvent*>(evento)->key();
    if (k == Qt::Key_F2) {
        imagem_fundo();
        return true;
    }
    if (k == Qt::Key_F3) {
        logotipo();
        return true;
    }
    if (k == Qt::Key_F7) {
        cbtipo->setFocus();
        return true;
    }
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (enter && objeto == edtcidade && !edtcidade->text().trimmed().isEmpty()) {
        procura_cidade();
        return true;
    }
    if (enter && objeto == edtcodigo) {
        procura_responsavel();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmconfigdados::procura_cidade()
{
    const QString nome = edtcidade->text().trimmed().toUpper();
    const bool ambigua = cidade_ambigua(nome);
    Cursor& tblcidades = dm().tabela(QStringLiteral("tblcidades"));
    if (tblcidades.vazio())
        return;  // no city of that name: nothing changes
    if (ambigua) {
        if (const auto c = servicos_fiscal().busca_cidade(this, nome)) {
            edtcidade->setText(c->cidade);
            edtuf->setText(c->uf);
        }
        return;
    }
    edtcidade->setText(tblcidades.texto(QStringLiteral("cidade")).trimmed());
    edtuf->setText(tblcidades.texto(QStringLiteral("uf")).trimmed());
    edtcep->setFocus();
}

void Tfrmconfigdados::busca_cidade()
{
    if (const auto c = servicos_fiscal().busca_cidade(this, QString())) {
        edtcidade->setText(c->cidade);
        edtuf->setText(c->uf);
    }
}

void Tfrmconfigdados::procura_responsavel()
{
    const QString texto = edtcodigo->text().trimmed();
    const auto c = texto.isEmpty() ? servicos_fiscal().busca_cliente(this) : servicos_fiscal().acha_cliente(texto);
    if (c) {
        edtcodigo->setText(c->codigo);
        edtnome->setText(c->nome);
        edtjuros->setFocus();
        return;
    }
    recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    edtcodigo->clear();
    edtnome->clear();
    edtcodigo->setFocus();
}

void Tfrmconfigdados::busca_responsavel()
{
    if (const auto c = servicos_fiscal().busca_cliente(this)) {
        edtcodigo->setText(c->codigo);
        edtnome->setText(c->nome);
    }
}

void Tfrmconfigdados::imagem_fundo()
{
    Tfrmconfigfrente janela(this);
    interacao().abre_modal(&janela);
}

void Tfrmconfigdados::logotipo()
{
    Tfrmconfiglogo janela(this);
    interacao().abre_modal(&janela);
}

FichaEmpresa Tfrmconfigdados::ficha() const
{
    FichaEmpresa f;
    f.filial = edtfilial->text();
    f.fantasia = edtfantasia->text();
    f.razao = edtrazao->text();
    f.cnpj = edtcnpj->text();
    f.ie = edtie->text();
    f.endereco = edtendereco->text();
    f.nro = edtnro->text();
    f.complemento = edtcomplemento->text();
    f.bairro = edtbairro->text();
    f.cidade = edtcidade->text();
    f.uf = edtuf->text();
    f.cep = edtcep->text();
    f.telefone = edtfone->text();
    f.email = edtemail->text();
    f.pagina = edtpagina->text();
    f.juros = edtjuros->text();
    f.mora = edtmora->text();
    f.multa = edtmulta->text();
    f.tolerancia = edttolerancia->text();
    f.responsavel = edtcodigo->text();
    f.contacaixa = codigo_escolhido(cbtipo);
    f.contasangria = codigo_escolhido(cbsangria);
    f.cccompra = codigo_escolhido(cbcccompra);
    f.ccvenda = codigo_escolhido(cbccvenda);
    f.cccaixa = codigo_escolhido(cbcccaixa);
    f.ccdespesas = codigo_escolhido(cbccdespesas);
    f.ccfinanceiras = codigo_escolhido(cbccfinanceiras);
    return f;
}

void Tfrmconfigdados::salva()
{
    const FichaEmpresa f = ficha();
    QString campo;
    try {
        confere_empresa(f, &campo);
        salva_empresa(dm().dbdados(), f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        if (auto* w = findChild<QWidget*>(campo))
            w->setFocus();
        return;
    }
    accept();
}
