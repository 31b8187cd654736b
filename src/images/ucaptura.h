#pragma once
// The capture window `Tfrmcaptura` ("Captura imagem da WEB CAM"): a picture
// from the network camera or from a file, written as "foto.jpg" in the
// working folder by "&Ok". The camera is read every 300 ms while the window
// is open and an address is set; a fetch never holds the window.
#include <QDialog>

class LeitorCamera;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class VisorImagem;

class Tfrmcaptura : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcaptura(QWidget* pai = nullptr);
    ~Tfrmcaptura() override;

    bool camera_ativa = false;  // a camera frame is available
    bool capturou = false;      // a picture was loaded from a file

    VisorImagem* foto_camera;
    VisorImagem* foto;
    QLabel* camera_titulo;
    QLabel* painel_camera;
    QPushButton *btcaptura, *btcarrega, *btok, *btcancela;
    QCheckBox* cbtransparente;
    QTimer* Timer;

    void capturar();
    void carregar_do_arquivo();
    void ok();
    // One frame reading (what the timer does).
    void imagem_camera();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void quadro_chegou(const QImage& quadro);
    void camera_falhou();
    void grava_e_fecha();
    LeitorCamera* leitor_;
    QString endereco_;
    bool ativada_ = false;
};
