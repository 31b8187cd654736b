// The client editor (see ucadcli.h).
#include "clients/ucadcli.h"

#include "clients/controles.h"
#include "clients/regras_cliente.h"
#include "clients/servicos_clientes.h"
#include "clients/ubuscacidades.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "services/validacao.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "shell/layout_grade.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString nao_encontrado = QStringLiteral("O cadastro solicitado não foi encontrado !");

// The main-area boxes as they are laid out: control name, row, column, span.
struct Posicao {
    const char* nome;
    int linha, coluna, largura;
};
const Posicao posicoes[] = {
    {"edtbuscacnpj", 0, 0, 2}, {"edtcodigo", 0, 2, 1},       {"edtidcli", 0, 3, 1},
    {"edtnome", 1, 0, 3},      {"edtdtcad", 1, 3, 1},        {"edtfantasia", 2, 0, 3},
    {"edtdtnascim", 2, 3, 1},  {"edtcep", 3, 0, 1},          {"edtendereco", 3, 1, 2},
    {"edtnumero", 3, 3, 1},    {"edtcomplemento", 4, 0, 1},  {"edtbairro", 4, 1, 1},
    {"edtcidade", 4, 2, 1},    {"edtuf", 4, 3, 1},           {"edtcnpj", 5, 0, 1},
    {"edtie", 5, 1, 1},        {"edtfone", 5, 2, 2},         {"edtcontato", 6, 0, 2},
    {"edtreferencia", 6, 2, 2}, {"edtemail", 7, 0, 2},       {"edtemailnfe", 7, 2, 2},
    {"edtemail_cobranca", 8, 0, 2}, {"edtpagina", 8, 2, 2},  {"edtcod_representante", 9, 0, 1},
    {"edtnome_representante", 9, 1, 2}, {"edtnaturalidade", 9, 3, 1}, {"edtservico", 10, 0, 1},
    {"edtdescserv", 10, 1, 2}, {"edtvalor", 10, 3, 1},       {"edtlimite", 11, 0, 1},
    {"edtpai", 12, 0, 1},      {"edtmae", 12, 1, 1},         {"edtconjuge", 12, 2, 1},
};

// Boxes that take digits only.
bool so_digitos_caixa(const QString& nome)
{
    return nome == QLatin1String("edtnumero") || nome == QLatin1String("edtcod_representante") ||
           nome == QLatin1String("edtservico");
}


// Limits what is typed into a box without cutting what the window itself
// puts there: typing or pasting may not make the text longer than `maximo`,
// but a longer text set by the window stays whole and can be edited down.
void limita_digitacao(QLineEdit* caixa, int maximo)
{
    auto anterior = std::make_shared<QString>(caixa->text());
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa, maximo, anterior] {
        const QString texto = caixa->text();
        if (texto.size() > maximo && texto.size() > anterior->size()) {
            const int pos = caixa->cursorPosition() - int(texto.size() - anterior->size());
            caixa->setText(*anterior);
            caixa->setCursorPosition(qBound(0, pos, int(anterior->size())));
        }
    });
    QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa, anterior] { *anterior = caixa->text(); });
}

bool e_enter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The characters of a typed CPF/CNPJ without punctuation (letters kept for
// the alphanumeric CNPJ).
QString caracteres_documento(const QString& texto)
{
    QString r;
    for (QChar c : texto.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r;
}

} // namespace

Tfrmcadcli::Tfrmcadcli(QWidget* pai)
    : QDialog(pai), tblcli(dm().tabela(QStringLiteral("tblcli"))), tblcli1(dm().tabela(QStringLiteral("tblcli1")))
{
    setObjectName(QStringLiteral("frmcadcli"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente / Fornecedor"));
    monta();
}

Tfrmcadcli::~Tfrmcadcli() = default;

QLineEdit* Tfrmcadcli::caixa(const QString& nome) const
{
    return caixas_.value(nome);
}

QString Tfrmcadcli::texto(const char* nome) const
{
    const QLineEdit* c = caixas_.value(QLatin1String(nome));
    return c ? c->text() : QString();
}

void Tfrmcadcli::poe(const char* nome, const QString& texto)
{
    if (QLineEdit* c = caixas_.value(QLatin1String(nome)))
        c->setText(texto.left(c->maxLength()));
}

void Tfrmcadcli::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Edição de cadastro de Cliente / Fornecedor"), this);
    QFont fb = banner->font();
    fb.setPointSize(14);
    fb.setBold(true);
    banner->setFont(fb);
    raiz->addWidget(banner);

    area_principal_ = new QWidget(this);
    auto* grade = new QGridLayout(area_principal_);
    grade->setContentsMargins(0, 0, 0, 0);
    QHash<QString, QLabel*> rotulos;
    for (const Posicao& p : posicoes) {
        const CaixaCliente* def = caixa_cliente(QLatin1String(p.nome));
        auto* e = new QLineEdit(area_principal_);
        e->setObjectName(QLatin1String(p.nome));
        if (e->objectName() == QLatin1String("edtlimite")) {
            // Nine characters are typed into the limit, but the amount
            // rewritten on leaving ("999.999.999,00") is longer; cut to nine
            // it would be read back as another number on the next exit.
            limita_digitacao(e, def->maximo);
            e->setMaxLength(20);
        } else {
            e->setMaxLength(def->maximo);
        }
        if (so_digitos_caixa(e->objectName()))
            caixa_digitos(e);
        else
            caixa_maiuscula(e, def->minusculas);
        caixa_sem_aspas(e);
        caixas_.insert(e->objectName(), e);
        auto* celula = new QVBoxLayout;
        celula->setSpacing(1);
        auto* rotulo = new QLabel(QString::fromUtf8(def->rotulo), area_principal_);
        rotulos.insert(e->objectName(), rotulo);
        celula->addWidget(rotulo);
        auto* linha = new QHBoxLayout;
        linha->addWidget(e, 1);
        celula->addLayout(linha);
        grade->addLayout(celula, p.linha, p.coluna, 1, p.largura);
        e->installEventFilter(this);
    }
    caixa(QStringLiteral("edtcodigo"))->setEnabled(false);
    caixa(QStringLiteral("edtnome_representante"))->setEnabled(false);
    caixa(QStringLiteral("edtdescserv"))->setEnabled(false);
    caixa(QStringLiteral("edtvalor"))->setEnabled(false);
    caixa(QStringLiteral("edtidcli"))->setReadOnly(true);
    caixa(QStringLiteral("edtdtcad"))->setInputMask(QStringLiteral("99/99/9999;_"));
    caixa(QStringLiteral("edtdtnascim"))->setInputMask(QStringLiteral("99/99/9999;_"));
    caixa_valor(caixa(QStringLiteral("edtlimite")));
    caixa(QStringLiteral("edtlimite"))->setAlignment(Qt::AlignRight);
    caixa(QStringLiteral("edtvalor"))->setAlignment(Qt::AlignRight);
    // The price box only shows the service's price: its nine characters
    // limit typing, not a price of a hundred thousand or more.
    caixa(QStringLiteral("edtvalor"))->setMaxLength(20);
    // Father, mother and spouse are kept but not shown.
    for (const char* oculta : {"edtpai", "edtmae", "edtconjuge"}) {
        caixa(QLatin1String(oculta))->hide();
        rotulos.value(QLatin1String(oculta))->hide();
    }

    // Lookup buttons beside their boxes.
    btbuscacli = botao_janela(area_principal_, "btbuscacli", QStringLiteral("..."), QStringLiteral("Procurar cadastro"));
    btbuscacep = botao_janela(area_principal_, "btbuscacep", QStringLiteral("..."),
                       QStringLiteral("Pesquisar o CEP no site de CEP LIVRE"));
    btbuscacidade = botao_janela(area_principal_, "btbuscacidade", QStringLiteral("..."),
                          QStringLiteral("Consulta cidade na base de dado local"));
    btbuscaserv = botao_janela(area_principal_, "btbuscaserv", QStringLiteral("..."));
    btbuscarepresentante = botao_janela(area_principal_, "btbuscarepresentante", QStringLiteral("..."));
    grade->addWidget(btbuscacli, 0, 4);
    grade->addWidget(btbuscacep, 3, 4);
    grade->addWidget(btbuscacidade, 4, 4);
    grade->addWidget(btbuscarepresentante, 9, 4);
    grade->addWidget(btbuscaserv, 10, 4);

    cbserv = new QCheckBox(QStringLiteral("F7 - Adicionar taxa na venda."), area_principal_);
    cbserv->setObjectName(QStringLiteral("cbserv"));
    cbbloqueio = new QCheckBox(QStringLiteral("F3 - Bloquear crédito"), area_principal_);
    cbbloqueio->setObjectName(QStringLiteral("cbbloqueio"));
    cblimite = new QCheckBox(QStringLiteral("F2 - Limitar crédito"), area_principal_);
    cblimite->setObjectName(QStringLiteral("cblimite"));
    cbcliente = new QCheckBox(QStringLiteral("F5 - Cliente"), area_principal_);
    cbcliente->setObjectName(QStringLiteral("cbcliente"));
    cbfornece = new QCheckBox(QStringLiteral("F6 - Fornecedor"), area_principal_);
    cbfornece->setObjectName(QStringLiteral("cbfornece"));
    cbalerta = new QCheckBox(QStringLiteral("CTRL+A - Lembrete"), area_principal_);
    cbalerta->setObjectName(QStringLiteral("cbalerta"));
    auto* marcas = new QHBoxLayout;
    for (QCheckBox* cb : {cbcliente, cbfornece, cblimite, cbbloqueio, cbserv, cbalerta}) {
        marcas->addWidget(cb);
        cb->installEventFilter(this);
    }
    grade->addLayout(marcas, 11, 1, 1, 4);
    // A blank form is a client and supplier that pays the service fee.
    cbserv->setChecked(true);
    cbcliente->setChecked(true);
    cbfornece->setChecked(true);

    btbuscacnpj = botao_janela(area_principal_, "btbuscacnpj", QStringLiteral("Consultar CNPJ SEFAZ"));
    atalho_alt(btbuscacnpj, u'F');
    btbuscacnpjrfb = botao_janela(area_principal_, "btbuscacnpjrfb", QStringLiteral("Consultar CNPJ RFB"));
    atalho_alt(btbuscacnpjrfb, u'B');
    grade->addWidget(btbuscacnpj, 5, 4);
    grade->addWidget(btbuscacnpjrfb, 6, 4);

    grade->addWidget(new QLabel(QStringLiteral("F2 - Observações e informações complementares"), area_principal_), 13,
                     0, 1, 4);
    edtobs = new QPlainTextEdit(area_principal_);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMaximumHeight(80);
    grade->addWidget(edtobs, 14, 0, 1, 5);
    // The boxes scroll when the screen is shorter than the form (a 1366×768
    // screen with a taskbar); the contacts and the buttons stay in view.
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagem"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setWidget(area_principal_);
    rola_ate_o_foco(rolagem);
    raiz->addWidget(rolagem, 5);

    // Contacts and pictures of a saved client.
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    auto* pag_contatos = new QWidget(pgc);
    auto* lc = new QHBoxLayout(pag_contatos);
    dbgridcli = new QTableView(pag_contatos);
    dbgridcli->setObjectName(QStringLiteral("dbgridcli"));
    dbgridcli->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridcli->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridcli->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridcli->verticalHeader()->hide();
    QList<ColunaGrade> colunas;
    for (const auto& [campo, titulo] : QList<QPair<const char*, const char*>>{
             {"nome", "Nome do contato"}, {"telefone", "Telefone"}, {"email", "Email"}, {"descricao", "Descrição"}}) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = 180;
        colunas << c;
    }
    modelo_contatos_ = new ModeloGrade(&tblcli1, colunas, this);
    dbgridcli->setModel(modelo_contatos_);
    lc->addWidget(dbgridcli, 1);
    auto* bc = new QVBoxLayout;
    btnovocontato = botao_janela(pag_contatos, "btnovocontato", QStringLiteral("INS - Novo"));
    btalteracontato = botao_janela(pag_contatos, "btalteracontato", QStringLiteral("ENTER - Alterar"));
    btapagacontato = botao_janela(pag_contatos, "btapagacontato", QStringLiteral("DEL - Apagar"));
    bc->addWidget(btnovocontato);
    bc->addWidget(btalteracontato);
    bc->addWidget(btapagacontato);
    bc->addStretch();
    lc->addLayout(bc);
    pgc->addTab(pag_contatos, QStringLiteral("Contatos"));

    auto* pag_edicao = new QWidget(pgc);
    auto* le = new QGridLayout(pag_edicao);
    int linha = 0;
    for (const char* nome : {"edtnomecontato", "edtdescricaocontato", "edtfonecontato", "edtemailcontato"}) {
        const CaixaCliente* def = caixa_cliente(QLatin1String(nome));
        auto* e = new QLineEdit(pag_edicao);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(def->maximo);
        caixa_maiuscula(e, def->minusculas);
        caixa_sem_aspas(e);
        caixas_.insert(e->objectName(), e);
        le->addWidget(new QLabel(QString::fromUtf8(def->rotulo), pag_edicao), linha, 0);
        le->addWidget(e, linha, 1);
        ++linha;
    }
    btsalvacontato = botao_janela(pag_edicao, "btsalvacontato", QStringLiteral("&Salvar"));
    btcancelacontato = botao_janela(pag_edicao, "btcancelacontato", QStringLiteral("ESC - Cancelar"));
    le->addWidget(btsalvacontato, linha, 0);
    le->addWidget(btcancelacontato, linha, 1);
    pgc->addTab(pag_edicao, QStringLiteral("Edição de Contato"));
    // The pictures of the client come from the images subsystem, when built.
    QWidget* imagens = servicos_clientes().cria_pagina_imagens
                           ? servicos_clientes().cria_pagina_imagens(pgc, true)
                           : nullptr;
    pgc->addTab(imagens ? imagens : new QWidget(pgc), QStringLiteral("Imagens"));
    raiz->addWidget(pgc, 1);

    auto* botoes = new QHBoxLayout;
    btsalva = botao_janela(this, "btsalva", QStringLiteral("&Salvar"), QStringLiteral("Gravar os dados cadastrais digitado"));
    btcancela = botao_janela(this, "btcancela", QStringLiteral("ESC - Cancelar"),
                      QStringLiteral("Gravar os dados cadastrais digitado"));
    botoes->addStretch();
    botoes->addWidget(btsalva);
    botoes->addWidget(btcancela);
    raiz->addLayout(botoes);
    tamanho_na_tela(this, QSize(1366, 820));

    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadcli::salvar);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmcadcli::busca_documento);
    connect(btbuscacep, &QPushButton::clicked, this, &Tfrmcadcli::busca_cep);
    connect(btbuscacidade, &QPushButton::clicked, this, &Tfrmcadcli::busca_cidade);
    connect(btbuscaserv, &QPushButton::clicked, this, [this] { busca_servico(true); });
    connect(btbuscarepresentante, &QPushButton::clicked, this, [this] { busca_representante(true); });
    connect(btbuscacnpj, &QPushButton::clicked, this, &Tfrmcadcli::consulta_sefaz);
    connect(btbuscacnpjrfb, &QPushButton::clicked, this, &Tfrmcadcli::consulta_rfb);
    connect(btnovocontato, &QPushButton::clicked, this, &Tfrmcadcli::novo_contato);
    connect(btalteracontato, &QPushButton::clicked, this, &Tfrmcadcli::altera_contato);
    connect(btapagacontato, &QPushButton::clicked, this, &Tfrmcadcli::apaga_contato);
    connect(btsalvacontato, &QPushButton::clicked, this, &Tfrmcadcli::salva_contato);
    connect(btcancelacontato, &QPushButton::clicked, this, &Tfrmcadcli::cancela_contato);
    connect(pgc, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 0)
            mostra_contatos();
        // Both buttons are "&Salvar": while a contact is being edited Alt+S
        // saves the contact (two owners of one key would leave it dead).
        btsalva->setShortcut(pagina == 1 ? QKeySequence() : QKeySequence(Qt::ALT | Qt::Key_S));
    });

    aplica_convencoes(this);
    // The conventions' filter, installed last, would run first and turn ENTER
    // into "next box"; in the boxes whose ENTER runs a lookup the window's own
    // filter must see the key first (the last filter installed runs first).
    for (const char* nome : {"edtbuscacnpj", "edtcep", "edtcidade", "edtservico", "edtcod_representante"}) {
        caixa(QLatin1String(nome))->removeEventFilter(this);
        caixa(QLatin1String(nome))->installEventFilter(this);
    }
    // ENTER on a check box moves on to the next control, as in the boxes
    // (the window's own filter still sees the F keys that tick them).
    for (QCheckBox* cb : {cbcliente, cbfornece, cblimite, cbbloqueio, cbserv, cbalerta})
        enter_clica(cb, nullptr);
    sem_teclas(dbgridcli);
    dbgridcli->installEventFilter(this);
    connect(dbgridcli, &QTableView::doubleClicked, this, &Tfrmcadcli::altera_contato);
    for (const char* nome : {"edtnomecontato", "edtdescricaocontato", "edtfonecontato", "edtemailcontato"})
        caixa(QLatin1String(nome))->installEventFilter(this);
    liga_layout_grade(dbgridcli, QStringLiteral("gridcontatoscadcli.cnf"));
    // Tab goes from the notes, the last box, to the contacts grid (the boxes
    // moved into the scroll area after the contacts were made).
    setTabOrder(edtobs, dbgridcli);
    pgc->setCurrentIndex(0);
}

void Tfrmcadcli::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcli1.abre();
    if (novo) {
        pgc->hide();
        caixa(QStringLiteral("edtcodigo"))->clear();
        caixa(QStringLiteral("edtbuscacnpj"))->setFocus();
    } else {
        preenche_do_cadastro();
        pgc->show();
        QLineEdit* nome = caixa(QStringLiteral("edtnome"));
        nome->setFocus();
        nome->selectAll();
    }
}

void Tfrmcadcli::preenche_do_cadastro()
{
    if (tblcli.vazio())
        return;
    const QStringList proprias = {"edtdescserv", "edtvalor", "edtnome_representante"};
    for (const CaixaCliente& def : caixas_cliente()) {
        const QString campo = QLatin1String(def.campo);
        if (campo.isEmpty() || !caixas_.contains(QLatin1String(def.nome)))
            continue;
        QString t = tblcli.texto(campo);
        if (campo == QLatin1String("limite"))
            t = t.trimmed();
        poe(def.nome, t);
    }
    poe("edtlimite", reformata_valor(tblcli.texto(QStringLiteral("limite"))).trimmed());
    poe("edtdescserv", tblcli.texto(QStringLiteral("servico_descricao")));
    poe("edtvalor", tblcli.texto(QStringLiteral("servico_valor")).trimmed());
    poe("edtnome_representante", tblcli.texto(QStringLiteral("nome_representante")));
    cbserv->setChecked(tblcli.valor(QStringLiteral("servico_cobrar_taxa")).toBool());
    cbbloqueio->setChecked(tblcli.valor(QStringLiteral("bloqueio")).toBool());
    cblimite->setChecked(tblcli.valor(QStringLiteral("limitar")).toBool());
    cbcliente->setChecked(tblcli.valor(QStringLiteral("cliente")).toBool());
    cbfornece->setChecked(tblcli.valor(QStringLiteral("fornecedor")).toBool());
    cbalerta->setChecked(tblcli.valor(QStringLiteral("alerta")).toBool());
    const qint64 codigo = tblcli.valor(QStringLiteral("codigo")).toLongLong();
    // A notes file that cannot be read shows an empty memo.
    try {
        edtobs->setPlainText(servicos_clientes().le_obs(arquivo_obs_cliente(codigo)));
    } catch (const ErroCadastros&) {
        edtobs->clear();
    }
}

FichaCliente Tfrmcadcli::ficha() const
{
    FichaCliente f;
    f.codigo = texto("edtcodigo");
    f.id = texto("edtidcli");
    f.nome = texto("edtnome");
    f.fantasia = texto("edtfantasia");
    f.endereco = texto("edtendereco");
    f.numero = texto("edtnumero");
    f.complemento = texto("edtcomplemento");
    f.bairro = texto("edtbairro");
    f.referencia = texto("edtreferencia");
    f.cep = texto("edtcep");
    f.cidade = texto("edtcidade");
    f.uf = texto("edtuf");
    f.cnpj = texto("edtcnpj");
    f.ie = texto("edtie");
    f.fone = texto("edtfone");
    f.email = texto("edtemail");
    f.email_nfe = texto("edtemailnfe");
    f.email_financeiro = texto("edtemail_cobranca");
    f.contato = texto("edtcontato");
    f.pagina = texto("edtpagina");
    f.datacadastro = texto("edtdtcad");
    f.dtnascim = texto("edtdtnascim");
    f.pai = texto("edtpai");
    f.mae = texto("edtmae");
    f.conjuge = texto("edtconjuge");
    f.naturalidade = texto("edtnaturalidade");
    f.limite = texto("edtlimite");
    f.servico = texto("edtservico");
    f.representante = texto("edtcod_representante");
    f.obs = edtobs->toPlainText();
    f.servico_cobrar_taxa = cbserv->isChecked();
    f.limitar = cblimite->isChecked();
    f.cliente = cbcliente->isChecked();
    f.fornecedor = cbfornece->isChecked();
    f.alerta = cbalerta->isChecked();
    f.bloqueio = cbbloqueio->isChecked();
    return f;
}

void Tfrmcadcli::salvar()
{
    FichaCliente f = ficha();
    const ResultadoSalva r = salva_cliente(f, novo);
    if (r == ResultadoSalva::Desistiu) {
        caixa(QStringLiteral("edtnome"))->setFocus();
        return;
    }
    if (r == ResultadoSalva::Falhou)
        return;
    poe("edtcodigo", f.codigo);
    poe("edtidcli", f.id);
    pgc->show();
    if (r == ResultadoSalva::Inserido) {
        pgc->setCurrentIndex(0);
        mostra_contatos();
        return;
    }
    accept();
}

bool Tfrmcadcli::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caixa_atual = qobject_cast<QLineEdit*>(objeto);
    const QString nome = objeto->objectName();
    if (evento->type() == QEvent::FocusOut && caixa_atual && caixa_atual->parentWidget() == area_principal_) {
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        // Leaving the window (a message, another window) is not leaving the box.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            saida(caixa_atual);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(evento);

    if (objeto == dbgridcli) {
        if (e_enter(k)) {
            altera_contato();
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Insert:
            novo_contato();
            return true;
        case Qt::Key_Delete:
            apaga_contato();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    }
    if (nome.endsWith(QLatin1String("contato")) && caixa_atual && caixa_atual->parentWidget() != area_principal_) {
        if (k->key() == Qt::Key_Escape) {
            cancela_contato();
            return true;
        }
        if (e_enter(k) && nome == QLatin1String("edtemailcontato")) {
            salva_contato();
            return true;
        }
        return false;
    }

    // Main area: the check-box keys, then the boxes whose ENTER looks up.
    switch (k->key()) {
    case Qt::Key_F2:
        cblimite->toggle();
        return true;
    case Qt::Key_F3:
        cbbloqueio->toggle();
        return true;
    case Qt::Key_F5:
        cbcliente->toggle();
        return true;
    case Qt::Key_F6:
        cbfornece->toggle();
        return true;
    case Qt::Key_F7:
        cbserv->toggle();
        return true;
    default:
        break;
    }
    if (!e_enter(k))
        return false;
    if (nome == QLatin1String("edtbuscacnpj")) {
        busca_documento();
        return true;
    }
    if (nome == QLatin1String("edtcep")) {
        busca_cep();
        caixa(QStringLiteral("edtendereco"))->setFocus();
        return true;
    }
    if (nome == QLatin1String("edtcidade")) {
        cidade_digitada();
        return true;
    }
    if (nome == QLatin1String("edtservico")) {
        busca_servico(false);
        return true;
    }
    if (nome == QLatin1String("edtcod_representante")) {
        busca_representante(false);
        return true;
    }
    return false;
}

void Tfrmcadcli::saida(QLineEdit* atual)
{
    const QString nome = atual->objectName();
    if (nome == QLatin1String("edtbuscacnpj"))
        return;
    DatasLimite dl{texto("edtdtnascim"), texto("edtdtcad"), texto("edtlimite")};
    if (dl.dtnascim == QLatin1String("__/__/____") || dl.dtnascim == QLatin1String("//"))
        dl.dtnascim.clear();
    processa_saida(dl);
    poe("edtdtnascim", dl.dtnascim);
    poe("edtdtcad", dl.dtcad);
    caixa(QStringLiteral("edtlimite"))->setText(dl.limite.trimmed());
    if (nome == QLatin1String("edtlimite") || nome == QLatin1String("edtvalor"))
        cblimite->setChecked(limita_credito(texto("edtlimite")));
    if (nome == QLatin1String("edtemail") && !texto("edtemail").isEmpty()) {
        if (texto("edtemailnfe").isEmpty())
            poe("edtemailnfe", texto("edtemail"));
        if (texto("edtemail_cobranca").isEmpty())
            poe("edtemail_cobranca", texto("edtemail"));
    }
    if (nome == QLatin1String("edtcnpj")) {
        QString doc = texto("edtcnpj");
        if (!confere_documento(doc)) {
            recusa(QStringLiteral("CNPJ / CPF inválido !!"));
            caixa(QStringLiteral("edtcnpj"))->clear();
        } else {
            poe("edtcnpj", doc);
        }
    }
    if (nome == QLatin1String("edtie")) {
        QString ie = texto("edtie");
        if (!confere_ie(ie, texto("edtuf"), texto("edtcnpj"))) {
            recusa(QStringLiteral("Inscrição estadual inválida para a UF !"));
            caixa(QStringLiteral("edtie"))->clear();
        } else {
            poe("edtie", ie);
        }
    }
}

void Tfrmcadcli::preenche_empresa(const TCadastro_cliente& e, bool ie, bool fone_email)
{
    poe("edtnome", e.nome);
    poe("edtfantasia", e.fantasia);
    poe("edtcep", e.cep);
    poe("edtendereco", e.endereco);
    poe("edtnumero", so_digitos(e.numero));
    poe("edtcomplemento", e.complemento);
    poe("edtbairro", e.bairro);
    poe("edtcidade", e.cidade);
    poe("edtuf", e.uf);
    poe("edtcnpj", e.cnpj);
    if (ie)
        poe("edtie", formata_ie(e.ie, e.uf));
    if (fone_email) {
        poe("edtfone", e.fone);
        poe("edtemail", e.email);
    }
}

void Tfrmcadcli::busca_documento()
{
    QLineEdit* busca = caixa(QStringLiteral("edtbuscacnpj"));
    if (busca->text().isEmpty()) {
        caixa(QStringLiteral("edtnome"))->setFocus();
        return;
    }
    const QString d = caracteres_documento(busca->text());
    busca->setText(d);
    Banco& banco = dm().dbdados();
    int achado = 0;
    if (d.size() == 14 || d.size() == 11) {
        const QString formatado = d.size() == 14 ? formata_cnpj(d) : formata_cpf(d);
        for (const QString& forma : {formatado, d}) {
            const QVariant c = banco.escalar(QStringLiteral("select codigo from cliente where cnpj = ?"), {forma});
            if (!c.isNull()) {
                achado = c.toInt();
                break;
            }
        }
    }
    bool preencheu = false;
    if (achado > 0) {
        tblcli.limpaBuscaPalavras();
        tblcli.setFiltro(Condicao());
        tblcli.setFiltrado(false);
        if (tblcli.localiza(QStringLiteral("codigo"), achado)) {
            preenche_do_cadastro();
            // The window now edits the client it found.
            novo = false;
            pgc->show();
            preencheu = true;
        }
    }
    if (!preencheu) {
        const TCadastro_cliente empresa = servicos_clientes().consulta_empresa(d);
        if (!empresa.cnpj.isEmpty()) {
            preenche_empresa(empresa, false, false);
            poe("edtfone", empresa.fone);
            poe("edtie", formata_ie(empresa.ie, empresa.uf));
        } else if (empresa.situacao == SituacaoConsulta::SemResposta && d.size() == 14 &&
                   valida_documento(TipoDocumento::CNPJ, d)) {
            recusa(QStringLiteral("Nenhum serviço de consulta de CNPJ respondeu. Preencha os dados "
                                  "ou tente novamente mais tarde !"));
        }
    }
    const bool valido = (d.size() == 11 && valida_documento(TipoDocumento::CPF, d)) ||
                        (d.size() == 14 && valida_documento(TipoDocumento::CNPJ, d));
    if (!valido) {
        recusa(QStringLiteral("O conteúdo digitado não é um CNPJ ou CPF válido !"));
        busca->clear();
        busca->setFocus();
        return;
    }
    busca->setText(d.size() == 14 ? formata_cnpj(d) : formata_cpf(d));
    poe("edtcnpj", busca->text());
    caixa(QStringLiteral("edtnome"))->setFocus();
}

void Tfrmcadcli::busca_cep()
{
    const QString cep = texto("edtcep");
    if (cep.isEmpty() || !valida_cep(cep))
        return;
    const TEndereco e = servicos_clientes().consulta_cep(cep, texto("edtuf"));
    if (!e.definido) {
        // Nobody answered (no connection, every service down): say so, so
        // the address is typed by hand instead of waited for.
        if (e.situacao == SituacaoConsulta::SemResposta)
            recusa(QStringLiteral("Nenhum serviço de consulta de CEP respondeu. Preencha o endereço "
                                  "ou tente novamente mais tarde !"));
        return;
    }
    poe("edtcep", e.cep);
    poe("edtendereco", e.logradouro);
    poe("edtnumero", so_digitos(e.numero));
    poe("edtcomplemento", e.complemento);
    poe("edtbairro", e.bairro);
    poe("edtcidade", e.cidade);
    poe("edtuf", e.uf);
}

void Tfrmcadcli::busca_cidade()
{
    Tfrmbuscacidades busca(this);
    interacao().abre_modal(&busca);
    if (!busca.cidade.isEmpty()) {
        poe("edtcidade", busca.cidade);
        poe("edtuf", busca.uf);
    }
}

void Tfrmcadcli::cidade_digitada()
{
    const QString nome = texto("edtcidade");
    if (nome.isEmpty())
        return;
    const QList<QVariantMap> achadas = dm().dbdados().consulta(
        QStringLiteral("select cidade, uf from cidades where cidade = ? order by uf limit 2"), {nome});
    if (achadas.size() > 1) {
        Tfrmbuscacidades busca(this);
        busca.filtro = Condicao::igual(QStringLiteral("cidade"), nome);
        interacao().abre_modal(&busca);
        if (!busca.cidade.isEmpty()) {
            poe("edtcidade", busca.cidade);
            poe("edtuf", busca.uf);
        }
    } else if (achadas.size() == 1) {
        poe("edtcidade", achadas[0].value(QStringLiteral("cidade")).toString());
        poe("edtuf", achadas[0].value(QStringLiteral("uf")).toString());
        caixa(QStringLiteral("edtcnpj"))->setFocus();
    }
}

void Tfrmcadcli::busca_servico(bool janela)
{
    const QString codigo = texto("edtservico");
    if (!janela && codigo.isEmpty()) {
        cbcliente->setFocus();
        return;
    }
    int escolhido = 0;
    if (janela || codigo == QLatin1String("0"))
        escolhido = servicos_clientes().busca_servico();
    else
        escolhido = codigo.toInt();
    QList<QVariantMap> achado;
    if (escolhido > 0)
        achado = dm().dbdados().consulta(QStringLiteral("select codigo, descricao, valor from servicos where codigo = ?"),
                                         {escolhido});
    if (!achado.isEmpty()) {
        poe("edtservico", achado[0].value(QStringLiteral("codigo")).toString());
        poe("edtdescserv", achado[0].value(QStringLiteral("descricao")).toString());
        poe("edtvalor", formata_valor(achado[0].value(QStringLiteral("valor")).toDouble()).trimmed());
        cbserv->setChecked(true);
        return;
    }
    if (janela)
        return;
    recusa(nao_encontrado);
    caixa(QStringLiteral("edtservico"))->clear();
    caixa(QStringLiteral("edtdescserv"))->clear();
    poe("edtvalor", formata_valor(0).trimmed());
    cbserv->setChecked(false);
    cbcliente->setFocus();
}

void Tfrmcadcli::busca_representante(bool janela)
{
    const QString codigo = texto("edtcod_representante");
    if (!janela && codigo.isEmpty()) {
        caixa(QStringLiteral("edtdtnascim"))->setFocus();
        return;
    }
    int escolhido = 0;
    if (janela || codigo == QLatin1String("0"))
        escolhido = servicos_clientes().busca_funcionario();
    else
        escolhido = codigo.toInt();
    QList<QVariantMap> achado;
    if (escolhido > 0)
        achado = dm().dbdados().consulta(QStringLiteral("select codigo, nome from funcion where codigo = ?"),
                                         {escolhido});
    if (!achado.isEmpty()) {
        poe("edtcod_representante", achado[0].value(QStringLiteral("codigo")).toString());
        poe("edtnome_representante", achado[0].value(QStringLiteral("nome")).toString());
        caixa(QStringLiteral("edtdtnascim"))->setFocus();
        return;
    }
    if (janela)
        return;
    recusa(nao_encontrado);
    caixa(QStringLiteral("edtcod_representante"))->clear();
    caixa(QStringLiteral("edtnome_representante"))->clear();
    cbcliente->setFocus();
}

void Tfrmcadcli::consulta_sefaz()
{
    const TCadastro_cliente e = servicos_clientes().consulta_sefaz(texto("edtcnpj"), texto("edtuf"));
    if (e.consultou)
        preenche_empresa(e, true, false);
}

void Tfrmcadcli::consulta_rfb()
{
    const TCadastro_cliente e = servicos_clientes().consulta_rfb(texto("edtcnpj"));
    if (e.consultou)
        preenche_empresa(e, false, true);
}

void Tfrmcadcli::mostra_contatos()
{
    tblcli1.fecha();
    tblcli1.abre();
    dbgridcli->setFocus();
    for (const char* nome : {"edtnomecontato", "edtdescricaocontato", "edtfonecontato", "edtemailcontato"})
        caixa(QLatin1String(nome))->clear();
    novocontato = false;
}

void Tfrmcadcli::novo_contato()
{
    novocontato = true;
    for (const char* nome : {"edtnomecontato", "edtdescricaocontato", "edtfonecontato", "edtemailcontato"})
        caixa(QLatin1String(nome))->clear();
    pgc->setCurrentIndex(1);
    caixa(QStringLiteral("edtnomecontato"))->setFocus();
}

void Tfrmcadcli::altera_contato()
{
    if (tblcli1.vazio())
        return;
    novocontato = false;
    poe("edtnomecontato", tblcli1.texto(QStringLiteral("nome")));
    poe("edtdescricaocontato", tblcli1.texto(QStringLiteral("descricao")));
    poe("edtfonecontato", tblcli1.texto(QStringLiteral("telefone")));
    poe("edtemailcontato", tblcli1.texto(QStringLiteral("email")));
    pgc->setCurrentIndex(1);
    caixa(QStringLiteral("edtnomecontato"))->setFocus();
}

void Tfrmcadcli::apaga_contato()
{
    if (!acesso_liberado(100)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !!"));
        return;
    }
    if (tblcli1.vazio())
        return;
    if (!alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        Transacao t(tblcli1.banco());
        tblcli1.apaga();
        t.confirma();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmcadcli::salva_contato()
{
    if (texto("edtnomecontato").isEmpty() && texto("edtfonecontato").isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !!"));
        caixa(QStringLiteral("edtnomecontato"))->setFocus();
        return;
    }
    try {
        Transacao t(tblcli1.banco());
        if (novocontato) {
            tblcli1.insere();
            tblcli1.setValor(QStringLiteral("codigo"), (QStringLiteral("0") + texto("edtcodigo")).toInt());
        } else {
            tblcli1.edita();
        }
        tblcli1.setValor(QStringLiteral("nome"), texto("edtnomecontato"));
        tblcli1.setValor(QStringLiteral("descricao"), texto("edtdescricaocontato"));
        tblcli1.setValor(QStringLiteral("telefone"), texto("edtfonecontato"));
        tblcli1.setValor(QStringLiteral("email"), texto("edtemailcontato"));
        tblcli1.grava();
        t.confirma();
    } catch (const ErroCadastros& e) {
        if (tblcli1.estado() != Cursor::Estado::Navegando)
            tblcli1.cancela();
        recusa(e.mensagem());
        return;
    }
    novocontato = false;
    pgc->setCurrentIndex(0);
}

void Tfrmcadcli::cancela_contato()
{
    novocontato = false;
    pgc->setCurrentIndex(0);
}
