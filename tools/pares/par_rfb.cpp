// Test peer: the federal CNPJ page with a captcha. GET /captcha gives a PNG
// picture and a session cookie; POST /consulta (form fields cnpj, captcha)
// answers "name=value" lines in UTF-8, or "erro=..." when the captcha is not
// the one of the session. The captcha text is fixed by --captcha (default
// "4X7KQ") so tests and a person trying the window by hand can type it.
#include "http_par.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace
{
QString captcha = QStringLiteral("4X7KQ");
QHash<QByteArray, bool> sessoes; // session → captcha still valid

QByteArray figura()
{
    // A noisy picture; the text itself is the fixed one the peer announces.
    QImage img(180, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int i = 0; i < 900; ++i)
        img.setPixel(QRandomGenerator::global()->bounded(180), QRandomGenerator::global()->bounded(50),
                     0x404040);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

QByteArray sessao_de(const PedidoPar& p)
{
    for (const QByteArray& parte : p.cabecalhos.value("cookie").split(';'))
        if (parte.trimmed().startsWith("sessao="))
            return parte.trimmed().mid(7);
    return {};
}

void trata(const PedidoPar& p, QTcpSocket* s)
{
    if (p.caminho() == "/captcha") {
        const QByteArray sessao = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        sessoes.insert(sessao, true);
        ServidorPar::responde(s, 200, "image/png", figura(),
                              {{"Set-Cookie", "sessao=" + sessao + "; Path=/"}});
        return;
    }
    if (p.caminho() != "/consulta" || p.metodo != "POST") {
        ServidorPar::responde(s, 404, "text/plain", "erro=Página não encontrada");
        return;
    }
    const QUrlQuery form(QString::fromUtf8(p.corpo));
    const QByteArray sessao = sessao_de(p);
    const bool valida =
        sessoes.value(sessao, false) &&
        form.queryItemValue(QStringLiteral("captcha")).compare(captcha, Qt::CaseInsensitive) == 0;
    sessoes.remove(sessao); // one attempt per picture
    QString r;
    if (!valida) {
        r = QStringLiteral("erro=Os caracteres da imagem não foram preenchidos corretamente.\n");
    } else if (form.queryItemValue(QStringLiteral("cnpj"))
                   .remove(QRegularExpression(QStringLiteral("\\D"))) == QLatin1String("11222333000181")) {
        r = QStringLiteral("tipo=MATRIZ\nrazao_social=COMERCIO  EXEMPLO LTDA\nporte=ME\nabertura=15/03/2001\n"
                           "fantasia=EXEMPLO\nlogradouro=R AUGUSTA\nnumero=100\ncomplemento=SALA  2\n"
                           "bairro=CONSOLACAO\ncidade=SAO PAULO\nuf=SP\ncep=01.305-000\nsituacao=ATIVA\n"
                           "cnae1=47.11-3-02 - Comércio varejista de mercadorias em geral\n"
                           "cnae2=47.21-1-04 - Comércio varejista de doces\ncnae2=56.11-2-03 - Lanchonetes\n"
                           "email=contato@exemplo.com.br\ntelefone=(11) 3333-4444\n");
    } else {
        r = QStringLiteral("erro=CNPJ não encontrado na base da Receita Federal.\n");
    }
    ServidorPar::responde(s, 200, "text/plain; charset=utf-8", r.toUtf8());
}
} // namespace

int par_rfb(const QStringList& args)
{
    captcha = opcao(args, QStringLiteral("--captcha"), captcha);
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("0")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
