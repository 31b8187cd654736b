#include "services/cadeia_consultas.h"

#include "services/cache_consultas.h"
#include "services/http.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <limits>

namespace
{

QString tipo_texto(TipoConsulta t)
{
    return t == TipoConsulta::Cep    ? QStringLiteral("cep")
           : t == TipoConsulta::Cnpj ? QStringLiteral("cnpj")
                                     : QStringLiteral("produto");
}

// Providers left out, by "tipo/nome", until a moment (ms since the epoch).
QMutex trava_fora;
QHash<QString, qint64>& fora()
{
    static QHash<QString, qint64> h;
    return h;
}
void marca_fora(TipoConsulta tipo, const QString& nome, int segundos)
{
    QMutexLocker l(&trava_fora);
    fora().insert(tipo_texto(tipo) + QLatin1Char('/') + nome,
                  QDateTime::currentMSecsSinceEpoch() + qint64(segundos) * 1000);
}

// Keys being refreshed in the background, so a key is fetched once.
QMutex trava_atualizando;
QSet<QString>& atualizando()
{
    static QSet<QString> s;
    return s;
}

QThreadPool& fila_atualizacoes()
{
    static QThreadPool* p = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(2);
        return pool;
    }();
    return *p;
}

RespostaProvedor sem_resposta()
{
    RespostaProvedor r;
    r.desfecho = Desfecho::Falhou;
    return r;
}

// The shop's answers are cut to the boxes' sizes like any other.
void saneia(TEndereco& e)
{
    namespace L = limites_consulta;
    e.logradouro = texto_limpo(e.logradouro, L::logradouro);
    e.numero = texto_limpo(e.numero, L::numero);
    e.complemento = texto_limpo(e.complemento, L::complemento);
    e.bairro = texto_limpo(e.bairro, L::bairro);
    e.cidade = texto_limpo(e.cidade, L::cidade);
    e.uf = texto_limpo(e.uf, 2);
    e.cep = texto_limpo(e.cep, 9);
    e.longitude = texto_limpo(e.longitude, L::coordenada);
    e.latitude = texto_limpo(e.latitude, L::coordenada);
}
void saneia(TCadastro_cliente& c)
{
    namespace L = limites_consulta;
    c.cnpj = texto_limpo(c.cnpj, 20);
    c.ie = texto_limpo(c.ie, L::ie);
    c.nome = texto_limpo(c.nome, L::nome);
    c.fantasia = texto_limpo(c.fantasia, L::fantasia);
    c.endereco = texto_limpo(c.endereco, L::logradouro);
    c.numero = texto_limpo(c.numero, L::numero);
    c.complemento = texto_limpo(c.complemento, L::complemento);
    c.bairro = texto_limpo(c.bairro, L::bairro);
    c.cep = texto_limpo(c.cep, 9);
    c.cidade = texto_limpo(c.cidade, L::cidade);
    c.uf = texto_limpo(c.uf, 2);
    c.fone = texto_limpo(c.fone, L::fone);
}
void saneia(TCadastro_prod& p)
{
    namespace L = limites_consulta;
    p.descricao = texto_limpo(p.descricao, L::descricao);
    p.un = texto_limpo(p.un, L::un);
    p.barra = texto_limpo(p.barra, 20);
    p.marca = texto_limpo(p.marca, L::marca);
    p.ref = texto_limpo(p.ref, 20);
    p.ncm = texto_limpo(p.ncm, 12);
    p.cest = texto_limpo(p.cest, 9);
}

QJsonObject dados_de(TipoConsulta tipo, const RespostaProvedor& r)
{
    switch (tipo) {
    case TipoConsulta::Cep:
        return para_json(r.endereco);
    case TipoConsulta::Cnpj:
        return para_json(r.empresa);
    case TipoConsulta::Produto:
        return para_json(r.produto);
    }
    return {};
}

RespostaProvedor de_cache(TipoConsulta tipo, const EntradaCache& e)
{
    RespostaProvedor r;
    r.desfecho = e.achou ? Desfecho::Achou : Desfecho::NaoExiste;
    const SituacaoConsulta s = e.achou ? SituacaoConsulta::Encontrada : SituacaoConsulta::NaoEncontrada;
    r.endereco.situacao = r.empresa.situacao = r.produto.situacao = s;
    r.endereco.fonte = r.empresa.fonte = r.produto.fonte = QStringLiteral("cache");
    if (!e.achou)
        return r;
    switch (tipo) {
    case TipoConsulta::Cep:
        r.endereco = endereco_de_json(e.dados);
        r.endereco.definido = true;
        r.endereco.situacao = s;
        r.endereco.fonte = QStringLiteral("cache");
        break;
    case TipoConsulta::Cnpj:
        r.empresa = empresa_de_json(e.dados);
        r.empresa.consultou = true;
        r.empresa.situacao = s;
        r.empresa.fonte = QStringLiteral("cache");
        break;
    case TipoConsulta::Produto:
        r.produto = produto_de_json(e.dados);
        r.produto.definido = true;
        r.produto.situacao = s;
        r.produto.fonte = QStringLiteral("cache");
        break;
    }
    return r;
}

void grava_cache(const ConfigCadeia& c, TipoConsulta tipo, const QString& chave, const RespostaProvedor& r,
                 const QString& fonte)
{
    if (!c.usa_cache || chave.isEmpty() || r.desfecho == Desfecho::Falhou)
        return;
    EntradaCache e;
    e.achou = r.desfecho == Desfecho::Achou;
    if (e.achou)
        e.dados = dados_de(tipo, r);
    e.fonte = fonte;
    e.quando = QDateTime::currentDateTimeUtc();
    // The sources above this one were asked just now (or skipped as down).
    e.conferido = e.quando;
    CacheConsultas(c.arquivo_cache).grava(tipo, chave, e);
}

SituacaoConsulta situacao_de(Desfecho d, bool perguntou)
{
    if (d == Desfecho::Achou)
        return SituacaoConsulta::Encontrada;
    if (d == Desfecho::NaoExiste)
        return SituacaoConsulta::NaoEncontrada;
    return perguntou ? SituacaoConsulta::SemResposta : SituacaoConsulta::NaoConsultada;
}

} // namespace

QStringList ConfigCadeia::ordem(TipoConsulta tipo) const
{
    return tipo == TipoConsulta::Cep ? cep : tipo == TipoConsulta::Cnpj ? cnpj : produto;
}

QString ConfigCadeia::endereco(const Provedor& p) const
{
    const QString proprio = enderecos.value(tipo_texto(p.tipo) + QLatin1Char('/') + p.nome);
    return proprio.trimmed().isEmpty() ? p.base : proprio;
}

QString chave_consulta(TipoConsulta tipo, const QString& texto)
{
    QString r;
    for (QChar c : texto.toUpper()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
        else if (tipo == TipoConsulta::Cnpj && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            r += c;
        else if (c.isLetterOrNumber())
            return {}; // letters in a CEP or bar code, or any other script
    }
    switch (tipo) {
    case TipoConsulta::Cep:
        return r.size() == 8 ? r : QString();
    case TipoConsulta::Cnpj:
        // Only the last two characters (check digits) are always digits.
        return r.size() == 14 && r.at(12).isDigit() && r.at(13).isDigit() ? r : QString();
    case TipoConsulta::Produto:
        return r.size() >= 8 && r.size() <= 14 ? r : QString();
    }
    return {};
}

bool provedor_fora(TipoConsulta tipo, const QString& nome)
{
    QMutexLocker l(&trava_fora);
    const QString k = tipo_texto(tipo) + QLatin1Char('/') + nome;
    const auto it = fora().constFind(k);
    if (it == fora().constEnd())
        return false;
    if (*it > QDateTime::currentMSecsSinceEpoch())
        return true;
    fora().remove(k);
    return false;
}

void esquece_provedores_fora()
{
    QMutexLocker l(&trava_fora);
    fora().clear();
}

bool espera_atualizacoes(int ms)
{
    return fila_atualizacoes().waitForDone(ms);
}

CadeiaConsultas::CadeiaConsultas(ConfigCadeia config, ConfigConsulta loja)
    : config_(std::move(config)), loja_(std::move(loja))
{
}

int CadeiaConsultas::validade_dias(TipoConsulta tipo) const
{
    return tipo == TipoConsulta::Cep    ? config_.validade_cep_dias
           : tipo == TipoConsulta::Cnpj ? config_.validade_empresa_dias
                                        : config_.validade_produto_dias;
}

RespostaProvedor CadeiaConsultas::resolve(TipoConsulta tipo, const QString& chave, const QString& original,
                                          const QString& uf)
{
    if (config_.usa_cache && !chave.isEmpty()) {
        if (const auto e = CacheConsultas(config_.arquivo_cache).le(tipo, chave)) {
            const qint64 idade_s = e->quando.secsTo(QDateTime::currentDateTimeUtc());
            const qint64 validade_s =
                qint64(e->achou ? validade_dias(tipo) : config_.validade_negativa_dias) * 86400;
            if (idade_s >= 0 && idade_s <= validade_s) {
                // A false answer of a lower source must not stand for the
                // whole validity: the sources above it are asked again now
                // and then, behind the window.
                const QDateTime agora = QDateTime::currentDateTimeUtc();
                if (e->achou && ha_fonte_acima(tipo, chave, e->fonte) &&
                    (!e->conferido.isValid() || e->conferido > agora ||
                     e->conferido.secsTo(agora) >= qint64(config_.revisao_horas) * 3600))
                    agenda_atualizacao(tipo, chave, original, uf, e->fonte);
                return de_cache(tipo, *e);
            }
            // A stale address still fills the boxes now; a fresh copy is
            // fetched behind the window for the next time.
            if (e->achou) {
                agenda_atualizacao(tipo, chave, original, uf);
                return de_cache(tipo, *e);
            }
        }
    }
    return busca(tipo, chave, original, uf);
}

int CadeiaConsultas::posicao(TipoConsulta tipo, const QString& fonte) const
{
    if (fonte == QLatin1String("loja"))
        return 0;
    const QStringList ordem = config_.ordem(tipo);
    for (int i = 0; i < ordem.size(); ++i)
        if (ordem[i].trimmed() == fonte)
            return i + 1;
    return int(ordem.size()) + 1;
}

bool CadeiaConsultas::ha_fonte_acima(TipoConsulta tipo, const QString& chave, const QString& fonte) const
{
    const int limite = posicao(tipo, fonte);
    if (limite > 0 && !loja_.host.trimmed().isEmpty())
        return true;
    if (!config_.internet || chave.isEmpty())
        return false;
    const QStringList ordem = config_.ordem(tipo);
    for (int i = 0; i + 1 < limite && i < ordem.size(); ++i)
        if (provedor_publico(tipo, ordem[i].trimmed()))
            return true;
    return false;
}

RespostaProvedor CadeiaConsultas::busca(TipoConsulta tipo, const QString& chave, const QString& original,
                                        const QString& uf, const QString& acima_de)
{
    QElapsedTimer relogio;
    relogio.start();
    bool perguntou = false;
    bool nao_existe = false;
    const bool revisao = !acima_de.isEmpty();
    const int limite = revisao ? posicao(tipo, acima_de) : std::numeric_limits<int>::max();
    auto fim = [&](RespostaProvedor r, const QString& fonte) {
        if (!revisao)
            grava_cache(config_, tipo, chave, r, fonte.isEmpty() ? QStringLiteral("nenhum") : fonte);
        else if (r.desfecho == Desfecho::Achou)
            grava_cache(config_, tipo, chave, r, fonte);
        else if (config_.usa_cache)
            CacheConsultas(config_.arquivo_cache).marca_conferido(tipo, chave);
        if (r.desfecho == Desfecho::Falhou && nao_existe)
            r.desfecho = Desfecho::NaoExiste;
        const SituacaoConsulta s = situacao_de(r.desfecho, perguntou);
        r.endereco.situacao = r.empresa.situacao = r.produto.situacao = s;
        r.endereco.fonte = r.empresa.fonte = r.produto.fonte = fonte;
        return r;
    };

    if (!loja_.host.trimmed().isEmpty() && limite > 0) {
        perguntou = true;
        RespostaProvedor r = pergunta_loja(tipo, original, uf, config_.tempo_total_ms);
        if (r.desfecho == Desfecho::Achou)
            return fim(r, QStringLiteral("loja"));
        nao_existe = r.desfecho == Desfecho::NaoExiste;
    }
    if (config_.internet && !chave.isEmpty()) {
        const bool letras =
            tipo == TipoConsulta::Cnpj && chave.contains(QRegularExpression(QStringLiteral("[A-Z]")));
        const QStringList ordem = config_.ordem(tipo);
        for (int i = 0; i < ordem.size() && i + 1 < limite; ++i) {
            const Provedor* p = provedor_publico(tipo, ordem[i].trimmed());
            if (!p || (letras && !config_.cnpj_alfanumerico.contains(p->nome)))
                continue;
            if (provedor_fora(tipo, p->nome)) {
                // Down a moment ago: it counts as asked and not answering.
                perguntou = true;
                continue;
            }
            const qint64 restante = config_.tempo_total_ms - relogio.elapsed();
            if (restante < 100)
                break;
            perguntou = true;
            RespostaProvedor r = pergunta(*p, chave, int(qMin<qint64>(config_.tempo_provedor_ms, restante)));
            if (r.desfecho == Desfecho::Achou)
                return fim(r, p->nome);
            if (r.desfecho == Desfecho::NaoExiste)
                nao_existe = true;
            else
                marca_fora(tipo, p->nome, config_.fora_s);
        }
    }
    RespostaProvedor r;
    r.desfecho = nao_existe ? Desfecho::NaoExiste : Desfecho::Falhou;
    return fim(r, QString());
}

RespostaProvedor CadeiaConsultas::pergunta_loja(TipoConsulta tipo, const QString& original, const QString& uf,
                                                int restante_ms)
{
    ConfigConsulta c = loja_;
    if (c.http.total_ms <= 0 || c.http.total_ms > restante_ms)
        c.http.total_ms = restante_ms;
    // The service's envelopes are a few hundred bytes; a huge body is a
    // broken or hostile peer.
    c.http.limite_corpo = qMin<qint64>(c.http.limite_corpo, 1024 * 1024);
    ClienteConsulta cliente(c);
    RespostaProvedor r;
    bool achou = false;
    switch (tipo) {
    case TipoConsulta::Cep:
        r.endereco = cliente.consulta_cep(original, uf);
        saneia(r.endereco);
        achou = r.endereco.definido;
        break;
    case TipoConsulta::Cnpj:
        cliente.consulta_empresa(original, r.empresa);
        saneia(r.empresa);
        // The service's "OK" is what counts, as without the chain.
        achou = !cliente.ultima_falhou() && !r.empresa.cnpj.isEmpty();
        r.empresa.consultou = achou;
        break;
    case TipoConsulta::Produto:
        cliente.consulta_produto(original, r.produto);
        saneia(r.produto);
        achou = r.produto.definido;
        break;
    }
    r.desfecho = achou ? Desfecho::Achou : cliente.ultima_falhou() ? Desfecho::Falhou : Desfecho::NaoExiste;
    return r;
}

RespostaProvedor CadeiaConsultas::pergunta(const Provedor& p, const QString& chave, int limite_ms)
{
    const QUrl url = p.url(config_.endereco(p), chave);
    if (!url.isValid())
        return sem_resposta();
    OpcoesHttp o;
    o.conecta_ms = limite_ms;
    o.leitura_ms = limite_ms;
    o.total_ms = limite_ms;
    // Only the key goes out: no cookies, no key of the shop, a plain agent.
    o.user_agent = "CadastrosBasicos";
    o.accept = "application/json";
    // A redirect may lead anywhere: the provider counts as down.
    o.segue_redirecionamentos = false;
    o.max_redirecionamentos = 0;
    o.limite_corpo = limites_consulta::corpo;
    const RespostaHttp h = http_get(url, o);
    if (h.status == 0 || (h.status >= 300 && h.status < 400) || h.status >= 500)
        return sem_resposta();
    // A 2xx answer cut short (too large, too slow) is no answer.
    if (!h.ok && h.status >= 200 && h.status < 300)
        return sem_resposta();
    if (h.tipo.toLower().contains("html"))
        return sem_resposta();
    // A 4xx still carries the provider's own "not found" in JSON.
    return p.interpreta(h.status, h.corpo, chave);
}

void CadeiaConsultas::agenda_atualizacao(TipoConsulta tipo, const QString& chave, const QString& original,
                                         const QString& uf, const QString& acima_de)
{
    const QString k = tipo_texto(tipo) + QLatin1Char('/') + chave;
    {
        QMutexLocker l(&trava_atualizando);
        if (atualizando().contains(k))
            return;
        atualizando().insert(k);
    }
    const ConfigCadeia config = config_;
    const ConfigConsulta loja = loja_;
    // The program waits for refreshes under way before it ends (each is
    // bounded by the chain's time-out).
    static const bool ligado = [] {
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             [] { espera_atualizacoes(); });
        return true;
    }();
    Q_UNUSED(ligado);
    fila_atualizacoes().start([config, loja, tipo, chave, original, uf, k, acima_de] {
        {
            CadeiaConsultas cadeia(config, loja);
            cadeia.busca(tipo, chave, original, uf, acima_de);
        }
        CacheConsultas(config.arquivo_cache).fecha_conexao();
        QMutexLocker l(&trava_atualizando);
        atualizando().remove(k);
    });
}

TEndereco CadeiaConsultas::consulta_cep(const QString& cep, const QString& uf)
{
    if (cep.isEmpty())
        return {};
    const RespostaProvedor r = resolve(TipoConsulta::Cep, chave_consulta(TipoConsulta::Cep, cep), cep, uf);
    TEndereco e = r.desfecho == Desfecho::Achou ? r.endereco : TEndereco();
    e.definido = r.desfecho == Desfecho::Achou;
    e.situacao = r.endereco.situacao;
    e.fonte = r.endereco.fonte;
    return e;
}

TCadastro_cliente CadeiaConsultas::consulta_empresa(const QString& cnpj)
{
    const RespostaProvedor r =
        resolve(TipoConsulta::Cnpj, chave_consulta(TipoConsulta::Cnpj, cnpj), cnpj, {});
    TCadastro_cliente c = r.desfecho == Desfecho::Achou ? r.empresa : TCadastro_cliente();
    c.consultou = r.desfecho == Desfecho::Achou;
    c.situacao = r.empresa.situacao;
    c.fonte = r.empresa.fonte;
    return c;
}

TCadastro_prod CadeiaConsultas::consulta_produto(const QString& barra)
{
    const RespostaProvedor r =
        resolve(TipoConsulta::Produto, chave_consulta(TipoConsulta::Produto, barra), barra, {});
    TCadastro_prod p = r.desfecho == Desfecho::Achou ? r.produto : TCadastro_prod();
    p.definido = r.desfecho == Desfecho::Achou;
    p.situacao = r.produto.situacao;
    p.fonte = r.produto.fonte;
    return p;
}
