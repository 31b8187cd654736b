#include "shell/uprinc.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "shell/menu.h"
#include "services/udmacbr.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int LARGURA = 994;
constexpr int ALTURA = 581;
constexpr int COLUNA = 383;
constexpr int BOTAO_L = 364;
constexpr int BOTAO_A = 35;
constexpr int PASSO = 41;  // button height plus the gap between buttons

QLabel* faixa(const QString& texto, const QColor& fundo, QWidget* pai, const QRect& r)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, fundo);
    l->setPalette(p);
    QFont f = l->font();
    f.setPixelSize(18);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QWidget* painel(const QColor& fundo, QWidget* pai, const QRect& r)
{
    auto* w = new QWidget(pai);
    w->setGeometry(r);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fundo);
    w->setPalette(p);
    return w;
}
}  // namespace

Tfrmprinc::Tfrmprinc(QWidget* pai) : QWidget(pai, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmprinc"));
    setWindowTitle(QStringLiteral("Cadastros Básicos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(LARGURA, ALTURA);
    setFocusPolicy(Qt::StrongFocus);

    // Left column: "Cadastros" over seven buttons, then "Configurações e
    // Tabelas" over five.
    const QColor prata(0xC0, 0xC0, 0xC0), cinza(0x80, 0x80, 0x80);
    const QColor azul_ceu(0xA6, 0xCA, 0xF0), verde_dinheiro(0xC0, 0xDC, 0xC0);
    faixa(QStringLiteral("Cadastros"), prata, this, QRect(0, 0, COLUNA, 30));
    QWidget* cadastros = painel(azul_ceu, this, QRect(0, 30, COLUNA, 7 * PASSO + 6));
    const QList<QPair<QString, QString>> de_cadastros{
        {QStringLiteral("btcli"), QStringLiteral("C - Cliente / Fornecedor")},
        {QStringLiteral("btprod"), QStringLiteral("P - Produto")},
        {QStringLiteral("btmo"), QStringLiteral("S - Serviço")},
        {QStringLiteral("btfunc"), QStringLiteral("O - Funcionário / Operador")},
        {QStringLiteral("btncm"), QStringLiteral("H - NCM")},
        {QStringLiteral("btcc"), QStringLiteral("J - Centros de Custos")},
        {QStringLiteral("btgrupo"), QStringLiteral("B - Grupos de Produtos")}};
    for (int i = 0; i < de_cadastros.size(); ++i)
        cria_botao(de_cadastros[i].first, de_cadastros[i].second, cadastros, 6 + i * PASSO);

    const int y2 = 30 + cadastros->height();
    auto* titulo2 = faixa(QStringLiteral("Configurações e Tabelas"), cinza, this, QRect(0, y2, COLUNA, 30));
    QPalette pt = titulo2->palette();
    pt.setColor(QPalette::WindowText, Qt::white);
    titulo2->setPalette(pt);
    QWidget* config = painel(verde_dinheiro, this, QRect(0, y2 + 30, COLUNA, ALTURA - y2 - 30));
    const QList<QPair<QString, QString>> de_config{
        {QStringLiteral("btforma"), QStringLiteral("R - Formas de Pagamento")},
        {QStringLiteral("btsenha"), QStringLiteral("N - Senhas de acesso")},
        {QStringLiteral("btsistema"), QStringLiteral("A - Dados da Empresa")},
        {QStringLiteral("btcontas"), QStringLiteral("F - Contas do financeiro")},
        {QStringLiteral("btdesdobra"), QStringLiteral("I - Parcelamentos")}};
    for (int i = 0; i < de_config.size(); ++i)
        cria_botao(de_config[i].first, de_config[i].second, config, 6 + i * PASSO);

    // Right: the cream banner and the centred picture area.
    auto* direita = painel(QColor(0xFF, 0xFB, 0xF0), this, QRect(COLUNA, 0, LARGURA - COLUNA, ALTURA));
    auto* banner = new QLabel(QStringLiteral("Cadastros Básicos"), direita);
    banner->setObjectName(QStringLiteral("lbtitulo"));
    banner->setGeometry(0, 10, direita->width(), 70);
    banner->setAlignment(Qt::AlignCenter);
    QFont fb = banner->font();
    fb.setPixelSize(32);
    fb.setWeight(QFont::Black);
    banner->setFont(fb);
    QPalette pb = banner->palette();
    pb.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    banner->setPalette(pb);
    imagem_ = new QLabel(direita);
    imagem_->setObjectName(QStringLiteral("imagem"));
    imagem_->setGeometry((direita->width() - 575) / 2, 90, 575, 480);
    imagem_->setAlignment(Qt::AlignCenter);
    imagem_->setScaledContents(true);

    // The periodic memory trim of the long-running program.
    memoria_ = new QTimer(this);
    memoria_->setInterval(5000);
    connect(memoria_, &QTimer::timeout, this, [] { libera_memoria(); });
    memoria_->start();

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // The creation handler only sets the lookup host (a setting; empty means
    // no lookup is sent); nothing here touches the database.
    operador().host_xel_ws = servicos().host_xel_ws;
}

bool Tfrmprinc::inicia(const OperacoesInicio& ops)
{
    setAttribute(Qt::WA_PaintOnScreen, false);  // double-buffered painting, as Qt always does
    ResultadoInicio r;
    try {
        r = executa_inicio(windowTitle(), ops);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return false;
    }
    if (!r.frente.isEmpty())
        imagem_->setPixmap(QPixmap(r.frente));
    if (!r.continuar)
        return false;
    setWindowTitle(r.titulo);
    return true;
}

QPushButton* Tfrmprinc::cria_botao(const QString& nome, const QString& legenda, QWidget* painel, int y)
{
    auto* b = new QPushButton(legenda, painel);
    b->setObjectName(nome);
    b->setGeometry((COLUNA - BOTAO_L) / 2, y, BOTAO_L, BOTAO_A);
    b->setFocusPolicy(Qt::NoFocus);  // letter keys reach the window
    QFont f = b->font();
    f.setPixelSize(16);
    f.setBold(true);
    b->setFont(f);
    connect(b, &QPushButton::clicked, this, [this, nome] { clica(nome); });
    botoes_.insert(nome, b);
    ordem_ << nome;
    return b;
}

Tfrmprinc::Guarda Tfrmprinc::guarda(const QString& nome)
{
    static const QString realizar = QStringLiteral("Usuário não autorizado a realizar a operação !!");
    static const QString efetuar = QStringLiteral("Usuário não autorizado a efetuar a operação !");
    static const QHash<QString, Guarda> guardas{
        {QStringLiteral("btcli"), {100, realizar}},   {QStringLiteral("btprod"), {300, realizar}},
        {QStringLiteral("btmo"), {400, realizar}},    {QStringLiteral("btfunc"), {600, realizar}},
        {QStringLiteral("btforma"), {20, efetuar}},   {QStringLiteral("btsenha"), {6, QString()}},
        {QStringLiteral("btsistema"), {5, realizar}}, {QStringLiteral("btcontas"), {40, efetuar}}};
    return guardas.value(nome);
}

void Tfrmprinc::clica(const QString& nome)
{
    if (!janela_registrada(nome)) {
        abre_janela(nome, this);  // says the module is not available
        return;
    }
    const Guarda g = guarda(nome);
    if (g.acesso != 0) {
        bool liberado = false;
        try {
            liberado = acesso_liberado(g.acesso);
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
            return;
        }
        if (!liberado) {
            if (!g.mensagem.isEmpty())
                recusa(g.mensagem);
            return;
        }
    }
    abre_janela(nome, this);
}

void Tfrmprinc::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text().toUpper();
    if (t.size() == 1 && t.at(0).isLetter() && (e->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        for (const QString& nome : std::as_const(ordem_)) {
            QPushButton* b = botoes_.value(nome);
            if (b->text().startsWith(t.at(0))) {
                b->click();
                return;
            }
        }
        return;  // a letter no button starts with does nothing
    }
    QWidget::keyPressEvent(e);
}
