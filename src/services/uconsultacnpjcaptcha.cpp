#include "services/uconsultacnpjcaptcha.h"

#include "services/consulta_rfb.h"
#include "services/udmacbr.h"
#include "services/validacao.h"
#include "shell/convencoes.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
QLineEdit* resultado_campo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}
} // namespace

Tfrmconsultacnpjcaptcha::Tfrmconsultacnpjcaptcha(QWidget* parent)
    : QDialog(parent), consulta_(std::make_unique<ConsultaCnpjRfb>(servicos().endereco_rfb))
{
    setObjectName(QStringLiteral("frmconsultacnpjcaptcha"));
    setWindowTitle(QStringLiteral("Consulta CNPJ"));
    auto* layout = new QVBoxLayout(this);

    edtcnpj = new QLineEdit(this);
    edtcnpj->setObjectName(QStringLiteral("edtcnpj"));
    edtcnpj->setInputMask(QStringLiteral("00.000.000/0000-00;_"));
    edtcaptcha = new QLineEdit(this);
    edtcaptcha->setObjectName(QStringLiteral("edtcaptcha"));
    connect(edtcaptcha, &QLineEdit::textEdited, edtcaptcha, [this](const QString& t) {
        const int pos = edtcaptcha->cursorPosition();
        edtcaptcha->setText(t.toUpper());
        edtcaptcha->setCursorPosition(pos);
    });
    Imagem = new QLabel(this);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setScaledContents(true);
    Imagem->setFixedSize(180, 50);

    auto* topo = new QFormLayout;
    topo->addRow(QStringLiteral("CNPJ"), edtcnpj);
    topo->addRow(QString(), Imagem);
    topo->addRow(QStringLiteral("Digite o Captcha"), edtcaptcha);
    layout->addLayout(topo);

    EditTipo = resultado_campo(this, "EditTipo");
    EditRazaoSocial = resultado_campo(this, "EditRazaoSocial");
    EditAbertura = resultado_campo(this, "EditAbertura");
    EditEndereco = resultado_campo(this, "EditEndereco");
    EditNumero = resultado_campo(this, "EditNumero");
    EditComplemento = resultado_campo(this, "EditComplemento");
    EditBairro = resultado_campo(this, "EditBairro");
    EditCidade = resultado_campo(this, "EditCidade");
    EditUF = resultado_campo(this, "EditUF");
    EditCEP = resultado_campo(this, "EditCEP");
    EditSituacao = resultado_campo(this, "EditSituacao");
    EditFantasia = resultado_campo(this, "EditFantasia");
    EditCNAE1 = resultado_campo(this, "EditCNAE1");
    EditEmail = resultado_campo(this, "EditEmail");
    EditTelefone = resultado_campo(this, "EditTelefone");
    EditPorte = resultado_campo(this, "EditPorte");
    ListCNAE2 = new QListWidget(this);
    ListCNAE2->setObjectName(QStringLiteral("ListCNAE2"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de Empresa"), EditTipo);
    form->addRow(QStringLiteral("Razão Social"), EditRazaoSocial);
    form->addRow(QStringLiteral("Abertura"), EditAbertura);
    form->addRow(QStringLiteral("Endereço:"), EditEndereco);
    form->addRow(QStringLiteral("Número"), EditNumero);
    form->addRow(QStringLiteral("Complemento"), EditComplemento);
    form->addRow(QStringLiteral("Bairro"), EditBairro);
    form->addRow(QStringLiteral("Cidade"), EditCidade);
    form->addRow(QStringLiteral("UF"), EditUF);
    form->addRow(QStringLiteral("CEP"), EditCEP);
    form->addRow(QStringLiteral("Situação"), EditSituacao);
    form->addRow(QStringLiteral("Fantasia"), EditFantasia);
    form->addRow(QStringLiteral("CNAE Principal"), EditCNAE1);
    form->addRow(QStringLiteral("CNAE Secundário(s)"), ListCNAE2);
    form->addRow(QStringLiteral("Endereço Eletrônico"), EditEmail);
    form->addRow(QStringLiteral("Telefone"), EditTelefone);
    form->addRow(QStringLiteral("Porte"), EditPorte);
    layout->addLayout(form);

    btconsultar = new QPushButton(QStringLiteral("Consultar"), this);
    btconsultar->setObjectName(QStringLiteral("btconsultar"));
    btnovacaptcha = new QPushButton(QStringLiteral("Nova CAPTCHA"), this);
    btnovacaptcha->setObjectName(QStringLiteral("btnovacaptcha"));
    btconfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btconfirmar->setObjectName(QStringLiteral("btconfirmar"));
    btcancelar = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancelar->setObjectName(QStringLiteral("btcancelar"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btconsultar, btnovacaptcha, btconfirmar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    btcancelar->setAutoDefault(false);
    botoes->addWidget(btcancelar);
    layout->addLayout(botoes);

    connect(btconsultar, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::consultar);
    connect(btnovacaptcha, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::nova_captcha);
    connect(btconfirmar, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::confirmar);
    connect(btcancelar, &QPushButton::clicked, this, &Tfrmconsultacnpjcaptcha::cancelar);
    aplica_convencoes(this);
    sem_teclas(edtcnpj);
    sem_teclas(edtcaptcha);
    edtcnpj->installEventFilter(this);
    edtcaptcha->installEventFilter(this);
}

Tfrmconsultacnpjcaptcha::~Tfrmconsultacnpjcaptcha() = default;

QList<QLineEdit*> Tfrmconsultacnpjcaptcha::resultados() const
{
    return {EditTipo,   EditRazaoSocial, EditAbertura, EditEndereco, EditNumero,   EditComplemento,
            EditBairro, EditCidade,      EditUF,       EditCEP,      EditSituacao, EditFantasia,
            EditCNAE1,  EditEmail,       EditTelefone, EditPorte};
}

void Tfrmconsultacnpjcaptcha::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!ativada_) {
        ativada_ = true;
        // After the window is on screen, so a slow page does not hold it blank.
        QTimer::singleShot(0, this, &Tfrmconsultacnpjcaptcha::nova_captcha);
    }
}

bool Tfrmconsultacnpjcaptcha::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Escape) {
            cancelar();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == edtcnpj)
                edtcaptcha->setFocus();
            else
                consultar();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmconsultacnpjcaptcha::nova_captcha()
{
    try {
        QPixmap figura;
        figura.loadFromData(consulta_->nova_captcha(), "PNG");
        Imagem->setPixmap(figura);
    } catch (const ErroCadastros& e) {
        // The page's failures reach the error display; the window stays open.
        Imagem->clear();
        recusa(e.mensagem());
    }
    edtcaptcha->clear();
    edtcnpj->selectAll();
    edtcnpj->setFocus();
}

void Tfrmconsultacnpjcaptcha::consultar()
{
    const QString digitos = so_digitos(edtcnpj->text());
    if (digitos.isEmpty() || !valida_documento(edtcnpj->text()) || edtcaptcha->text().trimmed().isEmpty())
        return;
    RespostaRfb r;
    try {
        r = consulta_->consulta(edtcnpj->text(), edtcaptcha->text().trimmed(), true);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    EditTipo->setText(r.tipo);
    EditRazaoSocial->setText(r.razao_social);
    EditPorte->setText(r.porte);
    EditAbertura->setText(r.abertura.isValid() ? r.abertura.toString(QStringLiteral("dd/MM/yyyy"))
                                               : QString());
    EditFantasia->setText(r.fantasia);
    EditEndereco->setText(r.endereco);
    EditNumero->setText(r.numero);
    EditComplemento->setText(r.complemento);
    EditBairro->setText(r.bairro);
    EditCidade->setText(r.cidade);
    EditUF->setText(r.uf);
    EditCEP->setText(r.cep);
    EditSituacao->setText(r.situacao);
    EditCNAE1->setText(r.cnae1);
    EditEmail->setText(r.email);
    EditTelefone->setText(r.telefone);
    ListCNAE2->clear();
    ListCNAE2->addItems(r.cnae2);
}

void Tfrmconsultacnpjcaptcha::confirmar()
{
    if (!EditRazaoSocial->text().isEmpty()) {
        accept();
        return;
    }
    recusa(QStringLiteral("Não foi realizada nenhuma consulta !"));
}

void Tfrmconsultacnpjcaptcha::cancelar()
{
    for (QLineEdit* e : resultados())
        e->clear();
    reject();
}

TCadastro_cliente Tfrmconsultacnpjcaptcha::resultado() const
{
    TCadastro_cliente c;
    c.consultou = !EditRazaoSocial->text().isEmpty();
    c.cnpj = edtcnpj->text();
    c.nome = EditRazaoSocial->text();
    c.fantasia = EditFantasia->text();
    c.endereco = EditEndereco->text();
    c.numero = EditNumero->text();
    c.complemento = EditComplemento->text();
    c.bairro = EditBairro->text();
    c.cep = EditCEP->text();
    c.cidade = EditCidade->text();
    c.uf = EditUF->text();
    c.fone = EditTelefone->text();
    c.email = EditEmail->text();
    return c;
}

TCadastro_cliente consulta_cnpj_rfb(const QString& cnpj)
{
    Tfrmconsultacnpjcaptcha janela;
    janela.edtcnpj->setText(formata_cnpj(so_digitos(cnpj)));
    interacao().abre_modal(&janela);
    return janela.resultado();
}
