// Fresh databases for tests: a temporary SQLite file, or a new PostgreSQL
// database per test (from CADASTROS_PG) dropped at the end.
#include "banco_teste.h"
#include "data/ddl.h"
#include "data/esquema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

QHash<QString, QString> config_pg()
{
    QHash<QString, QString> r;
    const QString s = qEnvironmentVariable("CADASTROS_PG");
    for (const QString& par : s.split(u' ', Qt::SkipEmptyParts)) {
        const int i = par.indexOf(u'=');
        if (i > 0)
            r.insert(par.left(i), par.mid(i + 1));
    }
    return r;
}

int seq_banco = 0;

// The schema is created once per test process in a template database; each
// test database is a copy of it, which is much faster than running the DDL.
struct Modelo {
    QString nome;
    QString host, usuario, senha, admin;
    int porta = 5432;
};
Modelo* modelo_pg = nullptr;

Banco* conecta_admin(const Modelo& m)
{
    auto* b = new Banco(QString(), Banco::Motor::PostgreSQL);
    b->abre_postgres(m.host, m.porta, m.admin, m.usuario, m.senha);
    return b;
}

void apaga_modelo()
{
    if (!modelo_pg)
        return;
    try {
        std::unique_ptr<Banco> adm(conecta_admin(*modelo_pg));
        adm->executa(QStringLiteral("drop database if exists %1 with (force)").arg(modelo_pg->nome));
    } catch (const ErroCadastros& e) {
        qWarning("não foi possível apagar o banco modelo: %s", qPrintable(e.mensagem()));
    }
    delete modelo_pg;
    modelo_pg = nullptr;
}

// Databases left by test processes that died without cleaning up (a crash,
// a kill) are dropped by the next process that makes its template, when the
// server is on this computer and the process named in the database is gone.
void apaga_sobras(Banco& adm, const QString& host)
{
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost") && !host.startsWith(u'/'))
        return;
    static const QRegularExpression nome(QStringLiteral("^cad_teste_(?:modelo_)?(\\d+)(?:_\\d+)+$"));
    const auto linhas = adm.consulta(QStringLiteral("select datname from pg_database where datname like ?"),
                                     {QStringLiteral("cad\\_teste\\_%")});
    for (const QVariantMap& l : linhas) {
        const QString banco = l.value(QStringLiteral("datname")).toString();
        const QRegularExpressionMatch m = nome.match(banco);
        if (!m.hasMatch() || QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            continue;
        try {
            adm.executa(QStringLiteral("drop database if exists %1 with (force)").arg(banco));
        } catch (const ErroCadastros&) {
            // Another process may be dropping it at the same moment.
        }
    }
}

const Modelo& modelo(const QHash<QString, QString>& c)
{
    if (modelo_pg)
        return *modelo_pg;
    auto* m = new Modelo;
    m->host = c.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    m->porta = c.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    m->usuario = c.value(QStringLiteral("user"));
    m->senha = c.value(QStringLiteral("password"));
    m->admin = c.value(QStringLiteral("dbname"), QStringLiteral("postgres"));
    m->nome = QStringLiteral("cad_teste_modelo_%1_%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->bounded(1000000));
    {
        std::unique_ptr<Banco> adm(conecta_admin(*m));
        apaga_sobras(*adm, m->host);
        adm->executa(QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                    "lc_collate 'C' lc_ctype 'C.UTF-8'")
                         .arg(m->nome));
    }
    modelo_pg = m;
    qAddPostRoutine(apaga_modelo);
    Banco b(QString(), Banco::Motor::PostgreSQL);
    b.abre_postgres(m->host, m->porta, m->nome, m->usuario, m->senha);
    cria_esquema(b, tabelas_dados());
    return *m;
}

} // namespace

bool BancoTeste::tem_postgres() { return !qEnvironmentVariable("CADASTROS_PG").trimmed().isEmpty(); }

void BancoTeste::motores()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

BancoTeste::BancoTeste(const QString& motor, bool esquema, const QString& arquivo)
{
    if (motor == QLatin1String("sqlite")) {
        if (arquivo.isEmpty()) {
            dir_ = std::make_unique<QTemporaryDir>();
            arquivo_ = dir_->filePath(QStringLiteral("cadastros.db"));
        } else {
            arquivo_ = arquivo;
        }
        banco_ = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
        banco_->abre_sqlite(arquivo_, true);
    } else {
        if (!tem_postgres()) {
            // The PostgreSQL cases are skipped only when a person asked for it;
            // a run that merely lost its settings fails, so it cannot pass
            // with half of its cases unrun.
            if (qEnvironmentVariable("CADASTROS_SEM_POSTGRES") == QLatin1String("1")) {
                motivo_ = QStringLiteral("PostgreSQL pulado a pedido (CADASTROS_SEM_POSTGRES=1)");
            } else {
                motivo_ = QStringLiteral("PostgreSQL não configurado: defina CADASTROS_PG (scripts/postgres.sh) ou, "
                                         "para pular os casos de PostgreSQL, CADASTROS_SEM_POSTGRES=1");
                QTest::qFail(qPrintable(motivo_), __FILE__, __LINE__);
            }
            return;
        }
        try {
            const auto c = config_pg();
            host_ = c.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
            porta_ = c.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
            usuario_ = c.value(QStringLiteral("user"));
            senha_ = c.value(QStringLiteral("password"));
            nome_banco_ = QStringLiteral("cad_teste_%1_%2_%3")
                              .arg(QCoreApplication::applicationPid())
                              .arg(++seq_banco)
                              .arg(QRandomGenerator::global()->bounded(1000000));
            const QString origem = esquema ? modelo(c).nome : QStringLiteral("template0");
            {
                Banco adm(QString(), Banco::Motor::PostgreSQL);
                adm.abre_postgres(host_, porta_, c.value(QStringLiteral("dbname"), QStringLiteral("postgres")),
                                  usuario_, senha_);
                adm.executa(QStringLiteral("create database %1 template %2 encoding 'UTF8' "
                                           "lc_collate 'C' lc_ctype 'C.UTF-8'")
                                .arg(nome_banco_, origem));
            }
            banco_ = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
            banco_->abre_postgres(host_, porta_, nome_banco_, usuario_, senha_);
        } catch (const ErroCadastros& e) {
            // A server that is set but cannot be reached fails the case with
            // the reason, instead of aborting the whole test program.
            banco_.reset();
            motivo_ = QStringLiteral("PostgreSQL inalcançável (CADASTROS_PG): ") + e.mensagem();
            QTest::qFail(qPrintable(motivo_), __FILE__, __LINE__);
        }
        return;
    }
    if (esquema)
        cria_esquema(*banco_, tabelas_dados());
}

BancoTeste::~BancoTeste()
{
    if (!banco_)
        return;
    const bool pg = banco_->motor() == Banco::Motor::PostgreSQL;
    banco_.reset();
    if (pg) {
        try {
            const auto c = config_pg();
            Banco adm(QString(), Banco::Motor::PostgreSQL);
            adm.abre_postgres(host_, porta_, c.value(QStringLiteral("dbname"), QStringLiteral("postgres")), usuario_,
                              senha_);
            adm.executa(QStringLiteral("drop database if exists %1 with (force)").arg(nome_banco_));
        } catch (const ErroCadastros& e) {
            qWarning("não foi possível apagar o banco de teste: %s", qPrintable(e.mensagem()));
        }
    }
}

std::unique_ptr<Banco> BancoTeste::outra_conexao() const
{
    if (!banco_)
        return {};
    auto b = std::make_unique<Banco>(QString(), banco_->motor());
    if (banco_->motor() == Banco::Motor::SQLite)
        b->abre_sqlite(arquivo_);
    else
        b->abre_postgres(host_, porta_, nome_banco_, usuario_, senha_);
    return b;
}

QString BancoTeste::endereco() const
{
    if (!banco_)
        return {};
    if (banco_->motor() == Banco::Motor::SQLite)
        return QStringLiteral("sqlite:") + arquivo_;
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(host_)
        .arg(porta_)
        .arg(usuario_, senha_, nome_banco_);
}

PastaTeste::PastaTeste(const QString& motor)
{
    anterior_ = QDir::currentPath();
    const QString pasta_dados = dir_.filePath(QStringLiteral("dados"));
    QDir().mkpath(pasta_dados);
    if (motor == QLatin1String("sqlite"))
        dados_ = std::make_unique<BancoTeste>(motor, true, pasta_dados + QStringLiteral("/") + Tdm::arquivo_dados());
    else
        dados_ = std::make_unique<BancoTeste>(motor, true);
    if (!dados_->pronto())
        return;
    local_ = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
    local_->abre_sqlite(dir_.filePath(Tdm::arquivo_local()), true);
    cria_esquema(*local_, tabelas_locais());
    const bool pg = motor != QLatin1String("sqlite");
    local_->executa(QStringLiteral("insert into path (dados, local, preview, ipserver, hostserver, banco, portabanco, "
                                   "\"user\", pw) values (?,?,?,?,?,?,?,?,?)"),
                    {pasta_dados, !pg, false, pg ? dados_->pg_host() : QString(), QStringLiteral("localhost"),
                     pg ? dados_->pg_banco() : QString(), pg ? QString::number(dados_->pg_porta()) : QString(),
                     pg ? dados_->pg_usuario() : QString(), pg ? dados_->pg_senha() : QString()});
    QDir::setCurrent(dir_.path());
}

PastaTeste::~PastaTeste()
{
    if (dm_)
        instala_dm(nullptr);
    dm_.reset();
    local_.reset();
    QDir::setCurrent(anterior_);
}

QString PastaTeste::pasta_dados() const { return dir_.filePath(QStringLiteral("dados")); }

Tdm& PastaTeste::cria_dm()
{
    if (dm_)
        instala_dm(nullptr);
    dm_.reset();
    dm_ = std::make_unique<Tdm>();
    instala_dm(dm_.get());
    return *dm_;
}
