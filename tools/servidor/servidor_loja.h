#pragma once
// The shop's file server: serves the data folder's notes files and pictures
// to the workstations over the suite's XML-over-HTTP protocol (DOWNLOAD,
// UPLOAD, ENVIO, RECTXT, ATIVO, PATH). One thread, every socket
// asynchronous, so many workstations are served at once and a slow one holds
// nobody up.
//
// What it guards: only requests proved with the shop key (services/
// chave_loja.h) from computers of the allowed networks are answered; names
// are confined to the data folder and its four sub-folders and only regular
// files are read or replaced, never through a symbolic link; requests, texts
// and files have size limits; a request must arrive whole within a time
// limit from the accept; connections are capped in all and per computer;
// the log names requests and files, never their contents.
#include "regras_servidor.h"

#include <QHostAddress>
#include <QObject>
#include <QHash>
#include <QSet>
#include <functional>

class QNetworkAccessManager;
class QTcpServer;
class QTcpSocket;
class ConexaoLoja;

struct ConfigServidor {
    QString raiz;         // the data folder served
    QStringList apelidos; // other spellings of raiz the workstations send
    QHostAddress escuta = QHostAddress::Any;
    quint16 porta = 12003;
    quint16 porta_retorno = 80;                 // the workstations' one-shot server (UPLOAD)
    QList<RedePermitida> redes;                 // allowed client networks
    qint64 limite_pedido = 1024 * 1024;         // request line, headers and envelope
    qint64 limite_texto = 1024 * 1024;          // a notes file read by RECTXT
    qint64 limite_arquivo = 64LL * 1024 * 1024; // one stored or served file
    int tempo_pedido_ms = 10000;                // a request must arrive whole within this, from accept
    int tempo_retorno_ms = 30000;               // each step of an answer or of pulling an UPLOAD
    int tempo_conexao_ms = 600000;              // the whole life of a connection, from accept
    int tempo_drenagem_ms = 5000;               // reading what a client still sends after the answer
    int max_conexoes = 256;                     // open connections at once
    int max_por_endereco = 16;                  // open connections of one computer
    QByteArray chave;                           // the shop key (never empty in service)
    qint64 janela_chave_s = 900;                // accepted distance of a request's time from ours
};

class ServidorLoja : public QObject
{
    Q_OBJECT
public:
    using Registro = std::function<void(const QString& linha)>;
    explicit ServidorLoja(ConfigServidor config, Registro registro = {}, QObject* pai = nullptr);
    ~ServidorLoja() override;

    // Listens; false (and erro filled) when the port cannot be opened or
    // the data folder does not exist.
    bool escuta(QString* erro = nullptr);
    quint16 porta() const;
    const ConfigServidor& config() const { return config_; }

    // One log line: time, client, request, folder, file, outcome, bytes.
    void registra(const QHostAddress& de, const QString& tpreq, const QString& pasta, const QString& arquivo,
                  const QString& resultado, qint64 bytes = -1);

private:
    friend class ConexaoLoja;
    void nova_conexao();
    void terminou(ConexaoLoja* c);
    // False when this nonce was seen within the window (a replayed request).
    bool nonce_novo(const QByteArray& nonce, qint64 quando);
    static constexpr qsizetype max_nonces = 500000;

    ConfigServidor config_;
    Registro registro_;
    QTcpServer* servidor_ = nullptr;
    QNetworkAccessManager* rede_ = nullptr;
    QSet<ConexaoLoja*> conexoes_;
    QHash<QString, int> por_endereco_;
    QHash<QByteArray, qint64> nonces_; // nonce -> its request's time
    qint64 limpeza_nonces_ = 0;
};
