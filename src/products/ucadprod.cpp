// The product editor: its boxes, layout, keys and exits (see ucadprod.h;
// the actions are in ucadprod_acoes.cpp).
#include "products/ucadprod.h"

#include "clients/controles.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/servicos_editor.h"
#include "products/salva_produto.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "shell/selecao_numero.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

// Where each box sits in the form's grid: row, column, columns spanned.
struct Posicao {
    const char* nome;
    int linha, coluna, largura;
};
const Posicao posicoes[] = {
    {"edtbusca", 0, 0, 3},        {"edtcodigo", 0, 8, 2},          {"edtsimilar", 0, 10, 2},
    {"edtbarra", 1, 0, 2},        {"edtdescricao", 1, 2, 6},       {"edtun", 1, 8, 1},
    {"edtref", 1, 9, 3},          {"edtmarca", 2, 0, 3},           {"edtcodigo_grupo", 2, 3, 2},
    {"edtlinha", 2, 5, 3},        {"edtref1", 2, 8, 2},            {"edtref2", 2, 10, 2},
    {"edtcusto", 3, 0, 2},        {"edtmargem", 3, 2, 1},          {"edtvenda", 3, 3, 2},
    {"edtqtde", 3, 5, 1},         {"edtminimo", 3, 6, 1},          {"edtmedio", 3, 7, 1},
    {"edtref3", 3, 8, 2},         {"edtref4", 3, 10, 2},           {"edtcomissao", 4, 0, 1},
    {"edtdesconto", 4, 1, 1},     {"edtvlminimo", 4, 2, 1},        {"edtdtcompra", 4, 3, 1},
    {"edtdtvenda", 4, 4, 1},      {"edtncm", 4, 5, 3},             {"edtcest", 4, 8, 2},
    {"edtanp", 4, 10, 2},         {"edtvalidade", 5, 2, 1},        {"edtcodigo_balanca", 5, 3, 1},
    {"edtprateleira", 5, 4, 1},   {"edtbox", 5, 5, 1},             {"edtvbstretido", 7, 0, 2},
    {"edtaliqicmsstretido", 7, 2, 2}, {"edtvlicmsstretido", 7, 4, 2}, {"edtcBenef", 7, 6, 2},
    {"edtcfop", 8, 0, 1},         {"edtcst_csosn", 8, 1, 1},       {"edtcstpis", 8, 2, 1},
    {"edtpis", 8, 3, 1},          {"edtcofins", 8, 4, 1},          {"edtun_trib", 8, 5, 1},
    {"edtqtde_trib", 8, 6, 2},    {"edtcstipi", 8, 8, 1},          {"edtipi", 8, 9, 1},
};

// The order ENTER and the arrows follow (the IPI rate, whose ENTER saves,
// comes last).
const char* const ordem_foco[] = {
    "edtbusca", "edtbarra", "edtdescricao", "edtun", "edtref", "edtmarca", "edtcodigo_grupo", "edtlinha",
    "edtcusto", "edtmargem", "edtvenda", "edtqtde", "edtminimo", "edtmedio", "edtcomissao", "edtdesconto",
    "edtvlminimo", "edtref1", "edtref2", "edtref3", "edtref4", "edtdtcompra", "edtdtvenda", "edtncm", "edtcest",
    "edtanp", "cbbalanca", "edtvalidade", "edtcodigo_balanca", "edtprateleira", "edtbox", "edtcomplemento1",
    "edtcomplemento2", "edtsimilar", "cborigem", "edtvbstretido", "edtaliqicmsstretido", "edtvlicmsstretido",
    "edtcBenef", "edtcfop", "edtcst_csosn", "edtcstpis", "edtpis", "edtcofins", "edtun_trib", "edtqtde_trib",
    "edtcstipi", "edtipi",
};

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = botao_janela(pai, nome, texto, dica);
    if (texto.size() <= 3)
        b->setFixedWidth(30);
    return b;
}

// Typing or pasting may not make the text longer than `maximo`; a longer
// text the window puts there (a formatted amount) stays whole.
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

// Number box: digits, "," and "-"; a typed "." becomes ",".
void caixa_numero(QLineEdit* caixa)
{
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] {
        const QString texto = caixa->text();
        QString certo;
        for (QChar c : texto) {
            if (c == u'.')
                c = u',';
            if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-')
                certo += c;
        }
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

bool e_enter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The text a box shows for a field of `tblprod`'s current row.
QString texto_do_campo(const Cursor& c, const CaixaProduto& def)
{
    const QString campo = QLatin1String(def.campo);
    const QString nome = QLatin1String(def.nome);
    if (nome == QLatin1String("edtvlminimo"))
        return c.texto(QStringLiteral("vlminimo")).trimmed();
    if (nome == QLatin1String("edtdtcompra") || nome == QLatin1String("edtdtvenda")) {
        const QDate d = c.valor(nome == QLatin1String("edtdtcompra") ? QStringLiteral("data_ultima_compra")
                                                                     : QStringLiteral("data_ultima_venda"))
                            .toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (campo.isEmpty())
        return {};
    if (def.escrita == EscritaCaixa::numero)
        return c.texto(campo).trimmed();
    const QVariant v = c.valor(campo);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

Tfrmcadprod::Tfrmcadprod(QWidget* pai) : QDialog(pai), tblprod(dm().tabela(QStringLiteral("tblprod")))
{
    setObjectName(QStringLiteral("frmcadprod"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    monta();
}

Tfrmcadprod::~Tfrmcadprod() = default;

void Tfrmcadprod::define_modo(ModoEditorProduto modo)
{
    novo = modo != ModoEditorProduto::altera;
    clone = modo == ModoEditorProduto::clona || modo == ModoEditorProduto::clona_com_similar;
    mantem_similar = modo == ModoEditorProduto::clona_com_similar;
}

QLineEdit* Tfrmcadprod::caixa(const QString& nome) const
{
    return caixas_.value(nome);
}

QString Tfrmcadprod::texto(const char* nome) const
{
    const QLineEdit* c = caixas_.value(QLatin1String(nome));
    return c ? c->text() : QString();
}

void Tfrmcadprod::poe(const char* nome, const QString& texto)
{
    QLineEdit* c = caixas_.value(QLatin1String(nome));
    if (!c || c->text() == texto)
        return;
    // A stored text longer than the box holds is shown whole, so saving
    // writes it back as it was: the box's limit is for typing.
    if (c->maxLength() < texto.size())
        c->setMaxLength(int(texto.size()));
    c->setText(texto);
    c->setCursorPosition(0);
}

void Tfrmcadprod::foca(const char* nome, bool seleciona)
{
    if (QLineEdit* c = caixas_.value(QLatin1String(nome))) {
        c->setFocus();
        if (seleciona)
            c->selectAll();
    }
}

void Tfrmcadprod::monta()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto* titulo = new QLabel(QStringLiteral("Edição de ítem do cadastro de Produtos"), this);
    QFont ft = titulo->font();
    ft.setPointSize(13);
    ft.setBold(true);
    titulo->setFont(ft);
    raiz->addWidget(titulo);

    area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("area"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget(area);
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    QHash<QString, QHBoxLayout*> linhas;

    auto cria_caixa = [&](const CaixaProduto& def, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(def.nome));
        switch (def.entrada) {
        case EntradaCaixa::numero:
            limita_digitacao(e, def.maximo);
            caixa_numero(e);
            seleciona_ao_entrar(e);
            e->setAlignment(Qt::AlignRight);
            break;
        case EntradaCaixa::digitos:
            e->setMaxLength(def.maximo);
            // "*" alone in the group code opens the group search.
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QLatin1String(def.nome) == QLatin1String("edtcodigo_grupo")
                                       ? QStringLiteral("[0-9]*|\\*")
                                       : QStringLiteral("[0-9]*")),
                e));
            break;
        case EntradaCaixa::data:
            e->setInputMask(QStringLiteral("99/99/9999;_"));
            break;
        case EntradaCaixa::sem_aspas:
            e->setMaxLength(def.maximo);
            caixa_maiuscula(e);
            caixa_sem_aspas(e);
            break;
        case EntradaCaixa::qualquer:
            e->setMaxLength(def.maximo);
            caixa_maiuscula(e);
            break;
        }
        caixas_.insert(e->objectName(), e);
        e->installEventFilter(this);
        return e;
    };

    for (const Posicao& p : posicoes) {
        const CaixaProduto* def = caixa_produto(QLatin1String(p.nome));
        QLineEdit* e = cria_caixa(*def, corpo);
        auto* celula = new QVBoxLayout;
        celula->setSpacing(1);
        celula->addWidget(new QLabel(QString::fromUtf8(def->rotulo), corpo));
        auto* linha = new QHBoxLayout;
        linha->setSpacing(2);
        linha->addWidget(e, 1);
        linhas.insert(e->objectName(), linha);
        celula->addLayout(linha);
        grade->addLayout(celula, p.linha, p.coluna, 1, p.largura);
    }
    caixa(QStringLiteral("edtcodigo"))->setEnabled(false);

    // Buttons beside their boxes.
    btbusca = botao(corpo, "btbusca", QStringLiteral("..."), QStringLiteral("Procurar"));
    linhas.value(QStringLiteral("edtbusca"))->addWidget(btbusca);
    auto* aviso_busca = new QLabel(
        QStringLiteral("Esta busca verifica se o cadastro já existe\npara alteração ou inclusão de novo ítem."), corpo);
    grade->addWidget(aviso_busca, 0, 3, 1, 5);
    btgrupo = botao(corpo, "btgrupo", QStringLiteral("..."), QStringLiteral("Pesquisar grupos"));
    linhas.value(QStringLiteral("edtcodigo_grupo"))->addWidget(btgrupo);
    btncm = botao(corpo, "btncm", QStringLiteral("..."), QStringLiteral("Pesquisar NCM"));
    bteditancm = botao(corpo, "bteditancm", QStringLiteral("✎"), QStringLiteral("Editar a NCM"));
    atalho_alt(bteditancm, u'N');
    linhas.value(QStringLiteral("edtncm"))->addWidget(btncm);
    linhas.value(QStringLiteral("edtncm"))->addWidget(bteditancm);
    btcest = botao(corpo, "btcest", QStringLiteral("..."), QStringLiteral("CEST sugerido para a NCM"));
    linhas.value(QStringLiteral("edtcest"))->addWidget(btcest);
    btanp = botao(corpo, "btanp", QStringLiteral("..."), QStringLiteral("Pesquisar códigos ANP"));
    linhas.value(QStringLiteral("edtanp"))->addWidget(btanp);

    cbbalanca = new QCheckBox(QStringLiteral("F5 - Produto enviado para balança"), corpo);
    cbbalanca->setObjectName(QStringLiteral("cbbalanca"));
    cbbalanca->installEventFilter(this);
    grade->addWidget(cbbalanca, 5, 0, 1, 2, Qt::AlignBottom);

    // The two complements, shown only when the company named them.
    pncomplementos = new QWidget(corpo);
    pncomplementos->setObjectName(QStringLiteral("pncomplementos"));
    auto* lc = new QGridLayout(pncomplementos);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setVerticalSpacing(1);
    lbcomplemento1 = new QLabel(pncomplementos);
    lbcomplemento2 = new QLabel(pncomplementos);
    lc->addWidget(lbcomplemento1, 0, 0);
    lc->addWidget(lbcomplemento2, 0, 1);
    lc->addWidget(cria_caixa(*caixa_produto(QStringLiteral("edtcomplemento1")), pncomplementos), 1, 0);
    lc->addWidget(cria_caixa(*caixa_produto(QStringLiteral("edtcomplemento2")), pncomplementos), 1, 1);
    grade->addWidget(pncomplementos, 5, 6, 1, 6);

    cborigem = new QComboBox(corpo);
    cborigem->setObjectName(QStringLiteral("cborigem"));
    cborigem->addItems(origens_produto());
    cborigem->setMinimumContentsLength(20);
    cborigem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* co = new QVBoxLayout;
    co->setSpacing(1);
    co->addWidget(new QLabel(QStringLiteral("Orígem"), corpo));
    co->addWidget(cborigem);
    grade->addLayout(co, 6, 0, 1, 8);

    grade->addWidget(new QLabel(QStringLiteral("F2 - Aplicações"), corpo), 9, 0, 1, 4);
    edtobs = new QPlainTextEdit(corpo);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setTabChangesFocus(true);
    edtobs->setMinimumHeight(60);
    edtobs->setMaximumHeight(90);
    edtobs->installEventFilter(this);
    grade->addWidget(edtobs, 10, 0, 1, 12);
    for (int c = 0; c < 12; ++c)
        grade->setColumnStretch(c, 1);
    area->setWidget(corpo);
    raiz->addWidget(area, 1);

    auto* botoes = new QHBoxLayout;
    btsalvar = botao(this, "btsalvar", QStringLiteral("&Salvar"), QStringLiteral("Gravar o produto"));
    btclonar = botao(this, "btclonar", QStringLiteral("&Clonar com similar"));
    btetiquetas = botao(this, "btetiquetas", QStringLiteral("Etiquetas"));
    atalho_alt(btetiquetas, u'E');
    bthistorico = botao(this, "bthistorico", QStringLiteral("&Historico"));
    btvoltar = botao(this, "btvoltar", QStringLiteral("ESC - Voltar"));
    for (QPushButton* b : {btclonar, btetiquetas, bthistorico})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvoltar);
    raiz->addLayout(botoes);
    resize(1280, 660);

    connect(btsalvar, &QPushButton::clicked, this, &Tfrmcadprod::salvar);
    connect(btvoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btclonar, &QPushButton::clicked, this, &Tfrmcadprod::clonar_com_similar);
    connect(btetiquetas, &QPushButton::clicked, this, &Tfrmcadprod::etiquetas);
    connect(bthistorico, &QPushButton::clicked, this, &Tfrmcadprod::historico);
    connect(btbusca, &QPushButton::clicked, this, &Tfrmcadprod::procura);
    connect(btncm, &QPushButton::clicked, this, &Tfrmcadprod::busca_ncm);
    connect(btcest, &QPushButton::clicked, this, &Tfrmcadprod::sugere_cest);
    connect(bteditancm, &QPushButton::clicked, this, &Tfrmcadprod::edita_ncm);
    connect(btanp, &QPushButton::clicked, this, &Tfrmcadprod::busca_anp);
    connect(btgrupo, &QPushButton::clicked, this, &Tfrmcadprod::busca_grupo);
    // The scroll area follows the focus, so ENTER never moves into a box
    // out of sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora && area->widget()->isAncestorOf(agora))
            area->ensureWidgetVisible(agora, 10, 10);
    });

    // Focus order.
    QWidget* anterior = nullptr;
    for (const char* nome : ordem_foco) {
        QWidget* w = findChild<QWidget*>(QLatin1String(nome));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            ordem_.append(e);
        if (anterior && w)
            setTabOrder(anterior, w);
        if (w)
            anterior = w;
    }

    aplica_convencoes(this);
    // The conventions' filter, installed last, would run first and turn
    // ENTER into "next box"; the window's own filter must see the keys first
    // (the last filter installed runs first).
    for (QLineEdit* e : caixas_) {
        e->removeEventFilter(this);
        e->installEventFilter(this);
    }
    cbbalanca->removeEventFilter(this);
    cbbalanca->installEventFilter(this);
    cborigem->installEventFilter(this);
}

void Tfrmcadprod::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    abre();
}

void Tfrmcadprod::abre()
{
    dm().aparece_infos = false;
    caixa(QStringLiteral("edtqtde"))->setEnabled(dm().path().alterar_qtde_produto);
    const QList<QVariantMap> sistema =
        dm().dbdados().consulta(QStringLiteral("select desc_compl1_prod, desc_compl2_prod from sistema"));
    const QString c1 = sistema.isEmpty() ? QString() : sistema[0].value(QStringLiteral("desc_compl1_prod")).toString();
    const QString c2 = sistema.isEmpty() ? QString() : sistema[0].value(QStringLiteral("desc_compl2_prod")).toString();
    pncomplementos->setVisible(!c1.isEmpty());
    lbcomplemento1->setText(c1);
    lbcomplemento2->setText(c2);

    FichaProduto f = ficha_em_branco();
    const bool tem_registro = tblprod.aberto() && !tblprod.vazio();
    if (!novo && tem_registro) {
        QStringList todas;
        for (const CaixaProduto& def : caixas_produto())
            if (QLatin1String(def.nome) != QLatin1String("edtbusca") &&
                QLatin1String(def.nome) != QLatin1String("edtmargem"))
                todas << QLatin1String(def.nome);
        mostra(f);
        copia_do_cadastro(todas);
        f = ficha();
        f.balanca = tblprod.valor(QStringLiteral("balanca")).toBool();
        const QVariant origem = tblprod.valor(QStringLiteral("origem"));
        if (!origem.isNull() && origem.toInt() >= 0 && origem.toInt() < cborigem->count())
            f.origem = origem.toInt();
        const double custo = numero_caixa(f["edtcusto"]);
        if (custo > 0)
            f.poe("edtmargem", formata_valor(margem_de(custo, numero_caixa(f["edtvenda"]))).trimmed());
        try {
            f.obs = servicos_editor_produto().le_obs(
                arquivo_obs_produto(tblprod.valor(QStringLiteral("codigo")).toLongLong()));
        } catch (const ErroCadastros& e) {
            // Said, not hidden; the save then leaves the stored notes alone
            // unless something is typed into the memo.
            f.obs.clear();
            obs_nao_lidas_ = true;
            recusa(e.mensagem());
        }
        estoque_antigo = tblprod.valor(QStringLiteral("qtde")).toDouble();
    } else if (clone && tem_registro) {
        QStringList copiadas = {"edtdescricao", "edtun", "edtmarca", "edtlinha", "edtcusto", "edtvenda",
                                "edtminimo", "edtmedio", "edtncm", "edtcest", "edtanp", "edtvalidade",
                                "edtcomissao", "edtdesconto", "edtvlminimo", "edtprateleira", "edtbox",
                                "edtref1", "edtref2", "edtref3", "edtref4", "edtcstpis", "edtcstipi",
                                "edtpis", "edtcofins", "edtipi", "edtvbstretido", "edtaliqicmsstretido",
                                "edtvlicmsstretido"};
        if (mantem_similar)
            copiadas << QStringLiteral("edtsimilar");
        mostra(f);
        copia_do_cadastro(copiadas);
        f = ficha();
        f.balanca = tblprod.valor(QStringLiteral("balanca")).toBool();
        const double custo = numero_caixa(f["edtcusto"]);
        if (custo > 0)
            f.poe("edtmargem", formata_valor(margem_de(custo, numero_caixa(f["edtvenda"]))).trimmed());
        f.poe("edtqtde", formata_valor(0).trimmed());
        f.obs.clear();
        estoque_antigo = 0;
        novo = true;
    } else {
        estoque_antigo = 0;
    }
    mostra(f);

    Cursor& tblprod1 = dm().tabela(QStringLiteral("tblprod1"));
    if (!novo || clone) {
        if (!texto("edtcodigo").isEmpty())
            tblprod1.abre();
        else
            tblprod1.fecha();
        foca("edtbarra");
    } else {
        tblprod1.fecha();
        foca("edtbusca");
    }
}

void Tfrmcadprod::copia_do_cadastro(const QStringList& nomes)
{
    for (const QString& nome : nomes)
        if (const CaixaProduto* def = caixa_produto(nome))
            poe(def->nome, texto_do_campo(tblprod, *def));
}

FichaProduto Tfrmcadprod::ficha() const
{
    FichaProduto f;
    for (auto it = caixas_.cbegin(); it != caixas_.cend(); ++it) {
        QString t = it.value()->text();
        if (it.value()->inputMask().size() > 0 && !it.value()->hasAcceptableInput() && so_digitos(t).isEmpty())
            t.clear();
        f.caixas.insert(it.key(), t);
    }
    f.balanca = cbbalanca->isChecked();
    f.origem = cborigem->currentIndex();
    f.obs = edtobs->toPlainText();
    f.obs_lidas = !obs_nao_lidas_;
    f.estoque_antigo = estoque_antigo;
    return f;
}

void Tfrmcadprod::mostra(const FichaProduto& f)
{
    for (auto it = f.caixas.cbegin(); it != f.caixas.cend(); ++it)
        poe(it.key().toLatin1().constData(), it.value());
    cbbalanca->setChecked(f.balanca);
    cborigem->setCurrentIndex(qBound(0, f.origem, cborigem->count() - 1));
    if (edtobs->toPlainText() != f.obs)
        edtobs->setPlainText(f.obs);
}

void Tfrmcadprod::done(int resultado)
{
    dm().aparece_infos = true;
    QDialog::done(resultado);
}

void Tfrmcadprod::saida(QLineEdit* atual)
{
    const QString nome = atual->objectName();
    FichaProduto f = ficha();
    if (nome == QLatin1String("edtcusto") || nome == QLatin1String("edtmargem") ||
        nome == QLatin1String("edtdtcompra") || nome == QLatin1String("edtdtvenda"))
        saida_custo_margem(f);
    else if (nome == QLatin1String("edtvlminimo"))
        saida_valor_minimo(f);
    else
        saida_comum(f);
    for (auto it = f.caixas.cbegin(); it != f.caixas.cend(); ++it)
        if (it.key() != nome || it.value() != atual->text())
            poe(it.key().toLatin1().constData(), it.value());
}

bool Tfrmcadprod::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caixa_atual = qobject_cast<QLineEdit*>(objeto);
    if (evento->type() == QEvent::FocusOut && caixa_atual && caixas_.contains(caixa_atual->objectName())) {
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        // Leaving the window (a message, another window) is not leaving the box.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            saida(caixa_atual);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_F2:
        edtobs->setFocus();
        return true;
    case Qt::Key_F3:
        foca("edtbusca", true);
        return true;
    case Qt::Key_F5:
        cbbalanca->toggle();
        return true;
    default:
        break;
    }
    if (objeto == edtobs || !e_enter(k))
        return false;
    if (objeto == cbbalanca) {
        foca(cbbalanca->isChecked() ? "edtvalidade" : "edtprateleira");
        return true;
    }
    const QString nome = objeto->objectName();
    if (nome == QLatin1String("edtbarra"))
        barra_digitada();
    else if (nome == QLatin1String("edtbusca"))
        procura();
    else if (nome == QLatin1String("edtncm"))
        ncm_digitado();
    else if (nome == QLatin1String("edtcodigo_grupo"))
        grupo_digitado();
    else if (nome == QLatin1String("edtlinha"))
        linha_digitada();
    else if (nome == QLatin1String("edtipi"))
        salvar();
    else
        return false;
    return true;
}
