// The capture window (see ucaptura.h).
#include "images/ucaptura.h"

#include "comum/interacao.h"
#include "data/udm.h"
#include "images/imagens.h"
#include "images/visor_imagem.h"
#include "services/dialogos_arquivo.h"
#include "shell/convencoes.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* rotulo_negrito(const QString& texto, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    QFont f = r->font();
    f.setBold(true);
    r->setFont(f);
    r->setAlignment(Qt::AlignCenter);
    return r;
}
}  // namespace

Tfrmcaptura::Tfrmcaptura(QWidget* pai) : QDialog(pai), leitor_(new LeitorCamera(this))
{
    setObjectName(QStringLiteral("frmcaptura"));
    setWindowTitle(QStringLiteral("Captura imagem da WEB CAM"));
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    camera_titulo = rotulo_negrito(QStringLiteral("Captura de imagem"), this);
    camera_titulo->setObjectName(QStringLiteral("camera_titulo"));
    QFont grande = camera_titulo->font();
    grande.setPointSize(grande.pointSize() + 3);
    camera_titulo->setFont(grande);
    raiz->addWidget(camera_titulo);
    grade->addWidget(rotulo_negrito(QStringLiteral("Imagem da WEB CAM"), this), 1, 0);
    grade->addWidget(rotulo_negrito(QStringLiteral("Imagem capturada"), this), 1, 1);
    foto_camera = new VisorImagem(this);
    foto_camera->setObjectName(QStringLiteral("foto_camera"));
    foto = new VisorImagem(this);
    foto->setObjectName(QStringLiteral("foto"));
    for (auto* v : {foto_camera, foto}) {
        v->setMinimumSize(320, 240);
        v->setAutoFillBackground(true);
        QPalette p = v->palette();
        p.setColor(QPalette::Window, Qt::black);
        v->setPalette(p);
    }
    grade->addWidget(foto_camera, 2, 0);
    grade->addWidget(foto, 2, 1);
    painel_camera = new QLabel(this);
    painel_camera->setObjectName(QStringLiteral("painel_camera"));
    painel_camera->setAlignment(Qt::AlignCenter);
    painel_camera->setAutoFillBackground(true);
    painel_camera->setMinimumHeight(24);
    grade->addWidget(painel_camera, 3, 0);
    cbtransparente = new QCheckBox(QStringLiteral("Ativar transparência"), this);
    cbtransparente->setObjectName(QStringLiteral("cbtransparente"));
    grade->addWidget(cbtransparente, 3, 1);
    raiz->addLayout(grade, 1);

    auto* botoes = new QHBoxLayout;
    btcaptura = new QPushButton(QStringLiteral("F2 - Capturar"), this);
    btcaptura->setObjectName(QStringLiteral("btcaptura"));
    btcarrega = new QPushButton(QStringLiteral("F3 - Carregar do arquivo"), this);
    btcarrega->setObjectName(QStringLiteral("btcarrega"));
    btok = new QPushButton(QStringLiteral("&Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    botoes->addStretch();
    for (auto* b : {btcaptura, btcarrega, btok, btcancela}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
        b->installEventFilter(this);
    }
    raiz->addLayout(botoes);
    resize(900, 520);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(300);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &Tfrmcaptura::imagem_camera);
    connect(leitor_, &LeitorCamera::chegou, this, &Tfrmcaptura::quadro_chegou);
    connect(leitor_, &LeitorCamera::falhou, this, &Tfrmcaptura::camera_falhou);
    connect(btcaptura, &QPushButton::clicked, this, &Tfrmcaptura::capturar);
    connect(btcarrega, &QPushButton::clicked, this, &Tfrmcaptura::carregar_do_arquivo);
    connect(btok, &QPushButton::clicked, this, &Tfrmcaptura::ok);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbtransparente, &QCheckBox::toggled, foto, &VisorImagem::setTransparente);
    aplica_convencoes(this);
}

Tfrmcaptura::~Tfrmcaptura()
{
    Timer->stop();
    leitor_->cancela();
}

void Tfrmcaptura::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    camera_ativa = false;
    // The camera is read only when an address is set; the first frame is
    // asked at once, then every 300 ms after each answer.
    endereco_ = endereco_camera(dm().dblocal());
    if (!endereco_.isEmpty())
        Timer->start(0);
    btcarrega->setFocus();
}

void Tfrmcaptura::done(int resultado)
{
    Timer->stop();
    leitor_->cancela();
    QDialog::done(resultado);
}

bool Tfrmcaptura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    switch (static_cast<QKeyEvent*>(evento)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        capturar();
        return true;
    case Qt::Key_F3:
        carregar_do_arquivo();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return QDialog::eventFilter(objeto, evento);
    }
}

void Tfrmcaptura::imagem_camera()
{
    Timer->stop();
    leitor_->pede(endereco_);
}

void Tfrmcaptura::quadro_chegou(const QImage& quadro)
{
    foto_camera->setImagem(quadro);
    QPalette p = painel_camera->palette();
    p.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xf0));  // cream
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    painel_camera->setPalette(p);
    painel_camera->setText(QStringLiteral("CAPTURA DE IMAGEM - LENDO"));
    camera_ativa = true;
    if (isVisible())
        Timer->start();
}

void Tfrmcaptura::camera_falhou()
{
    foto_camera->setImagem(QImage());
    QPalette p = painel_camera->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::yellow);
    painel_camera->setPalette(p);
    painel_camera->setText(QStringLiteral("CÂMERA NÃO ACESSÍVEL"));
    camera_ativa = false;
    if (isVisible())
        Timer->start();
}

void Tfrmcaptura::capturar()
{
    if (!camera_ativa) {
        recusa(QStringLiteral("Imagem não disponivel para captura. Câmera não conectada !"));
        return;
    }
    foto->setImagem(foto_camera->imagem());
}

void Tfrmcaptura::carregar_do_arquivo()
{
    const QString arquivo = escolhe_imagem(QString(), QStringLiteral("Todos os arquivos (*.*)|*.*"));
    if (arquivo.isEmpty())
        return;
    const QImage imagem = carrega_figura_arquivo(arquivo);
    if (imagem.isNull()) {
        // A file that is not one of the five picture kinds, or does not
        // decode, loads nothing: say so instead of saving an empty picture.
        recusa(QStringLiteral("Não foi possível carregar a imagem do arquivo %1 !").arg(arquivo));
        return;
    }
    foto_camera->setImagem(imagem);
    foto->setImagem(imagem);
    capturou = true;
}

void Tfrmcaptura::ok()
{
    if (camera_ativa) {
        if (!capturou)
            capturar();
        grava_e_fecha();
        return;
    }
    if (capturou) {
        grava_e_fecha();
        return;
    }
    recusa(QStringLiteral("Camera não conectada e imagem não capturada !"));
}

void Tfrmcaptura::grava_e_fecha()
{
    const QString destino = QDir::current().filePath(QStringLiteral("foto.jpg"));
    if (!grava_jpeg(foto->imagem(), destino, qualidade_camera(dm().dblocal()))) {
        recusa(QStringLiteral("Não foi possível gravar a imagem foto.jpg !"));
        return;
    }
    accept();
}
