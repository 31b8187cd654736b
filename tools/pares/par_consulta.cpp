// Test peer: the vendor's lookup service with a small data set. Requests are
// appended, one per line, to the file given by --registro, so tests can see
// what was sent. A key that does not carry the word of --palavra is refused.
//
// Odd answers on purpose, by postal code: 00000001 a huge body, 00000002
// binary bytes, 00000003 unterminated tags, 00000004 Latin-1 bytes declared
// as UTF-8, 00000005 no answer, 00000006 one byte every half second forever,
// 00000007 status "ok", 00000008 status " OK", 00000009 "OK" without xCpl,
// 00000010 HTTP 500, 00000011 declared windows-1252, 00000012 a redirect.
// The path /upload.php stands for the vendor host's publication page;
// /redireciona, /vazio and /arquivo.txt serve plain downloads.
#include "http_par.h"
#include "services/extrai_tag.h"
#include "services/texto_1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace
{
QString palavra = QStringLiteral("CHAVE");
QString registro;

QByteArray resposta(const QString& status, const QString& campos)
{
    return para_1252(QStringLiteral("<xel><resp><status>") + status + QStringLiteral("</status>") + campos +
                     QStringLiteral("</resp></xel>"));
}

void responde(QTcpSocket* s, const QByteArray& corpo,
              const QByteArray& tipo = "text/xml; charset=windows-1252")
{
    ServidorPar::responde(s, 200, tipo, corpo);
}

const QString endereco_se = QStringLiteral(
    "<xLgr>Praça da Sé</xLgr><nro>s/n</nro><xCpl>lado ímpar</xCpl><xBairro>Sé</xBairro><xMun>São Paulo</xMun>"
    "<UF>SP</UF><CEP>01001000</CEP><longitude>-46.6339</longitude><latitude>-23.5503</latitude>");

void cep(const QString& codigo, QTcpSocket* s)
{
    const int n = codigo.toInt();
    if (codigo == QLatin1String("01001000")) {
        responde(s, resposta(QStringLiteral("OK"), endereco_se));
    } else if (codigo == QLatin1String("00000001")) {
        QByteArray grande(48 * 1024 * 1024, 'x');
        responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<xLgr>")) + grande);
    } else if (n == 2) {
        QByteArray lixo;
        for (int i = 0; i < 70000; ++i)
            lixo.append(char((i * 7919) % 256));
        responde(s, lixo, "application/octet-stream");
    } else if (n == 3) {
        responde(s, "<xel><resp><status>OK</status><xLgr>Rua sem fim<xBairro><xMun");
    } else if (n == 4) {
        responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<xMun>São Paulo</xMun>")),
                 "text/xml; charset=utf-8");
    } else if (n == 5) {
        // no answer: the connection stays open until the client gives up
    } else if (n == 6) {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<xel>");
        auto* gota = new QTimer(s);
        QObject::connect(gota, &QTimer::timeout, s, [s] { s->write(" "); });
        gota->start(500);
    } else if (n == 7) {
        responde(s, resposta(QStringLiteral("ok"), endereco_se));
    } else if (n == 8) {
        responde(s, resposta(QStringLiteral(" OK"), endereco_se));
    } else if (n == 9) {
        responde(s,
                 resposta(QStringLiteral("OK"), QStringLiteral("<xLgr>Rua Um</xLgr><xMun>Campinas</xMun>")));
    } else if (n == 10) {
        ServidorPar::responde(s, 500, "text/xml", resposta(QStringLiteral("OK"), endereco_se));
    } else if (n == 11) {
        responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<xMun>São Paulo</xMun>")));
    } else if (n == 12) {
        ServidorPar::responde(s, 302, "text/html", {}, {{"Location", "http://127.0.0.1:1/"}});
    } else {
        responde(s, resposta(QStringLiteral("NAOENCONTRADO"), {}));
    }
}

void trata(const PedidoPar& p, QTcpSocket* s)
{
    const QString env = de_1252(p.corpo);
    if (!registro.isEmpty()) {
        QFile f(registro);
        if (f.open(QIODevice::Append))
            f.write(p.alvo + ' ' + p.corpo + '\n');
    }
    // The vendor host's publication page: the multipart body is recorded above.
    if (p.caminho() == "/upload.php") {
        responde(s, "ok", "text/html");
        return;
    }
    // Plain downloads: a redirect, an empty page and a small file.
    if (p.caminho() == "/redireciona") {
        ServidorPar::responde(s, 302, "text/html", {}, {{"Location", "/arquivo.txt"}});
        return;
    }
    if (p.caminho() == "/vazio") {
        responde(s, {}, "text/plain");
        return;
    }
    if (p.caminho() == "/arquivo.txt") {
        responde(s, "conteúdo do arquivo\n", "text/plain; charset=utf-8");
        return;
    }
    // The key: Base64 of "zzzhhmmss" + word + "yyyyddmm".
    const QByteArray chave = QByteArray::fromBase64(extrai_tag(QStringLiteral("chave"), env).toLatin1());
    if (chave.size() != 17 + palavra.size() || chave.mid(9, palavra.size()) != palavra.toLatin1()) {
        responde(s, resposta(QStringLiteral("CHAVE"), {}));
        return;
    }
    const QString tpreq = extrai_tag(QStringLiteral("tpreq"), env);
    if (tpreq == QLatin1String("CEP")) {
        cep(extrai_tag(QStringLiteral("cep"), env), s);
    } else if (tpreq == QLatin1String("PROD")) {
        if (extrai_tag(QStringLiteral("barra"), env) == QLatin1String("7891000100103"))
            responde(s,
                     resposta(QStringLiteral("OK"),
                              QStringLiteral(
                                  "<desc>LEITE CONDENSADO 395G</desc><un>UN</un><barra>7891000100103</barra>"
                                  "<marca>Moça</marca><ref>LC395</ref><ncm>04029900</ncm>"
                                  "<cest>1701200</cest>")));
        else
            responde(s, resposta(QStringLiteral("NAOENCONTRADO"), {}));
    } else if (tpreq == QLatin1String("PART")) {
        const QString cnpj = extrai_tag(QStringLiteral("cnpj"), env);
        const QString empresa =
            QStringLiteral("<cnpj>%1</cnpj><xNome>Comércio Exemplo "
                           "Ltda</xNome><xFant>Exemplo</xFant><xLgr>Rua Augusta</xLgr>"
                           "<nro>100</nro><xCpl>sala 2</xCpl><xBairro>Consolação</xBairro><xMun>São "
                           "Paulo</xMun><UF>SP</UF>"
                           "<CEP>01305000</CEP><fone>1133334444</fone><IE>110.042.490.114</IE>")
                .arg(cnpj);
        if (cnpj == QLatin1String("11222333000181"))
            responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<codigo>1234</codigo>") + empresa));
        else if (cnpj == QLatin1String("11444777000161"))
            responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<codigo>ABC</codigo>") + empresa));
        else
            responde(s, resposta(QStringLiteral("NAOENCONTRADO"), {}));
    } else if (tpreq == QLatin1String("CADPART")) {
        responde(s, resposta(QStringLiteral("OK"), QStringLiteral("<codigo>4321</codigo>")));
    } else {
        responde(s, resposta(QStringLiteral("ERRO"), {}));
    }
}
} // namespace

int par_consulta(const QStringList& args)
{
    palavra = opcao(args, QStringLiteral("--palavra"), palavra);
    registro = opcao(args, QStringLiteral("--registro"));
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("19007")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
