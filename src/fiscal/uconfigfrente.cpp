// Background picture and logo (see uconfigfrente.h).
#include "fiscal/uconfigfrente.h"

#include "comum/interacao.h"
#include "fiscal/controles_fiscal.h"
#include "shell/convencoes.h"
#include "shell/uprinc.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString filtro_imagens = QStringLiteral("Bitmaps (*.bmp);;JPEG (*.jpg *.jpeg)");

// The main window shows the new background at once.
void mostra_na_principal(const QString& arquivo)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Tfrmprinc*>(w))
            if (p->imagem())
                p->imagem()->setPixmap(QPixmap(arquivo));
}
} // namespace

QImage recorta_imagem(const QImage& origem, int largura, int altura)
{
    QImage r(largura, altura, QImage::Format_RGB32);
    r.fill(Qt::white);
    QPainter p(&r);
    p.drawImage(0, 0, origem);
    return r;
}

Tfrmconfigfrente::Tfrmconfigfrente(QWidget* pai) : QDialog(pai), pasta_(QDir::currentPath())
{
    setObjectName(QStringLiteral("frmconfigfrente"));
    setWindowTitle(QStringLiteral("Configuração da imagem de Fundo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho_fiscal(this, QStringLiteral("Configuração da imagem de Fundo")));
    auto* nota = new QLabel(QStringLiteral("A imagem deverá ser BMP com 575 pixels de largura por 450 de altura. Se a "
                                           "imagem escolhida for maior o excedente será recortado."),
                            this);
    nota->setWordWrap(true);
    raiz->addWidget(nota);
    imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setFixedSize(575, 450);
    imagem->setFrameShape(QFrame::Box);
    imagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    raiz->addWidget(imagem, 0, Qt::AlignHCenter);
    const QString arquivo = QDir(pasta_).filePath(QStringLiteral("frente.bmp"));
    if (QFile::exists(arquivo)) {
        atual_.load(arquivo);
        imagem->setPixmap(QPixmap::fromImage(atual_));
    }
    auto* b = new QHBoxLayout;
    btprocurar = botao_janela(this, "btprocurar", QStringLiteral("&Procurar imagem"));
    btsalvar = botao_janela(this, "btsalvar", QStringLiteral("&Salvar"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("ESC - Cancelar"));
    b->addWidget(btprocurar);
    b->addStretch();
    b->addWidget(btsalvar);
    b->addWidget(btcancelar);
    raiz->addLayout(b);
    connect(btprocurar, &QPushButton::clicked, this, &Tfrmconfigfrente::procura);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmconfigfrente::salva);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
}

void Tfrmconfigfrente::procura()
{
    const QString arquivo = interacao().escolhe_caminho(Interacao::Escolha::Imagem, QStringLiteral("Procurar imagem"),
                                                        pasta_, filtro_imagens);
    if (arquivo.isEmpty())
        return;
    QImage lida(arquivo);
    if (lida.isNull()) {
        recusa(QStringLiteral("O arquivo escolhido não é uma imagem que o programa consiga ler !"));
        return;
    }
    atual_ = recorta_imagem(lida, 575, 450);
    imagem->setPixmap(QPixmap::fromImage(atual_));
}

void Tfrmconfigfrente::salva()
{
    QDir::setCurrent(pasta_);
    if (!atual_.isNull()) {
        const QString arquivo = QDir(pasta_).filePath(QStringLiteral("frente.bmp"));
        if (!atual_.save(arquivo, "BMP")) {
            recusa(QStringLiteral("Não foi possível gravar a imagem de fundo !"));
            return;
        }
        mostra_na_principal(arquivo);
    }
    accept();
}

Tfrmconfiglogo::Tfrmconfiglogo(QWidget* pai) : QDialog(pai), pasta_(QDir::currentPath())
{
    setObjectName(QStringLiteral("frmconfiglogo"));
    setWindowTitle(QStringLiteral("Logotipo da empresa"));
    auto* raiz = new QVBoxLayout(this);
    for (const char* linha : {"A imagem deverá ser BMP", "com 140 pixels de largura", "por 100 pixels de altura.",
                              "Se a imagem escolhida for maior", "o excedente será recortado."})
        raiz->addWidget(new QLabel(QString::fromUtf8(linha), this));
    imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setFixedSize(140, 100);
    imagem->setFrameShape(QFrame::Box);
    imagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    raiz->addWidget(imagem, 0, Qt::AlignHCenter);
    auto* b = new QHBoxLayout;
    btprocurar = botao_janela(this, "btprocurar", QStringLiteral("&Procurar imagem"));
    btcancelar = botao_janela(this, "btcancelar", QStringLiteral("ESC - Cancelar"));
    b->addWidget(btprocurar);
    b->addWidget(btcancelar);
    raiz->addLayout(b);
    connect(btprocurar, &QPushButton::clicked, this, &Tfrmconfiglogo::procura);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    mostra();
}

void Tfrmconfiglogo::mostra()
{
    const QString arquivo = QDir(pasta_).filePath(QStringLiteral("logo.bmp"));
    if (QFile::exists(arquivo))
        imagem->setPixmap(QPixmap::fromImage(recorta_imagem(QImage(arquivo), 140, 100)));
}

void Tfrmconfiglogo::procura()
{
    const QString arquivo = interacao().escolhe_caminho(Interacao::Escolha::Imagem, QStringLiteral("Procurar imagem"),
                                                        pasta_, filtro_imagens);
    QDir::setCurrent(pasta_);
    if (arquivo.isEmpty())
        return;
    // A JPEG is stored as the bitmap the other programs expect under that name.
    const QImage lida(arquivo);
    if (lida.isNull()) {
        recusa(QStringLiteral("O arquivo escolhido não é uma imagem que o programa consiga ler !"));
        return;
    }
    if (!lida.save(QDir(pasta_).filePath(QStringLiteral("logo.bmp")), "BMP")) {
        recusa(QStringLiteral("Não foi possível gravar o logotipo !"));
        return;
    }
    mostra();
}
