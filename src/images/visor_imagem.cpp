// Scaled picture view (see visor_imagem.h).
#include "images/visor_imagem.h"

#include "images/imagens.h"

#include <QPainter>

VisorImagem::VisorImagem(QWidget* pai) : QWidget(pai)
{
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VisorImagem::setImagem(const QImage& imagem)
{
    imagem_ = imagem;
    prepara();
    update();
}

void VisorImagem::setTransparente(bool ligado)
{
    transparente_ = ligado;
    prepara();
    update();
}

void VisorImagem::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    prepara();
}

void VisorImagem::prepara()
{
    escalada_ = QImage();
    if (imagem_.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSize alvo = imagem_.size().scaled(size(), Qt::KeepAspectRatio);
    escalada_ = imagem_.size() == alvo ? imagem_ : imagem_.scaled(alvo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (transparente_)
        escalada_ = com_transparencia(escalada_);
}

void VisorImagem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (escalada_.isNull())
        return;
    const QPoint canto((width() - escalada_.width()) / 2, (height() - escalada_.height()) / 2);
    p.drawImage(canto, escalada_);
}
