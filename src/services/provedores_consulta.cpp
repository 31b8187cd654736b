#include "services/provedores_consulta.h"

#include <optional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace
{

// Reads fields of a JSON object and remembers whether any had the wrong
// type: a provider that answers an object where a text belongs is not
// speaking its published format.
class Leitor
{
public:
    explicit Leitor(QJsonObject o) : o_(std::move(o)) {}
    // A text field: missing or null → empty; a number is written out (some
    // providers send codes as numbers); anything else is a format error.
    QString texto(const char* nome, int maximo = 200)
    {
        const QJsonValue v = o_.value(QLatin1String(nome));
        if (v.isUndefined() || v.isNull())
            return {};
        if (v.isString())
            return texto_limpo(v.toString(), maximo);
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d == double(qint64(d)))
                return QString::number(qint64(d));
            return QString::number(d, 'g', 12);
        }
        erro_ = true;
        return {};
    }
    QJsonObject objeto(const char* nome) { return do_tipo(nome, &QJsonValue::isObject).toObject(); }
    QJsonArray lista(const char* nome) { return do_tipo(nome, &QJsonValue::isArray).toArray(); }
    bool tem(const char* nome) const { return o_.contains(QLatin1String(nome)); }
    bool erro() const { return erro_; }
    void marca_erro() { erro_ = true; }

private:
    // The field when it is of the kind asked; a field of another kind (not
    // missing, not null) marks the answer as wrong.
    QJsonValue do_tipo(const char* nome, bool (QJsonValue::*e_do_tipo)() const)
    {
        const QJsonValue v = o_.value(QLatin1String(nome));
        if ((v.*e_do_tipo)())
            return v;
        if (!v.isUndefined() && !v.isNull())
            erro_ = true;
        return {};
    }

    QJsonObject o_;
    bool erro_ = false;
};

RespostaProvedor falha(const QString& motivo)
{
    RespostaProvedor r;
    r.desfecho = Desfecho::Falhou;
    r.motivo = motivo;
    return r;
}
RespostaProvedor nao_existe()
{
    RespostaProvedor r;
    r.desfecho = Desfecho::NaoExiste;
    return r;
}

// The body as a JSON object, or false.
bool objeto_json(const QByteArray& corpo, QJsonObject& o)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    o = doc.object();
    return true;
}

// The answer of a provider that says "no such key" with 404: its body as a
// JSON object when the status is 200; otherwise the outcome it already is.
std::optional<RespostaProvedor> desfecho_http(int status, const QByteArray& corpo, QJsonObject& o)
{
    if (!objeto_json(corpo, o))
        return falha(QStringLiteral("resposta que não é JSON"));
    if (status == 404)
        return nao_existe();
    if (status != 200)
        return falha(QStringLiteral("HTTP %1").arg(status));
    return std::nullopt;
}

QString digitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}
QString alfanumericos(const QString& t)
{
    QString r;
    for (QChar c : t.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r;
}
QString ibge_ou_vazio(const QString& t)
{
    return t.size() == 7 && digitos(t) == t ? t : QString();
}

// Checks an address answer and fills the common fields. The answer must be
// for the CEP asked and name a real state and a city.
RespostaProvedor endereco(Leitor& l, const QString& chave, const QString& cep, const QString& logradouro,
                          const QString& complemento, const QString& bairro, const QString& cidade,
                          const QString& uf, const QString& ibge)
{
    if (l.erro())
        return falha(QStringLiteral("campo com tipo diferente do publicado"));
    if (digitos(cep) != chave)
        return falha(QStringLiteral("resposta para outro CEP"));
    if (!uf_valida(uf) || cidade.isEmpty())
        return falha(QStringLiteral("resposta sem UF ou cidade válida"));
    RespostaProvedor r;
    r.desfecho = Desfecho::Achou;
    TEndereco& e = r.endereco;
    e.definido = true;
    e.cep = cep_formatado(chave);
    e.logradouro = texto_limpo(logradouro, limites_consulta::logradouro);
    e.complemento = texto_limpo(complemento, limites_consulta::complemento);
    e.bairro = texto_limpo(bairro, limites_consulta::bairro);
    e.cidade = texto_limpo(cidade, limites_consulta::cidade);
    e.uf = uf;
    e.ibge = ibge_ou_vazio(ibge);
    e.situacao = SituacaoConsulta::Encontrada;
    return r;
}

// --- CEP ------------------------------------------------------------------

RespostaProvedor le_viacep(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (status != 200 || !objeto_json(corpo, o))
        return falha(QStringLiteral("resposta que não é o JSON publicado"));
    const QJsonValue erro = o.value(QLatin1String("erro"));
    if (erro.toBool() || erro.toString() == QLatin1String("true"))
        return nao_existe();
    Leitor l(o);
    return endereco(l, chave, l.texto("cep"), l.texto("logradouro"), l.texto("complemento"),
                    l.texto("bairro"), l.texto("localidade"), l.texto("uf"), l.texto("ibge"));
}

RespostaProvedor le_brasilapi_cep(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (auto fim = desfecho_http(status, corpo, o))
        return *fim;
    Leitor l(o);
    return endereco(l, chave, l.texto("cep"), l.texto("street"), {}, l.texto("neighborhood"), l.texto("city"),
                    l.texto("state"), {});
}

RespostaProvedor le_awesomeapi(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (auto fim = desfecho_http(status, corpo, o))
        return *fim;
    Leitor l(o);
    RespostaProvedor r = endereco(l, chave, l.texto("cep"), l.texto("address"), {}, l.texto("district"),
                                  l.texto("city"), l.texto("state"), l.texto("city_ibge"));
    if (r.desfecho == Desfecho::Achou) {
        r.endereco.latitude = l.texto("lat", limites_consulta::coordenada);
        r.endereco.longitude = l.texto("lng", limites_consulta::coordenada);
    }
    return r;
}

// --- CNPJ -----------------------------------------------------------------

// Checks a company answer: for the CNPJ asked, with a name.
RespostaProvedor empresa(Leitor& l, const QString& chave, const QString& cnpj, TCadastro_cliente c)
{
    if (l.erro())
        return falha(QStringLiteral("campo com tipo diferente do publicado"));
    if (alfanumericos(cnpj) != chave)
        return falha(QStringLiteral("resposta para outro CNPJ"));
    if (c.nome.isEmpty())
        return falha(QStringLiteral("resposta sem razão social"));
    if (!uf_valida(c.uf))
        c.uf.clear();
    c.cnpj = chave;
    const QString cep = digitos(c.cep);
    c.cep = cep_formatado(cep);
    c.ibge = ibge_ou_vazio(c.ibge);
    c.consultou = true;
    c.situacao = SituacaoConsulta::Encontrada;
    RespostaProvedor r;
    r.desfecho = Desfecho::Achou;
    r.empresa = c;
    return r;
}

// "AVENIDA" + "PAULISTA" → "AVENIDA PAULISTA", unless the street already
// starts with its kind.
QString rua(const QString& tipo, const QString& logradouro)
{
    if (tipo.isEmpty() || logradouro.startsWith(tipo, Qt::CaseInsensitive))
        return texto_limpo(logradouro, limites_consulta::logradouro);
    return texto_limpo(tipo + QLatin1Char(' ') + logradouro, limites_consulta::logradouro);
}

// The first telephone of a list ("(11) 2345-6789 / (11) 9999-0000").
QString primeiro_fone(const QString& t)
{
    return texto_limpo(t.section(QLatin1Char('/'), 0, 0), limites_consulta::fone);
}

RespostaProvedor le_brasilapi_cnpj(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (auto fim = desfecho_http(status, corpo, o))
        return *fim;
    Leitor l(o);
    TCadastro_cliente c;
    c.nome = l.texto("razao_social", limites_consulta::nome);
    c.fantasia = l.texto("nome_fantasia", limites_consulta::fantasia);
    QString tipo = l.texto("descricao_tipo_de_logradouro");
    if (tipo.isEmpty())
        tipo = l.texto("descricao_tipo_logradouro");
    c.endereco = rua(tipo, l.texto("logradouro"));
    c.numero = l.texto("numero", limites_consulta::numero);
    c.complemento = l.texto("complemento", limites_consulta::complemento);
    c.bairro = l.texto("bairro", limites_consulta::bairro);
    c.cep = l.texto("cep");
    c.cidade = l.texto("municipio", limites_consulta::cidade);
    c.uf = l.texto("uf");
    c.ibge = l.texto("codigo_municipio_ibge");
    c.fone = l.texto("ddd_telefone_1", limites_consulta::fone);
    c.email = l.texto("email", limites_consulta::email);
    return empresa(l, chave, l.texto("cnpj"), c);
}

RespostaProvedor le_receitaws(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (status != 200 || !objeto_json(corpo, o))
        return falha(QStringLiteral("resposta que não é o JSON publicado"));
    Leitor l(o);
    const QString situacao = l.texto("status");
    if (situacao == QLatin1String("ERROR"))
        return nao_existe();
    if (situacao != QLatin1String("OK"))
        return falha(QStringLiteral("status desconhecido"));
    TCadastro_cliente c;
    c.nome = l.texto("nome", limites_consulta::nome);
    c.fantasia = l.texto("fantasia", limites_consulta::fantasia);
    c.endereco = texto_limpo(l.texto("logradouro"), limites_consulta::logradouro);
    c.numero = l.texto("numero", limites_consulta::numero);
    c.complemento = l.texto("complemento", limites_consulta::complemento);
    c.bairro = l.texto("bairro", limites_consulta::bairro);
    c.cep = l.texto("cep");
    c.cidade = l.texto("municipio", limites_consulta::cidade);
    c.uf = l.texto("uf");
    c.fone = primeiro_fone(l.texto("telefone"));
    c.email = l.texto("email", limites_consulta::email);
    return empresa(l, chave, l.texto("cnpj"), c);
}

RespostaProvedor le_cnpjws(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (auto fim = desfecho_http(status, corpo, o))
        return *fim;
    Leitor l(o);
    Leitor est(l.objeto("estabelecimento"));
    Leitor cidade(est.objeto("cidade"));
    Leitor estado(est.objeto("estado"));
    TCadastro_cliente c;
    c.nome = l.texto("razao_social", limites_consulta::nome);
    c.fantasia = est.texto("nome_fantasia", limites_consulta::fantasia);
    c.endereco = rua(est.texto("tipo_logradouro"), est.texto("logradouro"));
    c.numero = est.texto("numero", limites_consulta::numero);
    c.complemento = est.texto("complemento", limites_consulta::complemento);
    c.bairro = est.texto("bairro", limites_consulta::bairro);
    c.cep = est.texto("cep");
    c.cidade = cidade.texto("nome", limites_consulta::cidade);
    c.ibge = cidade.texto("ibge_id");
    c.uf = estado.texto("sigla");
    c.fone = texto_limpo(est.texto("ddd1") + est.texto("telefone1"), limites_consulta::fone);
    c.email = est.texto("email", limites_consulta::email);
    // The active state registration of the company's own state.
    for (const QJsonValue& v : est.lista("inscricoes_estaduais")) {
        if (!v.isObject()) {
            est.marca_erro();
            break;
        }
        Leitor ie(v.toObject());
        Leitor uf_ie(ie.objeto("estado"));
        const QJsonValue ativo = v.toObject().value(QLatin1String("ativo"));
        if (uf_ie.texto("sigla") == c.uf && (ativo.isUndefined() || ativo.toBool())) {
            c.ie = texto_limpo(ie.texto("inscricao_estadual"), limites_consulta::ie);
            break;
        }
    }
    if (est.erro() || cidade.erro() || estado.erro())
        l.marca_erro();
    return empresa(l, chave, est.texto("cnpj"), c);
}

// --- Products -------------------------------------------------------------

RespostaProvedor le_openfoodfacts(int status, const QByteArray& corpo, const QString& chave)
{
    QJsonObject o;
    if (!objeto_json(corpo, o))
        return falha(QStringLiteral("resposta que não é JSON"));
    Leitor l(o);
    const QJsonValue achado = o.value(QLatin1String("status"));
    if ((status == 404 || status == 200) && achado.isDouble() && achado.toInt() == 0)
        return nao_existe();
    if (status != 200 || !achado.isDouble() || achado.toInt() != 1)
        return falha(QStringLiteral("status desconhecido"));
    Leitor p(l.objeto("product"));
    const QString codigo = digitos(l.texto("code"));
    auto sem_zeros = [](QString t) {
        while (t.startsWith(QLatin1Char('0')))
            t.remove(0, 1);
        return t;
    };
    if (l.erro() || p.erro())
        return falha(QStringLiteral("campo com tipo diferente do publicado"));
    if (sem_zeros(codigo) != sem_zeros(chave))
        return falha(QStringLiteral("resposta para outro código"));
    QString nome = p.texto("product_name");
    if (nome.isEmpty())
        return falha(QStringLiteral("produto sem descrição"));
    const QString quantidade = p.texto("quantity");
    if (!quantidade.isEmpty() && !nome.contains(quantidade, Qt::CaseInsensitive))
        nome += QLatin1Char(' ') + quantidade;
    RespostaProvedor r;
    r.desfecho = Desfecho::Achou;
    TCadastro_prod& pr = r.produto;
    pr.definido = true;
    pr.descricao = texto_limpo(nome, limites_consulta::descricao);
    pr.marca = texto_limpo(p.texto("brands").section(QLatin1Char(','), 0, 0), limites_consulta::marca);
    pr.barra = chave;
    pr.situacao = SituacaoConsulta::Encontrada;
    return r;
}

} // namespace

QUrl Provedor::url(const QString& base_em_uso, const QString& chave) const
{
    QString b = base_em_uso.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // The key is only digits (and letters for a CNPJ): it cannot change the
    // path. The address must be plain http(s) with a host.
    const QUrl u(b + caminho.arg(chave), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() ||
        (u.scheme() != QLatin1String("https") && u.scheme() != QLatin1String("http")))
        return {};
    return u;
}

const QList<Provedor>& provedores_publicos()
{
    static const QList<Provedor> lista = {
        {QStringLiteral("viacep"), TipoConsulta::Cep, QStringLiteral("https://viacep.com.br"), QStringLiteral("/ws/%1/json/"),
         le_viacep},
        {QStringLiteral("brasilapi"), TipoConsulta::Cep, QStringLiteral("https://brasilapi.com.br"),
         QStringLiteral("/api/cep/v1/%1"), le_brasilapi_cep},
        {QStringLiteral("awesomeapi"), TipoConsulta::Cep, QStringLiteral("https://cep.awesomeapi.com.br"),
         QStringLiteral("/json/%1"), le_awesomeapi},
        {QStringLiteral("brasilapi"), TipoConsulta::Cnpj, QStringLiteral("https://brasilapi.com.br"),
         QStringLiteral("/api/cnpj/v1/%1"), le_brasilapi_cnpj},
        {QStringLiteral("receitaws"), TipoConsulta::Cnpj, QStringLiteral("https://receitaws.com.br"),
         QStringLiteral("/v1/cnpj/%1"), le_receitaws},
        {QStringLiteral("cnpjws"), TipoConsulta::Cnpj, QStringLiteral("https://publica.cnpj.ws"),
         QStringLiteral("/cnpj/%1"), le_cnpjws},
        {QStringLiteral("openfoodfacts"), TipoConsulta::Produto,
         QStringLiteral("https://world.openfoodfacts.org"), QStringLiteral("/api/v2/product/%1.json"), le_openfoodfacts},
    };
    return lista;
}

const Provedor* provedor_publico(TipoConsulta tipo, const QString& nome)
{
    for (const Provedor& p : provedores_publicos())
        if (p.tipo == tipo && p.nome == nome)
            return &p;
    return nullptr;
}

QStringList provedores_padrao(TipoConsulta tipo)
{
    QStringList r;
    for (const Provedor& p : provedores_publicos())
        if (p.tipo == tipo)
            r << p.nome;
    return r;
}

QString texto_limpo(const QString& texto, int maximo)
{
    QString r;
    r.reserve(qMin(texto.size(), maximo * 2));
    bool branco = false;
    for (QChar c : texto) {
        const bool espaco = c.isSpace() || c.category() == QChar::Other_Control ||
                            c.category() == QChar::Other_Format || c.isSurrogate() ||
                            c.category() == QChar::Other_NotAssigned;
        if (espaco) {
            branco = !r.isEmpty();
            continue;
        }
        if (branco)
            r += QLatin1Char(' ');
        branco = false;
        r += c;
        if (r.size() >= maximo)
            break;
    }
    return r.left(maximo).trimmed();
}

QString cep_formatado(const QString& texto)
{
    const QString d = digitos(texto);
    return d.size() == 8 ? d.left(5) + QLatin1Char('-') + d.mid(5) : QString();
}
