// The picture viewer (see uimagem.h).
#include "images/uimagem.h"

#include "images/visor_imagem.h"
#include "shell/convencoes.h"

#include <QCheckBox>
#include <QVBoxLayout>

Tfrmimagem::Tfrmimagem(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmimagem"));
    setWindowTitle(QStringLiteral("Visualização de imagem"));
    auto* raiz = new QVBoxLayout(this);
    imagem = new VisorImagem(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    raiz->addWidget(imagem, 1);
    cbtransparente = new QCheckBox(QStringLiteral("Ativar transparência"), this);
    cbtransparente->setObjectName(QStringLiteral("cbtransparente"));
    raiz->addWidget(cbtransparente);
    connect(cbtransparente, &QCheckBox::toggled, imagem, &VisorImagem::setTransparente);
    resize(900, 640);
    aplica_convencoes(this);
}
