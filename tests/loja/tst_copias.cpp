// Moving a shop's database to the server and its backups: the copy is
// checked table by table, an interrupted move leaves the target empty, a
// backup taken while another computer writes is a consistent moment, and a
// backup of a newer schema is refused.
#include "banco_teste.h"
#include "copias.h"
#include "data/auditoria.h"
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
#include <QUuid>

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

// Every table moved or restored, the record of changes included: the same
// rows and checksums on both sides.
void confere_iguais(Banco& a, Banco& b)
{
    QList<DefTabela> tabelas = tabelas_dados();
    tabelas << def_auditoria();
    for (const DefTabela& t : tabelas) {
        const ResumoTabela x = soma_tabela(a, t), y = soma_tabela(b, t);
        QVERIFY2(x.linhas == y.linhas && x.soma == y.soma,
                 qPrintable(QString("%1: %2 e %3 linhas").arg(t.nome).arg(x.linhas).arg(y.linhas)));
    }
}

// 4 KB of garbage over a page in the middle of a file.
void estraga(const QString& arquivo)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
    QByteArray lixo(4096, '\0');
    for (int i = 0; i < lixo.size(); ++i)
        lixo[i] = char((i * 7919 + 13) & 0xff);
    f.write(lixo);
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
    void restaura_recusa_copia_alterada_data();
    void restaura_recusa_copia_alterada();
    void restaura_como_dono();
    void migra_origem_sem_gravacao();
};

void tst_copias::migra_e_confere()
{
    BancoTeste origem("sqlite", false);
    BancoTeste destino("postgres", false);
    PRONTO_OU_PULA(destino);
    enche(origem.banco());
    // The record of changes moves with the data.
    QVERIFY(origem.banco().escalar("select count(*) from auditoria").toInt() > 400);
    const QList<ResumoTabela> r = migra_banco(origem.banco(), destino.banco(), {});
    QCOMPARE(r.size(), tabelas_dados().size() + 1);
    Banco& pg = destino.banco();
    QCOMPARE(versao_gravada(pg), versao_esquema());
    confere_iguais(origem.banco(), pg);
    // The target passes the start-up check: the record's table, indexes and
    // triggers are all there, and record the first change after the move.
    QVERIFY2(confere_esquema(pg, tabelas_dados()).vazio(), qPrintable(confere_esquema(pg, tabelas_dados()).descricao()));
    const int registros = pg.escalar("select count(*) from auditoria").toInt();
    pg.executa("update produtos set venda = venda + 1 where rowkey = (select min(rowkey) from produtos)");
    QCOMPARE(pg.escalar("select count(*) from auditoria").toInt(), registros + 1);
    pg.executa("update produtos set venda = venda - 1 where rowkey = (select min(rowkey) from produtos)");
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
    confere_iguais(origem.banco(), destino.banco());
    QVERIFY(confere_esquema(destino.banco(), tabelas_dados()).vazio());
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

// A backup is restored only when whole and holding nothing but what the
// program makes: a trigger carried in a backup would run on the shop's data
// (set the administrator's password at the next product save).
void tst_copias::restaura_recusa_copia_alterada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("sqlite gatilho a mais") << "sqlite" << "gatilho" << "gatilho malicioso";
    QTest::newRow("sqlite visão a mais") << "sqlite" << "visao" << "visão espia";
    QTest::newRow("sqlite danificada") << "sqlite" << "lixo" << "danificada";
    QTest::newRow("postgres gatilho a mais") << "postgres" << "gatilho" << "malicioso";
}

void tst_copias::restaura_recusa_copia_alterada()
{
    QFETCH(QString, motor);
    QFETCH(QString, dano);
    QFETCH(QString, trecho);
    BancoTeste fonte(motor);
    PRONTO_OU_PULA(fonte);
    Banco& f = fonte.banco();
    if (dano == "gatilho") {
        if (motor == "sqlite") {
            f.executa("create trigger malicioso after update on produtos begin "
                      "update funcion set senha = 'escolhida' where codigo = 1; end");
        } else {
            f.executa("create function public.malicioso() returns trigger language plpgsql as "
                      "$$ begin update funcion set senha = 'escolhida' where codigo = 1; return new; end $$");
            f.executa("create trigger malicioso after update on produtos for each row "
                      "execute function public.malicioso()");
        }
    } else if (dano == "visao") {
        f.executa("create view espia as select nome, senha from funcion");
    }
    QTemporaryDir pasta;
    const QString copia = faz_copia(destino_de(fonte), pasta.path());
    if (dano == "lixo")
        estraga(copia);
    BancoTeste alvo(motor, false, motor == "sqlite" ? pasta.filePath("alvo.db") : QString());
    PRONTO_OU_PULA(alvo);
    if (motor == "sqlite")
        alvo.banco().fecha();
    try {
        restaura_copia(copia, destino_de(alvo), motor == "sqlite");
        QFAIL("cópia alterada restaurada");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
    }
    auto r = abre_destino(destino_de(alvo), false);
    QCOMPARE(versao_gravada(*r), 0);

    // The same source without the extra object restores, whole.
    if (dano == "lixo")
        return;
    if (motor == "sqlite")
        f.executa(dano == "gatilho" ? "drop trigger malicioso" : "drop view espia");
    else
        f.executa("drop function public.malicioso() cascade");
    const QString boa = faz_copia(destino_de(fonte), pasta.filePath("boa"));
    r->fecha();
    restaura_copia(boa, destino_de(alvo), true);
    r = abre_destino(destino_de(alvo), false);
    confere_iguais(f, *r);
    QVERIFY(confere_esquema(*r, tabelas_dados()).vazio());
}

// A PostgreSQL backup is restored by the database's owner (no superuser)
// into a database made the documented way: by the shop's login, from the
// cluster template where the superuser created unaccent.
void tst_copias::restaura_como_dono()
{
    BancoTeste adm("postgres", false);
    PRONTO_OU_PULA(adm);
    const QString sufixo = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QStringList nomes = {"cad_dono_fonte_" + sufixo, "cad_dono_alvo_" + sufixo};
    for (const QString& n : nomes)
        adm.banco().executa("create database " + n);
    auto destino = [&](const QString& n) {
        Destino d = destino_pg(adm);
        d.banco = n;
        return d;
    };
    {
        auto fonte = abre_destino(destino(nomes[0]), false);
        QVERIFY2(fonte->escalar("select count(*) from pg_extension e join pg_roles r on r.oid = e.extowner "
                                "where e.extname = 'unaccent' and r.rolname <> current_user")
                         .toInt() == 1,
                 "o modelo do agrupamento não tem unaccent criado pelo superusuário (scripts/postgres.sh)");
        enche(*fonte);
        QTemporaryDir pasta;
        const QString copia = faz_copia(destino(nomes[0]), pasta.path());
        QCOMPARE(restaura_copia(copia, destino(nomes[1]), false), versao_esquema());
        auto alvo = abre_destino(destino(nomes[1]), false);
        confere_iguais(*fonte, *alvo);
        QVERIFY(confere_esquema(*alvo, tabelas_dados()).vazio());
        // Words found, new rows numbered after the restored ones.
        QVariantList v;
        const QString c = alvo->dialeto().condicao_palavras(*def_tabela("cliente"), {"nome"}, "joao agua", v);
        QCOMPARE(alvo->escalar("select count(*) from cliente where " + c, v).toInt(), 1);
        alvo->executa("insert into cliente (codigo, nome) values (?, ?)", {90004, "DEPOIS"});
        alvo->fecha();
        // Again over itself.
        QCOMPARE(restaura_copia(copia, destino(nomes[1]), true), versao_esquema());
        alvo = abre_destino(destino(nomes[1]), false);
        confere_iguais(*fonte, *alvo);
    }
    for (const QString& n : nomes)
        adm.banco().executa("drop database if exists " + n);
}

// The documented move run by another user on a copy in a folder that user
// cannot write: the message names the real cause and the fix.
void tst_copias::migra_origem_sem_gravacao()
{
    BancoTeste origem("sqlite", false);
    BancoTeste destino("postgres", false);
    PRONTO_OU_PULA(destino);
    cria_banco(origem.banco());
    origem.banco().fecha();
    QTemporaryDir pasta;
    const QString so_leitura = pasta.filePath("copia");
    QVERIFY(QDir().mkpath(so_leitura));
    QVERIFY(QFile::copy(origem.arquivo_sqlite(), so_leitura + "/cadastros.db"));
    for (const QString& p : {pasta.path(), so_leitura})
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
    QFile::setPermissions(so_leitura + "/cadastros.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PGPASSWORD", destino.pg_senha());
    p.setProcessEnvironment(e);
    p.start("runuser", {"-u", "nobody", "--", admin(), "migra", "--sqlite", so_leitura + "/cadastros.db", "--pg",
                        QString("host=%1 port=%2 dbname=%3 user=%4")
                            .arg(destino.pg_host())
                            .arg(destino.pg_porta())
                            .arg(destino.pg_banco(), destino.pg_usuario())});
    QVERIFY(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(p.exitCode() != 0, qPrintable(saida));
    QVERIFY2(saida.contains("não permite gravação") && saida.contains("-wal"), qPrintable(saida));
    QVERIFY2(!saida.contains("não tem as tabelas"), qPrintable(saida));
}

QTEST_GUILESS_MAIN(tst_copias)
#include "tst_copias.moc"
