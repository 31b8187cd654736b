// The mass promotion (see upromocaomassa.h).
#include "products/upromocaomassa.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/rede.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/acoes_produtos.h"
#include "products/janela_simples.h"
#include "shell/convencoes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace janela_simples;

namespace {
const QString formato_data = QStringLiteral("dd/MM/yyyy");

// A time box as typed: "hh:mm" (seconds are added to check it).
bool hora_digitada_valida(const QString& texto)
{
    return QTime::fromString(texto.trimmed() + QStringLiteral(":00"), QStringLiteral("HH:mm:ss")).isValid();
}
}  // namespace

Tfrmpromocaomassa::Tfrmpromocaomassa(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmpromocaomassa"));
    setWindowTitle(QStringLiteral("Promoção em massa"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(this, QStringLiteral("Promoção dos produtos marcados da filtragem atual")));
    auto* g = new QGridLayout;
    edtdesconto = caixa(this, g, "edtdesconto", QStringLiteral("Desconto %"), 0, 0, 110);
    edtpreco = caixa(this, g, "edtpreco", QStringLiteral("Preço fixo R$"), 0, 1, 110);
    edtdti = caixa(this, g, "edtdti", QStringLiteral("Data inicial"), 1, 0, 110);
    edthi = caixa(this, g, "edthi", QStringLiteral("Hora inicial"), 1, 1, 70);
    edtdtf = caixa(this, g, "edtdtf", QStringLiteral("Data final"), 2, 0, 110);
    edthf = caixa(this, g, "edthf", QStringLiteral("Hora final"), 2, 1, 70);
    for (QLineEdit* d : {edtdti, edtdtf}) {
        d->setInputMask(QStringLiteral("99/99/9999;_"));
    }
    for (QLineEdit* h : {edthi, edthf})
        h->setInputMask(QStringLiteral("99:99;_"));
    raiz->addLayout(g);
    auto* bl = new QHBoxLayout;
    btsalva = botao(this, "btsalva", QStringLiteral("&Salvar"));
    btvolta = botao(this, "btvolta", QStringLiteral("ESC - Voltar"));
    bl->addWidget(btsalva);
    bl->addStretch();
    bl->addWidget(btvolta);
    raiz->addLayout(bl);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmpromocaomassa::salva);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmpromocaomassa::reject);
    aplica_convencoes(this);
    marca_valor(edtdesconto);
    marca_valor(edtpreco);
    enter_clica(edthf, btsalva);
    for (QLineEdit* e : {edtdesconto, edtpreco, edtdti, edthi, edtdtf, edthf})
        e->installEventFilter(this);
}

void Tfrmpromocaomassa::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    const QString amanha = hoje.addDays(1).toString(formato_data);
    edtdesconto->setText(formata_valor(0).trimmed());
    edtpreco->setText(formata_valor(0).trimmed());
    edtdti->setText(amanha);
    edtdtf->setText(amanha);
    edthi->setText(QStringLiteral("00:00"));
    edthf->setText(QStringLiteral("23:59"));
    edtdesconto->setFocus();
    edtdesconto->selectAll();
}

bool Tfrmpromocaomassa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut)
        corrige_caixas();
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmpromocaomassa::corrige_caixas()
{
    // The money boxes are rewritten by the window conventions (a text that is
    // no number stays as typed and is refused on saving).
    const QString amanha = hoje.addDays(1).toString(formato_data);
    for (QLineEdit* d : {edtdti, edtdtf})
        if (!QDate::fromString(d->text(), formato_data).isValid())
            d->setText(amanha);
    if (!hora_digitada_valida(edthi->text()))
        edthi->setText(QStringLiteral("00:00"));
    if (!hora_digitada_valida(edthf->text()))
        edthf->setText(QStringLiteral("23:59"));
}

void Tfrmpromocaomassa::salva()
{
    corrige_caixas();
    DadosPromocao d;
    d.desconto = edtdesconto->text();
    d.preco = edtpreco->text();
    d.dti = QDate::fromString(edtdti->text(), formato_data);
    d.dtf = QDate::fromString(edtdtf->text(), formato_data);
    d.hi = QTime::fromString(edthi->text().trimmed(), QStringLiteral("HH:mm"));
    d.hf = QTime::fromString(edthf->text().trimmed(), QStringLiteral("HH:mm"));
    const QString problema = confere_promocao(d);
    if (!problema.isEmpty()) {
        recusa(problema);
        edtdesconto->setFocus();
        return;
    }
    // The question says how many products it is about.
    int quantos = 0;
    try {
        quantos = conta_promocoes(dm().tabela(QStringLiteral("tblprod")), nome_computador());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (quantos == 0) {
        recusa(QStringLiteral("Nenhum produto marcado na filtragem atual: nenhuma promoção a gerar !"));
        return;
    }
    beep();
    if (!alerta_lista(QStringLiteral("Os produtos da filtragem atual serão enviados para promoção ?!"),
                      quantos == 1 ? QStringLiteral("1 produto marcado receberá a promoção.")
                                   : QStringLiteral("%1 produtos marcados receberão a promoção.").arg(quantos),
                      nullptr, 1))
        return;
    int n = 0;
    try {
        n = gera_promocoes(dm().tabela(QStringLiteral("tblprod")), nome_computador(), d);
    } catch (const ErroCadastros& e) {
        beep();
        alerta(QStringLiteral("Nenhuma promoção foi gravada: %1").arg(e.mensagem()), 0);
        return;
    }
    alerta(QStringLiteral("Promoções geradas: %1").arg(n), 0);
    accept();
}
