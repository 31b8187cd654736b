// Bank-slip settings of an account (see uconfigbloqueto.h).
#include "fiscal/uconfigbloqueto.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/financeiro.h"
#include "services/dialogos_arquivo.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
enum class Tipo { digitos, texto };

QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho, Tipo tipo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    if (tipo == Tipo::digitos)
        caixa_digitos_fiscal(e);
    else
        caixa_sem_fiscal(e, QStringLiteral("'"));
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

QCheckBox* marca(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}
} // namespace

Tfrmconfigbloqueto::Tfrmconfigbloqueto(QWidget* pai)
    : QDialog(pai), tblcontas(dm().tabela(QStringLiteral("tblcontas"))), pasta_inicial_(QDir::currentPath())
{
    setObjectName(QStringLiteral("frmconfigbloqueto"));
    setWindowTitle(QStringLiteral("Configurações para bloqueto Bancário"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Configuração de contas para cobrança bancária")));

    auto* conta = new QGroupBox(QStringLiteral("Dados da conta Bancária"), this);
    auto* gc = new QGridLayout(conta);
    cbbanco = lista(conta, "cbbanco", bancos_bloqueto());
    edtagencia = caixa(conta, "edtagencia", 5, Tipo::digitos);
    edtdigitoagencia = caixa(conta, "edtdigitoagencia", 1, Tipo::digitos);
    edtconta = caixa(conta, "edtconta", 20, Tipo::digitos);
    edtdigitoconta = caixa(conta, "edtdigitoconta", 1, Tipo::digitos);
    edtcodigocedente = caixa(conta, "edtcodigocedente", 20, Tipo::digitos);
    edtconvenio = caixa(conta, "edtconvenio", 20, Tipo::digitos);
    edtcarteira = caixa(conta, "edtcarteira", 5, Tipo::texto);
    edtmodalidade = caixa(conta, "edtmodalidade", 10, Tipo::texto);
    edtnossonumero = caixa(conta, "edtnossonumero", 9, Tipo::digitos);
    edttipodoc = caixa(conta, "edttipodoc", 5, Tipo::texto);
    const QList<QPair<const char*, QWidget*>> c1 = {
        {"Banco", cbbanco},           {"Agência", edtagencia},       {"Díg", edtdigitoagencia},
        {"Conta", edtconta},          {"Díg", edtdigitoconta},       {"Cód. Cedente", edtcodigocedente},
        {"Cd. Convênio", edtconvenio}, {"Carteira", edtcarteira},    {"Modalidade", edtmodalidade},
        {"Nosso Nro.", edtnossonumero}, {"Tp.Doc.", edttipodoc}};
    for (int i = 0; i < c1.size(); ++i) {
        const int linha = (i / 6) * 2, col = i % 6;
        gc->addWidget(new QLabel(QString::fromUtf8(c1[i].first), conta), linha, col);
        gc->addWidget(c1[i].second, linha + 1, col);
    }
    raiz->addWidget(conta);

    auto* cedente = new QGroupBox(QStringLiteral("Informações do Cedente"), this);
    auto* ge = new QGridLayout(cedente);
    cbpessoa = lista(cedente, "cbpessoa", tipos_inscricao());
    // The new CNPJ carries letters too: the box keeps digits and letters
    // (upper case), so a company's alphanumeric CNPJ is not cut to its digits.
    edtcnpj = caixa(cedente, "edtcnpj", 14, Tipo::texto);
    caixa_alfanumerica_fiscal(edtcnpj);
    edtnome = caixa(cedente, "edtnome", 60, Tipo::texto);
    edtendereco = caixa(cedente, "edtendereco", 50, Tipo::texto);
    edtnumero = caixa(cedente, "edtnumero", 10, Tipo::texto);
    edtcomplemento = caixa(cedente, "edtcomplemento", 10, Tipo::texto);
    edtbairro = caixa(cedente, "edtbairro", 30, Tipo::texto);
    edtcep = caixa(cedente, "edtcep", 8, Tipo::digitos);
    edtcidade = caixa(cedente, "edtcidade", 30, Tipo::texto);
    edtuf = caixa(cedente, "edtuf", 2, Tipo::texto);
    caixa_maiuscula_fiscal(edtuf);
    btempresa = botao_janela(cedente, "btempresa", QStringLiteral("Carregar dados da Empresa"));
    atalho_alt(btempresa, u'E');
    const QList<QPair<const char*, QWidget*>> c2 = {
        {"Tipo de Cadastro", cbpessoa}, {"CNPJ / CPF", edtcnpj},        {"Nome / Razão Social", edtnome},
        {"Endereço / Logradouro", edtendereco}, {"Número", edtnumero}, {"Complemento", edtcomplemento},
        {"Bairro", edtbairro},          {"CEP", edtcep},               {"Cidade", edtcidade},
        {"UF", edtuf}};
    for (int i = 0; i < c2.size(); ++i) {
        const int linha = (i / 5) * 2, col = i % 5;
        ge->addWidget(new QLabel(QString::fromUtf8(c2[i].first), cedente), linha, col);
        ge->addWidget(c2[i].second, linha + 1, col);
    }
    ge->addWidget(btempresa, 4, 0, 1, 2);
    raiz->addWidget(cedente);

    auto* bloqueto = new QGroupBox(QStringLiteral("Configuração do Bloqueto"), this);
    auto* gb = new QGridLayout(bloqueto);
    cbforma = lista(bloqueto, "cbforma", formas_emissao());
    cblayoutimpressao = lista(bloqueto, "cblayoutimpressao", layouts_impressao());
    cblayoutremessa = lista(bloqueto, "cblayoutremessa", layouts_remessa());
    edtjuros = caixa(bloqueto, "edtjuros", 14, Tipo::texto);
    edtdesconto = caixa(bloqueto, "edtdesconto", 14, Tipo::texto);
    edtmulta = caixa(bloqueto, "edtmulta", 14, Tipo::texto);
    for (QLineEdit* e : {edtjuros, edtdesconto, edtmulta}) {
        marca_valor(e);
        caixa_valor_fiscal(e);  // pasted text too
    }
    edttolerancia = caixa(bloqueto, "edttolerancia", 4, Tipo::digitos);
    edtlocalpgto = caixa(bloqueto, "edtlocalpgto", 50, Tipo::texto);
    edtmensagem = caixa(bloqueto, "edtmensagem", 50, Tipo::texto);
    const QList<QPair<const char*, QWidget*>> c3 = {
        {"Forma de emissão", cbforma}, {"Layout de impressão", cblayoutimpressao},
        {"Layout de remessa", cblayoutremessa}, {"Juros/mora %", edtjuros}, {"Desconto %", edtdesconto},
        {"Multa %", edtmulta}, {"Tolerância", edttolerancia}};
    for (int i = 0; i < c3.size(); ++i) {
        gb->addWidget(new QLabel(QString::fromUtf8(c3[i].first), bloqueto), 0, i);
        gb->addWidget(c3[i].second, 1, i);
    }
    gb->addWidget(new QLabel(QStringLiteral("Local de Pagamento"), bloqueto), 2, 0, 1, 2);
    gb->addWidget(edtlocalpgto, 3, 0, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Mensagem"), bloqueto), 2, 3, 1, 2);
    gb->addWidget(edtmensagem, 3, 3, 1, 4);
    // The folders: the field holds 100 characters, so the box takes no more.
    const QList<std::tuple<const char*, const char*, QLineEdit**>> pastas = {
        {"edtpastaremessa", "Pasta para remessa", &edtpastaremessa},
        {"edtpastaretorno", "Pasta de retorno", &edtpastaretorno},
        {"edtpastalogo", "Pasta de imagem logotipo do banco", &edtpastalogo},
        {"edtpastapdf", "Pasta para salvar PDF", &edtpastapdf}};
    int linha = 4;
    for (const auto& [nome, rotulo, destino] : pastas) {
        *destino = caixa(bloqueto, nome, 100, Tipo::texto);
        auto* b = botao_janela(bloqueto, (QByteArray("bt") + (nome + 3)).constData(), QStringLiteral("..."));
        QLineEdit* alvo = *destino;
        connect(b, &QPushButton::clicked, this, [this, alvo] { escolhe_pasta_de(alvo); });
        const int col = (linha - 4) % 2 == 0 ? 0 : 4;
        const int l = 4 + ((linha - 4) / 2) * 2;
        gb->addWidget(new QLabel(QString::fromUtf8(rotulo), bloqueto), l, col, 1, 3);
        gb->addWidget(alvo, l + 1, col, 1, 3);
        gb->addWidget(b, l + 1, col + 3);
        ++linha;
    }
    auto* marcas = new QHBoxLayout;
    cbcomprovante = marca(bloqueto, "cbcomprovante", QStringLiteral("F2 - Comprovante de entrega"));
    cbmensagem = marca(bloqueto, "cbmensagem", QStringLiteral("F3 - Mensagem padrão"));
    cbaceite = marca(bloqueto, "cbaceite", QStringLiteral("F7 - Aceite"));
    cbativar = marca(bloqueto, "cbativar", QStringLiteral("F8 - Ativar conta"));
    for (auto* c : {cbcomprovante, cbmensagem, cbaceite, cbativar})
        marcas->addWidget(c);
    gb->addLayout(marcas, 8, 0, 1, 8);
    raiz->addWidget(bloqueto);

    auto* b = new QHBoxLayout;
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("ESC - Cancelar"));
    b->addStretch();
    b->addWidget(btsalvar);
    b->addWidget(btcancelar);
    raiz->addLayout(b);

    connect(btsalvar, &QPushButton::clicked, this, &Tfrmconfigbloqueto::salva);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btempresa, &QPushButton::clicked, this, &Tfrmconfigbloqueto::carrega_empresa);
    aplica_convencoes(this);
    // The lists stay closed when the focus comes to them (Alt+Down or F4
    // open them): a list that drops down on Tab takes the next Tab.
    enter_clica(cbativar, btsalvar);
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
            w->installEventFilter(this);
    tamanho_na_tela(this, QSize(960, 700));
}

Tfrmconfigbloqueto::~Tfrmconfigbloqueto()
{
    QDir::setCurrent(pasta_inicial_);
}

bool Tfrmconfigbloqueto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        QCheckBox* alvo = k == Qt::Key_F2   ? cbcomprovante
                          : k == Qt::Key_F3 ? cbmensagem
                          : k == Qt::Key_F7 ? cbaceite
                          : k == Qt::Key_F8 ? cbativar
                                            : nullptr;
        if (alvo) {
            alvo->toggle();
            return true;
        }
        // Enter on these three check boxes goes on to the next control (the
        // dialog would otherwise press its default button and save).
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
            (objeto == cbcomprovante || objeto == cbmensagem || objeto == cbaceite)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmconfigbloqueto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    if (!tblcontas.vazio()) {
        const FichaBloqueto f = ficha_bloqueto(tblcontas);
        cbbanco->setCurrentIndex(f.banco);
        edtagencia->setText(f.agencia);
        edtdigitoagencia->setText(f.digito_agencia);
        edtconta->setText(f.conta);
        edtdigitoconta->setText(f.digito_conta);
        edtcodigocedente->setText(f.codigo_cedente);
        edtconvenio->setText(f.convenio);
        edtcarteira->setText(f.carteira);
        edtmodalidade->setText(f.modalidade);
        edtnossonumero->setText(f.nosso_numero);
        edttipodoc->setText(f.tipo_doc);
        cbpessoa->setCurrentIndex(f.pessoa);
        edtcnpj->setText(f.cnpj);
        edtnome->setText(f.nome);
        edtendereco->setText(f.endereco);
        edtnumero->setText(f.numero);
        edtcomplemento->setText(f.complemento);
        edtbairro->setText(f.bairro);
        edtcep->setText(f.cep);
        edtcidade->setText(f.cidade);
        edtuf->setText(f.uf);
        cbforma->setCurrentIndex(f.forma);
        cblayoutimpressao->setCurrentIndex(f.layout_impressao);
        cblayoutremessa->setCurrentIndex(f.layout_remessa);
        edtjuros->setText(f.juros);
        edtdesconto->setText(f.desconto);
        edtmulta->setText(f.multa);
        edttolerancia->setText(f.tolerancia);
        edtlocalpgto->setText(f.local_pgto);
        edtmensagem->setText(f.mensagem);
        edtpastaremessa->setText(f.pasta_remessa);
        edtpastaretorno->setText(f.pasta_retorno);
        edtpastalogo->setText(f.pasta_logo);
        edtpastapdf->setText(f.pasta_pdf);
        cbcomprovante->setChecked(f.comprovante);
        cbmensagem->setChecked(f.imprime_mensagem);
        cbaceite->setChecked(f.aceite);
        cbativar->setChecked(f.ativar);
    }
    cbbanco->setFocus();
}

FichaBloqueto Tfrmconfigbloqueto::ficha() const
{
    FichaBloqueto f;
    f.banco = qMax(0, cbbanco->currentIndex());
    f.agencia = edtagencia->text();
    f.digito_agencia = edtdigitoagencia->text();
    f.conta = edtconta->text();
    f.digito_conta = edtdigitoconta->text();
    f.codigo_cedente = edtcodigocedente->text();
    f.convenio = edtconvenio->text();
    f.carteira = edtcarteira->text();
    f.modalidade = edtmodalidade->text();
    f.nosso_numero = edtnossonumero->text();
    f.tipo_doc = edttipodoc->text();
    f.pessoa = qMax(0, cbpessoa->currentIndex());
    f.cnpj = edtcnpj->text();
    f.nome = edtnome->text();
    f.endereco = edtendereco->text();
    f.numero = edtnumero->text();
    f.complemento = edtcomplemento->text();
    f.bairro = edtbairro->text();
    f.cep = edtcep->text();
    f.cidade = edtcidade->text();
    f.uf = edtuf->text();
    f.forma = qMax(0, cbforma->currentIndex());
    f.layout_impressao = qMax(0, cblayoutimpressao->currentIndex());
    f.layout_remessa = qMax(0, cblayoutremessa->currentIndex());
    f.juros = edtjuros->text();
    f.desconto = edtdesconto->text();
    f.multa = edtmulta->text();
    f.tolerancia = edttolerancia->text();
    f.local_pgto = edtlocalpgto->text();
    f.mensagem = edtmensagem->text();
    f.pasta_remessa = edtpastaremessa->text();
    f.pasta_retorno = edtpastaretorno->text();
    f.pasta_logo = edtpastalogo->text();
    f.pasta_pdf = edtpastapdf->text();
    f.comprovante = cbcomprovante->isChecked();
    f.imprime_mensagem = cbmensagem->isChecked();
    f.aceite = cbaceite->isChecked();
    f.ativar = cbativar->isChecked();
    return f;
}

void Tfrmconfigbloqueto::salva()
{
    if (tblcontas.vazio())
        return;
    const int conta = tblcontas.valor(QStringLiteral("codigo")).toInt();
    try {
        salva_bloqueto(dm().dbdados(), conta, ficha());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}

void Tfrmconfigbloqueto::carrega_empresa()
{
    try {
        const QList<QVariantMap> r = dm().dbdados().consulta(
            QStringLiteral("select cnpj, razao, endereco, bairro, cep, cidade, uf from sistema"));
        if (r.isEmpty())
            return;
        const QVariantMap& l = r.first();
        QString cnpj = l.value(QStringLiteral("cnpj")).toString();
        cnpj.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        edtcnpj->setText(cnpj);
        edtnome->setText(l.value(QStringLiteral("razao")).toString());
        edtendereco->setText(l.value(QStringLiteral("endereco")).toString());
        edtbairro->setText(l.value(QStringLiteral("bairro")).toString());
        edtcep->setText(l.value(QStringLiteral("cep")).toString());
        edtcidade->setText(l.value(QStringLiteral("cidade")).toString());
        edtuf->setText(l.value(QStringLiteral("uf")).toString());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmconfigbloqueto::escolhe_pasta_de(QLineEdit* caixa)
{
    if (caixa->text().isEmpty())
        caixa->setText(QDir::currentPath());
    const QString escolhida = escolhe_pasta(caixa->text());
    if (!escolhida.isEmpty())
        caixa->setText(escolhida.left(caixa->maxLength()));
}
