// The label window (see uetiquetadora.h).
#include "labels/uetiquetadora.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/rede.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "labels/etiquetas.h"
#include "labels/etiquetas_graficas.h"
#include "labels/previa_etiqueta.h"
#include "reports/preview.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLineEdit* caixa(QWidget* pai, QGridLayout* g, int linha, const char* nome, const QString& rotulo, bool leitura)
{
    auto* l = new QLabel(rotulo, pai);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    if (leitura)
        e->setFocusPolicy(Qt::ClickFocus);
    l->setBuddy(e);
    g->addWidget(l, linha, 0);
    g->addWidget(e, linha, 1);
    return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    // Unlike most windows' buttons, these take the focus: Tab reaches them.
    auto* b = botao_janela(pai, nome, texto);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

Cursor& produtos()
{
    return dm().tabela(QStringLiteral("tblprod"));
}

} // namespace

Tfrmetiquetadora::Tfrmetiquetadora(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmetiquetadora"));
    setWindowTitle(QStringLiteral("Configuração da etiquetadora"));
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    auto* g = new QGridLayout;
    edtbarra = caixa(this, g, 0, "edtbarra", QStringLiteral("Código de barras"), true);
    edtdescricao = caixa(this, g, 1, "edtdescricao", QStringLiteral("Descrição do produto"), true);
    edtref = caixa(this, g, 2, "edtref", QStringLiteral("Referência"), true);
    edtpreco = caixa(this, g, 3, "edtpreco", QStringLiteral("Preço R$"), true);
    edtmarca = caixa(this, g, 4, "edtmarca", QStringLiteral("Marca / Fabricante"), true);
    auto* lbmodelo = new QLabel(QStringLiteral("Modelo de etiqueta"), this);
    cbetq_etiqueta = new QComboBox(this);
    cbetq_etiqueta->setObjectName(QStringLiteral("cbetq_etiqueta"));
    lbmodelo->setBuddy(cbetq_etiqueta);
    g->addWidget(lbmodelo, 5, 0);
    g->addWidget(cbetq_etiqueta, 5, 1);
    edtetq_impressora_nome = caixa(this, g, 6, "edtetq_impressora_nome", QStringLiteral("Impressora de Etiquetas"), true);
    btimpressora = botao(this, "btimpressora", QStringLiteral("..."));
    btimpressora->setFixedWidth(32);
    g->addWidget(btimpressora, 6, 2);
    edtqtde = caixa(this, g, 7, "edtqtde", QStringLiteral("F3 - Qtde."), false);
    caixa_digitos(edtqtde);
    edtqtde->setMaxLength(5);
    esquerda->addLayout(g);
    btimprime = botao(this, "btimprime", QStringLiteral("&Imprimir etiqueta(s)"));
    // One Alt+letter per button: Alt+I prints the product's labels, Alt+T
    // one label of every product, Alt+G the graphic labels.
    bttodos = botao(this, "bttodos", QStringLiteral("Imprimir 1 etiqueta p/produto &todo cadastro"));
    btgraficas = botao(this, "btgraficas", QStringLiteral("Imprimir etiquetas &gráficas"));
    btcancela = botao(this, "btcancela", QStringLiteral("ESC - Cancelar"));
    for (QPushButton* b : {btimprime, bttodos, btgraficas, btcancela})
        esquerda->addWidget(b);
    esquerda->addStretch(1);
    raiz->addLayout(esquerda, 1);

    // The picture of the label, scrolled when larger than the room.
    auto* direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Prévia da etiqueta"), this));
    imgprevia = new QLabel(this);
    imgprevia->setObjectName(QStringLiteral("imgprevia"));
    imgprevia->setAlignment(Qt::AlignCenter);
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(imgprevia);
    rolagem->setWidgetResizable(true);
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setMinimumSize(420, 260);
    direita->addWidget(rolagem, 1);
    raiz->addLayout(direita, 2);
    // The preview gets the room the screen has.
    tamanho_na_tela(this, QSize(1300, 640));

    setTabOrder(cbetq_etiqueta, btimpressora);
    setTabOrder(btimpressora, edtqtde);
    setTabOrder(edtqtde, btimprime);

    connect(btimpressora, &QPushButton::clicked, this, &Tfrmetiquetadora::escolhe_impressora_etq);
    connect(btimprime, &QPushButton::clicked, this, &Tfrmetiquetadora::imprime);
    connect(bttodos, &QPushButton::clicked, this, &Tfrmetiquetadora::imprime_todos);
    connect(btgraficas, &QPushButton::clicked, this, &Tfrmetiquetadora::imprime_graficas);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbetq_etiqueta, &QComboBox::currentIndexChanged, this, &Tfrmetiquetadora::atualiza_previa);
    aplica_convencoes(this);
    enter_clica(edtqtde, btimprime);
    installEventFilter(this);
    edtqtde->installEventFilter(this);
}

void Tfrmetiquetadora::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!ativado_) {
        ativado_ = true;
        ativa();
    }
}

void Tfrmetiquetadora::ativa()
{
    Cursor& prod = produtos();
    if (prod.aberto() && !prod.vazio()) {
        edtbarra->setText(prod.texto(QStringLiteral("barra")));
        edtdescricao->setText(prod.texto(QStringLiteral("descricao")));
        edtdescricao->setCursorPosition(0);  // a long description shows its start
        edtref->setText(prod.texto(QStringLiteral("ref")));
        edtpreco->setText(prod.texto(QStringLiteral("venda")));
        edtmarca->setText(prod.texto(QStringLiteral("marca")));
    }
    const ConfigEtiquetadora config = le_config_etiquetadora();
    cbetq_etiqueta->blockSignals(true);
    cbetq_etiqueta->clear();
    try {
        for (const LayoutEtiqueta& l : layouts_etiqueta(dm().dbdados()))
            cbetq_etiqueta->addItem(texto_layout(l));
    } catch (const ErroCadastros& e) {
        alerta(e.mensagem());
    }
    edtetq_impressora_nome->setText(config.impressora);
    const int indice = config.modelo_etiqueta > 0 ? config.modelo_etiqueta - 1 : 0;
    cbetq_etiqueta->setCurrentIndex(indice < cbetq_etiqueta->count() ? indice : 0);
    cbetq_etiqueta->blockSignals(false);
    atualiza_previa();
    edtqtde->setText(QStringLiteral("1"));
    edtqtde->selectAll();
    edtqtde->setFocus();
}

void Tfrmetiquetadora::atualiza_previa()
{
    if (cbetq_etiqueta->currentIndex() < 0) {
        imgprevia->clear();
        return;
    }
    try {
        Banco& banco = dm().dbdados();
        const LayoutEtiqueta layout = layout_na_posicao(banco, cbetq_etiqueta->currentIndex() + 1);
        Cursor& prod = produtos();
        const FonteValores fonte =
            fonte_registros(prod.aberto() && !prod.vazio() ? &prod : nullptr, nullptr, linha_sistema(banco));
        const QImage img =
            previa_etiqueta(layout, elementos_layout(banco, layout.numero(QStringLiteral("codigo"), 0)), fonte);
        // The whole label in view: a preview larger than its box is scaled
        // down to the box instead of showing only a corner of it (the window
        // takes the screen's room, so the box is large).
        QImage mostrada = img;
        const QSize caixa = imgprevia->parentWidget() ? imgprevia->parentWidget()->size() - QSize(4, 4) : QSize();
        if (caixa.isValid() && !caixa.isEmpty() && (img.width() > caixa.width() || img.height() > caixa.height()))
            mostrada = img.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imgprevia->setPixmap(QPixmap::fromImage(mostrada));
    } catch (const ErroCadastros& e) {
        imgprevia->setText(e.mensagem());
    }
}

void Tfrmetiquetadora::escolhe_impressora_etq()
{
    const QString nome = escolhe_impressora(edtetq_impressora_nome->text());
    if (!nome.isEmpty())
        edtetq_impressora_nome->setText(nome);
}

bool Tfrmetiquetadora::salva_configuracao()
{
    ConfigEtiquetadora config = le_config_etiquetadora();
    config.impressora = edtetq_impressora_nome->text();
    config.modelo_etiqueta = cbetq_etiqueta->currentIndex() + 1;
    try {
        grava_config_etiquetadora(config);
    } catch (const ErroCadastros& e) {
        alerta(e.mensagem());
        return false;
    }
    return true;
}

void Tfrmetiquetadora::imprime()
{
    int copias = 0;
    try {
        copias = quantidade_etiquetas(edtqtde->text());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        edtqtde->setFocus();
        edtqtde->selectAll();
        return;
    }
    if (!salva_configuracao())
        return;
    imprime_etiqueta(copias);
    accept();
}

void Tfrmetiquetadora::imprime_todos()
{
    if (!salva_configuracao())
        return;
    if (!alerta(QStringLiteral("Imprimir as etiquetas de todo o cadastro ?!"), 1))
        return;
    Cursor& prod = produtos();
    const Cursor::Visao visao = prod.salva_visao();
    // Each product is a separate raw job; a refused job stops the run (the
    // message was shown once, not once per product).
    for (prod.primeiro(); !prod.fim(); prod.proximo())
        if (!imprime_etiqueta(1))
            break;
    prod.restaura_visao(visao);
    accept();
}

void Tfrmetiquetadora::imprime_graficas()
{
    // The products marked on this workstation among those the list shows,
    // laid out a page at a time: the preview opens on the first page at once.
    int quantos = 0;
    RelatorioSobDemanda relatorio;
    try {
        relatorio = etiquetas_graficas_marcadas(produtos(), nome_computador(), &quantos);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (quantos == 0) {
        recusa(QStringLiteral("Nenhum produto marcado: marque os produtos das etiquetas gráficas na lista (F3) !"));
        return;
    }
    mostra_relatorio(relatorio, ModoRelatorio::SemprePreview);
}

bool Tfrmetiquetadora::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F3) {
            edtqtde->setFocus();
            edtqtde->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
