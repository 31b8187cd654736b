#include "planilhas/uimportaplanilha.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/dialeto.h"
#include "clients/regras_cliente.h"
#include "planilhas/importa_clientes.h"
#ifdef CAD_PLANILHAS_PRODUTOS
#include "planilhas/importa_produtos.h"
#include "products/regras_produto.h"
#endif
#include "services/le_planilha.h"
#include "shell/convencoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// The tie chosen for a column title, kept between sessions, one set per registry.
QString chave_lembrada(CadastroPlanilha cadastro, const QString& titulo)
{
    return (cadastro == CadastroPlanilha::Produtos ? QStringLiteral("importa_produtos/")
                                                   : QStringLiteral("importa_clientes/")) +
           dobra_texto(titulo).simplified().replace(u'/', u'_');
}

QStringList campos_de(CadastroPlanilha cadastro)
{
#ifdef CAD_PLANILHAS_PRODUTOS
    if (cadastro == CadastroPlanilha::Produtos)
        return campos_importacao_produtos();
#endif
    Q_UNUSED(cadastro);
    return campos_importacao_clientes();
}

QString campo_do_titulo(CadastroPlanilha cadastro, const QString& titulo)
{
#ifdef CAD_PLANILHAS_PRODUTOS
    if (cadastro == CadastroPlanilha::Produtos)
        return campo_do_titulo_produto(titulo);
#endif
    Q_UNUSED(cadastro);
    return campo_do_titulo_cliente(titulo);
}

// The caption a field has in its editor ("Código de barras" for barra), as
// the clerk knows it; the field's own name when no box shows it.
QString rotulo_do_campo(CadastroPlanilha cadastro, const QString& campo)
{
    QString rotulo;
#ifdef CAD_PLANILHAS_PRODUTOS
    if (cadastro == CadastroPlanilha::Produtos) {
        for (const CaixaProduto& c : caixas_produto())
            if (campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0 && c.rotulo && *c.rotulo) {
                rotulo = QString::fromUtf8(c.rotulo);
                break;
            }
    }
#endif
    if (cadastro == CadastroPlanilha::Clientes) {
        for (const CaixaCliente& c : caixas_cliente())
            if (campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0 && c.rotulo && *c.rotulo) {
                rotulo = QString::fromUtf8(c.rotulo);
                break;
            }
    }
    // A key named in the editor's caption ("F2 - ...") means nothing here.
    static const QRegularExpression tecla(QStringLiteral("^\\s*F\\d{1,2}\\s*-\\s*"));
    rotulo.remove(tecla);
    rotulo = rotulo.trimmed();
    return rotulo.isEmpty() ? campo : rotulo;
}

QString texto_previa(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}
} // namespace

Tfrmimportaplanilha::Tfrmimportaplanilha(Banco& banco, QWidget* pai, CadastroPlanilha cadastro)
    : QDialog(pai), banco_(banco)
{
    setObjectName(QStringLiteral("frmimportaplanilha"));
    tamanho_na_tela(this, QSize(1000, 660));
    auto* raiz = new QVBoxLayout(this);

    auto* linha1 = new QHBoxLayout;
    cbcadastro = new QComboBox(this);
    cbcadastro->setObjectName(QStringLiteral("cbcadastro"));
    cbcadastro->addItem(QStringLiteral("Clientes"), int(CadastroPlanilha::Clientes));
#ifdef CAD_PLANILHAS_PRODUTOS
    cbcadastro->addItem(QStringLiteral("Produtos"), int(CadastroPlanilha::Produtos));
#endif
    linha1->addWidget(new QLabel(QStringLiteral("Cadastro"), this));
    linha1->addWidget(cbcadastro);
    edtarquivo = new QLineEdit(this);
    edtarquivo->setObjectName(QStringLiteral("edtarquivo"));
    edtarquivo->setReadOnly(true);
    btarquivo = botao(this, "btarquivo", QStringLiteral("F2 - Abrir..."));
    cbfolha = new QComboBox(this);
    cbfolha->setObjectName(QStringLiteral("cbfolha"));
    linha1->addWidget(new QLabel(QStringLiteral("Arquivo"), this));
    linha1->addWidget(edtarquivo, 1);
    linha1->addWidget(btarquivo);
    linha1->addWidget(new QLabel(QStringLiteral("Folha"), this));
    linha1->addWidget(cbfolha);
    raiz->addLayout(linha1);

    gradeprevia = new QTableWidget(this);
    gradeprevia->setObjectName(QStringLiteral("gradeprevia"));
    gradeprevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeprevia->setMaximumHeight(170);
    raiz->addWidget(new QLabel(QStringLiteral("Primeiras linhas"), this));
    raiz->addWidget(gradeprevia);

    auto* meio = new QHBoxLayout;
    grademapa = new QTableWidget(0, 2, this);
    grademapa->setObjectName(QStringLiteral("grademapa"));
    grademapa->setHorizontalHeaderLabels({QStringLiteral("Coluna da planilha"), QStringLiteral("Campo do cliente")});
    grademapa->horizontalHeader()->setStretchLastSection(true);
    grademapa->setColumnWidth(0, 200);
    grademapa->verticalHeader()->hide();
    meio->addWidget(grademapa, 1);

    auto* opcoes_caixa = new QVBoxLayout;
    cbidentifica = new QComboBox(this);
    cbidentifica->setObjectName(QStringLiteral("cbidentifica"));
    chkatualiza = new QCheckBox(this);
    chkatualiza->setObjectName(QStringLiteral("chkatualiza"));
    chkignora = new QCheckBox(QStringLiteral("&Gravar as demais quando houver linhas recusadas"), this);
    chkignora->setObjectName(QStringLiteral("chkignora"));
    // Alt+R chooses how a registered row is recognised (the label's
    // mnemonic), Alt+A and Alt+G tick the two boxes.
    lbidentifica = new QLabel(this);
    lbidentifica->setBuddy(cbidentifica);
    opcoes_caixa->addWidget(lbidentifica);
    opcoes_caixa->addWidget(cbidentifica);
    opcoes_caixa->addWidget(chkatualiza);
    opcoes_caixa->addWidget(chkignora);
    opcoes_caixa->addStretch(1);
    meio->addLayout(opcoes_caixa);
    raiz->addLayout(meio, 1);

    memorelatorio = new QPlainTextEdit(this);
    memorelatorio->setObjectName(QStringLiteral("memorelatorio"));
    memorelatorio->setReadOnly(true);
    raiz->addWidget(memorelatorio, 1);

    auto* rodape = new QHBoxLayout;
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    btsimula = botao(this, "btsimula", QStringLiteral("F5 - Simular"));
    btimporta = botao(this, "btimporta", QStringLiteral("F8 - Importar"));
    btfechar = botao(this, "btfechar", QStringLiteral("ESC - Fechar"));
    rodape->addWidget(progresso, 1);
    rodape->addWidget(btsimula);
    rodape->addWidget(btimporta);
    rodape->addWidget(btfechar);
    raiz->addLayout(rodape);

    connect(btarquivo, &QPushButton::clicked, this, &Tfrmimportaplanilha::escolhe_arquivo);
    connect(btsimula, &QPushButton::clicked, this, &Tfrmimportaplanilha::simula);
    connect(btimporta, &QPushButton::clicked, this, &Tfrmimportaplanilha::importa);
    connect(btfechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbfolha, &QComboBox::currentIndexChanged, this, [this] { le_folha(); });
    connect(cbcadastro, &QComboBox::currentIndexChanged, this, [this] { define_cadastro(this->cadastro()); });
    define_cadastro(cadastro);
    aplica_convencoes(this);
}

CadastroPlanilha Tfrmimportaplanilha::cadastro() const
{
    return CadastroPlanilha(cbcadastro->currentData().toInt());
}

void Tfrmimportaplanilha::define_cadastro(CadastroPlanilha cadastro)
{
    {
        const QSignalBlocker b(cbcadastro);
        cbcadastro->setCurrentIndex(std::max(0, cbcadastro->findData(int(cadastro))));
    }
    const bool produtos = this->cadastro() == CadastroPlanilha::Produtos;
    setWindowTitle(produtos ? QStringLiteral("Importar produtos de planilha") : QStringLiteral("Importar clientes de planilha"));
    grademapa->setHorizontalHeaderLabels(
        {QStringLiteral("Coluna da planilha"), produtos ? QStringLiteral("Campo do produto") : QStringLiteral("Campo do cliente")});
    cbidentifica->clear();
    if (produtos) {
        cbidentifica->addItem(QStringLiteral("Código"), int(IdentificaProduto::Codigo));
        cbidentifica->addItem(QStringLiteral("Código de barras"), int(IdentificaProduto::Barra));
        cbidentifica->addItem(QStringLiteral("Referência"), int(IdentificaProduto::Referencia));
    } else {
        cbidentifica->addItem(QStringLiteral("CPF/CNPJ"), int(IdentificaCliente::Documento));
        cbidentifica->addItem(QStringLiteral("Código"), int(IdentificaCliente::Codigo));
    }
    lbidentifica->setText(produtos ? QStringLiteral("Produto já cadastrado é &reconhecido pelo")
                                   : QStringLiteral("Cliente já cadastrado é &reconhecido pelo"));
    chkatualiza->setText(produtos ? QStringLiteral("&Atualizar os produtos já cadastrados")
                                  : QStringLiteral("&Atualizar os clientes já cadastrados"));
    le_folha();
}

void Tfrmimportaplanilha::escolhe_arquivo()
{
    const QString atual = QDir::currentPath();
    const QString nome = interacao().escolhe_caminho(Interacao::Escolha::AbrirArquivo, QStringLiteral("Abrir planilha"),
                                                     QString(), QStringLiteral("Planilhas (*.xlsx *.csv)"));
    QDir::setCurrent(atual);
    if (!nome.isEmpty())
        abre(nome);
}

void Tfrmimportaplanilha::abre(const QString& arquivo)
{
    QStringList folhas;
    try {
        if (arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            folhas = folhas_xlsx(arquivo);
        else
            folhas << QFileInfo(arquivo).fileName();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    edtarquivo->setText(arquivo);
    const QSignalBlocker b(cbfolha);
    cbfolha->clear();
    cbfolha->addItems(folhas);
    le_folha();
}

void Tfrmimportaplanilha::le_folha()
{
    memorelatorio->clear();
    gradeprevia->clear();
    grademapa->setRowCount(0);
    if (edtarquivo->text().isEmpty())
        return;
    QList<LinhaPlanilha> linhas;
    try {
        linhas = le_planilha(edtarquivo->text(), std::max(0, cbfolha->currentIndex()), 11);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (linhas.isEmpty())
        return;
    const LinhaPlanilha titulos = linhas.first();
    gradeprevia->setColumnCount(int(titulos.size()));
    gradeprevia->setRowCount(int(linhas.size()) - 1);
    QStringList cab;
    for (const QVariant& t : titulos)
        cab << t.toString();
    gradeprevia->setHorizontalHeaderLabels(cab);
    // Rows are numbered as in the spreadsheet (the titles are line 1), the
    // numbering the import's messages use.
    QStringList numeros;
    for (int r = 1; r < linhas.size(); ++r)
        numeros << QString::number(r + 1);
    gradeprevia->setVerticalHeaderLabels(numeros);
    for (int r = 1; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size() && c < titulos.size(); ++c)
            gradeprevia->setItem(r - 1, c, new QTableWidgetItem(texto_previa(linhas[r][c])));

    QSettings lembrado;
    grademapa->setRowCount(int(cab.size()));
    for (int i = 0; i < cab.size(); ++i) {
        grademapa->setItem(i, 0, new QTableWidgetItem(cab[i]));
        grademapa->item(i, 0)->setFlags(Qt::ItemIsEnabled);
        auto* cb = new QComboBox(grademapa);
        cb->addItem(QStringLiteral("(não importar)"), QString());
        for (const QString& c : campos_de(cadastro()))
            cb->addItem(rotulo_do_campo(cadastro(), c), c);
        const QString campo =
            lembrado.value(chave_lembrada(cadastro(), cab[i]), campo_do_titulo(cadastro(), cab[i])).toString();
        cb->setCurrentIndex(std::max(0, cb->findData(campo)));
        grademapa->setCellWidget(i, 1, cb);
    }
}

OpcoesImportacao Tfrmimportaplanilha::opcoes() const
{
    OpcoesImportacao op;
    op.arquivo = edtarquivo->text();
    op.folha = std::max(0, cbfolha->currentIndex());
    if (cadastro() == CadastroPlanilha::Produtos)
        op.por_produto = IdentificaProduto(cbidentifica->currentData().toInt());
    else
        op.por = IdentificaCliente(cbidentifica->currentData().toInt());
    op.altera_estoque = altera_estoque;
    op.operador = operador;
    op.le_obs_produto = le_obs_produto;
    op.atualiza_existentes = chkatualiza->isChecked();
    op.ignora_recusadas = chkignora->isChecked();
    for (int i = 0; i < grademapa->rowCount(); ++i)
        if (auto* cb = qobject_cast<QComboBox*>(grademapa->cellWidget(i, 1)))
            op.mapa.insert(grademapa->item(i, 0)->text(), cb->currentData().toString());
    return op;
}

bool Tfrmimportaplanilha::executa(bool simulacao)
{
    if (edtarquivo->text().isEmpty()) {
        recusa(QStringLiteral("Escolha a planilha a importar !"));
        return false;
    }
    const OpcoesImportacao op = opcoes();
    QSettings lembrado;
    for (auto it = op.mapa.cbegin(); it != op.mapa.cend(); ++it)
        lembrado.setValue(chave_lembrada(cadastro(), it.key()), it.value());
    progresso->setValue(0);
    ResultadoImportacao r;
    try {
        const auto avanca = [this](int feitas, int total) {
            progresso->setMaximum(std::max(1, total));
            progresso->setValue(feitas);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
#ifdef CAD_PLANILHAS_PRODUTOS
        if (cadastro() == CadastroPlanilha::Produtos)
            r = importa_produtos(banco_, op, simulacao, avanca);
        else
#endif
            r = importa_clientes(banco_, op, simulacao, avanca);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return false;
    }
    QStringList texto = r.relatorio();
    if (simulacao)
        texto << QStringLiteral("Simulação: nada foi gravado.");
    else if (!r.gravou)
        texto << QStringLiteral("Há linhas recusadas: nada foi gravado.");
    memorelatorio->setPlainText(texto.join(u'\n'));
    importou_ = importou_ || r.gravou;
    if (!simulacao && r.gravou)
        alerta(QStringLiteral("Importação concluída: %1 incluído(s), %2 atualizado(s).").arg(r.incluidos).arg(r.atualizados));
    else if (!simulacao)
        recusa(QStringLiteral("Há linhas recusadas: nada foi gravado !"));
    return r.gravou;
}

void Tfrmimportaplanilha::simula() { executa(true); }

void Tfrmimportaplanilha::importa()
{
    const QString pergunta = cadastro() == CadastroPlanilha::Produtos ? QStringLiteral("Confirma a importação dos produtos ?")
                                                                       : QStringLiteral("Confirma a importação dos clientes ?");
    if (!edtarquivo->text().isEmpty() && !alerta(pergunta, 1))
        return;
    executa(false);
}

void Tfrmimportaplanilha::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F2: btarquivo->click(); return;
    case Qt::Key_F5: btsimula->click(); return;
    case Qt::Key_F8: btimporta->click(); return;
    default: QDialog::keyPressEvent(evento);
    }
}
