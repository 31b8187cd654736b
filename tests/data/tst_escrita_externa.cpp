// The database is shared with the suite's other programs: a plain client
// (SQLite with no function registered; PostgreSQL with the workstation
// login the server set-up makes) writes products, clients and stock, the
// program finds the rows by words, and the record of changes holds them as
// "outro programa". The record itself only grows: no login but the owner
// changes or removes it.
#include "banco_teste.h"
#include "data/auditoria.h"
#include "data/dialeto.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <sqlite3.h>

namespace
{
const QString papel_estacao = QStringLiteral("cad_estacao_teste");
const QString senha_estacao = QStringLiteral("estacao_teste");

// Runs SQL as the cluster's superuser (to make the workstation login and
// hand it the rights the server set-up hands it).
QString como_postgres(const BancoTeste& b, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                        QStringLiteral("psql"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                        QStringLiteral("/var/run/postgresql"), QStringLiteral("-p"),
                                        QString::number(b.pg_porta()), QStringLiteral("-d"), b.pg_banco()});
    if (!p.waitForStarted())
        return QStringLiteral("runuser não executou");
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return {};
}

// The rights block of scripts/servidor.sh for this database and login.
QString concessoes_do_servidor(const BancoTeste& b)
{
    QFile f(QStringLiteral(CADASTROS_FONTES "/scripts/servidor.sh"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString s = QString::fromUtf8(f.readAll());
    const qsizetype i = s.indexOf(QLatin1String("GRANTS=\""));
    const qsizetype j = s.indexOf(QLatin1String("\"\n"), i);
    if (i < 0 || j < 0)
        return {};
    QString g = s.mid(i + 8, j - i - 8);
    g.replace(QLatin1String("$BANCO"), b.pg_banco()).replace(QLatin1String("$ROLE_LOJA"), papel_estacao);
    return g;
}

// A plain connection: SQLite through the engine's own interface with no
// function of this program registered, PostgreSQL through the driver as the
// workstation login, without any of the program's settings.
class Externo
{
public:
    explicit Externo(BancoTeste& b) : motor_(b.banco().motor())
    {
        if (motor_ == Banco::Motor::SQLite) {
            if (sqlite3_open_v2(QFile::encodeName(b.arquivo_sqlite()).constData(), &s_, SQLITE_OPEN_READWRITE,
                                nullptr) != SQLITE_OK)
                erro_ = QString::fromUtf8(sqlite3_errmsg(s_));
            sqlite3_busy_timeout(s_, 15000);
            return;
        }
        const QString papel = QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
            "CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2'; END IF; END $$;\n")
                                  .arg(papel_estacao, senha_estacao);
        const QString concessoes = concessoes_do_servidor(b);
        if (concessoes.isEmpty()) {
            erro_ = QStringLiteral("bloco GRANTS não encontrado em scripts/servidor.sh");
            return;
        }
        erro_ = como_postgres(b, papel + concessoes);
        if (!erro_.isEmpty())
            return;
        nome_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
        db.setHostName(b.pg_host());
        db.setPort(b.pg_porta());
        db.setDatabaseName(b.pg_banco());
        db.setUserName(papel_estacao);
        db.setPassword(senha_estacao);
        if (!db.open())
            erro_ = db.lastError().text();
    }
    ~Externo()
    {
        if (s_)
            sqlite3_close(s_);
        if (!nome_.isEmpty()) {
            QSqlDatabase::database(nome_, false).close();
            QSqlDatabase::removeDatabase(nome_);
        }
    }
    QString erro() const { return erro_; }
    // Runs one statement; the engine's message when it fails.
    QString roda(const QString& sql)
    {
        if (motor_ == Banco::Motor::SQLite) {
            char* msg = nullptr;
            if (sqlite3_exec(s_, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
                return {};
            const QString r = QString::fromUtf8(msg ? msg : "erro");
            sqlite3_free(msg);
            return r;
        }
        QSqlQuery q(QSqlDatabase::database(nome_, false));
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

private:
    Banco::Motor motor_;
    sqlite3* s_ = nullptr;
    QString nome_;
    QString erro_;
};

int achados(Banco& b, const QString& tabela, const QString& campo, const QString& padrao)
{
    QVariantList v;
    const QString c = b.dialeto().condicao_palavras(*def_tabela(tabela), {campo}, padrao, v);
    return b.escalar(QStringLiteral("select count(*) from %1 where %2").arg(tabela, c), v).toInt();
}

QList<RegistroAuditoria> registros(Banco& b, const QString& tabela, const QString& chave)
{
    FiltroAuditoria f;
    f.tabela = tabela;
    f.chave = chave;
    return consulta_auditoria(b, f);
}
} // namespace

class TstEscritaExterna : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { define_sessao_auditoria(QString(), QString()); }

    void outro_programa_escreve_data() { BancoTeste::motores(); }
    void outro_programa_escreve()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        define_sessao_auditoria(QStringLiteral("CAIXA01"), QStringLiteral("7 - MARIA"));
        // This program's own write, before the other program's: the name it
        // leaves for the triggers must not outlive its transaction.
        banco.executa(QStringLiteral("insert into grupos (codigo, descricao) values (?, ?)"), {41, QStringLiteral("LIMPEZA")});

        Externo outro(b);
        QVERIFY2(outro.erro().isEmpty(), qPrintable(outro.erro()));
        for (const char* sql : {
                 "insert into produtos (codigo, descricao, venda) values (880001, 'SABÃO DE CÔCO EM PÓ', 9.99)",
                 "insert into produtos (codigo, descricao, venda) values (880003, 'SABÃO EM BARRA', 4.5)",
                 "update produtos set descricao = 'DETERGENTE NEUTRO' where codigo = 880003",
                 "update produtos set venda = 10.49 where codigo = 880001",
                 "insert into cliente (codigo, nome, cidade) values (880002, 'JOSÉ DA ÁGUA FRIA', 'SÃO JOSÉ')",
                 "insert into estoque (data, codigo, descricao, entrada) values ('2026-12-14', 880001, "
                 "'SABÃO DE CÔCO EM PÓ', 3)",
                 "update cliente set nome = 'JOSÉ DA ÁGUA QUENTE' where codigo = 880002",
             }) {
            const QString erro = outro.roda(QString::fromUtf8(sql));
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        }

        // Found by the program's word search, accents and case folded.
        QCOMPARE(achados(banco, QStringLiteral("produtos"), QStringLiteral("produto"), QStringLiteral("sabao coco po")), 1);
        // A description changed by the other program is searched by its new words.
        QCOMPARE(achados(banco, QStringLiteral("produtos"), QStringLiteral("produto"), QStringLiteral("deterg neutro")), 1);
        QCOMPARE(achados(banco, QStringLiteral("produtos"), QStringLiteral("produto"), QStringLiteral("sabao barra")), 0);
        QCOMPARE(achados(banco, QStringLiteral("cliente"), QStringLiteral("nome"), QStringLiteral("jose agua quente")), 1);
        QCOMPARE(achados(banco, QStringLiteral("cliente"), QStringLiteral("nome"), QStringLiteral("fria")), 0);
        // Stock rows get their number as the program's own do.
        QVERIFY(!banco.escalar(QStringLiteral("select numero from estoque where codigo = 880001")).isNull());

        const QList<RegistroAuditoria> prod = registros(banco, QStringLiteral("produtos"), QStringLiteral("880001"));
        QCOMPARE(prod.size(), 2);
        for (const RegistroAuditoria& r : prod)
            QCOMPARE(r.operador, QStringLiteral("outro programa"));
        QCOMPARE(prod.first().operacao, QStringLiteral("Alteração"));
        QCOMPARE(prod.first().resumo(), QStringLiteral("venda: 9,990 → 10,490"));
        QCOMPARE(prod.last().operacao, QStringLiteral("Inclusão"));
        const QList<RegistroAuditoria> cli = registros(banco, QStringLiteral("cliente"), QStringLiteral("880002"));
        QCOMPARE(cli.size(), 2);
        QCOMPARE(cli[0].operador, QStringLiteral("outro programa"));

        // The program's writes before and after still carry its operator.
        banco.executa(QStringLiteral("update produtos set venda = ? where codigo = ?"), {11.0, 880001});
        const QList<RegistroAuditoria> depois = registros(banco, QStringLiteral("produtos"), QStringLiteral("880001"));
        QCOMPARE(depois.size(), prod.size() + 1);
        QCOMPARE(depois[0].operador, QStringLiteral("7 - MARIA"));
        QCOMPARE(depois[0].estacao, QStringLiteral("CAIXA01"));
        const QList<RegistroAuditoria> grupo = registros(banco, QStringLiteral("grupos"), QStringLiteral("41"));
        QCOMPARE(grupo.size(), 1);
        QCOMPARE(grupo[0].operador, QStringLiteral("7 - MARIA"));
        // ...and a transaction of the program rolled back leaves no name behind.
        {
            Transacao t(banco);
            banco.executa(QStringLiteral("update produtos set venda = ? where codigo = ?"), {12.0, 880001});
        }
        QVERIFY(outro.roda(QStringLiteral("update produtos set venda = 13 where codigo = 880001")).isEmpty());
        QCOMPARE(registros(banco, QStringLiteral("produtos"), QStringLiteral("880001")).value(0).operador,
                 QStringLiteral("outro programa"));
    }

    // The record only grows: the program's connection, a plain SQLite client
    // and the server's workstation login are refused a change or removal;
    // on PostgreSQL the owner may still prune it.
    void registro_so_cresce_data() { BancoTeste::motores(); }
    void registro_so_cresce()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        banco.executa(QStringLiteral("insert into grupos (codigo, descricao) values (?, ?)"), {42, QStringLiteral("BEBIDAS")});
        const int antes = banco.escalar(QStringLiteral("select count(*) from auditoria")).toInt();
        QVERIFY(antes > 0);
        Externo outro(b);
        QVERIFY2(outro.erro().isEmpty(), qPrintable(outro.erro()));
        for (const QString& sql : {QStringLiteral("update auditoria set operador = 'NINGUEM'"),
                                   QStringLiteral("delete from auditoria"),
                                   QStringLiteral("insert into grupos (codigo, descricao) values (43, 'PADARIA')")}) {
            const QString erro = outro.roda(sql);
            QVERIFY2(sql.startsWith(QLatin1String("insert")) == erro.isEmpty(), qPrintable(sql + u' ' + erro));
        }
        if (motor == QLatin1String("postgres"))
            QVERIFY(!outro.roda(QStringLiteral("truncate auditoria")).isEmpty());
        if (motor == QLatin1String("sqlite")) {
            for (const QString& sql : {QStringLiteral("update auditoria set operador = 'NINGUEM'"),
                                       QStringLiteral("delete from auditoria")}) {
                try {
                    banco.executa(sql);
                    QFAIL(qPrintable(QStringLiteral("aceito: ") + sql));
                } catch (const ErroBanco& e) {
                    QVERIFY2(e.do_motor().contains(QStringLiteral("só recebe inclusões")), qPrintable(e.do_motor()));
                }
            }
        } else {
            banco.executa(QStringLiteral("delete from auditoria where rowkey = (select min(rowkey) from auditoria)"));
        }
        QCOMPARE(banco.escalar(QStringLiteral("select count(*) from auditoria where operador = 'NINGUEM'")).toInt(), 0);
        const int depois = banco.escalar(QStringLiteral("select count(*) from auditoria")).toInt();
        // SQLite: nothing removed, the other program's insert recorded.
        // PostgreSQL: the owner (this test's login) pruned record 1.
        QCOMPARE(depois, antes + 1 - (motor == QLatin1String("postgres") ? 1 : 0));
    }
};

QTEST_GUILESS_MAIN(TstEscritaExterna)
#include "tst_escrita_externa.moc"
