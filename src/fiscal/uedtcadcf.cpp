// The NCM editor (see uedtcadcf.h).
#include "fiscal/uedtcadcf.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/udm.h"
#include "fiscal/controles_fiscal.h"
#include "fiscal/ncm.h"
#include "shell/convencoes.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* caixa_nova(QWidget* pai, const QString& nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (largura)
        e->setFixedWidth(largura);
    return e;
}

// Text boxes take no quotes: the system's other programs cut texts there.
void caixa_texto(QLineEdit* e, int tamanho)
{
    e->setMaxLength(tamanho);
    caixa_sem_fiscal(e, QStringLiteral("\"'"));
}
} // namespace

Tfrmedtcadcf::Tfrmedtcadcf(QWidget* pai) : QDialog(pai), tblcf(dm().tabela(QStringLiteral("tblcf")))
{
    setObjectName(QStringLiteral("frmedtcadcf"));
    setWindowTitle(QStringLiteral("Cadastramento de Classificação fiscal"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Cadastro de Classificações Fiscais")));

    auto* topo = new QGridLayout;
    edtcf = caixa_nova(this, QStringLiteral("edtcf"), 120);
    caixa_texto(edtcf, 12);
    edtdescricao = caixa_nova(this, QStringLiteral("edtdescricao"));
    caixa_texto(edtdescricao, 60);
    caixa_maiuscula_fiscal(edtdescricao);
    edtcodigo = caixa_nova(this, QStringLiteral("edtcodigo"), 80);
    edtcodigo->setReadOnly(true);
    edtcodigo->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(new QLabel(QStringLiteral("NCM"), this), 0, 0);
    topo->addWidget(edtcf, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
    topo->addWidget(edtdescricao, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 2);
    topo->addWidget(edtcodigo, 1, 2);
    raiz->addLayout(topo);

    auto* tributos = new QGridLayout;
    struct Rotulada {
        QLineEdit** caixa;
        const char* nome;
        const char* rotulo;
    };
    const Rotulada linha1[] = {{&edtfederal, "edtfederal", "Tributos federais %"},
                               {&edtestadual, "edtestadual", "Tributos estaduais %"},
                               {&edtmunicipal, "edtmunicipal", "Tributos municipais %"},
                               {&edttotal, "edttotal", "Total Tributos %"},
                               {&edtcfop, "edtcfop", "CFOP"}};
    const Rotulada linha2[] = {{&edtcstpis_cofins, "edtcstpis_cofins", "CST do PIS / COFINS"},
                               {&edtpis_aliq, "edtpis_aliq", "Alíquota do PIS %"},
                               {&edtcofins_aliq, "edtcofins_aliq", "Alíquota da COFINS %"},
                               {&edtcst_csosn, "edtcst_csosn", "CST / CSOSN"}};
    int col = 0;
    for (const Rotulada& r : linha1) {
        *r.caixa = caixa_nova(this, QLatin1String(r.nome), 110);
        tributos->addWidget(new QLabel(QString::fromUtf8(r.rotulo), this), 0, col);
        tributos->addWidget(*r.caixa, 1, col++);
    }
    col = 0;
    for (const Rotulada& r : linha2) {
        *r.caixa = caixa_nova(this, QLatin1String(r.nome), 110);
        tributos->addWidget(new QLabel(QString::fromUtf8(r.rotulo), this), 2, col);
        tributos->addWidget(*r.caixa, 3, col++);
    }
    for (QLineEdit* e : {edtfederal, edtestadual, edtmunicipal, edttotal}) {
        marca_valor(e);
        caixa_valor_fiscal(e);  // pasted text too
    }
    for (QLineEdit* e : {edtpis_aliq, edtcofins_aliq}) {
        marca_qtde(e);
        caixa_valor_fiscal(e);
    }
    for (QLineEdit* e : {edtcfop, edtcstpis_cofins, edtcst_csosn})
        caixa_texto(e, 4);
    tributos->setColumnStretch(5, 1);
    raiz->addLayout(tributos);

    // The per-state table: one line per state, four rate boxes, in two blocks.
    auto* quadro = new QGroupBox(QStringLiteral("Configuração de tributação ICMS - MVA ( Margem por Valor Agregado )"),
                                 this);
    quadro->setObjectName(QStringLiteral("gbicms"));
    auto* tabela = new QGridLayout(quadro);
    tabela->setVerticalSpacing(1);
    tabela->setHorizontalSpacing(4);
    const QStringList titulos = {QStringLiteral("M.V.A. %"), QStringLiteral("ICMS interno"),
                                 QStringLiteral("ICMS Venda"), QStringLiteral("Redução %")};
    const QStringList prefixos = {QStringLiteral("edt"), QStringLiteral("edti"), QStringLiteral("edtiv"),
                                  QStringLiteral("edtr")};
    const auto& ufs = ufs_ncm();
    const int por_bloco = 14;
    for (int bloco = 0; bloco < 2; ++bloco) {
        const int base = bloco * 6;
        tabela->addWidget(new QLabel(QStringLiteral("UF"), quadro), 0, base);
        for (int c = 0; c < 4; ++c) {
            auto* t = new QLabel(titulos[c], quadro);
            t->setAlignment(Qt::AlignCenter);
            tabela->addWidget(t, 0, base + 1 + c);
        }
        if (bloco == 0) {
            auto* sep = new QFrame(quadro);
            sep->setFrameShape(QFrame::VLine);
            tabela->addWidget(sep, 0, 5, por_bloco + 1, 1);
        }
    }
    // Boxes are made state by state, so the tab order walks a line, then the next.
    for (int i = 0; i < 27; ++i) {
        const int bloco = i < por_bloco ? 0 : 1;
        const int linha = 1 + (bloco ? i - por_bloco : i);
        const int base = bloco * 6;
        auto* uf = new QLabel(ufs[i], quadro);
        QFont f = uf->font();
        f.setBold(true);
        uf->setFont(f);
        tabela->addWidget(uf, linha, base);
        for (int c = 0; c < 4; ++c) {
            auto* e = caixa_nova(quadro, prefixos[c] + ufs[i], 86);
            e->setAlignment(Qt::AlignRight);
            marca_valor(e);
            caixa_valor_fiscal(e);  // pasted text too
            caixas_.insert(e->objectName(), e);
            tabela->addWidget(e, linha, base + 1 + c);
        }
    }
    raiz->addWidget(quadro);

    auto* botoes = new QHBoxLayout;
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("ESC - Cancelar"));
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btcancelar);
    raiz->addLayout(botoes);

    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtcadcf::salva);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    adjustSize();
}

void Tfrmedtcadcf::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    if (novo) {
        edtcodigo->clear();
        edtdescricao->clear();
        edtcf->clear();
    } else if (!tblcf.vazio()) {
        const FichaNcm f = ficha_do_registro(tblcf);
        edtcodigo->setText(f.codigo.trimmed());
        edtcf->setText(f.cf.trimmed());
        edtdescricao->setText(f.descricao.trimmed());
        edtfederal->setText(f.federal.trimmed());
        edtestadual->setText(f.estadual.trimmed());
        edtmunicipal->setText(f.municipal.trimmed());
        edttotal->setText(f.total.trimmed());
        edtcfop->setText(f.cfop.trimmed());
        edtcstpis_cofins->setText(f.cstpis_cofins.trimmed());
        edtpis_aliq->setText(f.pis_aliq.trimmed());
        edtcofins_aliq->setText(f.cofins_aliq.trimmed());
        edtcst_csosn->setText(f.cst_csosn.trimmed());
        const auto& ufs = ufs_ncm();
        for (int i = 0; i < 27; ++i) {
            caixas_.value(QStringLiteral("edt") + ufs[i])->setText(f.mva[i].trimmed());
            caixas_.value(QStringLiteral("edti") + ufs[i])->setText(f.icms_interno[i].trimmed());
            caixas_.value(QStringLiteral("edtiv") + ufs[i])->setText(f.icms_venda[i].trimmed());
            caixas_.value(QStringLiteral("edtr") + ufs[i])->setText(f.reducao[i].trimmed());
        }
    }
    edtcf->selectAll();
    edtcf->setFocus();
}

FichaNcm Tfrmedtcadcf::ficha() const
{
    FichaNcm f;
    f.codigo = edtcodigo->text();
    f.cf = edtcf->text();
    f.descricao = edtdescricao->text();
    f.federal = edtfederal->text();
    f.estadual = edtestadual->text();
    f.municipal = edtmunicipal->text();
    f.total = edttotal->text();
    f.cfop = edtcfop->text();
    f.cstpis_cofins = edtcstpis_cofins->text();
    f.pis_aliq = edtpis_aliq->text();
    f.cofins_aliq = edtcofins_aliq->text();
    f.cst_csosn = edtcst_csosn->text();
    const auto& ufs = ufs_ncm();
    for (int i = 0; i < 27; ++i) {
        f.mva[i] = caixas_.value(QStringLiteral("edt") + ufs[i])->text();
        f.icms_interno[i] = caixas_.value(QStringLiteral("edti") + ufs[i])->text();
        f.icms_venda[i] = caixas_.value(QStringLiteral("edtiv") + ufs[i])->text();
        f.reducao[i] = caixas_.value(QStringLiteral("edtr") + ufs[i])->text();
    }
    return f;
}

void Tfrmedtcadcf::salva()
{
    const FichaNcm f = ficha();
    if (f.descricao.trimmed().isEmpty() || f.cf.trimmed().isEmpty()) {
        recusa(QStringLiteral("Está faltando dados para salvar o registro !"));
        edtdescricao->setFocus();
        return;
    }
    try {
        salvo = salva_ncm(dm().dbdados(), f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    // The list reads the saved row as its current one.
    tblcf.atualiza();
    tblcf.localiza(QStringLiteral("codigo"), salvo);
    accept();
}
