// Moving a shop's database to the server and its backups: the copy is
// checked table by table, an interrupted move leaves the target empty, a
// backup taken while another computer writes is a consistent moment, and a
// backup of a newer schema is refused.
#include "banco_teste.h"
#include "copias.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/udm.h"
#include "demo.h"
#include "migra.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{
Destino destino_pg(const BancoTeste& b)
{
    Destino d;
    d.host = b.pg_host();
    d.porta = b.pg_porta();
    d.banco = b.pg_banco();
    d.usuario = b.pg_usuario();
    d.senha = b.pg_senha();
    return d;
}

Destino destino_de(const BancoTeste& b)
{
    return b.arquivo_sqlite().isEmpty() ? destino_pg(b) : Destino::de_sqlite(b.arquivo_sqlite());
}

// A small shop: the demo data plus the values that differ most between the
// engines (accents, nulls, fractions, dates, pictures).
void enche(Banco& banco)
{
    cria_banco(banco);
    OpcoesDemo o;
    o.clientes = 60;
    o.produtos = 400;
    o.vendas = 80;
    gera_demo(banco, o);
    banco.executa("insert into cliente (codigo, nome, cidade, limite, dtnascim) values (?, ?, ?, ?, ?)",
                  {90001, "JOÃO D'ÁGUA \"ZÉ\" ÇÃO", QVariant(), 1234.5678901234567, QDate(1961, 2, 28)});
}

QSet<QString> codigos(Banco& b, const QString& tabela)
{
    QSet<QString> r;
    for (const QVariantMap& l : b.consulta("select codigo from " + tabela))
        r.insert(l.value("codigo").toString());
    return r;
}

QString admin()
{
    return QStringLiteral(CADASTROS_ADMIN);
}
} // namespace

class tst_copias : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void migra_e_confere();
    void migra_recusa();
    void migra_interrompida_deixa_o_destino_vazio();
    void copia_com_escritor_data() { BancoTeste::motores(); }
    void copia_com_escritor();
    void recusa_copia_mais_nova_data() { BancoTeste::motores(); }
    void recusa_copia_mais_nova();
    void poda();
};

void tst_copias::migra_e_confere()
{
    BancoTeste origem("sqlite", false);
    BancoTeste destino("postgres", false);
    PRONTO_OU_PULA(destino);
    enche(origem.banco());
    const QList<ResumoTabela> r = migra_banco(origem.banco(), destino.banco(), {});
    QCOMPARE(r.size(), tabelas_dados().size());
    Banco& pg = destino.banco();
    QCOMPARE(versao_gravada(pg), versao_esquema());
    for (const ResumoTabela& t : r) {
        const QString sql = "select count(*) from " + def_tabela(t.tabela)->nome.toLower();
        QCOMPARE(pg.escalar(sql).toLongLong(), origem.banco().escalar(sql).toLongLong());
        QCOMPARE(soma_tabela(pg, *def_tabela(t.tabela)).soma,
                 soma_tabela(origem.banco(), *def_tabela(t.tabela)).soma);
    }
    QVERIFY(pg.escalar("select count(*) from produtos").toInt() >= 400);
    const QVariantMap joao =
        pg.consulta("select nome, cidade, limite, dtnascim from cliente where codigo = 90001").value(0);
    QCOMPARE(joao.value("nome").toString(), QString("JOÃO D'ÁGUA \"ZÉ\" ÇÃO"));
    QVERIFY(joao.value("cidade").isNull());
    QCOMPARE(joao.value("limite").toDouble(), 1234.5678901234567);
    QCOMPARE(joao.value("dtnascim").toDate(), QDate(1961, 2, 28));
    // The words of moved rows are found (the word index is built after the
    // rows), and new rows after the move get fresh hidden keys.
    QVariantList valores;
    const QString palavras =
        pg.dialeto().condicao_palavras(*def_tabela("cliente"), {"nome"}, QString("joao agua"), valores);
    QCOMPARE(pg.escalar("select count(*) from cliente where " + palavras, valores).toInt(), 1);
    pg.executa("insert into cliente (codigo, nome) values (?, ?)", {90002, "NOVO"});
    QCOMPARE(pg.escalar("select count(*) from cliente where codigo = 90002").toInt(), 1);
    // The checksum sees a single changed value.
    const ResumoTabela antes = soma_tabela(pg, *def_tabela("produtos"));
    pg.executa("update produtos set venda = venda + 0.01 where rowkey = (select min(rowkey) from produtos)");
    QVERIFY(soma_tabela(pg, *def_tabela("produtos")).soma != antes.soma);
}

void tst_copias::migra_recusa()
{
    BancoTeste origem("sqlite", false);
    BancoTeste destino("postgres", false);
    PRONTO_OU_PULA(destino);
    enche(origem.banco());
    migra_banco(origem.banco(), destino.banco(), {});
    // A target with rows is refused unless told, and then replaced.
    try {
        migra_banco(origem.banco(), destino.banco(), {});
        QFAIL("destino com dados aceito");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains("já tem dados"), qPrintable(e.mensagem()));
    }
    destino.banco().executa("insert into cliente (codigo, nome) values (?, ?)", {90003, "SÓ NO DESTINO"});
    OpcoesMigra o;
    o.substitui = true;
    migra_banco(origem.banco(), destino.banco(), o);
    QCOMPARE(destino.banco().escalar("select count(*) from cliente where codigo = 90003").toInt(), 0);
    // A source of a newer schema is not moved.
    origem.banco().executa("insert into esquema_versao (versao) values (?)", {versao_esquema() + 1});
    BancoTeste outro("postgres", false);
    try {
        migra_banco(origem.banco(), outro.banco(), {});
        QFAIL("esquema mais novo aceito");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains("mais nova"), qPrintable(e.mensagem()));
    }
    QCOMPARE(versao_gravada(outro.banco()), 0);
}

// kill -9 in the middle of the copy: nothing of it stays, and a second run
// does the whole move.
void tst_copias::migra_interrompida_deixa_o_destino_vazio()
{
    BancoTeste origem("sqlite", false);
    BancoTeste destino("postgres", false);
    PRONTO_OU_PULA(destino);
    enche(origem.banco());
    origem.banco().fecha();
    const QString pg = QString("host=%1 port=%2 dbname=%3 user=%4")
                           .arg(destino.pg_host())
                           .arg(destino.pg_porta())
                           .arg(destino.pg_banco(), destino.pg_usuario());
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PGPASSWORD", destino.pg_senha()); // never on the command line
    p.setProcessEnvironment(e);
    p.start(admin(), {"migra", "--sqlite", origem.arquivo_sqlite(), "--pg", pg});
    QVERIFY(p.waitForStarted());
    QByteArray saida;
    // Killed right after the first table's rows went into the open transaction.
    QVERIFY(QTest::qWaitFor(
        [&] {
            saida += p.readAllStandardOutput();
            return saida.contains("linhas copiadas") || p.state() == QProcess::NotRunning;
        },
        60000));
    QVERIFY2(p.state() == QProcess::Running, saida.constData());
    p.kill();
    p.waitForFinished();
    Banco& b = destino.banco();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return b.escalar("select count(*) from pg_stat_activity where datname = current_database()")
                       .toInt() == 1;
        },
        10000));
    QCOMPARE(versao_gravada(b), 0);
    QCOMPARE(
        b.escalar("select count(*) from information_schema.tables where table_schema = 'public'").toInt(), 0);

    // The rerun also moves the notes and pictures beside the data (a file
    // already on the server with other contents is kept) and points a
    // working folder at the server.
    const QString dados = QFileInfo(origem.arquivo_sqlite()).absolutePath();
    QTemporaryDir servidor, trabalho;
    QDir(dados).mkpath("documentos");
    QDir(dados).mkpath("imagens");
    QDir(servidor.path()).mkpath("documentos");
    auto grava = [](const QString& arquivo, const QByteArray& conteudo) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    auto le = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("AUSENTE");
    };
    grava(dados + "/documentos/obscli_2.txt", "nota do cliente 2");
    grava(dados + "/documentos/obscli_3.txt", "nota antiga");
    grava(dados + "/imagens/cli_2.jpg", QByteArray(3000, '\xff'));
    grava(servidor.filePath("documentos/obscli_3.txt"), "nota mais nova no servidor");
    p.start(admin(), {"migra", "--sqlite", dados, "--pg", pg, "--arquivos", servidor.path(), "--pasta",
                      trabalho.path(), "--dados-servidor", "/srv/cadastros/dados"});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(p.readAllStandardOutput().contains("somas iguais"));
    QCOMPARE(versao_gravada(b), versao_esquema());
    QVERIFY(b.escalar("select count(*) from produtos").toInt() >= 400);
    QCOMPARE(le(servidor.filePath("documentos/obscli_2.txt")), QByteArray("nota do cliente 2"));
    QCOMPARE(le(servidor.filePath("imagens/cli_2.jpg")), QByteArray(3000, '\xff'));
    QCOMPARE(le(servidor.filePath("documentos/obscli_3.txt")), QByteArray("nota mais nova no servidor"));
    Banco local(QString(), Banco::Motor::SQLite);
    local.abre_sqlite(QDir(trabalho.path()).filePath(Tdm::arquivo_local()));
    const QVariantMap path = local.consulta("select * from path").value(0);
    QCOMPARE(path.value("banco").toString(), destino.pg_banco());
    QCOMPARE(path.value("dados").toString(), QString("/srv/cadastros/dados"));
    QVERIFY(!path.value("local").toBool());
}

// A backup taken while another process writes holds whole transactions
// only, in order: restored, it is the source at one moment.
void tst_copias::copia_com_escritor()
{
    QFETCH(QString, motor);
    BancoTeste fonte(motor);
    PRONTO_OU_PULA(fonte);
    QProcess escritor;
    escritor.start(QStringLiteral(AUXILIAR_ESCRITOR), {fonte.endereco()});
    QVERIFY(escritor.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return escritor.readAllStandardOutput().contains("escrevendo") ||
                   escritor.state() != QProcess::Running;
        },
        20000));
    QVERIFY2(escritor.state() == QProcess::Running, escritor.readAllStandardError().constData());
    QTest::qWait(300);
    QTemporaryDir pasta;
    const QString copia = faz_copia(destino_de(fonte), pasta.path());
    QVERIFY(escritor.state() == QProcess::Running); // it wrote all along
    QTest::qWait(200);
    escritor.kill();
    escritor.waitForFinished();
    QVERIFY(QFileInfo(copia).fileName().contains(QString("-v%1.").arg(versao_esquema())));
    QCOMPARE(versao_da_copia(copia), versao_esquema());

    BancoTeste restaurado(motor, false, motor == "sqlite" ? pasta.filePath("restaurado.db") : QString());
    PRONTO_OU_PULA(restaurado);
    Destino alvo = destino_de(restaurado);
    if (motor == "sqlite")
        restaurado.banco().fecha();
    QCOMPARE(restaura_copia(copia, alvo, motor == "sqlite"), versao_esquema());
    auto r = abre_destino(alvo, false);
    const QSet<QString> cfop = codigos(*r, "cfop");
    const QSet<QString> anp = codigos(*r, "anp");
    QVERIFY(cfop.size() > 1);
    QCOMPARE(cfop, anp);
    for (int i = 1; i <= cfop.size(); ++i)
        QVERIFY2(cfop.contains(QString::number(i)), qPrintable(QString::number(i)));
    // The source went on writing after the copy.
    QVERIFY(codigos(fonte.banco(), "cfop").size() > cfop.size());
}

void tst_copias::recusa_copia_mais_nova()
{
    QFETCH(QString, motor);
    BancoTeste fonte(motor);
    PRONTO_OU_PULA(fonte);
    fonte.banco().executa("insert into esquema_versao (versao) values (?)", {versao_esquema() + 1});
    QTemporaryDir pasta;
    const QString copia = faz_copia(destino_de(fonte), pasta.path());
    QCOMPARE(versao_da_copia(copia), versao_esquema() + 1);
    BancoTeste alvo(motor, false, motor == "sqlite" ? pasta.filePath("novo.db") : QString());
    PRONTO_OU_PULA(alvo);
    const Destino d = destino_de(alvo);
    try {
        restaura_copia(copia, d, false);
        QFAIL("cópia mais nova restaurada");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains("mais nova"), qPrintable(e.mensagem()));
    }
    QCOMPARE(versao_gravada(alvo.banco()), 0);
}

void tst_copias::poda()
{
    QTemporaryDir pasta;
    const QStringList nomes = {"cadastros-20261201-020000-v3.db", "cadastros-20261202-020000-v3.db",
                               "cadastros-20261203-020000-v3.db", "cadastros-20261130-020000-v2.dump",
                               "outra-coisa.db"};
    for (const QString& n : nomes) {
        QFile f(pasta.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    poda_copias(pasta.path(), 2);
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"cadastros-20261202-020000-v3.db", "cadastros-20261203-020000-v3.db",
                          "outra-coisa.db"}));
}

QTEST_GUILESS_MAIN(tst_copias)
#include "tst_copias.moc"
