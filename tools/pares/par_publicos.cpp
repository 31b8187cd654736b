// Test peer: the public lookup providers, each on its own path and in its
// published answer format, with a small data set:
//
//   CEP 01001000 found (Praça da Sé, São Paulo; "Sao Paulo" at awesomeapi),
//   CEP 01310100 found with the city written "SÃO PAULO", CEP 99999999 not
//   found; CNPJ 11222333000181 found, 12ABC34501DE35 (letters) found,
//   11444777000161 not found; bar code 7891000100103 found, others not.
//
// Paths: viacep /ws/CEP/json/, brasilapi /api/cep/v1/CEP and
// /api/cnpj/v1/CNPJ, awesomeapi /json/CEP, receitaws /v1/cnpj/CNPJ, cnpjws
// /cnpj/CNPJ, openfoodfacts /api/v2/product/CODE.json.
//
// Misbehaviour on demand: GET /controle?PROVEDOR=MODO&... sets how a
// provider answers from then on (PROVEDOR: viacep, brasilapi-cep,
// awesomeapi, brasilapi-cnpj, receitaws, cnpjws, openfoodfacts; MODO:
// normal, lento (3 s late), html (an HTML error page), lixo (bytes that are
// not JSON), formato (JSON of another shape), redireciona (to another
// host), enorme (a 2 MB body), erro (HTTP 500), silencio (never answers)).
// GET /controle?limpa puts every provider back to normal. Every request is
// appended to --registro as "METHOD TARGET|header: value|...".
#include "http_par.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace
{
QString registro;
QHash<QString, QString> modos;

QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void responde_json(QTcpSocket* s, int status, const QJsonObject& o)
{
    ServidorPar::responde(s, status, "application/json; charset=utf-8", json(o));
}

// Answers in the provider's mode, or returns false to answer normally.
bool desvio(const QString& provedor, QTcpSocket* s, const std::function<void()>& normal)
{
    const QString modo = modos.value(provedor, QStringLiteral("normal"));
    if (modo == QLatin1String("lento")) {
        QTimer::singleShot(3000, s, normal);
    } else if (modo == QLatin1String("html")) {
        ServidorPar::responde(s, 200, "text/html; charset=utf-8",
                              "<!DOCTYPE html><html><body><h1>Serviço indisponível</h1></body></html>");
    } else if (modo == QLatin1String("lixo")) {
        QByteArray b;
        for (int i = 0; i < 3000; ++i)
            b.append(char((i * 7919) % 256));
        ServidorPar::responde(s, 200, "application/json", b);
    } else if (modo == QLatin1String("formato")) {
        ServidorPar::responde(s, 200, "application/json",
                              R"({"cep":{"x":1},"logradouro":["a"],"localidade":7,"uf":{},"status":"OK",)"
                              R"("razao_social":{"nome":"X"},"estabelecimento":"texto","product":[1]})");
    } else if (modo == QLatin1String("redireciona")) {
        ServidorPar::responde(s, 302, "text/html", {}, {{"Location", "http://127.0.0.2:9/armadilha"}});
    } else if (modo == QLatin1String("enorme")) {
        QByteArray b = R"({"cep":"01001-000","logradouro":")";
        b += QByteArray(2 * 1024 * 1024, 'x');
        b += R"("})";
        ServidorPar::responde(s, 200, "application/json", b);
    } else if (modo == QLatin1String("erro")) {
        ServidorPar::responde(s, 500, "application/json", R"({"message":"erro interno"})");
    } else if (modo == QLatin1String("silencio")) {
        // the connection stays open until the client gives up
    } else {
        return false;
    }
    return true;
}

// --- answers in each provider's published form -----------------------------

void viacep(const QString& cep, QTcpSocket* s)
{
    if (cep == QLatin1String("01001000"))
        responde_json(s, 200,
                      {{"cep", "01001-000"},
                       {"logradouro", "Praça da Sé"},
                       {"complemento", "lado ímpar"},
                       {"unidade", ""},
                       {"bairro", "Sé"},
                       {"localidade", "São Paulo"},
                       {"uf", "SP"},
                       {"estado", "São Paulo"},
                       {"regiao", "Sudeste"},
                       {"ibge", "3550308"},
                       {"gia", "1004"},
                       {"ddd", "11"},
                       {"siafi", "7107"}});
    else if (cep == QLatin1String("01310100"))
        responde_json(s, 200,
                      {{"cep", "01310-100"},
                       {"logradouro", "Avenida Paulista"},
                       {"complemento", "de 612 a 1510 - lado par"},
                       {"bairro", "Bela Vista"},
                       {"localidade", "SÃO PAULO"},
                       {"uf", "SP"},
                       {"ibge", ""}});
    else
        responde_json(s, 200, {{"erro", true}});
}

void brasilapi_cep(const QString& cep, QTcpSocket* s)
{
    if (cep == QLatin1String("01001000"))
        responde_json(s, 200,
                      {{"cep", "01001000"},
                       {"state", "SP"},
                       {"city", "São Paulo"},
                       {"neighborhood", "Sé"},
                       {"street", "Praça da Sé"},
                       {"service", "open-cep"}});
    else
        responde_json(s, 404,
                      {{"name", "CepPromiseError"},
                       {"message", "Todos os serviços de CEP retornaram erro."},
                       {"type", "service_error"}});
}

void awesomeapi(const QString& cep, QTcpSocket* s)
{
    if (cep == QLatin1String("01001000"))
        responde_json(s, 200,
                      {{"cep", "01001000"},
                       {"address_type", "Praça"},
                       {"address_name", "da Sé"},
                       {"address", "Praça da Sé"},
                       {"state", "SP"},
                       {"district", "Sé"},
                       {"lat", "-23.5503"},
                       {"lng", "-46.6339"},
                       {"city", "Sao Paulo"},
                       {"city_ibge", "3550308"},
                       {"ddd", "11"}});
    else
        responde_json(s, 404, {{"code", "not_found"}, {"message", "O CEP " + cep + " nao foi encontrado"}});
}

bool empresa_existe(const QString& cnpj)
{
    return cnpj == QLatin1String("11222333000181") || cnpj == QLatin1String("19131243000197") ||
           cnpj == QLatin1String("12ABC34501DE35");
}

void brasilapi_cnpj(const QString& cnpj, QTcpSocket* s)
{
    if (!empresa_existe(cnpj)) {
        responde_json(s, 404, {{"message", "CNPJ " + cnpj + " não encontrado."}});
        return;
    }
    responde_json(s, 200,
                  {{"cnpj", cnpj},
                   {"razao_social", "COMERCIO EXEMPLO LTDA"},
                   {"nome_fantasia", "EXEMPLO"},
                   {"descricao_tipo_de_logradouro", "RUA"},
                   {"logradouro", "AUGUSTA"},
                   {"numero", "100"},
                   {"complemento", "SALA 2"},
                   {"bairro", "CONSOLACAO"},
                   {"cep", "01305000"},
                   {"uf", "SP"},
                   {"codigo_municipio", 7107},
                   {"codigo_municipio_ibge", 3550308},
                   {"municipio", "SAO PAULO"},
                   {"ddd_telefone_1", "1133334444"},
                   {"email", QJsonValue(QJsonValue::Null)}});
}

void receitaws(const QString& cnpj, QTcpSocket* s)
{
    if (!empresa_existe(cnpj)) {
        responde_json(s, 200, {{"status", "ERROR"}, {"message", "CNPJ inválido"}});
        return;
    }
    responde_json(s, 200,
                  {{"status", "OK"},
                   {"cnpj", cnpj.left(2) + "." + cnpj.mid(2, 3) + "." + cnpj.mid(5, 3) + "/" +
                                cnpj.mid(8, 4) + "-" + cnpj.mid(12)},
                   {"tipo", "MATRIZ"},
                   {"nome", "COMERCIO EXEMPLO LTDA"},
                   {"fantasia", "EXEMPLO"},
                   {"logradouro", "R AUGUSTA"},
                   {"numero", "100"},
                   {"complemento", "SALA 2"},
                   {"bairro", "CONSOLACAO"},
                   {"municipio", "SAO PAULO"},
                   {"uf", "SP"},
                   {"cep", "01.305-000"},
                   {"telefone", "(11) 3333-4444 / (11) 9999-0000"},
                   {"email", "contato@exemplo.com.br"}});
}

void cnpjws(const QString& cnpj, QTcpSocket* s)
{
    if (!empresa_existe(cnpj)) {
        responde_json(s, 404,
                      {{"status", 404}, {"titulo", "Não Encontrado"}, {"detalhes", "CNPJ não encontrado"}});
        return;
    }
    const QJsonObject estado{{"id", 26}, {"nome", "São Paulo"}, {"sigla", "SP"}, {"ibge_id", 35}};
    responde_json(
        s, 200,
        {{"razao_social", "COMERCIO EXEMPLO LTDA"},
         {"estabelecimento",
          QJsonObject{{"cnpj", cnpj},
                      {"nome_fantasia", "EXEMPLO"},
                      {"tipo_logradouro", "RUA"},
                      {"logradouro", "AUGUSTA"},
                      {"numero", "100"},
                      {"complemento", "SALA 2"},
                      {"bairro", "CONSOLACAO"},
                      {"cep", "01305000"},
                      {"ddd1", "11"},
                      {"telefone1", "33334444"},
                      {"email", "contato@exemplo.com.br"},
                      {"cidade", QJsonObject{{"id", 3550}, {"nome", "São Paulo"}, {"ibge_id", 3550308}}},
                      {"estado", estado},
                      {"inscricoes_estaduais",
                       QJsonArray{QJsonObject{
                           {"inscricao_estadual", "110042490114"}, {"ativo", true}, {"estado", estado}}}}}}});
}

void openfoodfacts(const QString& codigo, QTcpSocket* s)
{
    if (codigo == QLatin1String("7891000100103"))
        responde_json(s, 200,
                      {{"code", "7891000100103"},
                       {"status", 1},
                       {"status_verbose", "product found"},
                       {"product", QJsonObject{{"product_name", "Leite Condensado"},
                                               {"brands", "Moça,Nestlé"},
                                               {"quantity", "395 g"}}}});
    else
        responde_json(s, 404, {{"code", codigo}, {"status", 0}, {"status_verbose", "product not found"}});
}

void trata(const PedidoPar& p, QTcpSocket* s)
{
    const QString caminho = QString::fromUtf8(p.caminho());
    if (!registro.isEmpty() && caminho != QLatin1String("/controle")) {
        QFile f(registro);
        if (f.open(QIODevice::Append)) {
            QByteArray linha = p.metodo + ' ' + p.alvo;
            for (auto it = p.cabecalhos.cbegin(); it != p.cabecalhos.cend(); ++it)
                linha += '|' + it.key() + ": " + it.value();
            f.write(linha + '\n');
        }
    }
    if (caminho == QLatin1String("/controle")) {
        const QUrlQuery q(QString::fromUtf8(p.consulta()));
        if (q.hasQueryItem(QStringLiteral("limpa")))
            modos.clear();
        for (const auto& [provedor, modo] : q.queryItems())
            if (provedor != QLatin1String("limpa"))
                modos.insert(provedor, modo);
        ServidorPar::responde(s, 200, "text/plain", "ok");
        return;
    }
    auto trecho = [&](const QString& prefixo, const QString& sufixo, QString& chave) {
        if (!caminho.startsWith(prefixo) || !caminho.endsWith(sufixo))
            return false;
        chave = caminho.mid(prefixo.size(), caminho.size() - prefixo.size() - sufixo.size());
        return !chave.isEmpty() && !chave.contains(QLatin1Char('/'));
    };
    QString chave;
    std::function<void()> normal;
    QString provedor;
    if (trecho(QStringLiteral("/ws/"), QStringLiteral("/json/"), chave)) {
        provedor = QStringLiteral("viacep");
        normal = [chave, s] { viacep(chave, s); };
    } else if (trecho(QStringLiteral("/api/cep/v1/"), {}, chave)) {
        provedor = QStringLiteral("brasilapi-cep");
        normal = [chave, s] { brasilapi_cep(chave, s); };
    } else if (trecho(QStringLiteral("/json/"), {}, chave)) {
        provedor = QStringLiteral("awesomeapi");
        normal = [chave, s] { awesomeapi(chave, s); };
    } else if (trecho(QStringLiteral("/api/cnpj/v1/"), {}, chave)) {
        provedor = QStringLiteral("brasilapi-cnpj");
        normal = [chave, s] { brasilapi_cnpj(chave, s); };
    } else if (trecho(QStringLiteral("/v1/cnpj/"), {}, chave)) {
        provedor = QStringLiteral("receitaws");
        normal = [chave, s] { receitaws(chave, s); };
    } else if (trecho(QStringLiteral("/cnpj/"), {}, chave)) {
        provedor = QStringLiteral("cnpjws");
        normal = [chave, s] { cnpjws(chave, s); };
    } else if (trecho(QStringLiteral("/api/v2/product/"), QStringLiteral(".json"), chave)) {
        provedor = QStringLiteral("openfoodfacts");
        normal = [chave, s] { openfoodfacts(chave, s); };
    } else {
        ServidorPar::responde(s, 404, "text/html", "<html><body>Not Found</body></html>");
        return;
    }
    if (!desvio(provedor, s, normal))
        normal();
}
} // namespace

int par_publicos(const QStringList& args)
{
    registro = opcao(args, QStringLiteral("--registro"));
    ServidorPar servidor(trata);
    if (!servidor.escuta(quint16(opcao(args, QStringLiteral("--porta"), QStringLiteral("0")).toInt())))
        return 1;
    return QCoreApplication::exec();
}
