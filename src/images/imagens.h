#pragma once
// Pictures of clients and products: JPEG files in the data folder's
// "imagens", listed per record in a detail table (`cliente2`, `prod4`) with
// a description. The files travel through the file operations of the
// services (local folder or file server alike); this file holds what the
// picture windows do, without widgets, so tests call it directly.
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class Banco;
class Cursor;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Where a picture is handled: the three places differ in file names and in
// the messages they show.
enum class LugarImagem { editor_cliente, lista_clientes, lista_produtos };

// The file operations pictures travel through. The program uses the
// services' (local data folder or remote file server, by the session);
// tests put a client of their own in.
struct ServicosImagens {
    std::function<QString()> pasta_dados;
    // Copies pasta/arquivo to the working folder's temp copy (copia_local);
    // false when nothing arrived. May throw ErroCadastros (transport).
    std::function<bool(const QString& pasta, const QString& arquivo)> baixa_arquivo;
    std::function<bool(const QString& pasta, const QString& arquivo, const QString& origem)> envia_arquivo;
    // Where baixa_arquivo puts the copy of arquivo.
    std::function<QString(const QString& arquivo)> copia_local;
};
ServicosImagens& servicos_imagens();
void restaura_servicos_imagens();

// The pictures folder of the data folder.
QString pasta_imagens();

// A picture file name from a row or a peer is only used when it names a file
// inside its folder: not empty, no "/" or "\", no "..", no drive or device
// name, no control characters, at most 255 characters.
bool nome_imagem_seguro(const QString& arquivo);

// Name of a new picture in the form of its place ("cli" + yyyyMMddhhmmsszzz
// in the client editor, "cli"/"prod" + yyyyMMdd-hhmmss in the lists) + ".jpg".
// When ocupado says the name is taken (two pictures in the same second), a
// counter is added before ".jpg" ("-2", "-3" ...), so no picture overwrites
// another.
QString nome_nova_imagem(LugarImagem lugar, const QDateTime& agora,
                         const std::function<bool(const QString&)>& ocupado = {});
// The detail table and its description size of a place.
QString tabela_imagens(LugarImagem lugar);
int tamanho_descricao(LugarImagem lugar);

// What fetching a picture for viewing gave.
enum class CargaImagem { ok, sem_arquivo, nome_invalido, nao_encontrada, corrompida };
struct FiguraCarregada {
    CargaImagem estado = CargaImagem::sem_arquivo;
    QImage imagem;
};
// Fetches arquivo from the pictures folder into the temp folder, decodes it
// as JPEG and removes the temp copy. limite: decode at most this size
// (keeping the aspect ratio; JPEG decodes a smaller picture much faster), an
// empty size decodes the whole picture.
FiguraCarregada busca_imagem(const QString& arquivo, const QSize& limite = {});
// The message each place shows for a fetch that went wrong (empty: the place
// stays silent, as the client editor does).
QString mensagem_carga(CargaImagem estado, const QString& arquivo, LugarImagem lugar);

// Decodes a picture file (no fetch). limite as above. Null when it cannot.
QImage le_imagem(const QString& caminho, const QSize& limite = {}, const char* formato = nullptr);
// A picture chosen by file name: the lower-cased name decides the format
// (".bmp", ".png", ".jpg"/".jpeg", ".gif"); null when none fits or it does
// not decode.
QImage carrega_figura_arquivo(const QString& caminho);
// Writes the picture as JPEG at the quality (1-100; 30 when 0 or less),
// completely or not at all (temporary file, then rename).
bool grava_jpeg(const QImage& imagem, const QString& caminho, int qualidade);
// CAMERA_qualidade of the local `path` row (30 when empty) and
// CAMERA_Host_IP (the camera's JPEG address, used unchanged).
int qualidade_camera(Banco& local);
QString endereco_camera(Banco& local);
// The picture with the colour of its bottom-left pixel made transparent
// ("Ativar transparência").
QImage com_transparencia(const QImage& imagem);

// A new picture from "foto.jpg" of the working folder for the record whose
// code is codigo (empty counts as 0). The file gets its new name, goes to
// the pictures folder, and only when it arrived is the detail row appended
// (in a transaction) with "FOTO CAPTURADA EM " + the moment. The local file
// is removed either way.
struct NovaImagem {
    bool criada = false;   // a row was appended (the cursor is on it)
    QString arquivo;       // the name given
    QString erro;          // why not, when foto.jpg existed (Portuguese)
};
NovaImagem grava_nova_imagem(Cursor& detalhe, const QVariant& codigo, LugarImagem lugar,
                             const QDateTime& agora = QDateTime::currentDateTime());

// Exports the current row's picture to destino (replacing it): fetch, copy,
// remove the temp copy. False with erro filled when it could not.
bool exporta_imagem(const QString& arquivo, const QString& destino, QString* erro);

// The description of the current row, written in a transaction.
void grava_descricao_imagem(Cursor& detalhe, const QString& descricao);
// Deletes the current detail row in a transaction (the file stays).
void apaga_imagem(Cursor& detalhe);

// Reads one camera frame at a time without ever blocking the window: the
// request runs in the background, its whole answer must arrive within the
// deadline and stay under the size limit, and the answer must decode as a
// picture. The last good frame is also written to "imagem.tmp" of the
// working folder.
class LeitorCamera : public QObject {
    Q_OBJECT
public:
    explicit LeitorCamera(QObject* pai = nullptr);
    ~LeitorCamera() override;
    int prazo_ms = 2000;
    qint64 limite_bytes = 16 * 1024 * 1024;
    // Starts fetching a frame; a request still running is abandoned first.
    void pede(const QString& endereco);
    void cancela();
    bool ocupado() const;

Q_SIGNALS:
    void chegou(const QImage& quadro);
    void falhou();

private:
    void termina(bool ok);
    QNetworkAccessManager* rede_;
    QNetworkReply* resposta_ = nullptr;
    QTimer* prazo_;
    QByteArray corpo_;
};
