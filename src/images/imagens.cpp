// Pictures of clients and products (see imagens.h).
#include "images/imagens.h"

#include "comum/erros.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "services/servidor_arquivos.h"
#include "services/udmacbr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

namespace {
ServicosImagens padrao()
{
    ServicosImagens s;
    s.pasta_dados = [] { return ::pasta_dados(); };
    s.baixa_arquivo = [](const QString& pasta, const QString& arquivo) { return ::baixa_arquivo(pasta, arquivo); };
    s.envia_arquivo = [](const QString& pasta, const QString& arquivo, const QString& origem) {
        return ::envia_arquivo(pasta, arquivo, origem);
    };
    s.copia_local = [](const QString& arquivo) { return ClienteArquivos(config_arquivos()).copia_local(arquivo); };
    return s;
}

QString pasta_trabalho()
{
    return QDir::currentPath();
}

// Fetches the picture into its temp copy; the copy's path when it arrived.
QString baixa_copia(const QString& arquivo)
{
    const QString copia = servicos_imagens().copia_local(arquivo);
    QFile::remove(copia);
    bool ok = false;
    try {
        ok = servicos_imagens().baixa_arquivo(pasta_imagens(), arquivo);
    } catch (const ErroCadastros&) {
        ok = false;  // the file server did not answer: the picture is not here
    }
    if (!ok || !QFileInfo::exists(copia)) {
        QFile::remove(copia);
        return {};
    }
    return copia;
}
}  // namespace

ServicosImagens& servicos_imagens()
{
    static ServicosImagens s = padrao();
    return s;
}

void restaura_servicos_imagens()
{
    servicos_imagens() = padrao();
}

QString pasta_imagens()
{
    return servicos_imagens().pasta_dados() + QStringLiteral("/imagens");
}

bool nome_imagem_seguro(const QString& arquivo)
{
    if (arquivo.trimmed().isEmpty() || arquivo.size() > 255)
        return false;
    if (arquivo.contains(QLatin1Char('/')) || arquivo.contains(QLatin1Char('\\')) ||
        arquivo.contains(QLatin1Char(':')) || arquivo.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : arquivo)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    // Names Windows reserves for devices, with or without an extension.
    static const QStringList dispositivos = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"), QStringLiteral("LPT9")};
    const QString base = arquivo.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    return !dispositivos.contains(base);
}

QString tabela_imagens(LugarImagem lugar)
{
    return lugar == LugarImagem::lista_produtos ? QStringLiteral("prod4") : QStringLiteral("cliente2");
}

int tamanho_descricao(LugarImagem lugar)
{
    return lugar == LugarImagem::lista_produtos ? 40 : 60;
}

QString nome_nova_imagem(LugarImagem lugar, const QDateTime& agora,
                         const std::function<bool(const QString&)>& ocupado)
{
    QString base;
    switch (lugar) {
    case LugarImagem::editor_cliente:
        base = QStringLiteral("cli") + agora.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        break;
    case LugarImagem::lista_clientes:
        base = QStringLiteral("cli") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        break;
    case LugarImagem::lista_produtos:
        base = QStringLiteral("prod") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        break;
    }
    QString nome = base + QStringLiteral(".jpg");
    for (int n = 2; ocupado && ocupado(nome) && n < 10000; ++n)
        nome = base + QStringLiteral("-%1.jpg").arg(n);
    return nome;
}

QImage le_imagem(const QString& caminho, const QSize& limite, const char* formato)
{
    QImageReader leitor(caminho, formato);
    leitor.setAutoTransform(true);
    const QSize inteira = leitor.size();
    if (limite.isValid() && inteira.isValid() &&
        (inteira.width() > limite.width() || inteira.height() > limite.height()))
        leitor.setScaledSize(inteira.scaled(limite, Qt::KeepAspectRatio));
    QImage imagem = leitor.read();
    if (imagem.isNull() && formato) {
        // The name says one format, the content another: decode by content.
        QImageReader outro(caminho);
        outro.setAutoTransform(true);
        if (limite.isValid() && inteira.isValid() &&
            (inteira.width() > limite.width() || inteira.height() > limite.height()))
            outro.setScaledSize(inteira.scaled(limite, Qt::KeepAspectRatio));
        imagem = outro.read();
    }
    return imagem;
}

QImage carrega_figura_arquivo(const QString& caminho)
{
    const QString nome = QFileInfo(caminho).fileName().toLower();
    if (nome.contains(QStringLiteral(".bmp")))
        return le_imagem(caminho, {}, "BMP");
    if (nome.contains(QStringLiteral(".png")))
        return le_imagem(caminho, {}, "PNG");
    if (nome.contains(QStringLiteral(".jpg")) || nome.contains(QStringLiteral(".jpeg")))
        return le_imagem(caminho, {}, "JPEG");
    if (nome.contains(QStringLiteral(".gif")))
        return le_imagem(caminho, {}, "GIF");
    return {};
}

bool grava_jpeg(const QImage& imagem, const QString& caminho, int qualidade)
{
    if (imagem.isNull())
        return false;
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QImageWriter w(&f, "JPEG");
    w.setQuality(qualidade > 0 ? qMin(qualidade, 100) : 30);
    w.setOptimizedWrite(true);
    // A picture with transparency is flattened on white, as JPEG has no alpha.
    QImage plana = imagem;
    if (imagem.hasAlphaChannel()) {
        plana = QImage(imagem.size(), QImage::Format_RGB32);
        plana.fill(Qt::white);
        QPainter pintor(&plana);
        pintor.drawImage(0, 0, imagem);
    }
    if (!w.write(plana)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

int qualidade_camera(Banco& local)
{
    const QVariant q = local.escalar(QStringLiteral("select CAMERA_qualidade from path"));
    return q.isNull() || q.toInt() <= 0 ? 30 : q.toInt();
}

QString endereco_camera(Banco& local)
{
    return local.escalar(QStringLiteral("select CAMERA_Host_IP from path")).toString().trimmed();
}

QImage com_transparencia(const QImage& imagem)
{
    if (imagem.isNull())
        return imagem;
    QImage r = imagem.convertToFormat(QImage::Format_ARGB32);
    const QRgb chave = r.pixel(0, r.height() - 1) | 0xff000000u;
    for (int y = 0; y < r.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if ((linha[x] | 0xff000000u) == chave)
                linha[x] = 0;
    }
    return r;
}

FiguraCarregada busca_imagem(const QString& arquivo, const QSize& limite)
{
    FiguraCarregada r;
    if (arquivo.trimmed().isEmpty()) {
        r.estado = CargaImagem::sem_arquivo;
        return r;
    }
    if (!nome_imagem_seguro(arquivo)) {
        r.estado = CargaImagem::nome_invalido;
        return r;
    }
    const QString copia = baixa_copia(arquivo);
    if (copia.isEmpty()) {
        r.estado = CargaImagem::nao_encontrada;
        return r;
    }
    r.imagem = le_imagem(copia, limite, "JPEG");
    QFile::remove(copia);
    r.estado = r.imagem.isNull() ? CargaImagem::corrompida : CargaImagem::ok;
    return r;
}

QString mensagem_carga(CargaImagem estado, const QString& arquivo, LugarImagem lugar)
{
    switch (estado) {
    case CargaImagem::ok:
        return {};
    case CargaImagem::sem_arquivo:
        return QStringLiteral("Não existe imagem para visualizar !");
    case CargaImagem::nome_invalido:
        return QStringLiteral("Nome de arquivo de imagem inválido: %1 !").arg(arquivo);
    case CargaImagem::nao_encontrada:
        // The client editor stays silent about a missing picture.
        return lugar == LugarImagem::editor_cliente
                   ? QString()
                   : QStringLiteral("A imagem ") + arquivo + QStringLiteral(" não foi encontrada !");
    case CargaImagem::corrompida:
        return QStringLiteral("Foto inexistente ou corrompida !");
    }
    return {};
}

NovaImagem grava_nova_imagem(Cursor& detalhe, const QVariant& codigo, LugarImagem lugar, const QDateTime& agora)
{
    NovaImagem r;
    const QString foto = QDir(pasta_trabalho()).filePath(QStringLiteral("foto.jpg"));
    if (!QFileInfo::exists(foto))
        return r;
    Banco& banco = detalhe.banco();
    const QString tabela = tabela_imagens(lugar);
    // A name is taken when a row already names it or a file of that name is
    // in the working folder or in a local pictures folder.
    const auto ocupado = [&](const QString& nome) {
        if (banco.escalar(QStringLiteral("select count(*) from %1 where arquivo = ?").arg(tabela), {nome}).toInt() > 0)
            return true;
        return QFileInfo::exists(QDir(pasta_trabalho()).filePath(nome)) ||
               QFileInfo::exists(junta_caminho(pasta_imagens(), nome));
    };
    r.arquivo = nome_nova_imagem(lugar, agora, ocupado);
    const QString local = QDir(pasta_trabalho()).filePath(r.arquivo);
    QFile::remove(local);
    if (!QFile::rename(foto, local)) {
        r.erro = QStringLiteral("Não foi possível preparar a imagem %1 !").arg(r.arquivo);
        return r;
    }
    bool enviada = false;
    try {
        enviada = servicos_imagens().envia_arquivo(pasta_imagens(), r.arquivo, local);
    } catch (const ErroCadastros&) {
        enviada = false;
    }
    QFile::remove(local);
    if (!enviada) {
        r.erro = QStringLiteral("Não foi possível enviar a imagem %1 para a pasta de imagens. "
                                "A imagem não foi incluída !")
                     .arg(r.arquivo);
        return r;
    }
    const QVariant chave = codigo.isNull() || codigo.toString().trimmed().isEmpty() ? QVariant(0) : codigo;
    try {
        Transacao t(banco);
        detalhe.insere();
        detalhe.setValor(QStringLiteral("codigo"), chave);
        detalhe.setValor(QStringLiteral("descricao"),
                         QStringLiteral("FOTO CAPTURADA EM ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        detalhe.setValor(QStringLiteral("arquivo"), r.arquivo);
        detalhe.grava();
        t.confirma();
    } catch (const ErroCadastros& e) {
        if (detalhe.estado() != Cursor::Estado::Navegando)
            detalhe.cancela();
        r.erro = e.mensagem();
        return r;
    }
    r.criada = true;
    return r;
}

bool exporta_imagem(const QString& arquivo, const QString& destino, QString* erro)
{
    const auto falha = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (arquivo.trimmed().isEmpty())
        return falha(QStringLiteral("Não existe imagem para exportar !"));
    if (!nome_imagem_seguro(arquivo))
        return falha(QStringLiteral("Nome de arquivo de imagem inválido: %1 !").arg(arquivo));
    const QString copia = baixa_copia(arquivo);
    if (copia.isEmpty())
        return falha(QStringLiteral("A imagem ") + arquivo + QStringLiteral(" não foi encontrada !"));
    QFile::remove(destino);
    const bool ok = QFile::copy(copia, destino);
    QFile::remove(copia);
    if (!ok)
        return falha(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(destino));
    return true;
}

void grava_descricao_imagem(Cursor& detalhe, const QString& descricao)
{
    if (detalhe.vazio())
        return;
    Transacao t(detalhe.banco());
    detalhe.edita();
    detalhe.setValor(QStringLiteral("descricao"), descricao);
    detalhe.grava();
    t.confirma();
}

void apaga_imagem(Cursor& detalhe)
{
    if (detalhe.vazio())
        return;
    Transacao t(detalhe.banco());
    detalhe.apaga();
    t.confirma();
}

// ---- camera ----

LeitorCamera::LeitorCamera(QObject* pai) : QObject(pai), rede_(new QNetworkAccessManager(this)), prazo_(new QTimer(this))
{
    prazo_->setSingleShot(true);
    connect(prazo_, &QTimer::timeout, this, [this] { termina(false); });
}

LeitorCamera::~LeitorCamera()
{
    cancela();
}

bool LeitorCamera::ocupado() const
{
    return resposta_ != nullptr;
}

void LeitorCamera::cancela()
{
    prazo_->stop();
    if (QNetworkReply* r = resposta_) {
        resposta_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    corpo_.clear();
}

void LeitorCamera::pede(const QString& endereco)
{
    cancela();
    const QUrl url(endereco);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty()) {
        // Answered from the event loop, as a real request would be.
        QTimer::singleShot(0, this, [this] { Q_EMIT falhou(); });
        return;
    }
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    pedido.setTransferTimeout(prazo_ms);
    resposta_ = rede_->get(pedido);
    resposta_->setReadBufferSize(256 * 1024);
    connect(resposta_, &QNetworkReply::readyRead, this, [this] {
        if (!resposta_)
            return;
        corpo_ += resposta_->readAll();
        if (corpo_.size() > limite_bytes)
            termina(false);
    });
    connect(resposta_, &QNetworkReply::finished, this, [this] {
        if (!resposta_)
            return;
        const bool ok = resposta_->error() == QNetworkReply::NoError &&
                        resposta_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
        if (ok)
            corpo_ += resposta_->readAll();
        termina(ok && corpo_.size() <= limite_bytes);
    });
    prazo_->start(prazo_ms);
}

void LeitorCamera::termina(bool ok)
{
    QImage quadro;
    if (ok)
        quadro = QImage::fromData(corpo_);
    const QByteArray corpo = corpo_;
    cancela();
    if (quadro.isNull()) {
        Q_EMIT falhou();
        return;
    }
    QSaveFile f(QDir(pasta_trabalho()).filePath(QStringLiteral("imagem.tmp")));
    if (f.open(QIODevice::WriteOnly) && f.write(corpo) == corpo.size())
        f.commit();
    Q_EMIT chegou(quadro);
}
