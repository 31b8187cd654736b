#include "services/cache_consultas.h"

#include <QDir>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>

namespace
{
int codigo_tipo(TipoConsulta t)
{
    return t == TipoConsulta::Cep ? 1 : t == TipoConsulta::Cnpj ? 2 : 3;
}

QString s(const QJsonObject& o, const char* nome, int maximo)
{
    // What comes back from the file is checked like any other answer: the
    // file may be old or edited by hand.
    return texto_limpo(o.value(QLatin1String(nome)).toString(), maximo);
}
} // namespace

CacheConsultas::CacheConsultas(QString arquivo)
    : arquivo_(arquivo.isEmpty() ? arquivo_padrao() : std::move(arquivo))
{
}

QString CacheConsultas::arquivo_padrao()
{
    return QDir::current().absoluteFilePath(QStringLiteral("consultas.db"));
}

namespace
{
QString nome_conexao(const QString& arquivo)
{
    return QStringLiteral("cad_cache_%1_%2").arg(qHash(arquivo)).arg(quintptr(QThread::currentThreadId()));
}
} // namespace

void CacheConsultas::fecha_conexao() const
{
    const QString nome = nome_conexao(arquivo_);
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
}

QString CacheConsultas::conexao() const
{
    const QString nome = nome_conexao(arquivo_);
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen())
            return nome;
    }
    QSqlDatabase db = QSqlDatabase::contains(nome)
                          ? QSqlDatabase::database(nome, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    db.setDatabaseName(arquivo_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        return {};
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table if not exists consultas (tipo integer not null, chave text not null, "
                          "achou integer not null, dados text not null, fonte text not null, quando integer "
                          "not null, conferido integer not null default 0, primary key (tipo, chave))"));
    // A cache of an earlier version has no "conferido": added, its answers
    // kept (0 = never checked against a higher source).
    bool tem_conferido = false;
    if (q.exec(QStringLiteral("pragma table_info(consultas)")))
        while (q.next())
            tem_conferido = tem_conferido || q.value(1).toString() == QLatin1String("conferido");
    if (!tem_conferido)
        q.exec(QStringLiteral("alter table consultas add column conferido integer not null default 0"));
    return nome;
}

std::optional<EntradaCache> CacheConsultas::le(TipoConsulta tipo, const QString& chave) const
{
    const QString nome = conexao();
    if (nome.isEmpty())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    q.prepare(QStringLiteral(
        "select achou, dados, fonte, quando, conferido from consultas where tipo = ? and chave = ?"));
    q.addBindValue(codigo_tipo(tipo));
    q.addBindValue(chave);
    if (!q.exec() || !q.next())
        return std::nullopt;
    EntradaCache e;
    e.achou = q.value(0).toInt() != 0;
    e.dados = QJsonDocument::fromJson(q.value(1).toByteArray()).object();
    e.fonte = texto_limpo(q.value(2).toString(), 20);
    e.quando = QDateTime::fromSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC);
    if (const qint64 c = q.value(4).toLongLong(); c > 0)
        e.conferido = QDateTime::fromSecsSinceEpoch(c, Qt::UTC);
    return e;
}

bool CacheConsultas::grava(TipoConsulta tipo, const QString& chave, const EntradaCache& e) const
{
    const QString nome = conexao();
    if (nome.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    q.prepare(QStringLiteral("insert or replace into consultas (tipo, chave, achou, dados, fonte, quando, "
                             "conferido) values (?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(codigo_tipo(tipo));
    q.addBindValue(chave);
    q.addBindValue(e.achou ? 1 : 0);
    q.addBindValue(QString::fromUtf8(QJsonDocument(e.dados).toJson(QJsonDocument::Compact)));
    q.addBindValue(e.fonte.isEmpty() ? QStringLiteral("") : e.fonte); // never null (column "not null")
    q.addBindValue((e.quando.isValid() ? e.quando : QDateTime::currentDateTimeUtc()).toSecsSinceEpoch());
    q.addBindValue(e.conferido.isValid() ? e.conferido.toSecsSinceEpoch() : qint64(0));
    return q.exec();
}

bool CacheConsultas::marca_conferido(TipoConsulta tipo, const QString& chave) const
{
    const QString nome = conexao();
    if (nome.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    q.prepare(QStringLiteral("update consultas set conferido = ? where tipo = ? and chave = ?"));
    q.addBindValue(QDateTime::currentSecsSinceEpoch());
    q.addBindValue(codigo_tipo(tipo));
    q.addBindValue(chave);
    return q.exec();
}

int CacheConsultas::remove_fonte(const QString& fonte) const
{
    const QString nome = conexao();
    if (nome.isEmpty())
        return -1;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    q.prepare(QStringLiteral("delete from consultas where fonte = ?"));
    q.addBindValue(fonte);
    if (!q.exec())
        return -1;
    return q.numRowsAffected();
}

QList<ResumoCache> CacheConsultas::lista(const QString& fonte) const
{
    QList<ResumoCache> r;
    const QString nome = conexao();
    if (nome.isEmpty())
        return r;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    q.prepare(QStringLiteral("select tipo, chave, achou, fonte, quando from consultas") +
              (fonte.isEmpty() ? QString() : QStringLiteral(" where fonte = ?")) +
              QStringLiteral(" order by quando, tipo, chave"));
    if (!fonte.isEmpty())
        q.addBindValue(fonte);
    if (!q.exec())
        return r;
    while (q.next()) {
        ResumoCache l;
        const int t = q.value(0).toInt();
        l.tipo = t == 1 ? QStringLiteral("cep") : t == 2 ? QStringLiteral("cnpj") : QStringLiteral("produto");
        l.chave = texto_limpo(q.value(1).toString(), 20);
        l.achou = q.value(2).toInt() != 0;
        l.fonte = texto_limpo(q.value(3).toString(), 20);
        l.quando = QDateTime::fromSecsSinceEpoch(q.value(4).toLongLong(), Qt::UTC);
        r << l;
    }
    return r;
}

int CacheConsultas::limpa() const
{
    const QString nome = conexao();
    if (nome.isEmpty())
        return -1;
    QSqlQuery q(QSqlDatabase::database(nome, false));
    if (!q.exec(QStringLiteral("delete from consultas")))
        return -1;
    const int n = q.numRowsAffected();
    q.exec(QStringLiteral("vacuum"));
    return n;
}

QJsonObject para_json(const TEndereco& e)
{
    return {{QStringLiteral("logradouro"), e.logradouro},
            {QStringLiteral("numero"), e.numero},
            {QStringLiteral("complemento"), e.complemento},
            {QStringLiteral("bairro"), e.bairro},
            {QStringLiteral("cidade"), e.cidade},
            {QStringLiteral("uf"), e.uf},
            {QStringLiteral("cep"), e.cep},
            {QStringLiteral("longitude"), e.longitude},
            {QStringLiteral("latitude"), e.latitude},
            {QStringLiteral("ibge"), e.ibge}};
}

QJsonObject para_json(const TCadastro_cliente& c)
{
    return {{QStringLiteral("codigo"), c.codigo},
            {QStringLiteral("cnpj"), c.cnpj},
            {QStringLiteral("ie"), c.ie},
            {QStringLiteral("nome"), c.nome},
            {QStringLiteral("fantasia"), c.fantasia},
            {QStringLiteral("endereco"), c.endereco},
            {QStringLiteral("numero"), c.numero},
            {QStringLiteral("complemento"), c.complemento},
            {QStringLiteral("bairro"), c.bairro},
            {QStringLiteral("cep"), c.cep},
            {QStringLiteral("cidade"), c.cidade},
            {QStringLiteral("uf"), c.uf},
            {QStringLiteral("fone"), c.fone},
            {QStringLiteral("email"), c.email},
            {QStringLiteral("ibge"), c.ibge}};
}

QJsonObject para_json(const TCadastro_prod& p)
{
    return {{QStringLiteral("descricao"), p.descricao},
            {QStringLiteral("un"), p.un},
            {QStringLiteral("barra"), p.barra},
            {QStringLiteral("marca"), p.marca},
            {QStringLiteral("ref"), p.ref},
            {QStringLiteral("ncm"), p.ncm},
            {QStringLiteral("cest"), p.cest}};
}

TEndereco endereco_de_json(const QJsonObject& o)
{
    namespace L = limites_consulta;
    TEndereco e;
    e.logradouro = s(o, "logradouro", L::logradouro);
    e.numero = s(o, "numero", L::numero);
    e.complemento = s(o, "complemento", L::complemento);
    e.bairro = s(o, "bairro", L::bairro);
    e.cidade = s(o, "cidade", L::cidade);
    e.uf = s(o, "uf", 2);
    e.cep = s(o, "cep", 9);
    e.longitude = s(o, "longitude", L::coordenada);
    e.latitude = s(o, "latitude", L::coordenada);
    e.ibge = s(o, "ibge", 7);
    return e;
}

TCadastro_cliente empresa_de_json(const QJsonObject& o)
{
    namespace L = limites_consulta;
    TCadastro_cliente c;
    c.codigo = o.value(QLatin1String("codigo")).toInt();
    c.cnpj = s(o, "cnpj", 20);
    c.ie = s(o, "ie", L::ie);
    c.nome = s(o, "nome", L::nome);
    c.fantasia = s(o, "fantasia", L::fantasia);
    c.endereco = s(o, "endereco", L::logradouro);
    c.numero = s(o, "numero", L::numero);
    c.complemento = s(o, "complemento", L::complemento);
    c.bairro = s(o, "bairro", L::bairro);
    c.cep = s(o, "cep", 9);
    c.cidade = s(o, "cidade", L::cidade);
    c.uf = s(o, "uf", 2);
    c.fone = s(o, "fone", L::fone);
    c.email = s(o, "email", L::email);
    c.ibge = s(o, "ibge", 7);
    return c;
}

TCadastro_prod produto_de_json(const QJsonObject& o)
{
    namespace L = limites_consulta;
    TCadastro_prod p;
    p.descricao = s(o, "descricao", L::descricao);
    p.un = s(o, "un", L::un);
    p.barra = s(o, "barra", 20);
    p.marca = s(o, "marca", L::marca);
    p.ref = s(o, "ref", 20);
    p.ncm = s(o, "ncm", 12);
    p.cest = s(o, "cest", 9);
    return p;
}
