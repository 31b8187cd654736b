#pragma once
// Client of the suite's file server: notes files and pictures kept next to
// the database, reached through the file system when the database is local
// and through the file server's XML-over-HTTP protocol when it is remote.
//
// The class takes its settings as a plain struct so it can be used and tested
// without the data module; the free functions of udmacbr.h fill it from `dm`.
#include "services/http.h"

#include <QString>

class ServidorEmbutido;

struct ConfigArquivos {
    bool remoto = false;     // database reached through a server
    QString endereco;        // file server address (dotted IPv4 or host name)
    int porta = 12003;       // file server port
    QString dados;           // data folder: `dados` of `path` (remote) or dbdados' folder (local)
    QString trabalho;        // working folder; empty = the current directory
    int porta_embutido = 80; // port of the one-shot server started for an upload
    OpcoesHttp http;         // time-outs, headers, caps
    // The shop key (`chave_loja` of cadastros.ini): every request to the file
    // server carries its proof (services/chave_loja.h); empty: none.
    QByteArray chave;
};

// The data folder used when the settings give none.
inline const QString pasta_dados_padrao = QStringLiteral("c:\\xel\\rv17-x\\dados");

class ClienteArquivos
{
public:
    explicit ClienteArquivos(ConfigArquivos config);
    ~ClienteArquivos();

    const ConfigArquivos& config() const { return config_; }
    void reconfigura(ConfigArquivos config) { config_ = std::move(config); }

    QString pasta_dados() const;
    bool servidor_ativo();
    bool pasta_existe(const QString& pasta);
    // Copies pasta/arquivo to trabalho/temp/arquivo, replacing whatever has
    // that name there (a symbolic link is replaced, never written through).
    // Remote: a transport
    // failure of the DOWNLOAD throws ErroCadastros; an empty body gives false.
    // arquivo (also for envia_arquivo and envia_texto) must be a bare file
    // name: anything that would write outside the folder throws ErroArquivo.
    bool baixa_arquivo(const QString& pasta, const QString& arquivo);
    bool envia_arquivo(const QString& pasta, const QString& arquivo, const QString& origem);
    // Why the last envia_arquivo could not offer its file (the one-shot
    // server's port could not be opened); empty when it could.
    QString erro_envio() const { return erro_envio_; }
    bool envia_texto(const QString& texto, const QString& pasta, const QString& arquivo);
    QString recebe_texto(const QString& pasta, const QString& arquivo);
    // POSTs an envelope; the failure answer on any error. The answer is the
    // text as the single-byte code page sees it.
    QString envia_requisicao(const QString& envelope);

    // The envelopes, built verbatim (values are not escaped).
    static QString envelope(const QString& tpreq, const QList<QPair<QString, QString>>& filhos);
    // Where downloaded copies go: trabalho/temp/arquivo.
    QString copia_local(const QString& arquivo) const;
    // The one-shot server used by envia_arquivo (for tests and diagnostics).
    ServidorEmbutido& servidor_embutido();

private:
    QString base() const;
    bool status_ok(const QString& resposta) const;
    QString trabalho() const;

    ConfigArquivos config_;
    ServidorEmbutido* embutido_ = nullptr;
    QString erro_envio_;
};

inline const QString resposta_falha = QStringLiteral("<xel><resp><status>FALHA</status></resp></xel>");

// Whole local path of a file in a folder; "\" is taken as a separator so the
// callers' Windows-style subfolders ("\documentos") work here too.
QString junta_caminho(const QString& pasta, const QString& arquivo);
// The same for a file about to be written, whose name came from a row or a
// peer: throws ErroArquivo unless it is a bare file name (no folder, no "..").
QString nome_no_pasta(const QString& pasta, const QString& arquivo);

// Fetches any HTTP URL into a local file. No time-outs of its own beyond the
// overall cap, redirects are errors; false and no file when nothing arrived.
bool baixa_url(const QString& url, const QString& arquivo_local);
bool baixa_url(const QString& url, const QString& arquivo_local, const OpcoesHttp& opcoes);

// Sends a file to the vendor's service host ("/upload.php?pasta=" + pasta),
// then deletes it whatever the outcome. False when the host is empty or the
// POST failed.
bool publica_arquivo(const QString& host, const QString& arquivo, const QString& pasta,
                     const OpcoesHttp& opcoes = {});
// Writes the lines to trabalho/temp/prod<yyyyMMddhhmmsszzz>.xml and publishes
// it to the folder "arquivos". Nothing happens when the joined text is empty.
void publica_produto(const QString& host, const QStringList& linhas, const QString& trabalho = {},
                     const OpcoesHttp& opcoes = {});
