// The picture description editor (see uedtfoto.h).
#include "images/uedtfoto.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/udm.h"
#include "images/imagens.h"
#include "images/visor_imagem.h"
#include "shell/convencoes.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
Cursor& detalhe_do_tipo(int tipo)
{
    return dm().tabela(tipo == 1 ? QStringLiteral("tblprod4") : QStringLiteral("tblcli2"));
}
}  // namespace

Tfrmedtfoto::Tfrmedtfoto(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmedtfoto"));
    setWindowTitle(QStringLiteral("Visualização e edição de foto"));
    auto* raiz = new QVBoxLayout(this);
    titulo = new QLabel(QStringLiteral("Visualização e informação da imagem"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(12);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    foto = new VisorImagem(this);
    foto->setObjectName(QStringLiteral("foto"));
    raiz->addWidget(foto, 1);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição"), this);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    rotulo->setBuddy(edtdescricao);
    linha->addWidget(rotulo);
    linha->addWidget(edtdescricao, 1);
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    cbtransparente = new QCheckBox(QStringLiteral("Ativar transparência"), this);
    cbtransparente->setObjectName(QStringLiteral("cbtransparente"));
    botoes->addWidget(cbtransparente);
    botoes->addStretch();
    btsalva = new QPushButton(QStringLiteral("ENTER - Salvar"), this);
    btsalva->setObjectName(QStringLiteral("btsalva"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    for (auto* b : {btsalva, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    resize(760, 560);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmedtfoto::salvar);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbtransparente, &QCheckBox::toggled, foto, &VisorImagem::setTransparente);
    aplica_convencoes(this);
    enter_clica(edtdescricao, btsalva);
}

void Tfrmedtfoto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    Cursor& detalhe = detalhe_do_tipo(imagem_tipo);
    edtdescricao->setMaxLength(imagem_tipo == 1 ? 40 : 60);
    edtdescricao->setText(detalhe.valor(QStringLiteral("descricao")).toString());
    const QString arquivo = detalhe.valor(QStringLiteral("arquivo")).toString();
    if (!arquivo.trimmed().isEmpty()) {
        // Decoded at most at the screen's size; a picture that does not come
        // or does not decode leaves the frame empty.
        const QScreen* tela = QGuiApplication::primaryScreen();
        const FiguraCarregada f = busca_imagem(arquivo, tela ? tela->size() : QSize(1920, 1080));
        if (f.estado == CargaImagem::ok)
            foto->setImagem(f.imagem);
    }
    edtdescricao->selectAll();
    edtdescricao->setFocus();
}

void Tfrmedtfoto::salvar()
{
    try {
        grava_descricao_imagem(detalhe_do_tipo(imagem_tipo), edtdescricao->text());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    accept();
}
