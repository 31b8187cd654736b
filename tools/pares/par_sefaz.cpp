// Test peer: a state registration-query web service (SOAP 1.2, plain HTTP on
// loopback). CNPJ 11222333000181 is registered in SP; any other CNPJ gets
// rejection 259; CNPJ 00000000000191 gets a SOAP fault.
#include "http_par.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpSocket>

namespace
{
QString campo(const QString& texto, const QString& nome)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</").arg(nome));
    return re.match(texto).captured(1);
}

QByteArray envelope(const QString& conteudo)
{
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">") +
            conteudo + QStringLiteral("</nfeResultMsg></soap:Body></soap:Envelope>"))
        .toUtf8();
}

void trata(const PedidoPar& p, QTcpSocket* s)
{
    const QString corpo = QString::fromUtf8(p.corpo);
    const QString uf = campo(corpo, QStringLiteral("UF"));
    const QString cnpj = campo(corpo, QStringLiteral("CNPJ"));
    const QString cab =
        QStringLiteral("<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
                       "<verAplic>PAR</verAplic>");
    if (cnpj == QLatin1String("00000000000191")) {
        ServidorPar::responde(
            s, 500, "application/soap+xml; charset=utf-8",
            QByteArray("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                       "<soap:Body><soap:Fault><soap:Reason><soap:Text>Falha interna</soap:Text>"
                       "</soap:Reason></soap:Fault></soap:Body></soap:Envelope>"));
        return;
    }
    QString resposta;
    if (cnpj == QLatin1String("11222333000181") && uf == QLatin1String("SP")) {
        resposta =
            cab +
            QStringLiteral(
                "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>SP</UF>"
                "<CNPJ>11222333000181</CNPJ><dhCons>2024-01-01T10:00:00-03:00</dhCons><cUF>35</cUF>"
                "<infCad><IE>110042490114</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit>"
                "<indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>Comércio Exemplo Ltda</xNome>"
                "<xFant>Exemplo</xFant><xRegApur>NORMAL</xRegApur><ender><xLgr>Rua "
                "Augusta</xLgr><nro>100</nro>"
                "<xCpl>sala 2</xCpl><xBairro>Consolação</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun>"
                "<CEP>01305000</CEP></ender></infCad>"
                "<infCad><IE>999999999999</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>0</cSit>"
                "<xNome>Segunda Inscrição</xNome></infCad></infCons></retConsCad>");
    } else {
        resposta =
            cab + QStringLiteral("<cStat>259</cStat><xMotivo>Rejeição: CNPJ da consulta não cadastrado como "
                                 "contribuinte na UF</xMotivo><UF>%1</UF></infCons></retConsCad>")
                      .arg(uf);
    }
    ServidorPar::responde(s, 200, "application/soap+xml; charset=utf-8", envelope(resposta));
}
} // namespace

int par_sefaz(const QStringList& args)
{
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("0")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
