// The client list (see ucli.h).
#include "clients/ucli.h"

#include "clients/busca_clientes.h"
#include "clients/controles.h"
#include "clients/exporta_clientes.h"
#include "clients/manutencao_clientes.h"
#include "clients/relatorios_clientes_ui.h"
#include "clients/servicos_clientes.h"
#include "clients/uaniversarios.h"
#include "clients/ucadcli.h"
#include "clients/uedtobs.h"
#include "clients/ufiltrocli.h"
#include "clients/uutilcli.h"
#include "data/avisos.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "shell/layout_grade.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPointer<Tfrmcli> janela_aberta;

// The read-only boxes of the current client under the grid.
const char* const campos_detalhe[] = {"codigo", "nome",        "fantasia", "cnpj",   "ie", "endereco",
                                      "numero", "complemento", "bairro",   "cidade", "uf", "cep",
                                      "referencia", "fone",    "email",    "pagina"};

QList<ColunaGrade> colunas_clientes()
{
    const QList<QPair<const char*, const char*>> colunas = {
        {"codigo", "Código"},
        {"nome", "Nome / Razão Social"},
        {"endereco", "Endereço"},
        {"numero", "Número"},
        {"complemento", "Complemento"},
        {"bairro", "Bairro"},
        {"cep", "CEP"},
        {"cidade", "Cidade"},
        {"uf", "UF"},
        {"fone", "Telefone"},
        {"email", "Email"},
        {"cnpj", "CNPJ / CPF"},
        {"ie", "I.E. / RG"},
        {"referencia", "Referência"},
        {"fantasia", "Nome Fantasia / Apelido"},
        {"contato", "Nome do Contato"},
        {"limite", "Limite de Crédito"},
        {"datacadastro", "Dt.Cadastro"},
        {"pagina", "Site / Página"},
        {"email_nfe", "Email p/enviar XML / PDF da NFe"},
        {"email_financeiro", "Email para envio de assuntos financeiros "},
    };
    QList<ColunaGrade> r;
    for (const auto& [campo, titulo] : colunas) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = c.campo == QLatin1String("nome") ? 260 : 100;
        if (c.campo == QLatin1String("codigo") || c.campo == QLatin1String("limite"))
            c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        r << c;
    }
    return r;
}

QList<ColunaGrade> colunas_contatos()
{
    QList<ColunaGrade> r;
    const QList<QPair<const char*, const char*>> colunas = {
        {"nome", "Nome do contato"}, {"telefone", "Telefone"}, {"email", "Email"}, {"descricao", "Descrição"}};
    for (const auto& [campo, titulo] : colunas) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = 200;
        r << c;
    }
    return r;
}



} // namespace

Tfrmcli* frmcli()
{
    return janela_aberta.data();
}

// A row's look by its kind: supplier only in maroon bold, both kinds in
// bold, client only regular; the selected row white on the caption colour.
static QVariant cor_linha(Cursor& c, int linha, int papel)
{
    if (papel != Qt::ForegroundRole && papel != Qt::FontRole)
        return {};
    const QVariantMap l = c.linha(linha);
    const bool cliente = l.value(QStringLiteral("cliente")).toBool();
    const bool fornecedor = l.value(QStringLiteral("fornecedor")).toBool();
    if (papel == Qt::ForegroundRole)
        return fornecedor && !cliente ? QVariant(QColor(128, 0, 0)) : QVariant();
    if (fornecedor) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

Tfrmcli::Tfrmcli(QWidget* pai)
    : QDialog(pai), tblcli(dm().tabela(QStringLiteral("tblcli"))), tblcli1(dm().tabela(QStringLiteral("tblcli1"))),
      tblcli2(dm().tabela(QStringLiteral("tblcli2")))
{
    setObjectName(QStringLiteral("frmcli"));
    setWindowTitle(QStringLiteral("Cadastro de clientes e fornecedores"));
    monta();
    // Another computer saved or deleted a client: the rows are read again
    // with the same filter, search and order, on the same client. With a
    // window open over the list it waits: coming back reads them anyway.
    rele_quando_mudar(this, tblcli,
                      {QStringLiteral("cliente"), QStringLiteral("cliente1"), QStringLiteral("cliente2")},
                      [this] { return ativada_; }, [this] { volta_de_modal(); });
    janela_aberta = this;
}

Tfrmcli::~Tfrmcli() = default;

void Tfrmcli::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Cadastro de Clientes / Fornecedores"), this);
    QFont fb = banner->font();
    fb.setPointSize(14);
    fb.setBold(true);
    banner->setFont(fb);
    raiz->addWidget(banner);

    // Search line with the two maintenance buttons at its right edge.
    auto* linha_busca = new QHBoxLayout;
    auto* lbbusca = new QLabel(QStringLiteral("Procurar por (F12 - Limpar )"), this);
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    // Typing on the grid feeds the box; F12 empties it and brings the focus
    // to it, ESC or Enter there goes back to the grid.
    edtbusca->setFocusPolicy(Qt::StrongFocus);
    caixa_maiuscula(edtbusca);
    auto* lbcodigo = new QLabel(QStringLiteral("F3 - Buscar código"), this);
    edtcodigo = new QLineEdit(this);
    edtcodigo->setObjectName(QStringLiteral("edtcodigo"));
    edtcodigo->setMaximumWidth(120);
    caixa_digitos(edtcodigo);
    SpeedButton1 = botao_janela(this, "SpeedButton1", QString());
    atalho_alt(SpeedButton1, u'1');
    SpeedButton1->setToolTip(QStringLiteral("Reformatar CPF / CNPJ"));
    SpeedButton1->setFixedSize(18, 18);
    SpeedButton2 = botao_janela(this, "SpeedButton2", QString());
    atalho_alt(SpeedButton2, u'2');
    SpeedButton2->setToolTip(QStringLiteral("Passar as observações para arquivos"));
    SpeedButton2->setFixedSize(18, 18);
    linha_busca->addWidget(lbbusca);
    linha_busca->addWidget(edtbusca, 1);
    linha_busca->addWidget(lbcodigo);
    linha_busca->addWidget(edtcodigo);
    linha_busca->addWidget(SpeedButton1);
    linha_busca->addWidget(SpeedButton2);
    raiz->addLayout(linha_busca);

    auto* meio = new QHBoxLayout;
    dbgridcli = grade_janela(this, "dbgridcli");
    modelo_ = new ModeloGrade(&tblcli, colunas_clientes(), this);
    modelo_->setRegraCor([this](int linha, int papel) { return cor_linha(tblcli, linha, papel); });
    dbgridcli->setModel(modelo_);
    {
        // The selected cell: white on the active-caption colour whatever the kind.
        QPalette p = dbgridcli->palette();
        p.setColor(QPalette::Highlight, QColor(0, 0, 128));
        p.setColor(QPalette::HighlightedText, Qt::white);
        dbgridcli->setPalette(p);
    }
    for (int i = 0; i < modelo_->colunas().size(); ++i)
        dbgridcli->setColumnWidth(i, modelo_->colunas()[i].largura);
    meio->addWidget(dbgridcli, 1);

    auto* lado = new QVBoxLayout;
    rgtipo = new GrupoOpcoes(QStringLiteral("rgtipo"), QString(),
                             {QStringLiteral("F3 - Clientes"), QStringLiteral("F5 - Fornecedores"),
                              QStringLiteral("F10 - Tudo")},
                             2, this);
    rgc = new GrupoOpcoes(QStringLiteral("rgc"), QStringLiteral("Ordenação"),
                          {QStringLiteral("F7 - Código"), QStringLiteral("F8 - Nome"), QStringLiteral("F9 - CPF / CNPJ")},
                          1, this);
    lado->addWidget(rgtipo);
    lado->addWidget(rgc);
    lado->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    edtqtde = new QLineEdit(this);
    edtqtde->setObjectName(QStringLiteral("edtqtde"));
    edtqtde->setEnabled(false);
    lado->addWidget(edtqtde);
    btnovo = botao_janela(this, "btnovo", QStringLiteral("INS - Novo"));
    btaltera = botao_janela(this, "btaltera", QStringLiteral("ENTER - Alterar"));
    btapaga = botao_janela(this, "btapaga", QStringLiteral("DEL - Apagar"));
    bthistorico = botao_janela(this, "bthistorico", QStringLiteral("F2 - Historico"));
    btobs = botao_janela(this, "btobs", QStringLiteral("Editar observações"));
    atalho_alt(btobs, u'O');
    btexportarcsv = botao_janela(this, "btexportarcsv", QStringLiteral("Exportar CSV ( Excel)"));
    atalho_alt(btexportarcsv, u'E');
    brrelatoporvendedor = botao_janela(this, "brrelatoporvendedor", QStringLiteral("Relação p/Vendedor"));
    atalho_alt(brrelatoporvendedor, u'R');
    btfiltro = botao_janela(this, "btfiltro", QStringLiteral("Filtragem"));
    atalho_alt(btfiltro, u'F');
    btutil = botao_janela(this, "btutil", QStringLiteral("F11 - Utilitários"));
    btn_aniver = botao_janela(this, "btn_aniver", QStringLiteral("Aniversários"));
    atalho_alt(btn_aniver, u'A');
    btcancela = botao_janela(this, "btcancela", QStringLiteral("ESC - Voltar"));
    // Two buttons a row, so the column fits a 1366×768 screen with a taskbar
    // above the detail boxes and the contacts.
    auto* botoes = new QGridLayout;
    int n = 0;
    for (auto* b : {btnovo, btaltera, btapaga, bthistorico, btobs, btexportarcsv, brrelatoporvendedor, btfiltro,
                    btutil, btn_aniver, btcancela}) {
        botoes->addWidget(b, n / 2, n % 2);
        ++n;
    }
    lado->addLayout(botoes);
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 3);

    // The current client's boxes.
    auto* detalhe = caixas_registro(this, campos_detalhe);
    raiz->addLayout(detalhe);

    auto* baixo = new QHBoxLayout;
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    dbgridcontatos = grade_janela(pgc, "dbgridcontatos");
    modelo_contatos_ = new ModeloGrade(&tblcli1, colunas_contatos(), this);
    dbgridcontatos->setModel(modelo_contatos_);
    pgc->addTab(dbgridcontatos, QStringLiteral("Contatos"));
    // The pictures of a client come from the images subsystem, when built.
    QWidget* imagens = servicos_clientes().cria_pagina_imagens
                           ? servicos_clientes().cria_pagina_imagens(pgc, false)
                           : nullptr;
    dbgridimagens = imagens ? imagens->findChild<QTableView*>(QStringLiteral("dbgridimagens")) : nullptr;
    if (!dbgridimagens) {
        delete imagens;
        dbgridimagens = grade_janela(pgc, "dbgridimagens");
        imagens = dbgridimagens;
    }
    pgc->addTab(imagens, QStringLiteral("Imagens"));
    pgc->setCurrentIndex(0);
    baixo->addWidget(pgc, 1);
    btnavega = botao_janela(this, "btnavega", QStringLiteral("www"));
    btnavega->setToolTip(QStringLiteral("Abrir a página da internet"));
    atalho_alt(btnavega, u'W');
    baixo->addWidget(btnavega, 0, Qt::AlignTop);
    raiz->addLayout(baixo, 1);
    tamanho_na_tela(this, QSize(1200, 760));

    connect(btnovo, &QPushButton::clicked, this, &Tfrmcli::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmcli::altera);
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcli::apaga);
    connect(bthistorico, &QPushButton::clicked, this, &Tfrmcli::historico);
    connect(btobs, &QPushButton::clicked, this, &Tfrmcli::observacoes);
    connect(btexportarcsv, &QPushButton::clicked, this, &Tfrmcli::exporta);
    connect(brrelatoporvendedor, &QPushButton::clicked, this, &Tfrmcli::relacao_vendedor);
    connect(btfiltro, &QPushButton::clicked, this, &Tfrmcli::filtragem);
    connect(btutil, &QPushButton::clicked, this, &Tfrmcli::utilitarios);
    connect(btn_aniver, &QPushButton::clicked, this, &Tfrmcli::aniversarios);
    connect(btnavega, &QPushButton::clicked, this, &Tfrmcli::navega);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrmcli::reformata_cnpj);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfrmcli::move_observacoes);
    connect(rgtipo, &GrupoOpcoes::mudou, this, &Tfrmcli::muda_tipo);
    connect(rgc, &GrupoOpcoes::mudou, this, &Tfrmcli::muda_ordem);
    connect(edtbusca, &QLineEdit::textChanged, this, &Tfrmcli::busca);
    connect(edtcodigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            localiza_codigo(tblcli, t);
    });
    connect(dbgridcli, &QTableView::doubleClicked, this, &Tfrmcli::altera);
    connect(dbgridcontatos, &QTableView::doubleClicked, this, &Tfrmcli::altera);

    // The grid follows the cursor and the cursor follows the grid, by grid
    // row: a located client shows at once, without counting the rows before it.
    tblcli.setAncora(true);
    connect(&tblcli, &Cursor::registro_mudou, this, [this] {
        const int n = tblcli.linha_grade() + 1;
        if (n > 0 && dbgridcli->currentIndex().row() != n - 1)
            dbgridcli->setCurrentIndex(modelo_->index(n - 1, qMax(0, dbgridcli->currentIndex().column())));
        mostra_registro(this, tblcli, campos_detalhe);
    });
    connect(dbgridcli->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblcli.linha_grade() != atual.row())
                    tblcli.vai_para_linha(atual.row());
            });

    aplica_convencoes(this);
    for (QTableView* g : {dbgridcli, dbgridcontatos, dbgridimagens}) {
        sem_teclas(g);
        g->installEventFilter(this);
    }
    edtcodigo->installEventFilter(this);
    edtbusca->installEventFilter(this);
    liga_layout_grade(dbgridcontatos, QStringLiteral("gridcontatocadcli.cnf"));
    liga_layout_grade(dbgridcli, QStringLiteral("gridcadcli.cnf"));
}

void Tfrmcli::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!ativada_) {
        ativada_ = true;
        ativa();
    }
}

void Tfrmcli::ativa()
{
    tblcli.fecha();
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(Condicao());
    tblcli.setFiltrado(false);
    tblcli.setIndice(indice_ordem(rgc->item()));
    tblcli.abre();
    tblcli1.fecha();
    tblcli1.abre();
    tblcli2.fecha();
    tblcli2.abre();
    atualiza_quantidade();
    dbgridcli->setFocus();
    if (!tblcli.vazio())
        dbgridcli->setCurrentIndex(modelo_->index(qMax(0, tblcli.linha_grade()), 0));
    Q_EMIT tblcli.registro_mudou();
}

// Back from a window opened over the list: the count and the current
// client's contacts and pictures are read again. The filter, order and row
// stay as the operation that opened the window left them (the first
// activation's reset would lose the row the editor just saved).
void Tfrmcli::volta_de_modal()
{
    tblcli1.fecha();
    tblcli1.abre();
    tblcli2.fecha();
    tblcli2.abre();
    atualiza_quantidade();
    if (!tblcli.vazio())
        dbgridcli->setCurrentIndex(modelo_->index(qMax(0, tblcli.linha_grade()), 0));
    Q_EMIT tblcli.registro_mudou();
}

void Tfrmcli::atualiza_quantidade()
{
    edtqtde->setText(QString::number(tblcli.quantidade()));
}

void Tfrmcli::done(int resultado)
{
    // The next window that opens the client cursor starts unfiltered.
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(Condicao());
    tblcli.setFiltrado(false);
    if (janela_aberta == this)
        janela_aberta = nullptr;
    QDialog::done(resultado);
}

bool Tfrmcli::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtbusca && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            dbgridcli->setFocus();
            return true;
        case Qt::Key_Up:
            tblcli.anterior();
            return true;
        case Qt::Key_Down:
            tblcli.proximo();
            return true;
        default:
            break;
        }
        // The list's function keys work from the box too.
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12)
            return eventFilter(dbgridcli, evento);
        return false;
    }
    if (objeto == edtcodigo && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
            dbgridcli->setFocus();
            return true;
        }
        return false;
    }
    const bool e_grade = objeto == dbgridcli || objeto == dbgridcontatos || objeto == dbgridimagens;
    if (!e_grade)
        return false;
    if (evento->type() == QEvent::FocusIn) {
        edtcodigo->clear();
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        altera();
        return true;
    case Qt::Key_Escape:
        btcancela->click();
        return true;
    case Qt::Key_Insert:
        novo();
        return true;
    case Qt::Key_Delete:
        apaga();
        return true;
    case Qt::Key_F2:
        historico();
        return true;
    case Qt::Key_F3:
        edtcodigo->setFocus();
        return true;
    case Qt::Key_F5:
        rgtipo->seleciona(0);
        return true;
    case Qt::Key_F6:
        rgtipo->seleciona(1);
        return true;
    case Qt::Key_F10:
        rgtipo->seleciona(2);
        return true;
    case Qt::Key_F7:
        rgc->seleciona(0);
        return true;
    case Qt::Key_F8:
        rgc->seleciona(1);
        return true;
    case Qt::Key_F9:
        rgc->seleciona(2);
        return true;
    case Qt::Key_F11:
        utilitarios();
        return true;
    case Qt::Key_F12:
        edtbusca->clear();
        edtbusca->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        break;
    }
    if (objeto == dbgridcli) {
        QString texto = edtbusca->text();
        if (k->key() == Qt::Key_Backspace) {
            texto.chop(1);
            edtbusca->setText(texto);
            return true;
        }
        if (teclas_busca(texto, k->text(), k->modifiers())) {
            edtbusca->setText(texto);
            return true;
        }
    }
    return false;
}

void Tfrmcli::busca()
{
    busca_clientes(tblcli, edtbusca->text(), TipoCadastro(rgtipo->item()));
    atualiza_quantidade();
}

void Tfrmcli::muda_tipo(int item)
{
    // Clearing the text runs the search with an empty text.
    const QSignalBlocker b(edtbusca);
    edtbusca->clear();
    ::muda_tipo(tblcli, TipoCadastro(item));
    atualiza_quantidade();
}

void Tfrmcli::muda_ordem(int item)
{
    tblcli.setIndice(indice_ordem(item));
}

void Tfrmcli::abre_editor(bool novo)
{
    // The save reopens the client cursor without filter or order; the list
    // puts back its own and then shows the client just saved, when the
    // filter lets it through, or else the row it was on.
    const Cursor::Visao visao = tblcli.salva_visao();
    QString salvo;
    {
        Tfrmcadcli editor(this);
        editor.novo = novo;
        interacao().abre_modal(&editor);
        salvo = editor.caixa(QStringLiteral("edtcodigo"))->text().trimmed();
    }
    tblcli.restaura_visao(visao);
    if (!salvo.isEmpty())
        tblcli.localiza(QStringLiteral("codigo"), salvo.toLongLong());
    volta_de_modal();
    dbgridcli->setFocus();
}

void Tfrmcli::novo()
{
    abre_editor(true);
}

void Tfrmcli::altera()
{
    const QString codigo = tblcli.vazio() ? QString() : tblcli.texto(QStringLiteral("codigo")).trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("1")) {
        recusa(QStringLiteral("Não há cadastro para alterar !"));
        return;
    }
    abre_editor(false);
}

void Tfrmcli::apaga()
{
    if (!acesso_liberado(182)) {
        recusa(QStringLiteral("Não autorizado !"));
        return;
    }
    const QString codigo = tblcli.vazio() ? QString() : tblcli.texto(QStringLiteral("codigo")).trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("1")) {
        recusa(QStringLiteral("Não há cadastro para excluir !"));
        return;
    }
    if (alerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1)) {
        try {
            Transacao t(tblcli.banco());
            tblcli.apaga();
            t.confirma();
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
    }
    dbgridcli->setFocus();
}

void Tfrmcli::historico()
{
    if (tblcli.vazio())
        return;
    historico_cliente(tblcli.texto(QStringLiteral("codigo")).trimmed().toInt());
}

void Tfrmcli::observacoes()
{
    Tfrmobsprod obs(this);
    obs.tipo_de_registro = 1;
    interacao().abre_modal(&obs);
    volta_de_modal();
}

void Tfrmcli::exporta()
{
    exporta_grade_clientes(dbgridcli);
}

void Tfrmcli::relacao_vendedor()
{
    relacao_por_vendedor();
}

void Tfrmcli::filtragem()
{
    Tfrmfiltro filtro(this);
    interacao().abre_modal(&filtro);
    volta_de_modal();
}

void Tfrmcli::utilitarios()
{
    const QString indice = tblcli.indice();
    const int registro = tblcli.numero_registro();
    {
        Tfrmutilcli util(this);
        interacao().abre_modal(&util);
    }
    tblcli.setIndice(indice);
    if (registro > 0)
        tblcli.vai_para(registro);
    volta_de_modal();
}

void Tfrmcli::aniversarios()
{
    // The birthdays window may open the editor, whose save reopens the
    // client table without the list's filter: the list puts its view back.
    const Cursor::Visao visao = tblcli.salva_visao();
    {
        Tfrmaniver aniver(this);
        interacao().abre_modal(&aniver);
    }
    tblcli.restaura_visao(visao);
    volta_de_modal();
}

void Tfrmcli::navega()
{
    const QString pagina = tblcli.vazio() ? QString() : tblcli.texto(QStringLiteral("pagina")).trimmed();
    if (pagina.isEmpty()) {
        recusa(QStringLiteral("Não foi cadastrado endereço da página da internet !"));
        return;
    }
    const QUrl url = endereco_pagina(pagina);
    if (!url.isValid() || !servicos_clientes().abre_pagina(url))
        recusa(QStringLiteral("Não foi possível abrir a página ") + pagina + QStringLiteral(" !"));
}

void Tfrmcli::reformata_cnpj()
{
    try {
        reformata_documentos(tblcli);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmcli::move_observacoes()
{
    int falhas = 0;
    try {
        move_obs_para_arquivos(tblcli, dm().path().dados + QStringLiteral("/documentos"), &falhas);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (falhas > 0)
        recusa(QStringLiteral("%1 observações não puderam ser gravadas em arquivo e ficaram no cadastro !")
                   .arg(falhas));
}
