#include "services/consulta_web.h"

#include "services/extrai_tag.h"
#include "services/servidor_arquivos.h"
#include "services/texto_1252.h"
#include "services/validacao.h"

#include <QUrl>

#include <algorithm>

namespace
{
QString elemento(const QString& nome, const QString& valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome +
           QLatin1Char('>');
}
QString tag(const char* nome, const QString& texto)
{
    return extrai_tag(QString::fromLatin1(nome), texto);
}
bool ok(const QString& resposta)
{
    return tag("status", resposta) == QLatin1String("OK");
}
} // namespace

QString chave_requisicao(const QString& palavra)
{
    const QTime hora = QTime::currentTime();
    const QDate data = QDate::currentDate();
    return chave_requisicao(palavra, hora, data);
}

QString chave_requisicao(const QString& palavra, const QTime& hora, const QDate& data)
{
    const QString texto =
        hora.toString(QStringLiteral("zzzhhmmss")) + palavra + data.toString(QStringLiteral("yyyyddMM"));
    return QString::fromLatin1(para_1252(texto).toBase64());
}

bool uf_valida(const QString& uf)
{
    static const QStringList ufs =
        QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS "
                       "RO RR SC SP SE TO")
            .split(QLatin1Char(' '));
    return ufs.contains(uf);
}

QString ClienteConsulta::envia(const QString& tipo, const QString& elementos)
{
    falhou_ = true;
    if (config_.host.trimmed().isEmpty())
        return resposta_falha;
    const QString envelope =
        QStringLiteral("<xel><req>") + elemento(QStringLiteral("chave"), chave_requisicao(config_.palavra)) +
        elemento(QStringLiteral("tpreq"), tipo) + elementos + QStringLiteral("</req></xel>");
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(config_.host.trimmed());
    url.setPort(config_.porta);
    if (!url.isValid())
        return resposta_falha;
    // The envelope carries the service's key: a redirect may only lead back
    // to the same service, never to another computer.
    OpcoesHttp o = config_.http;
    o.so_mesma_origem = true;
    // The service's answers are envelopes of a few hundred bytes; a body of
    // megabytes is a broken or hostile peer, not kept in memory.
    o.limite_corpo = std::min<qint64>(o.limite_corpo, 1024 * 1024);
    const RespostaHttp r = http_post(url, para_1252(envelope), tipo_formulario, o);
    if (!r.ok)
        return resposta_falha;
    falhou_ = false;
    return em_1252(decodifica_resposta(r.corpo, r.charset));
}

TEndereco ClienteConsulta::consulta_cep(const QString& cep, const QString& uf)
{
    TEndereco e;
    if (cep.isEmpty())
        return e;
    QString elementos = elemento(QStringLiteral("cep"), cep);
    if (uf_valida(uf))
        elementos += elemento(QStringLiteral("uf"), uf);
    const QString r = envia(QStringLiteral("CEP"), elementos);
    if (!ok(r))
        return e;
    e.definido = true;
    e.logradouro = tag("xLgr", r);
    e.numero = tag("nro", r);
    e.complemento = tag("xCpl", r);
    e.bairro = tag("xBairro", r);
    e.cidade = tag("xMun", r);
    e.uf = tag("UF", r);
    e.cep = tag("CEP", r);
    e.longitude = tag("longitude", r);
    e.latitude = tag("latitude", r);
    return e;
}

void ClienteConsulta::consulta_produto(const QString& barra, TCadastro_prod& p)
{
    const QString r = envia(QStringLiteral("PROD"),
                            elemento(QStringLiteral("barra"), barra) + QStringLiteral("<ncm>False</ncm>"));
    if (!ok(r))
        return;
    p.definido = true;
    p.descricao = tag("desc", r);
    p.un = tag("un", r);
    p.barra = tag("barra", r);
    p.marca = tag("marca", r);
    p.ref = tag("ref", r);
    p.ncm = tag("ncm", r);
    p.cest = tag("cest", r);
}

TCadastro_prod ClienteConsulta::consulta_produto(const QString& barra)
{
    TCadastro_prod p;
    consulta_produto(barra, p);
    return p;
}

void ClienteConsulta::consulta_empresa(const QString& cnpj, TCadastro_cliente& c)
{
    const QString r = envia(QStringLiteral("PART"), elemento(QStringLiteral("cnpj"), cnpj));
    if (!ok(r))
        return;
    bool numero = false;
    const int codigo = tag("codigo", r).trimmed().toInt(&numero);
    c.codigo = numero ? codigo : 0;
    c.cnpj = tag("cnpj", r);
    c.nome = tag("xNome", r);
    c.fantasia = tag("xFant", r);
    c.endereco = tag("xLgr", r);
    c.numero = tag("nro", r);
    c.complemento = tag("xCpl", r);
    c.bairro = tag("xBairro", r);
    c.cidade = tag("xMun", r);
    c.uf = tag("UF", r);
    c.cep = tag("CEP", r);
    c.fone = tag("fone", r);
    c.ie = tag("IE", r);
    // The registration is normalised through the state's mask and reduced to
    // its digits; when the state's rule does not take it (wrong length,
    // "ISENTO", unknown state) it stays as received.
    QString digitos;
    for (QChar ch : c.ie)
        if (ch.isDigit())
            digitos += ch;
    const QString formatada = formata_ie(digitos, c.uf);
    if (!digitos.isEmpty() && formatada != digitos) {
        digitos.clear();
        for (QChar ch : formatada)
            if (ch.isDigit())
                digitos += ch;
        c.ie = digitos;
    }
}

TCadastro_cliente ClienteConsulta::consulta_empresa(const QString& cnpj)
{
    TCadastro_cliente c;
    consulta_empresa(cnpj, c);
    return c;
}

QString ClienteConsulta::cadastra_empresa(const TCadastro_cliente& c)
{
    if (c.cnpj.isEmpty())
        return QStringLiteral("99999");
    const QString elementos =
        elemento(QStringLiteral("cnpj"), c.cnpj) + elemento(QStringLiteral("xNome"), c.nome) +
        elemento(QStringLiteral("xFant"), c.fantasia) + elemento(QStringLiteral("xLgr"), c.endereco) +
        elemento(QStringLiteral("nro"), c.numero) + elemento(QStringLiteral("xCpl"), c.complemento) +
        elemento(QStringLiteral("xBairro"), c.bairro) + elemento(QStringLiteral("xMun"), c.cidade) +
        elemento(QStringLiteral("UF"), c.uf) + elemento(QStringLiteral("CEP"), c.cep) +
        elemento(QStringLiteral("fone"), c.fone) + elemento(QStringLiteral("IE"), c.ie);
    const QString r = envia(QStringLiteral("CADPART"), elementos);
    if (!ok(r))
        return QStringLiteral("99999");
    return tag("codigo", r);
}
