/*
 * Builds and runs the review dialog for a supplier's NF-e XML. The constructor lays out the header
 * boxes, the invoice-wide options, the item grid backed by ModeloRevisaoNfe and the function-key
 * buttons, and wires them together. abre reads and reviews a file into the model's RevisaoNfe. The
 * later actions (choosing a product, a new product, the row's price rule, the CNPJ and CEP
 * lookups) edit that revision in place and then tell the model what changed. grava summarises the
 * revision, refuses an already-imported invoice or one with refused items, asks for confirmation
 * and writes it, after which gravou_ stops item edits and a second write. mostra_cabecalho is
 * rerun after each step to refresh the header and the Gravar button.
 */
#include "nfe/uimportanfe.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "nfe/modelo_revisao_nfe.h"
#include "services/udmacbr.h"
#include "services/validacao.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Makes a named line edit. Read-only boxes, the default, also take no focus, so Tab skips them and
// moves only between the editable controls and the grid.
QLineEdit* caixa(QWidget* pai, const char* nome, bool so_leitura = true)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(so_leitura);
    if (so_leitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

// The order at the end matters. The stock box is set from the stored setting with its signals
// blocked, so opening the window writes nothing back. mostra_cabecalho runs last, so the empty
// window shows the "open with F2" hint and a disabled Gravar.
Tfrmimportanfe::Tfrmimportanfe(Banco& banco, QWidget* pai) : QDialog(pai), banco_(banco)
{
    setObjectName(QStringLiteral("frmimportanfe"));
    setWindowTitle(QStringLiteral("Importar NF-e (XML)"));
    tamanho_na_tela(this, QSize(1280, 680));
    auto* raiz = new QVBoxLayout(this);

    // The invoice.
    auto* nota = new QGroupBox(QStringLiteral("Nota fiscal"), this);
    auto* gn = new QGridLayout(nota);
    edtarquivo = caixa(nota, "edtarquivo");
    btabrir = botao_janela(nota, "btabrir", QStringLiteral("F2 - Abrir XML..."));
    edtchave = caixa(nota, "edtchave");
    edtnumero = caixa(nota, "edtnumero");
    edtemissao = caixa(nota, "edtemissao");
    edtvalor = caixa(nota, "edtvalor");
    gn->addWidget(new QLabel(QStringLiteral("Arquivo"), nota), 0, 0);
    gn->addWidget(edtarquivo, 0, 1, 1, 5);
    gn->addWidget(btabrir, 0, 6);
    gn->addWidget(new QLabel(QStringLiteral("Chave"), nota), 1, 0);
    gn->addWidget(edtchave, 1, 1);
    gn->addWidget(new QLabel(QStringLiteral("Nº / Série"), nota), 1, 2);
    gn->addWidget(edtnumero, 1, 3);
    gn->addWidget(new QLabel(QStringLiteral("Emissão"), nota), 1, 4);
    gn->addWidget(edtemissao, 1, 5);
    gn->addWidget(new QLabel(QStringLiteral("Valor R$"), nota), 1, 6);
    gn->addWidget(edtvalor, 1, 7);
    gn->setColumnStretch(1, 3);
    raiz->addWidget(nota);

    // The supplier.
    auto* forn = new QGroupBox(QStringLiteral("Fornecedor (emitente)"), this);
    auto* gf = new QGridLayout(forn);
    edtcnpj = caixa(forn, "edtcnpj");
    edtcnpj->setMinimumWidth(150);
    edtfornecedor = caixa(forn, "edtfornecedor");
    edtie = caixa(forn, "edtie");
    edtcidade = caixa(forn, "edtcidade");
    edtcidade->setMinimumWidth(150);
    lbfornecedor = new QLabel(forn);
    lbfornecedor->setObjectName(QStringLiteral("lbfornecedor"));
    btcnpj = botao_janela(forn, "btcnpj", QStringLiteral("F6 - Consultar CNPJ"));
    btcep = botao_janela(forn, "btcep", QStringLiteral("F7 - Consultar CEP"));
    gf->addWidget(new QLabel(QStringLiteral("CNPJ/CPF"), forn), 0, 0);
    gf->addWidget(edtcnpj, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Nome"), forn), 0, 2);
    gf->addWidget(edtfornecedor, 0, 3);
    gf->addWidget(new QLabel(QStringLiteral("IE"), forn), 0, 4);
    gf->addWidget(edtie, 0, 5);
    gf->addWidget(btcnpj, 0, 6);
    gf->addWidget(new QLabel(QStringLiteral("Cidade"), forn), 1, 0);
    gf->addWidget(edtcidade, 1, 1);
    gf->addWidget(lbfornecedor, 1, 2, 1, 4);
    gf->addWidget(btcep, 1, 6);
    gf->setColumnStretch(3, 3);
    raiz->addWidget(forn);

    // Choices for the whole invoice.
    auto* opcoes_l = new QHBoxLayout;
    cbpreco = new QComboBox(this);
    cbpreco->setObjectName(QStringLiteral("cbpreco"));
    // Each item carries its RegraPreco as item data. opcoes() and the change handler read it back
    // through currentData, so the order of the items does not matter.
    cbpreco->addItem(QStringLiteral("segue o novo custo pela margem"), int(RegraPreco::Margem));
    cbpreco->addItem(QStringLiteral("é mantido"), int(RegraPreco::Mantem));
    edtmargem = caixa(this, "edtmargem", false);
    // The margin starts at zero in the shop's value format, trimmed so the box holds no
    // surrounding spaces.
    edtmargem->setText(formata_valor(0).trimmed());
    edtmargem->setMaximumWidth(90);
    marca_valor(edtmargem);
    chkestoque = new QCheckBox(QStringLiteral("F9 - Lançar a compra e mover o estoque"), this);
    chkestoque->setObjectName(QStringLiteral("chkestoque"));
    auto* lbpreco = new QLabel(QStringLiteral("Preço de venda dos já cadastrados"), this);
    lbpreco->setBuddy(cbpreco);
    opcoes_l->addWidget(lbpreco);
    opcoes_l->addWidget(cbpreco);
    opcoes_l->addSpacing(20);
    opcoes_l->addWidget(new QLabel(QStringLiteral("Margem dos produtos novos %"), this));
    opcoes_l->addWidget(edtmargem);
    opcoes_l->addSpacing(20);
    opcoes_l->addWidget(chkestoque);
    opcoes_l->addStretch(1);
    raiz->addLayout(opcoes_l);

    // The items.
    modelo_ = new ModeloRevisaoNfe(this);
    dbgridnfe = new QTableView(this);
    dbgridnfe->setObjectName(QStringLiteral("dbgridnfe"));
    dbgridnfe->setModel(modelo_);
    dbgridnfe->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridnfe->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on any key or a double-click; this is how the factor is typed into the Fator
    // column.
    dbgridnfe->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    dbgridnfe->verticalHeader()->hide();
    dbgridnfe->verticalHeader()->setDefaultSectionSize(20);
    // Pixel widths of the grid's columns, in column order.
    const QList<int> larguras = {40, 105, 100, 60, 260, 160, 150, 100, 60, 55, 70, 105, 105, 105, 105, 60, 420};
    for (int i = 0; i < larguras.size(); ++i)
        dbgridnfe->setColumnWidth(i, larguras[i]);
    raiz->addWidget(dbgridnfe, 1);

    // Holds the revision's warnings after abre and the summary report after grava.
    memoresumo = new QPlainTextEdit(this);
    memoresumo->setObjectName(QStringLiteral("memoresumo"));
    memoresumo->setReadOnly(true);
    memoresumo->setMaximumHeight(110);
    memoresumo->setFocusPolicy(Qt::NoFocus);
    raiz->addWidget(memoresumo);

    auto* rodape = new QHBoxLayout;
    btescolhe = botao_janela(this, "btescolhe", QStringLiteral("F3 - Escolher produto"));
    btnovo = botao_janela(this, "btnovo", QStringLiteral("F4 - Produto novo"));
    btpreco = botao_janela(this, "btpreco", QStringLiteral("F5 - Preço da linha"));
    btgrava = botao_janela(this, "btgrava", QStringLiteral("F8 - Gravar"));
    btfechar = botao_janela(this, "btfechar", QStringLiteral("ESC - Fechar"));
    rodape->addWidget(new QLabel(QStringLiteral("Fator: digite na coluna Fator (caixa de 12 vendida por unidade = 12)"), this), 1);
    for (QPushButton* b : {btescolhe, btnovo, btpreco, btgrava, btfechar})
        rodape->addWidget(b);
    raiz->addLayout(rodape);

    connect(btabrir, &QPushButton::clicked, this, &Tfrmimportanfe::escolhe_arquivo);
    connect(btescolhe, &QPushButton::clicked, this, &Tfrmimportanfe::escolhe_item);
    connect(btnovo, &QPushButton::clicked, this, &Tfrmimportanfe::novo_item);
    connect(btpreco, &QPushButton::clicked, this, &Tfrmimportanfe::alterna_preco_item);
    connect(btcnpj, &QPushButton::clicked, this, &Tfrmimportanfe::consulta_cnpj);
    connect(btcep, &QPushButton::clicked, this, &Tfrmimportanfe::consulta_cep);
    connect(btgrava, &QPushButton::clicked, this, [this] { grava(); });
    connect(btfechar, &QPushButton::clicked, this, &QDialog::reject);
    // Applies the new invoice-wide rule to the loaded revision through define_regra_nota.
    // tudo_mudou then refreshes the whole grid, since the price of any row can change.
    connect(cbpreco, &QComboBox::currentIndexChanged, this, [this] {
        define_regra_nota(modelo_->revisao(), RegraPreco(cbpreco->currentData().toInt()));
        modelo_->tudo_mudou();
    });
    // The margin for new products reaches the revision only when editing finishes (Enter or focus
    // leaving the box), not on each keystroke.
    connect(edtmargem, &QLineEdit::editingFinished, this, [this] {
        modelo_->revisao().opcoes.margem_novos = valor_do_texto(edtmargem->text());
        modelo_->tudo_mudou();
    });
    // The box does two things: it stores the shop setting, written only when it differs, and it
    // sets the revision's stock option. If the write fails, the message is shown but the revision
    // still follows the box.
    connect(chkestoque, &QCheckBox::toggled, this, [this](bool ligado) {
        // The shop's setting: the next imports, here and from the command
        // line, follow it.
        try {
            if (estoque_na_importacao_nfe(banco_) != ligado)
                define_estoque_na_importacao_nfe(banco_, ligado);
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
        modelo_->revisao().opcoes.estoque = ligado;
    });
    // QSignalBlocker keeps the initial setChecked from firing toggled, which would write the
    // setting back to the database. If reading the setting fails, the message is shown and the box
    // stays unchecked.
    try {
        const QSignalBlocker b(chkestoque);
        chkestoque->setChecked(estoque_na_importacao_nfe(banco_));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    // Tab goes from the grid to the invoice options; the read-only boxes are not in the chain.
    setTabOrder(dbgridnfe, cbpreco);
    setTabOrder(cbpreco, edtmargem);
    setTabOrder(edtmargem, chkestoque);
    aplica_convencoes(this);
    mostra_cabecalho();
    dbgridnfe->setFocus();
}

// Gathers the invoice-wide options from the controls: the rule from the combo's item data, the
// stock box, the margin parsed from its text and the operator set by the opener. abre hands all of
// them to revisa_nfe. grava copies all but the rule into the revision.
OpcoesNfe Tfrmimportanfe::opcoes() const
{
    OpcoesNfe op;
    op.regra = RegraPreco(cbpreco->currentData().toInt());
    op.estoque = chkestoque->isChecked();
    op.margem_novos = valor_do_texto(edtmargem->text());
    op.operador = operador;
    return op;
}

// Returns the row of the grid's current index, or -1 when there is none (no invoice open, or an
// invoice with no rows). Every item action returns early on -1.
int Tfrmimportanfe::linha_atual() const
{
    const QModelIndex i = dbgridnfe->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// An empty access key means no invoice is loaded, so the dependent boxes are cleared rather than
// showing default values. The label states, in this priority, no invoice, already imported,
// registered supplier, or supplier to be created from the invoice.
void Tfrmimportanfe::mostra_cabecalho()
{
    const RevisaoNfe& r = modelo_->revisao();
    const NotaNfe& n = r.nota;
    const bool tem = !n.chave.isEmpty();
    edtarquivo->setText(QDir::toNativeSeparators(r.arquivo));
    edtchave->setText(n.chave);
    edtnumero->setText(tem ? n.numero + QStringLiteral(" / ") + n.serie : QString());
    edtemissao->setText(tem ? n.emissao.date().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edtvalor->setText(tem ? formata_valor(n.valor_nota).trimmed() : QString());
    const QString doc = so_digitos(n.emitente.documento());
    // A 14-digit document goes through formata_cnpj. Any other non-empty digit string, such as an
    // 11-digit CPF, goes through formata_cpf, and an empty one clears the box.
    edtcnpj->setText(doc.size() == 14 ? formata_cnpj(doc) : doc.isEmpty() ? QString() : formata_cpf(doc));
    edtfornecedor->setText(n.emitente.nome);
    edtie->setText(n.emitente.ie);
    edtcidade->setText(n.emitente.municipio.isEmpty() ? QString() : n.emitente.municipio + QStringLiteral(" / ") + n.emitente.uf);
    if (!tem)
        lbfornecedor->setText(QStringLiteral("Abra o XML da nota com F2."));
    else if (r.ja_importada())
        lbfornecedor->setText(QStringLiteral("<b>Nota já importada em %1.</b>")
                                  .arg(r.importada_em.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
    else if (r.fornecedor > 0)
        lbfornecedor->setText(QStringLiteral("Cadastrado: código %1 - %2").arg(r.fornecedor).arg(r.nome_fornecedor));
    else
        lbfornecedor->setText(QStringLiteral("Não cadastrado: será incluído com os dados da nota."));
    // Gravar is enabled only for a loaded invoice that was not imported before and has not been
    // written in this window.
    btgrava->setEnabled(tem && !r.ja_importada() && !gravou_);
}

void Tfrmimportanfe::escolhe_arquivo()
{
    // The working directory is saved before the file dialog and restored after it, so choosing a
    // file leaves it as it was. A cancelled dialog returns an empty name, and then nothing is
    // opened.
    const QString atual = QDir::currentPath();
    const QString nome = interacao().escolhe_caminho(Interacao::Escolha::AbrirArquivo, QStringLiteral("Abrir NF-e"), QString(),
                                                     QStringLiteral("NF-e (*.xml *.XML)"));
    QDir::setCurrent(atual);
    if (!nome.isEmpty())
        abre(nome);
}

// The revision is built into a local first, so a file that fails to read or review leaves the
// loaded invoice, the grid and gravou_ as they were. On success gravou_ is reset, the model takes
// the new revision and its warnings fill the summary box.
bool Tfrmimportanfe::abre(const QString& arquivo)
{
    RevisaoNfe r;
    try {
        r = revisa_nfe(banco_, le_arquivo_nfe(arquivo), opcoes(), arquivo);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return false;
    }
    gravou_ = false;
    modelo_->define(r);
    memoresumo->setPlainText(r.avisos.join(u'\n'));
    mostra_cabecalho();
    // Puts the cursor on the first row's description column so that F3, F4 and F5 act on a row at
    // once.
    if (modelo_->rowCount() > 0)
        dbgridnfe->setCurrentIndex(modelo_->index(0, ModeloRevisaoNfe::Descricao));
    dbgridnfe->setFocus();
    // An invoice already imported still loads and can be viewed. The first of its warnings is
    // shown as a refusal, and mostra_cabecalho has already disabled Gravar.
    if (r.ja_importada())
        recusa(r.avisos.value(0));
    return true;
}

// Needs a current row and an invoice not yet written. Nothing changes when the opener gave no
// picker or the picker returns 0 or less. An error from escolhe_produto_item is reported and
// item_mudou is skipped.
void Tfrmimportanfe::escolhe_item()
{
    const int l = linha_atual();
    if (l < 0 || gravou_)
        return;
    const qint64 codigo = escolhe_produto ? escolhe_produto(this) : 0;
    if (codigo <= 0)
        return;
    try {
        escolhe_produto_item(banco_, modelo_->revisao().itens[l], codigo);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    modelo_->item_mudou(l);
}

// Makes the current row's item a new product through novo_produto_item and redraws that row. Like
// F3 and F5, it does nothing once the invoice is written.
void Tfrmimportanfe::novo_item()
{
    const int l = linha_atual();
    if (l < 0 || gravou_)
        return;
    novo_produto_item(banco_, modelo_->revisao().itens[l]);
    modelo_->item_mudou(l);
}

// F5 flips the current row between Margem and Mantem, apart from the invoice-wide combo;
// item_mudou redraws only that row.
void Tfrmimportanfe::alterna_preco_item()
{
    const int l = linha_atual();
    if (l < 0 || gravou_)
        return;
    ItemRevisao& i = modelo_->revisao().itens[l];
    define_regra_item(i, i.regra == RegraPreco::Margem ? RegraPreco::Mantem : RegraPreco::Margem);
    modelo_->item_mudou(l);
}

// Only a 14-digit CNPJ is looked up. A lookup that fails or returns no name leaves the invoice's
// data as they are. Otherwise the answer is shown, and completa copies each value only into a
// field the invoice left blank, so data from the XML are never overwritten. The CEP is stored as
// digits only.
void Tfrmimportanfe::consulta_cnpj()
{
    ParticipanteNfe& e = modelo_->revisao().nota.emitente;
    if (so_digitos(e.cnpj).size() != 14) {
        recusa(QStringLiteral("Abra uma nota cujo emitente tenha CNPJ !"));
        return;
    }
    const TCadastro_cliente c = consulta_empresa(e.cnpj);
    if (!c.consultou || c.nome.trimmed().isEmpty()) {
        recusa(QStringLiteral("O CNPJ %1 não foi encontrado na consulta; ficam os dados da nota.").arg(formata_cnpj(e.cnpj)));
        return;
    }
    // The registry's answer fills what the invoice left empty; the
    // invoice's own data stay, shown beside it.
    const QStringList linhas = {QStringLiteral("Nome: %1").arg(c.nome), QStringLiteral("Fantasia: %1").arg(c.fantasia),
                                QStringLiteral("Endereço: %1, %2 %3").arg(c.endereco, c.numero, c.complemento),
                                QStringLiteral("Bairro: %1").arg(c.bairro),
                                QStringLiteral("Cidade: %1 / %2  CEP %3").arg(c.cidade, c.uf, c.cep),
                                QStringLiteral("Telefone: %1  E-mail: %2").arg(c.fone, c.email)};
    alerta_lista(QStringLiteral("Consulta do CNPJ %1").arg(formata_cnpj(e.cnpj)),
                 QStringLiteral("Os campos que a nota não traz serão preenchidos com estes dados."), &linhas, 0);
    auto completa = [](QString& campo, const QString& valor) {
        if (campo.trimmed().isEmpty())
            campo = valor.trimmed();
    };
    completa(e.fantasia, c.fantasia);
    completa(e.logradouro, c.endereco);
    completa(e.numero, c.numero);
    completa(e.complemento, c.complemento);
    completa(e.bairro, c.bairro);
    completa(e.municipio, c.cidade);
    completa(e.uf, c.uf);
    completa(e.cep, so_digitos(c.cep));
    completa(e.fone, c.fone);
    completa(e.email, c.email);
    completa(e.ie, c.ie);
    mostra_cabecalho();
}

// Needs a CEP that valida_cep accepts, and the lookup is also given the invoice's UF. Unlike the
// CNPJ lookup, only street, district and city are filled, each only when blank; UF and CEP stay as
// the invoice has them.
void Tfrmimportanfe::consulta_cep()
{
    ParticipanteNfe& e = modelo_->revisao().nota.emitente;
    if (!valida_cep(e.cep)) {
        recusa(QStringLiteral("A nota não traz um CEP válido do emitente !"));
        return;
    }
    // The leading :: calls the free function consulta_cep, not this member of the same name.
    const TEndereco end = ::consulta_cep(e.cep, e.uf);
    if (!end.definido) {
        recusa(QStringLiteral("O CEP %1 não foi encontrado na consulta; ficam os dados da nota.").arg(formata_cep(e.cep)));
        return;
    }
    const QStringList linhas = {QStringLiteral("Logradouro: %1").arg(end.logradouro), QStringLiteral("Bairro: %1").arg(end.bairro),
                                QStringLiteral("Cidade: %1 / %2").arg(end.cidade, end.uf)};
    alerta_lista(QStringLiteral("Consulta do CEP %1").arg(formata_cep(e.cep)),
                 QStringLiteral("Os campos que a nota não traz serão preenchidos com estes dados."), &linhas, 0);
    if (e.logradouro.trimmed().isEmpty())
        e.logradouro = end.logradouro;
    if (e.bairro.trimmed().isEmpty())
        e.bairro = end.bairro;
    if (e.municipio.trimmed().isEmpty())
        e.municipio = end.cidade;
    mostra_cabecalho();
}

// The checks run in this order: no invoice, already written, then the summary is computed and
// shown. Only after that come the refusals, so the clerk sees the report even when writing is
// refused. Stock, margin and operator are copied from the controls into the revision. The price
// rule is not copied; it stays as the combo and the per-row choices left it.
bool Tfrmimportanfe::grava()
{
    RevisaoNfe& r = modelo_->revisao();
    if (r.nota.chave.isEmpty()) {
        recusa(QStringLiteral("Abra o XML da nota com F2 !"));
        return false;
    }
    if (gravou_)
        return false;
    const OpcoesNfe op = opcoes();
    r.opcoes.estoque = op.estoque;
    r.opcoes.margem_novos = op.margem_novos;
    r.opcoes.operador = op.operador;
    const ResultadoImportacao resumo = resumo_nfe(r);
    const QStringList linhas = resumo.relatorio();
    memoresumo->setPlainText(linhas.join(u'\n'));
    if (r.ja_importada()) {
        recusa(r.avisos.value(0));
        return false;
    }
    // Any refused row blocks the whole write.
    if (resumo.recusados > 0) {
        recusa(QStringLiteral("Há %1 item(ns) recusado(s) (em vermelho): corrija-os antes de gravar !").arg(resumo.recusados));
        return false;
    }
    // Writing goes on only if the clerk confirms this dialog, which lists the summary.
    if (!alerta_lista(QStringLiteral("Confirma a importação da NF-e %1 ?").arg(r.nota.numero),
                      QStringLiteral("%1 produto(s) novo(s), %2 atualizado(s).").arg(resumo.incluidos).arg(resumo.atualizados),
                      &linhas, 1))
        return false;
    interacao().aviso(QStringLiteral("Gravando a NF-e %1...").arg(r.nota.numero), QStringLiteral("Aguarde"));
    // The wait notice is closed on both paths. On an error gravou_ stays false, so F8 can try
    // again.
    try {
        grava_nfe(banco_, r);
    } catch (const ErroCadastros& e) {
        interacao().fecha_aviso();
        recusa(e.mensagem());
        return false;
    }
    interacao().fecha_aviso();
    // Once written, Gravar becomes disabled and the item actions stop.
    gravou_ = true;
    // What was written now comes back as the matches of an invoice already
    // imported: the window shows it read-only.
    mostra_cabecalho();
    memoresumo->appendPlainText(QStringLiteral("NF-e gravada."));
    alerta(QStringLiteral("NF-e gravada: %1 produto(s) novo(s), %2 atualizado(s).").arg(resumo.incluidos).arg(resumo.atualizados));
    return true;
}

// Each function key calls the button's click(), so it goes through the same slot as a mouse click,
// and a disabled button, such as Gravar after writing, ignores it. F9 toggles the stock box, which
// also stores the setting. Other keys go to QDialog, where Esc rejects.
void Tfrmimportanfe::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F2: btabrir->click(); return;
    case Qt::Key_F3: btescolhe->click(); return;
    case Qt::Key_F4: btnovo->click(); return;
    case Qt::Key_F5: btpreco->click(); return;
    case Qt::Key_F6: btcnpj->click(); return;
    case Qt::Key_F7: btcep->click(); return;
    case Qt::Key_F8: btgrava->click(); return;
    case Qt::Key_F9: chkestoque->toggle(); return;
    default: QDialog::keyPressEvent(evento);
    }
}
