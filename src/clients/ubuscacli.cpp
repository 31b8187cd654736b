// The client picker (see ubuscacli.h).
#include "clients/ubuscacli.h"

#include "clients/busca_clientes.h"
#include "clients/controles.h"
#include "clients/filtro_clientes.h"
#include "clients/relatorios_clientes_ui.h"
#include "clients/servicos_clientes.h"
#include "clients/ucadcli.h"
#include "clients/ufiltrocli.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "comum/interacao.h"
#include "shell/layout_grade.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char* const campos_detalhe[] = {"codigo", "nome", "endereco", "numero", "bairro", "cep", "cidade",
                                      "uf",     "fone", "email",    "cnpj",   "ie",     "fantasia", "pagina"};
}

Tfrmbuscacli::Tfrmbuscacli(QWidget* pai) : QDialog(pai), tblcli(dm().tabela(QStringLiteral("tblcli")))
{
    setObjectName(QStringLiteral("frmbuscacli"));
    setWindowTitle(QStringLiteral("Pesquisa no Cadastro de Clientes"));
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Pesquisa no cadastro de Clientes / Fornecedores"), this);
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSize(13);
    banner->setFont(f);
    raiz->addWidget(banner);

    QList<ColunaGrade> colunas;
    for (const auto& [campo, titulo, largura] : QList<std::tuple<const char*, const char*, int>>{
             {"codigo", "Código", 70},
             {"nome", "Nome do Cliente", 280},
             {"fantasia", "Nome Fantasia", 200},
             {"fone", "Telefone(s)", 140},
             {"cnpj", "CPF / CNPJ", 140}}) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = largura;
        colunas << c;
    }
    auto* meio = new QHBoxLayout;
    dbgridforn = new QTableView(this);
    dbgridforn->setObjectName(QStringLiteral("dbgridforn"));
    dbgridforn->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridforn->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridforn->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridforn->verticalHeader()->hide();
    modelo_ = new ModeloGrade(&tblcli, colunas, this);
    dbgridforn->setModel(modelo_);
    for (int i = 0; i < colunas.size(); ++i)
        dbgridforn->setColumnWidth(i, colunas[i].largura);
    meio->addWidget(dbgridforn, 1);
    auto* lado = new QVBoxLayout;
    rgc = new GrupoOpcoes(QStringLiteral("rgc"), QStringLiteral("Ordenação"),
                          {QStringLiteral("F7 - Código"), QStringLiteral("F8 - Nome"), QStringLiteral("F9 - CPF / CNPJ")},
                          1, this);
    lado->addWidget(rgc);
    auto cria = [this, lado](const char* nome, const QString& texto) {
        auto* b = botao_janela(this, nome, texto);
        lado->addWidget(b);
        return b;
    };
    btok = cria("btok", QStringLiteral("ENTER - Ok"));
    btnovo = cria("btnovo", QStringLiteral("INS - Novo"));
    btaltera = cria("btaltera", QStringLiteral("F2 - Alterar"));
    bthistorico = cria("bthistorico", QStringLiteral("F3 - Historico"));
    btfiltro = cria("btfiltro", QStringLiteral("F10 - Filtragem"));
    btdesfiltra = cria("btdesfiltra", QStringLiteral("F11 - Desfiltrar"));
    btcancela = cria("btcancela", QStringLiteral("ESC - Voltar"));
    lado->addStretch();
    meio->addLayout(lado);
    raiz->addLayout(meio, 1);

    auto* detalhe = caixas_registro(this, campos_detalhe);
    btnavega = new QPushButton(QStringLiteral("www"), this);
    btnavega->setObjectName(QStringLiteral("btnavega"));
    btnavega->setFocusPolicy(Qt::NoFocus);
    atalho_alt(btnavega, u'W');
    // The web-page button takes the place after the last box.
    const int n = int(std::size(campos_detalhe));
    detalhe->addWidget(btnavega, n / 4, n % 4);
    raiz->addLayout(detalhe);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por (F12 - Limpar )"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    linha->addWidget(edtbusca, 1);
    raiz->addLayout(linha);
    resize(1000, 640);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacli::escolhe);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmbuscacli::desiste);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmbuscacli::novo);
    connect(btaltera, &QPushButton::clicked, this, &Tfrmbuscacli::altera);
    connect(bthistorico, &QPushButton::clicked, this, &Tfrmbuscacli::historico);
    connect(btnavega, &QPushButton::clicked, this, &Tfrmbuscacli::navega);
    connect(btfiltro, &QPushButton::clicked, this, [this] {
        Tfrmfiltro f(this);
        interacao().abre_modal(&f);
    });
    connect(btdesfiltra, &QPushButton::clicked, this, [this] { limpa_filtro(tblcli); });
    connect(rgc, &GrupoOpcoes::mudou, this, [this](int item) { tblcli.setIndice(indice_ordem(item)); });
    connect(edtbusca, &QLineEdit::textChanged, this, [this](const QString& t) { busca_clientes_picker(tblcli, t); });
    connect(dbgridforn, &QTableView::doubleClicked, this, &Tfrmbuscacli::escolhe);
    // The grid follows the cursor by grid row (a located client shows at
    // once, without counting the rows before it).
    tblcli.setAncora(true);
    connect(&tblcli, &Cursor::registro_mudou, this, [this] {
        const int n = tblcli.linha_grade() + 1;
        if (n > 0 && dbgridforn->currentIndex().row() != n - 1)
            dbgridforn->setCurrentIndex(modelo_->index(n - 1, 0));
        mostra_registro(this, tblcli, campos_detalhe);
    });
    connect(dbgridforn->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblcli.linha_grade() != atual.row())
                    tblcli.vai_para_linha(atual.row());
            });
    aplica_convencoes(this);
    sem_teclas(dbgridforn);
    dbgridforn->installEventFilter(this);
    liga_layout_grade(dbgridforn, QStringLiteral("gridbuscaclita.cnf"));
}

void Tfrmbuscacli::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcli.fecha();
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(filtro);
    tblcli.setFiltrado(!filtro.vazia());
    tblcli.setIndice(QStringLiteral("nome"));
    tblcli.abre();
    if (codigo_cliente_selecionado > 0)
        tblcli.localiza(QStringLiteral("codigo"), codigo_cliente_selecionado);
    dbgridforn->setFocus();
    if (!tblcli.vazio())
        dbgridforn->setCurrentIndex(modelo_->index(qMax(0, tblcli.linha_grade()), 0));
    Q_EMIT tblcli.registro_mudou();
}

bool Tfrmbuscacli::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridforn || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        escolhe();
        return true;
    case Qt::Key_Escape:
        desiste();
        return true;
    case Qt::Key_Insert:
        novo();
        return true;
    case Qt::Key_F2:
        altera();
        return true;
    case Qt::Key_F3:
        historico();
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
    case Qt::Key_F10:
        btfiltro->click();
        return true;
    case Qt::Key_F11:
        btdesfiltra->click();
        return true;
    case Qt::Key_F12:
        edtbusca->clear();
        return true;
    case Qt::Key_Backspace: {
        QString t = edtbusca->text();
        t.chop(1);
        edtbusca->setText(t);
        return true;
    }
    default:
        break;
    }
    QString t = edtbusca->text();
    if (!teclas_busca(t, k->text(), k->modifiers(), 122))
        return false;
    edtbusca->setText(t);
    return true;
}

void Tfrmbuscacli::escolhe()
{
    accept();
}

void Tfrmbuscacli::desiste()
{
    // No row meets this filter: the caller reading the current client takes none.
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(Condicao::texto(QStringLiteral("codigo<0")));
    tblcli.setFiltrado(true);
    reject();
}

void Tfrmbuscacli::abre_editor(bool novo)
{
    if (!acesso_liberado(200)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a a operação !"));
        return;
    }
    Tfrmcadcli editor(this);
    editor.novo = novo;
    interacao().abre_modal(&editor);
    dbgridforn->setFocus();
}

void Tfrmbuscacli::novo()
{
    abre_editor(true);
}

void Tfrmbuscacli::altera()
{
    abre_editor(false);
}

void Tfrmbuscacli::historico()
{
    if (!tblcli.vazio())
        historico_cliente(tblcli.texto(QStringLiteral("codigo")).trimmed().toInt());
}

void Tfrmbuscacli::navega()
{
    const QString pagina = tblcli.vazio() ? QString() : tblcli.texto(QStringLiteral("pagina")).trimmed();
    if (pagina.isEmpty()) {
        recusa(QStringLiteral("O cliente selecionado não possui página para navegar !"));
        return;
    }
    const QUrl url = endereco_pagina(pagina);
    if (!url.isValid() || !servicos_clientes().abre_pagina(url))
        recusa(QStringLiteral("Não foi possível abrir a página ") + pagina + QStringLiteral(" !"));
}
