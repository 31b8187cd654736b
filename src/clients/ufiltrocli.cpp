// The client filter window (see ufiltrocli.h).
#include "clients/ufiltrocli.h"

#include "clients/controles.h"
#include "clients/servicos_clientes.h"
#include "clients/ucli.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct CaixaFiltro {
    const char* nome;
    const char* rotulo;
    int maximo;
    bool minusculas;
};
// In focus order. Their limits are those of the fields they search.
const CaixaFiltro caixas_filtro[] = {
    {"edtnome", "Nome/Razão Social", 80, false},
    {"edtfantasia", "Nome Fantasia", 60, false},
    {"edtbairro", "Bairro", 30, false},
    {"edtcidade", "Cidade", 30, false},
    {"edtuf", "UF", 2, false},
    {"edtemail", "E-mail", 60, true},
    {"edtfone", "Telefone", 50, false},
    {"edtprofissao", "Classificação", 40, false},
    {"edtcontato", "Contato", 40, true},
    {"edtobs", "Observação", 200, false},
    {"edtbusca", "Expressão contida em um ou mais campos do cadastro", 200, false},
};
} // namespace

Tfrmfiltro::Tfrmfiltro(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmfiltro"));
    setWindowTitle(QStringLiteral("Filtragem de Cadastros"));
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Filtragem no cadastro de clientes"), this);
    QFont fb = banner->font();
    fb.setBold(true);
    fb.setPointSize(13);
    banner->setFont(fb);
    raiz->addWidget(banner);
    auto* grade = new QGridLayout;
    int linha = 0;
    for (const CaixaFiltro& c : caixas_filtro) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(c.nome));
        e->setMaxLength(c.maximo);
        caixa_maiuscula(e, c.minusculas);
        caixa_sem_aspas(e);
        caixas_.insert(e->objectName(), e);
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this), linha, 0);
        grade->addWidget(e, linha, 1, 1, 2);
        e->installEventFilter(this);
        ++linha;
    }
    auto* rep = new QLineEdit(this);
    rep->setObjectName(QStringLiteral("edtcod_representante"));
    rep->setMaxLength(9);
    caixa_digitos(rep);
    caixas_.insert(rep->objectName(), rep);
    auto* nome_rep = new QLineEdit(this);
    nome_rep->setObjectName(QStringLiteral("edtnome_representante"));
    nome_rep->setEnabled(false);
    caixas_.insert(nome_rep->objectName(), nome_rep);
    btbuscarepresentante = new QPushButton(QStringLiteral("..."), this);
    btbuscarepresentante->setObjectName(QStringLiteral("btbuscarepresentante"));
    btbuscarepresentante->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(new QLabel(QStringLiteral("Representante"), this), linha, 0);
    auto* lrep = new QHBoxLayout;
    lrep->addWidget(rep);
    lrep->addWidget(nome_rep, 1);
    lrep->addWidget(btbuscarepresentante);
    grade->addLayout(lrep, linha, 1, 1, 2);
    rep->installEventFilter(this);
    raiz->addLayout(grade);
    // The representative box comes after the notes in the window's focus order
    // and the expression box last; Qt follows creation order, so fix it here.
    setTabOrder(caixa(QStringLiteral("edtobs")), rep);
    setTabOrder(rep, caixa(QStringLiteral("edtbusca")));

    auto* grupos = new QHBoxLayout;
    rgcli = new GrupoOpcoes(QStringLiteral("rgcli"), QStringLiteral("Cadastro de Clientes"),
                            {QStringLiteral("F2 - Clientes"), QStringLiteral("F3 - Não clientes"),
                             QStringLiteral("F5 - Todos")},
                            2, this);
    rgforn = new GrupoOpcoes(QStringLiteral("rgforn"), QStringLiteral("Cadastro de Fornecedores"),
                             {QStringLiteral("F6 - Fornecedores"), QStringLiteral("F7 - Não fornecedores"),
                              QStringLiteral("F8 - Todos")},
                             2, this);
    grupos->addWidget(rgcli);
    grupos->addWidget(rgforn);
    raiz->addLayout(grupos);

    auto* botoes = new QHBoxLayout;
    btaplica = new QPushButton(QStringLiteral("&Aplicar filtro"), this);
    btaplica->setObjectName(QStringLiteral("btaplica"));
    btlimpa = new QPushButton(QStringLiteral("&Limpar filtragem"), this);
    btlimpa->setObjectName(QStringLiteral("btlimpa"));
    btcancela = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    for (auto* b : {btaplica, btlimpa, btcancela}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    resize(620, 520);

    connect(btaplica, &QPushButton::clicked, this, &Tfrmfiltro::aplicar);
    connect(btlimpa, &QPushButton::clicked, this, &Tfrmfiltro::limpar);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btbuscarepresentante, &QPushButton::clicked, this, [this] { busca_representante(true); });
    aplica_convencoes(this);
    // The conventions' filter, installed last, runs first and would turn
    // ENTER into "next box"; ENTER in the representative box looks him up,
    // so this window's filter must see the key first.
    rep->removeEventFilter(this);
    rep->installEventFilter(this);
}

QLineEdit* Tfrmfiltro::caixa(const QString& nome) const
{
    return caixas_.value(nome);
}

CriteriosFiltro Tfrmfiltro::criterios() const
{
    CriteriosFiltro f;
    f.nome = caixa(QStringLiteral("edtnome"))->text();
    f.fantasia = caixa(QStringLiteral("edtfantasia"))->text();
    f.bairro = caixa(QStringLiteral("edtbairro"))->text();
    f.cidade = caixa(QStringLiteral("edtcidade"))->text();
    f.uf = caixa(QStringLiteral("edtuf"))->text();
    f.email = caixa(QStringLiteral("edtemail"))->text();
    f.fone = caixa(QStringLiteral("edtfone"))->text();
    f.classificacao = caixa(QStringLiteral("edtprofissao"))->text();
    f.contato = caixa(QStringLiteral("edtcontato"))->text();
    f.obs = caixa(QStringLiteral("edtobs"))->text();
    f.expressao = caixa(QStringLiteral("edtbusca"))->text();
    f.representante = caixa(QStringLiteral("edtcod_representante"))->text();
    f.rgcli = rgcli->item();
    f.rgforn = rgforn->item();
    return f;
}

void Tfrmfiltro::aplicar()
{
    Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
    try {
        aplica_filtro(tblcli, criterios());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (Tfrmcli* lista = frmcli())
        lista->atualiza_quantidade();
    accept();
}

void Tfrmfiltro::limpar()
{
    limpa_filtro(dm().tabela(QStringLiteral("tblcli")));
    if (Tfrmcli* lista = frmcli())
        lista->atualiza_quantidade();
    accept();
}

void Tfrmfiltro::busca_representante(bool janela)
{
    QLineEdit* cod = caixa(QStringLiteral("edtcod_representante"));
    QLineEdit* nome = caixa(QStringLiteral("edtnome_representante"));
    const QString codigo = cod->text();
    int escolhido = 0;
    if (janela || codigo == QLatin1String("0"))
        escolhido = servicos_clientes().busca_funcionario();
    else if (!codigo.isEmpty())
        escolhido = codigo.toInt();
    if (janela || !codigo.isEmpty()) {
        QList<QVariantMap> achado;
        if (escolhido > 0)
            achado = dm().dbdados().consulta(QStringLiteral("select codigo, nome from funcion where codigo = ?"),
                                             {escolhido});
        if (!achado.isEmpty()) {
            cod->setText(achado[0].value(QStringLiteral("codigo")).toString());
            nome->setText(achado[0].value(QStringLiteral("nome")).toString());
        } else if (!janela) {
            recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
            cod->clear();
            nome->clear();
        }
    }
    if (!janela)
        caixa(QStringLiteral("edtbusca"))->setFocus();
}

bool Tfrmfiltro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    switch (k->key()) {
    case Qt::Key_F2:
        rgcli->seleciona(0);
        return true;
    case Qt::Key_F3:
        rgcli->seleciona(1);
        return true;
    case Qt::Key_F5:
        rgcli->seleciona(2);
        return true;
    case Qt::Key_F6:
        rgforn->seleciona(0);
        return true;
    case Qt::Key_F7:
        rgforn->seleciona(1);
        return true;
    case Qt::Key_F8:
        rgforn->seleciona(2);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (objeto->objectName() == QLatin1String("edtcod_representante")) {
            busca_representante(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}
