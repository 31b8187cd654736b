#pragma once
// The one-shot HTTP server through which the suite's file server pulls a file
// from this workstation during an upload.
//
// It is started for one file and serves only that file: the file server asks
// for it with a DOWNLOAD envelope whose `arquivo` names the file's full local
// path. The first complete request from the file server ends it, whatever the
// request was; a request for anything else, a request that is not a DOWNLOAD,
// or a malformed envelope gets no answer and its connection is closed.
// Connections from other computers than the file server are closed and do
// not count. A connection belongs to the activation that accepted it: once
// a new activation starts, an old connection is closed unanswered, so it can
// neither stop the new one nor receive its file. It runs on
// the user-interface thread: the callback is served by the local event loop
// in which the upload waits for its answer.
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class ServidorEmbutido : public QObject
{
    Q_OBJECT
public:
    explicit ServidorEmbutido(QObject* parent = nullptr);
    ~ServidorEmbutido() override;

    // Listens on every interface at porta for one request for arquivo.
    // par: the only remote address served besides this computer (a null
    // address: this computer only). False when the port cannot be opened;
    // erro() then says why, in Portuguese.
    bool ativa(quint16 porta, const QString& arquivo, const QHostAddress& par = {});
    QString erro() const { return erro_; }
    void para();
    bool ativo() const;
    quint16 porta() const;
    QString pendente() const { return arquivo_; }

    // Reads the decoded parameter text of a request: the query, and a form
    // body when there is one. Exposed for the file-server test peer.
    static QString texto_parametros(const QByteArray& alvo, const QByteArray& corpo);
    // Same path for this workstation: separators of either kind, "." and "..".
    static QString normaliza(const QString& caminho);

Q_SIGNALS:
    // After the request that ended the server: served is true when the file was sent.
    void atendeu(bool serviu);

private:
    void nova_conexao();
    void le(QTcpSocket* socket);
    void responde(QTcpSocket* socket, const QByteArray& alvo, const QByteArray& corpo);

    QTcpServer* servidor_ = nullptr;
    QString arquivo_;
    QHostAddress par_;
    quint64 ativacao_ = 0; // number of the current activation; sockets carry theirs
    QString erro_;
};
