// The single price update (see uprecos.h).
#include "products/uprecos.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/acoes_produtos.h"
#include "products/ganchos_produtos.h"
#include "products/janela_simples.h"
#include "products/localiza_produto.h"
#include "services/pacote_xml.h"
#include "shell/convencoes.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QShortcut>
#include <QVBoxLayout>

using namespace janela_simples;

namespace {
const QString arquivo_config = QStringLiteral("configetq.xml");
}

// The label window's settings file: the same packet the label subsystem
// reads and writes ("etq_impressora_porta", "etq_impressora_modelo",
// "etq_etiqueta_modelo"), so a choice made here is the label window's too.
ConfigEtiqueta le_config_etiqueta(const QString& arquivo)
{
    ConfigEtiqueta c;
    ArquivoConfigEtiqueta a;
    if (!le_arquivo_config_etiqueta(arquivo, a))
        return c;
    c.impressora = a.porta;
    c.modelo = qMax(1, a.modelo_etiqueta.trimmed().toInt());
    return c;
}

bool grava_config_etiqueta(const QString& arquivo, const ConfigEtiqueta& config)
{
    // The printer model is never set by this program; a value already there stays.
    ArquivoConfigEtiqueta a;
    le_arquivo_config_etiqueta(arquivo, a);
    a.porta = config.impressora;
    a.modelo_etiqueta = QString::number(config.modelo);
    return grava_arquivo_config_etiqueta(arquivo, a);
}

Tfrmprecos::Tfrmprecos(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmprecos"));
    setWindowTitle(QStringLiteral("Atualização de preços"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(this, QStringLiteral("Atualização de preço avulso")));
    auto* g = new QGridLayout;
    edtref = caixa(this, g, "edtref", QStringLiteral("Referência / Cód.Barras"), 0, 0, 160);
    edtref->setMaxLength(20);
    edtcodigo = caixa(this, g, "edtcodigo", QStringLiteral("Código"), 0, 1, 80, true);
    edtdescricao = caixa(this, g, "edtdescricao", QStringLiteral("Descrição"), 0, 2, 320, true, 2);
    edtreferencia = caixa(this, g, "edtreferencia", QStringLiteral("Referência"), 1, 0, 160, true);
    edtbarra = caixa(this, g, "edtbarra", QStringLiteral("Cód.Barras"), 1, 1, 130, true);
    edtun = caixa(this, g, "edtun", QStringLiteral("UN"), 1, 2, 40, true);
    edtcusto = caixa(this, g, "edtcusto", QStringLiteral("Custo R$"), 2, 0, 110, true);
    edtvenda = caixa(this, g, "edtvenda", QStringLiteral("Preço atual R$"), 2, 1, 110, true);
    edtvalor = caixa(this, g, "edtvalor", QStringLiteral("Novo Preço R$"), 2, 2, 110);
    raiz->addLayout(g);
    raiz->addWidget(titulo(this, QStringLiteral("Etiquetas")));
    auto* ge = new QGridLayout;
    edtqtde = caixa(this, ge, "edtqtde", QStringLiteral("F2 - Quantidade"), 0, 0, 70);
    edtqtde->setMaxLength(5);
    caixa_digitos(edtqtde);
    edtimpressora = caixa(this, ge, "edtimpressora", QStringLiteral("Impressora / porta"), 0, 1, 200);
    edtimpressora->setMaxLength(200);
    cbmodelo = new QComboBox(this);
    cbmodelo->setObjectName(QStringLiteral("cbmodelo"));
    cbmodelo->setMinimumWidth(220);
    ge->addWidget(new QLabel(QStringLiteral("Modelo de etiqueta"), this), 0, 2);
    ge->addWidget(cbmodelo, 1, 2);
    raiz->addLayout(ge);
    auto* bl = new QHBoxLayout;
    btsalva = botao(this, "btsalva", QStringLiteral("&Salvar"));
    btimprime = botao(this, "btimprime", QStringLiteral("&Imprimir"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    bl->addWidget(btsalva);
    bl->addWidget(btimprime);
    bl->addStretch();
    bl->addWidget(btvolta);
    raiz->addLayout(bl);

    connect(btsalva, &QPushButton::clicked, this, &Tfrmprecos::salva);
    connect(btimprime, &QPushButton::clicked, this, &Tfrmprecos::imprime);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmprecos::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] {
        edtqtde->setFocus();
        edtqtde->selectAll();
    });
    aplica_convencoes(this);
    // The new price is rewritten as a quantity (reformata_qtde) when it
    // loses the focus.
    marca_qtde(edtvalor);
    enter_clica(edtvalor, btsalva);
    enter_clica(edtqtde, btimprime);
    for (QLineEdit* e : {edtref, edtvalor, edtqtde, edtimpressora})
        e->installEventFilter(this);
}

void Tfrmprecos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    const ConfigEtiqueta c = le_config_etiqueta(arquivo_config);
    cbmodelo->clear();
    try {
        const QList<QVariantMap> modelos = dm().dbdados().consulta(
            QStringLiteral("select codigo, descricao from etiquetas order by codigo"));
        for (const QVariantMap& m : modelos)
            cbmodelo->addItem(QStringLiteral("%1 %2").arg(zeros_esquerda(m.value(QStringLiteral("codigo")).toLongLong(), 2),
                                                          m.value(QStringLiteral("descricao")).toString()));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    edtimpressora->setText(c.impressora);
    if (c.modelo - 1 < cbmodelo->count())
        cbmodelo->setCurrentIndex(c.modelo - 1);
    edtqtde->setText(QStringLiteral("1"));
    edtref->setFocus();
}

bool Tfrmprecos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtref && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            procura();
            return true;
        }
    }
    // Leaving any box the label quantity starts again at one label.
    if (evento->type() == QEvent::FocusOut)
        edtqtde->setText(QStringLiteral("1"));
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmprecos::volta_referencia()
{
    edtref->setFocus();
    edtref->selectAll();
}

void Tfrmprecos::procura()
{
    const QString texto = edtref->text();
    if (texto.isEmpty()) {
        beep();
        return;
    }
    bool achou = false;
    try {
        // The box is "Referência / Cód.Barras": a reference finds the product too.
        achou = localiza_produto(texto, true, true);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    if (!achou || tblprod.vazio()) {
        recusa(QStringLiteral("Produto não encontrado !"));
        volta_referencia();
        return;
    }
    edtcodigo->setText(tblprod.texto(QStringLiteral("codigo")));
    edtdescricao->setText(tblprod.texto(QStringLiteral("descricao")));
    edtreferencia->setText(tblprod.texto(QStringLiteral("ref")));
    edtbarra->setText(tblprod.texto(QStringLiteral("barra")));
    edtun->setText(tblprod.texto(QStringLiteral("un")));
    edtcusto->setText(formata_valor(tblprod.valor(QStringLiteral("custo")).toDouble()).trimmed());
    edtvenda->setText(formata_valor(tblprod.valor(QStringLiteral("venda")).toDouble()).trimmed());
    edtvalor->setText(edtvenda->text());
    edtvalor->setFocus();
    edtvalor->selectAll();
}

void Tfrmprecos::salva()
{
    const qint64 codigo = edtcodigo->text().toLongLong();
    bool feito = false;
    try {
        feito = codigo > 0 && altera_preco_venda(dm().dbdados(), codigo, edtvalor->text());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        edtvalor->setFocus();
        return;
    }
    if (!feito) {
        recusa(QStringLiteral("Não foi selecionado produto para alteração !"));
        return;
    }
    edtvenda->setText(reformata_valor(edtvalor->text()).trimmed());
    volta_referencia();
}

void Tfrmprecos::imprime()
{
    const qint64 codigo = edtcodigo->text().toLongLong();
    if (codigo <= 0) {
        recusa(QStringLiteral("Não foi selecionado produto para a impressão !!"));
        return;
    }
    bool ok = false;
    const int copias = edtqtde->text().trimmed().toInt(&ok);
    if (!ok || copias <= 0) {
        recusa(QStringLiteral("Quantidade de etiquetas inválida !"));
        edtqtde->setFocus();
        return;
    }
    ConfigEtiqueta c;
    c.impressora = edtimpressora->text();
    c.modelo = cbmodelo->currentIndex() + 1;
    if (!grava_config_etiqueta(arquivo_config, c)) {
        recusa(QStringLiteral("Não foi possível gravar a configuração de etiquetas !"));
        return;
    }
    // The label writer prints `tblprod`'s current product.
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    tblprod.fecha();
    tblprod.setIndice(QString());
    tblprod.setFiltros(Condicao(), false);
    tblprod.abre();
    if (!tblprod.localiza_chave({codigo})) {
        recusa(QStringLiteral("Produto não encontrado !"));
        return;
    }
    ganchos_produtos().imprime_etiqueta(copias);
    volta_referencia();
}
