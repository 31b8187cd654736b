#include "services/ubuscacnpjsefaz.h"

#include "services/configura_nfe.h"
#include "services/consulta_sefaz.h"
#include "services/udmacbr.h"
#include "services/validacao.h"
#include "shell/convencoes.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
QLineEdit* campo(QWidget* pai, const char* nome, int tamanho, bool somente_leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    e->setReadOnly(somente_leitura);
    return e;
}

// Upper-case as typed, the way the window's boxes show their text.
void maiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m != t) {
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        }
    });
}
} // namespace

Tfrmbuscacnpjsefaz::Tfrmbuscacnpjsefaz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbuscacnpjsefaz"));
    setWindowTitle(QStringLiteral("Consulta CNPJ na SEFAZ"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Consultar CNPJ na SEFAZ"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    layout->addWidget(titulo);

    edtcnpj = campo(this, "edtcnpj", 20, false);
    // Only digits (backspace stays free).
    edtcnpj->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtcnpj));
    edtuf = campo(this, "edtuf", 2, false);
    maiusculas(edtuf);
    edtnome = campo(this, "edtnome", 80, true);
    edtfantasia = campo(this, "edtfantasia", 40, true);
    edtcep = campo(this, "edtcep", 9, true);
    edtendereco = campo(this, "edtendereco", 50, true);
    edtnumero = campo(this, "edtnumero", 8, true);
    edtcomplemento = campo(this, "edtcomplemento", 10, true);
    edtbairro = campo(this, "edtbairro", 30, true);
    edtcidade = campo(this, "edtcidade", 30, true);
    edtie = campo(this, "edtie", 20, true);
    for (QLineEdit* e : resultados())
        maiusculas(e);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("CNPJ"), edtcnpj);
    form->addRow(QStringLiteral("UF"), edtuf);
    form->addRow(QStringLiteral("Nome"), edtnome);
    form->addRow(QStringLiteral("Nome fantasia / Apelido"), edtfantasia);
    form->addRow(QStringLiteral("CEP"), edtcep);
    form->addRow(QStringLiteral("Endereço"), edtendereco);
    form->addRow(QStringLiteral("Número"), edtnumero);
    form->addRow(QStringLiteral("Complemento"), edtcomplemento);
    form->addRow(QStringLiteral("Bairro"), edtbairro);
    form->addRow(QStringLiteral("Cidade"), edtcidade);
    form->addRow(QStringLiteral("RG/Insc.Estadual"), edtie);
    layout->addLayout(form);

    btconsultar = new QPushButton(QStringLiteral("Consultar"), this);
    btconsultar->setObjectName(QStringLiteral("btconsultar"));
    btconfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btconfirmar->setObjectName(QStringLiteral("btconfirmar"));
    btcancelar = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancelar->setObjectName(QStringLiteral("btcancelar"));
    for (QPushButton* b : {btconsultar, btconfirmar, btcancelar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btconsultar);
    botoes->addWidget(btconfirmar);
    botoes->addStretch();
    botoes->addWidget(btcancelar);
    layout->addLayout(botoes);

    connect(btconsultar, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::consultar);
    connect(btconfirmar, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::confirmar);
    connect(btcancelar, &QPushButton::clicked, this, &Tfrmbuscacnpjsefaz::cancelar);
    aplica_convencoes(this);
    // The window's own keys in the two inputs: Enter in the CNPJ moves to the
    // state, Enter in the state consults, ESC in either cancels.
    sem_teclas(edtcnpj);
    sem_teclas(edtuf);
    edtcnpj->installEventFilter(this);
    edtuf->installEventFilter(this);
}

QList<QLineEdit*> Tfrmbuscacnpjsefaz::resultados() const
{
    return {edtnome,        edtfantasia, edtcep,    edtendereco, edtnumero,
            edtcomplemento, edtbairro,   edtcidade, edtie};
}

bool Tfrmbuscacnpjsefaz::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Escape) {
            cancelar();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == edtcnpj)
                edtuf->setFocus();
            else
                consultar();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmbuscacnpjsefaz::limpa_resultado()
{
    for (QLineEdit* e : resultados())
        e->clear();
}

void Tfrmbuscacnpjsefaz::consultar()
{
    if (edtcnpj->text().isEmpty() || edtuf->text().isEmpty()) {
        recusa(QStringLiteral("Falta dados para efetuar a consulta !"));
        edtcnpj->selectAll();
        edtcnpj->setFocus();
        return;
    }
    if (!valida_documento(edtcnpj->text())) {
        recusa(QStringLiteral("O CNPJ digitado é inválido !"));
        edtcnpj->selectAll();
        edtcnpj->setFocus();
        return;
    }
    try {
        configura_nfe();
        const ComponenteNfe& componente = componente_nfe();
        const ConfigServicos& s = servicos();
        const AcessoSefaz acesso{s.endereco_sefaz(edtuf->text(), componente.producao), s.certificado,
                                 s.senha_certificado};
        const RespostaSefaz r =
            consulta_cadastro_sefaz(componente, acesso, edtuf->text(), so_digitos(edtcnpj->text()));
        if (r.inscricoes.isEmpty())
            return;
        const InscricaoSefaz& i = r.inscricoes.first();
        edtie->setText(i.ie);
        edtnome->setText(i.nome);
        edtfantasia->setText(i.fantasia);
        // The postal code is shown as a number: a leading zero is lost.
        bool numero = false;
        const qlonglong cep = i.cep.toLongLong(&numero);
        edtcep->setText(numero ? QString::number(cep) : i.cep);
        edtendereco->setText(i.logradouro);
        edtnumero->setText(i.numero);
        edtcomplemento->setText(i.complemento);
        edtbairro->setText(i.bairro);
        edtcidade->setText(i.municipio);
    } catch (const ErroCadastros& e) {
        beep();
        alerta_lista(e.mensagem(), QStringLiteral("* * *"), nullptr, 0);
        limpa_resultado();
    }
}

void Tfrmbuscacnpjsefaz::confirmar()
{
    if (!edtnome->text().isEmpty()) {
        accept();
        return;
    }
    recusa(QStringLiteral("Não foi realizada nenhuma consulta !"));
    edtcnpj->setFocus();
}

void Tfrmbuscacnpjsefaz::cancelar()
{
    limpa_resultado();
    edtuf->clear();
    reject();
}

TCadastro_cliente Tfrmbuscacnpjsefaz::resultado() const
{
    TCadastro_cliente c;
    c.consultou = !edtnome->text().isEmpty();
    c.cnpj = edtcnpj->text();
    c.ie = edtie->text();
    c.nome = edtnome->text();
    c.fantasia = edtfantasia->text();
    c.endereco = edtendereco->text();
    c.numero = edtnumero->text();
    c.complemento = edtcomplemento->text();
    c.bairro = edtbairro->text();
    c.cep = edtcep->text();
    c.cidade = edtcidade->text();
    c.uf = edtuf->text();
    return c;
}

TCadastro_cliente consulta_cnpj_sefaz(const QString& cnpj, const QString& uf)
{
    Tfrmbuscacnpjsefaz janela;
    janela.edtcnpj->setText(cnpj);
    janela.edtuf->setText(uf);
    interacao().abre_modal(&janela);
    return janela.resultado();
}
