#include "services/servidor_arquivos.h"

#include "services/chave_loja.h"
#include "services/extrai_tag.h"
#include "services/servidor_embutido.h"
#include "services/texto_1252.h"
#include "comum/arquivos.h"
#include "comum/erros.h"
#include "comum/rede.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryFile>

#include <cstdio>

namespace
{

// First IPv4 address of the file server (this computer for an empty name);
// the name itself when it does not resolve, so the request fails as any other.
QString endereco_ipv4(const QString& host)
{
    const QString ip = ip_do_host(host.trimmed());
    return ip.isEmpty() ? host.trimmed() : ip;
}

// Puts a finished temporary file in place of destino. rename() replaces the
// directory entry itself: a symbolic link left under that name is replaced,
// never followed, and nobody sees a half-written copy.
bool poe_no_lugar(QTemporaryFile& temporario, const QString& destino)
{
    temporario.close();
    if (::rename(QFile::encodeName(temporario.fileName()).constData(), QFile::encodeName(destino).constData()) !=
        0)
        return false;
    temporario.setAutoRemove(false);
    return true;
}

// A new file beside destino, created by this process alone (never an
// existing name, never through a link).
bool temporario_ao_lado(QTemporaryFile& t, const QString& destino)
{
    QDir().mkpath(QFileInfo(destino).absolutePath());
    t.setFileTemplate(QFileInfo(destino).absolutePath() + QStringLiteral("/.baixando-XXXXXX"));
    return t.open();
}

bool copia_sobre(const QString& de, const QString& para)
{
    if (!QFileInfo(de).isFile())
        return false;
    QFile origem(de);
    QTemporaryFile t;
    if (!origem.open(QIODevice::ReadOnly) || !temporario_ao_lado(t, para))
        return false;
    while (!origem.atEnd()) {
        const QByteArray b = origem.read(256 * 1024);
        if (b.isEmpty() || t.write(b) != b.size())
            return false;
    }
    // The copy keeps the source's permissions, as a plain copy would.
    t.setPermissions(origem.permissions());
    return poe_no_lugar(t, para);
}

constexpr qint64 limite_envelope = 16 * 1024 * 1024;

// The request's proof of the shop key, when the workstation has one.
OpcoesHttp com_chave(const ConfigArquivos& c, const QByteArray& metodo, const QByteArray& envelope)
{
    OpcoesHttp o = c.http;
    // The file server never sends anyone elsewhere: a redirect to another
    // computer is refused.
    o.so_mesma_origem = true;
    if (!c.chave.isEmpty())
        o.cabecalhos.append({QByteArray(cabecalho_chave_loja),
                             assina_pedido(c.chave, metodo, envelope, QDateTime::currentSecsSinceEpoch())});
    return o;
}

} // namespace

QString junta_caminho(const QString& pasta, const QString& arquivo)
{
    QString p = pasta;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.endsWith(QLatin1Char('/')) && p.size() > 1)
        p.chop(1);
    return p.isEmpty() ? arquivo : p + QLatin1Char('/') + arquivo;
}

QString nome_no_pasta(const QString& pasta, const QString& arquivo)
{
    // The name comes from a row or a peer: a bare file name only, so that
    // "..", a separator of either kind or a drive cannot lead a write out of
    // its folder.
    const QString n = arquivo.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QLatin1Char('/')) ||
        n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) || n.contains(QChar(0)))
        throw ErroArquivo(QStringLiteral("Nome de arquivo inválido: \"%1\" (só um nome, sem pastas).").arg(arquivo.left(80)));
    return junta_caminho(pasta, arquivo);
}

ClienteArquivos::ClienteArquivos(ConfigArquivos config) : config_(std::move(config)) {}

ClienteArquivos::~ClienteArquivos()
{
    delete embutido_;
}

ServidorEmbutido& ClienteArquivos::servidor_embutido()
{
    if (!embutido_)
        embutido_ = new ServidorEmbutido;
    return *embutido_;
}

QString ClienteArquivos::trabalho() const
{
    return config_.trabalho.isEmpty() ? QDir::currentPath() : config_.trabalho;
}

QString ClienteArquivos::copia_local(const QString& arquivo) const
{
    return nome_no_pasta(trabalho() + QStringLiteral("/temp"), arquivo);
}

QString ClienteArquivos::base() const
{
    return QStringLiteral("http://%1:%2").arg(endereco_ipv4(config_.endereco)).arg(config_.porta);
}

QString ClienteArquivos::envelope(const QString& tpreq, const QList<QPair<QString, QString>>& filhos)
{
    QString t = QStringLiteral("<xel><req><tpreq>") + tpreq + QStringLiteral("</tpreq>");
    for (const auto& [nome, valor] : filhos)
        t += QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome +
             QLatin1Char('>');
    return t + QStringLiteral("</req></xel>");
}

QString ClienteArquivos::envia_requisicao(const QString& envelope)
{
    // The body is the envelope alone, in the code page, without a parameter
    // name and without percent-encoding: what the file server reads.
    const QByteArray corpo = para_1252(envelope);
    // An answer is an envelope kept in memory (a notes text at most; the
    // shop's server sends texts of up to 1 MB): 16 MB is ample, and keeps a
    // peer that never stops well under 100 MB of memory.
    OpcoesHttp o = com_chave(config_, "POST", corpo);
    o.limite_corpo = std::min<qint64>(o.limite_corpo, limite_envelope);
    const RespostaHttp r = http_post(QUrl(base()), corpo, tipo_formulario, o);
    if (!r.ok)
        return resposta_falha;
    return em_1252(decodifica_resposta(r.corpo, r.charset));
}

bool ClienteArquivos::status_ok(const QString& resposta) const
{
    return extrai_tag(QStringLiteral("status"), resposta) == QLatin1String("OK");
}

QString ClienteArquivos::pasta_dados() const
{
    return config_.dados.isEmpty() ? pasta_dados_padrao : config_.dados;
}

bool ClienteArquivos::servidor_ativo()
{
    if (!config_.remoto)
        return true;
    return status_ok(envia_requisicao(envelope(QStringLiteral("ATIVO"), {})));
}

bool ClienteArquivos::pasta_existe(const QString& pasta)
{
    if (!config_.remoto)
        return QFileInfo(junta_caminho(pasta, {})).isDir();
    return status_ok(envia_requisicao(envelope(QStringLiteral("PATH"), {{QStringLiteral("pasta"), pasta}})));
}

bool ClienteArquivos::baixa_arquivo(const QString& pasta, const QString& arquivo)
{
    const QString destino = copia_local(arquivo);
    if (!config_.remoto)
        return copia_sobre(junta_caminho(pasta, arquivo), destino);

    // The copy is written to a new temporary file and put in place when
    // whole: an existing name in the folder, even a symbolic link planted
    // there, is replaced and never written through.
    QTemporaryFile f;
    if (!temporario_ao_lado(f, destino))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo %1 !").arg(destino));
    const QString env = envelope(QStringLiteral("DOWNLOAD"),
                                 {{QStringLiteral("pasta"), pasta}, {QStringLiteral("arquivo"), arquivo}});
    // The envelope is the whole query, without a parameter name; characters a
    // URL cannot carry are percent-encoded from the code page's bytes. The
    // "\\" of a workstation folder is one of them: left raw it made the URL
    // invalid and the request went out without its envelope.
    const QByteArray bytes = para_1252(env);
    const QByteArray url = base().toLatin1() + "/?" + bytes.toPercentEncoding("/:.-_");
    // The copy goes to disk, not memory: a larger cap than for answers.
    OpcoesHttp o = com_chave(config_, "GET", bytes);
    o.limite_corpo = std::max<qint64>(o.limite_corpo, 512LL * 1024 * 1024);
    const RespostaHttp r = http_get(url_codificada(url), o, &f);
    if (!r.ok) {
        f.close();
        throw ErroCadastros(
            QStringLiteral("Não foi possível baixar o arquivo %1 do servidor de arquivos: %2 !")
                .arg(arquivo, r.erro));
    }
    if (f.flush() && f.size() > 0 && poe_no_lugar(f, destino))
        return true;
    // Nothing arrived: no copy is left, and an older one of that name goes.
    QFile::remove(destino);
    return false;
}

bool ClienteArquivos::envia_arquivo(const QString& pasta, const QString& arquivo, const QString& origem)
{
    if (!config_.remoto)
        return copia_sobre(origem, nome_no_pasta(pasta, arquivo));

    const QString completo = QFileInfo(origem).absoluteFilePath();
    QHostAddress par;
    par.setAddress(endereco_ipv4(config_.endereco));
    erro_envio_.clear();
    if (!servidor_embutido().ativa(quint16(config_.porta_embutido), completo, par)) {
        erro_envio_ = servidor_embutido().erro();
        return false;
    }
    const QString resposta =
        envia_requisicao(envelope(QStringLiteral("UPLOAD"), {{QStringLiteral("pasta"), pasta},
                                                             {QStringLiteral("arquivo"), arquivo},
                                                             {QStringLiteral("origem"), completo}}));
    if (status_ok(resposta))
        return true;
    // A failed upload will not be called back: the file is no longer offered.
    servidor_embutido().para();
    return false;
}

bool ClienteArquivos::envia_texto(const QString& texto, const QString& pasta, const QString& arquivo)
{
    if (!config_.remoto)
        return grava_texto(texto, nome_no_pasta(pasta, arquivo));
    return status_ok(envia_requisicao(envelope(QStringLiteral("ENVIO"), {{QStringLiteral("pasta"), pasta},
                                                                         {QStringLiteral("arquivo"), arquivo},
                                                                         {QStringLiteral("texto"), texto}})));
}

QString ClienteArquivos::recebe_texto(const QString& pasta, const QString& arquivo)
{
    if (!config_.remoto)
        return le_texto(junta_caminho(pasta, arquivo));
    const QString resposta = envia_requisicao(envelope(
        QStringLiteral("RECTXT"), {{QStringLiteral("pasta"), pasta}, {QStringLiteral("arquivo"), arquivo}}));
    if (!status_ok(resposta))
        return {};
    return extrai_tag(QStringLiteral("texto"), resposta);
}

bool baixa_url(const QString& url, const QString& arquivo_local)
{
    OpcoesHttp o;
    o.user_agent = "Mozilla/4.0, Indy Library (Windows; en-US)";
    o.segue_redirecionamentos = false;
    // No time-outs of its own: only a long stall or the overall cap ends it.
    o.conecta_ms = 60000;
    o.leitura_ms = 60000;
    o.total_ms = 600000;
    o.limite_corpo = 512LL * 1024 * 1024;
    return baixa_url(url, arquivo_local, o);
}

bool baixa_url(const QString& url, const QString& arquivo_local, const OpcoesHttp& opcoes)
{
    // The old file goes first (a symbolic link is removed, not followed);
    // the download goes to a new temporary file put in its place when whole.
    QFile::remove(arquivo_local);
    QTemporaryFile f;
    if (!temporario_ao_lado(f, arquivo_local))
        return false;
    const QUrl endereco(url);
    RespostaHttp r;
    if (endereco.isValid() &&
        (endereco.scheme() == QLatin1String("http") || endereco.scheme() == QLatin1String("https")))
        r = http_get(endereco, opcoes, &f);
    return r.ok && f.flush() && f.size() > 0 && poe_no_lugar(f, arquivo_local);
}

bool publica_arquivo(const QString& host, const QString& arquivo, const QString& pasta,
                     const OpcoesHttp& opcoes)
{
    // No connection, or no service host to send it to: nothing is sent and
    // the file stays.
    if (host.trimmed().isEmpty() || !internet_conectada())
        return false;
    bool ok = false;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray conteudo = f.readAll();
        f.close();
        const QByteArray url = "http://" + host.trimmed().toLatin1() +
                               "/upload.php?pasta=" + pasta.toUtf8().toPercentEncoding() + "&";
        ok = http_post_arquivo(url_codificada(url), "arquivo", "text/xml", QFileInfo(arquivo).fileName(),
                               conteudo, opcoes)
                 .ok;
    }
    QFile::remove(arquivo);
    return ok;
}

void publica_produto(const QString& host, const QStringList& linhas, const QString& trabalho,
                     const OpcoesHttp& opcoes)
{
    if (linhas.join(QString()).isEmpty())
        return;
    // Each line followed by CR LF, as the service's readers expect.
    const QString texto = linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QString pasta = (trabalho.isEmpty() ? QDir::currentPath() : trabalho) + QStringLiteral("/temp");
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/prod") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                            QStringLiteral(".xml");
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(para_1252(texto));
    f.close();
    publica_arquivo(host, arquivo, QStringLiteral("arquivos"), opcoes);
}
