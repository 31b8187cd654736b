#pragma once
// A picture shown centred, scaled smoothly to the space it has and keeping
// its aspect ratio. The scaled copy is made once per size, so painting never
// rescales a large picture.
#include <QImage>
#include <QWidget>

class VisorImagem : public QWidget {
    Q_OBJECT
public:
    explicit VisorImagem(QWidget* pai = nullptr);
    void setImagem(const QImage& imagem);
    const QImage& imagem() const { return imagem_; }
    // "Ativar transparência": the colour of the bottom-left pixel is not drawn.
    void setTransparente(bool ligado);
    bool transparente() const { return transparente_; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void prepara();
    QImage imagem_;
    QImage escalada_;
    bool transparente_ = false;
};
