#include "services/consulta_sefaz.h"

#include "services/http.h"
#include "comum/erros.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{
const QString ns_wsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4");

QSsl::SslProtocol protocolo(ProtocoloTls tls)
{
    // SSL 2 and 3 and TLS 1.0 and 1.1 are broken or withdrawn (and the state
    // services ask for TLS 1.2): every code but TLS 1.2 takes the library's
    // secure default, which is TLS 1.2 or later too. The SSH code has no
    // meaning for HTTPS.
    return tls == ProtocoloTls::TLSv1_2 ? QSsl::TlsV1_2OrLater : QSsl::SecureProtocols;
}

QString texto_falha_soap(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Text"))
            return r.readElementText(QXmlStreamReader::SkipChildElements);
    return {};
}
} // namespace

QByteArray envelope_consulta_cadastro(const QString& uf, const QString& cnpj)
{
    QByteArray saida;
    QXmlStreamWriter x(&saida);
    x.writeStartDocument();
    x.writeNamespace(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"), QStringLiteral("soap12"));
    x.writeStartElement(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"),
                        QStringLiteral("Envelope"));
    x.writeStartElement(QStringLiteral("http://www.w3.org/2003/05/soap-envelope"), QStringLiteral("Body"));
    x.writeDefaultNamespace(ns_wsdl);
    x.writeStartElement(ns_wsdl, QStringLiteral("nfeDadosMsg"));
    x.writeStartElement(QStringLiteral("ConsCad"));
    x.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("2.00"));
    x.writeStartElement(QStringLiteral("infCons"));
    x.writeTextElement(QStringLiteral("xServ"), QStringLiteral("CONS-CAD"));
    x.writeTextElement(QStringLiteral("UF"), uf);
    x.writeTextElement(QStringLiteral("CNPJ"), cnpj);
    x.writeEndDocument();
    return saida;
}

RespostaSefaz le_resposta_sefaz(const QByteArray& xml)
{
    RespostaSefaz r;
    QXmlStreamReader x(xml);
    InscricaoSefaz* atual = nullptr;
    bool achou_status = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString nome = x.name().toString();
        if (nome == QLatin1String("infCad")) {
            r.inscricoes.append(InscricaoSefaz{});
            atual = &r.inscricoes.last();
            continue;
        }
        // Only the known leaves are read; every other element is descended
        // into, so wrappers of any state's SOAP answer are passed through.
        static const QStringList folhas = {
            QStringLiteral("cStat"), QStringLiteral("xMotivo"), QStringLiteral("IE"),
            QStringLiteral("CNPJ"),  QStringLiteral("CPF"),     QStringLiteral("UF"),
            QStringLiteral("xNome"), QStringLiteral("xFant"),   QStringLiteral("xLgr"),
            QStringLiteral("nro"),   QStringLiteral("xCpl"),    QStringLiteral("xBairro"),
            QStringLiteral("cMun"),  QStringLiteral("xMun"),    QStringLiteral("CEP"),
            QStringLiteral("cSit")};
        if (!folhas.contains(nome))
            continue;
        const QString valor = x.readElementText(QXmlStreamReader::SkipChildElements);
        if (!atual) {
            if (nome == QLatin1String("cStat") && !achou_status) {
                r.status = valor.toInt();
                achou_status = true;
            } else if (nome == QLatin1String("xMotivo") && r.motivo.isEmpty()) {
                r.motivo = valor;
            }
            continue;
        }
        static const QHash<QString, QString InscricaoSefaz::*> campos = {
            {QStringLiteral("IE"), &InscricaoSefaz::ie},
            {QStringLiteral("CNPJ"), &InscricaoSefaz::cnpj},
            {QStringLiteral("CPF"), &InscricaoSefaz::cpf},
            {QStringLiteral("UF"), &InscricaoSefaz::uf},
            {QStringLiteral("xNome"), &InscricaoSefaz::nome},
            {QStringLiteral("xFant"), &InscricaoSefaz::fantasia},
            {QStringLiteral("xLgr"), &InscricaoSefaz::logradouro},
            {QStringLiteral("nro"), &InscricaoSefaz::numero},
            {QStringLiteral("xCpl"), &InscricaoSefaz::complemento},
            {QStringLiteral("xBairro"), &InscricaoSefaz::bairro},
            {QStringLiteral("cMun"), &InscricaoSefaz::codigo_municipio},
            {QStringLiteral("xMun"), &InscricaoSefaz::municipio},
            {QStringLiteral("CEP"), &InscricaoSefaz::cep}};
        if (nome == QLatin1String("cSit"))
            atual->situacao = valor.toInt();
        else if (campos.contains(nome))
            atual->*campos.value(nome) = valor;
    }
    if (x.hasError() && !achou_status)
        throw ErroCadastros(QStringLiteral("A resposta da SEFAZ não pôde ser lida: %1").arg(x.errorString()));
    return r;
}

RespostaSefaz consulta_cadastro_sefaz(const ComponenteNfe& componente, const AcessoSefaz& acesso,
                                      const QString& uf, const QString& cnpj)
{
    const QUrl url(acesso.endereco);
    if (acesso.endereco.trimmed().isEmpty() || !url.isValid())
        throw ErroCadastros(
            QStringLiteral("O endereço da consulta de cadastro da SEFAZ não está configurado para a UF %1 !")
                .arg(uf));
    OpcoesHttp o;
    if (componente.timeout_ms > 0)
        o.conecta_ms = o.leitura_ms = componente.timeout_ms;
    o.accept = "application/soap+xml, text/xml, */*";
    o.limite_corpo = 4 * 1024 * 1024;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(protocolo(componente.tls));
    if (!acesso.certificado.isEmpty()) {
        QFile f(acesso.certificado);
        QSslKey chave;
        QSslCertificate certificado;
        QList<QSslCertificate> cadeia;
        if (!f.open(QIODevice::ReadOnly) ||
            !QSslCertificate::importPkcs12(&f, &chave, &certificado, &cadeia, acesso.senha.toUtf8()))
            throw ErroCadastros(
                QStringLiteral("Não foi possível abrir o certificado digital: arquivo ou senha "
                               "incorretos !"));
        ssl.setLocalCertificate(certificado);
        ssl.setPrivateKey(chave);
        if (!cadeia.isEmpty())
            ssl.setLocalCertificateChain(QList<QSslCertificate>{certificado} + cadeia);
    } else if (url.scheme() == QLatin1String("https")) {
        throw ErroCadastros(
            QStringLiteral("Nenhum certificado digital configurado para a consulta na SEFAZ !"));
    }
    o.ssl = &ssl;
    const RespostaHttp r = http_post(
        url, envelope_consulta_cadastro(uf, cnpj),
        "application/soap+xml; charset=utf-8; action=\"" + ns_wsdl.toLatin1() + "/consultaCadastro\"", o);
    if (!r.ok) {
        const QString falha = texto_falha_soap(r.corpo);
        throw ErroCadastros(
            QStringLiteral("Falha na consulta à SEFAZ: %1").arg(falha.isEmpty() ? r.erro : falha));
    }
    RespostaSefaz resposta = le_resposta_sefaz(r.corpo);
    if (resposta.status != 111 && resposta.status != 112)
        throw ErroCadastros(QStringLiteral("%1 - %2").arg(resposta.status).arg(resposta.motivo));
    return resposta;
}
