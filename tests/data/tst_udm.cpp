// The data module: start-up from the `path` row (local and server), its
// errors, the shared cursors by name, and the table helpers.
#include "banco_teste.h"
#include "data/acha.h"
#include "data/auditoria.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "data/udm.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstUdm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessao_local();
    void erros_de_partida_data();
    void erros_de_partida();
    void versao_das_tabelas_data();
    void versao_das_tabelas();
    void servidor_data() { BancoTeste::motores(); }
    void servidor();
    void senha_errada();
    void componentes();
    void ajudantes_data() { BancoTeste::motores(); }
    void ajudantes();
    void ini_com_senhas_data();
    void ini_com_senhas();
    void esquema_danificado_data();
    void esquema_danificado();
    void arquivo_danificado();
};

// The settings file of the working folder holds the tables' passwords: only
// its owner may read it once it holds any.
void TstUdm::ini_com_senhas_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("protegido");
    QTest::newRow("senha1") << QByteArray("[tabelas]\nsenha1=abc\n") << true;
    QTest::newRow("senha2") << QByteArray("[tabelas]\nsenha2=xyz\n") << true;
    QTest::newRow("certificado") << QByteArray("[sefaz]\nsenha_certificado=c\n") << true;
    QTest::newRow("sem senha") << QByteArray("[servicos]\nporta_arquivos=12003\n") << false;
    QTest::newRow("senha vazia") << QByteArray("[tabelas]\nsenha1=\n") << false;
}

void TstUdm::ini_com_senhas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, protegido);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    const QString ini = QDir(p.pasta()).filePath(QStringLiteral("cadastros.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther));
    Tdm& m = p.cria_dm();
    const auto outros = QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QCOMPARE(outros == QFileDevice::Permissions(), protegido);
    if (conteudo.contains("senha1=abc"))
        QCOMPARE(m.senhas_tabelas().value(0), QStringLiteral("abc"));
}

void TstUdm::sessao_local()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    QDir dados(p.pasta_dados());
    dados.mkpath(QStringLiteral("os"));
    QFile marca(dados.filePath(QStringLiteral("os/ja_existia.txt")));
    QVERIFY(marca.open(QIODevice::WriteOnly));
    marca.close();
    Tdm& m = p.cria_dm();
    QVERIFY(!m.sessao_remota());
    QVERIFY(m.dbdados().aberto());
    for (const char* sub : {"documentos", "compras", "os", "imagens"})
        QVERIFY2(dados.exists(QString::fromLatin1(sub)), sub);
    QVERIFY(QFile::exists(dados.filePath(QStringLiteral("os/ja_existia.txt"))));
    QVERIFY(QDir(p.pasta()).exists(QStringLiteral("temp")));
    QVERIFY(!m.aparece_infos);
    QCOMPARE(&dm(), &m);
}

void TstUdm::erros_de_partida_data()
{
    QTest::addColumn<QString>("ajuste"); // statement on path
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("trecho"); // in the message
    QTest::newRow("pasta de dados ausente")
        << "update path set dados = ?" << QVariantList{QStringLiteral("/nao/existe/dados")} << "/nao/existe/dados";
    QTest::newRow("local vazio e porta vazia") << "update path set local = null" << QVariantList{} << "portabanco";
    QTest::newRow("local False e porta texto")
        << "update path set local = ?, portabanco = ?" << QVariantList{QStringLiteral("False"), QStringLiteral("5a32")}
        << "5a32";
    QTest::newRow("servidor inalcancavel")
        << "update path set local = ?, ipserver = ?, portabanco = ?"
        << QVariantList{false, QStringLiteral("127.0.0.1"), QStringLiteral("1")} << "127.0.0.1";
}

void TstUdm::erros_de_partida()
{
    QFETCH(QString, ajuste);
    QFETCH(QVariantList, valores);
    QFETCH(QString, trecho);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.local().executa(ajuste, valores);
    try {
        p.cria_dm();
        QFAIL("a partida deveria falhar");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
    }
    // A remote session creates no folder beside the data.
    if (ajuste.contains(QLatin1String("local")))
        QVERIFY(!QDir(p.pasta_dados()).exists(QStringLiteral("documentos")));
}

// Tables of another version stop the start-up with what to do, before any
// window fails on a missing column.
void TstUdm::versao_das_tabelas_data()
{
    QTest::addColumn<QString>("ajuste"); // statement on the data database
    QTest::addColumn<QString>("trecho");
    QTest::newRow("mais antiga") << "update esquema_versao set versao = 1" << "cadastros-admin atualiza";
    QTest::newRow("mais nova") << "update esquema_versao set versao = 99" << "mais nova";
    QTest::newRow("sem tabelas do sistema") << "drop table esquema_versao" << "cadastros-admin cria";
}

void TstUdm::versao_das_tabelas()
{
    QFETCH(QString, ajuste);
    QFETCH(QString, trecho);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.dados().banco().executa(ajuste);
    try {
        p.cria_dm();
        QFAIL("a partida deveria falhar");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
    }
}

void TstUdm::servidor()
{
    QFETCH(QString, motor);
    if (motor == QLatin1String("sqlite"))
        QSKIP("só para o servidor");
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    QVERIFY(m.sessao_remota());
    QVERIFY(!QDir(p.pasta_dados()).exists(QStringLiteral("documentos")));
    m.qru().adiciona(QStringLiteral("insert into grupos (codigo, descricao) values (?, ?)"), {1, QStringLiteral("BEBIDAS")});
    m.qru().executa();
    QVERIFY(m.qru().vazia());
    QCOMPARE(m.dbdados().escalar(QStringLiteral("select descricao from grupos")).toString(), QStringLiteral("BEBIDAS"));
}

void TstUdm::senha_errada()
{
    PastaTeste p(QStringLiteral("postgres"));
    PRONTO_OU_PULA(p);
    const QString segredo = QStringLiteral("senha-errada-xyz");
    p.local().executa(QStringLiteral("update path set pw = ?"), {segredo});
    try {
        p.cria_dm();
        QFAIL("a senha errada deveria ser recusada");
    } catch (const ErroBanco& e) {
        QVERIFY2(e.mensagem().contains(p.dados().pg_usuario()), qPrintable(e.mensagem()));
        QVERIFY(!e.mensagem().contains(segredo));
        QVERIFY(!e.do_motor().contains(segredo));
    }
}

void TstUdm::componentes()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    // Every component opens over a declared table with its index and link.
    for (const QString& nome : Tdm::componentes_conhecidos()) {
        Cursor& c = m.tabela(nome);
        c.abre();
        QVERIFY2(c.vazio() || nome == QLatin1String("tblpath"), qPrintable(nome));
        c.fecha();
    }
    QCOMPARE(&m.tabela(QStringLiteral("TBLCLI")), &m.tabela(QStringLiteral("tblcli")));
    QCOMPARE(m.tabela(QStringLiteral("tblsimilar")).indice(), QStringLiteral("similar"));
    QCOMPARE(m.tabela(QStringLiteral("tbletiqueta")).definicao().local, true);
    QCOMPARE(&m.tabela(QStringLiteral("tbletiqueta")).banco(), &m.dblocal());
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, m.tabela(QStringLiteral("tblnada")));
}

void TstUdm::ajudantes()
{
    QFETCH(QString, motor);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    Banco& db = m.dbdados();
    db.executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, ie, id) values "
                              "(12, 'JOSÉ D''ÁVILA', '12345678901', '1100', '5400000000121'), "
                              "(13, 'MARIA', '98765432100', null, null)"));
    db.executa(QStringLiteral("insert into funcion (codigo, nome) values (0, 'SISTEMA'), (5, 'ANA')"));
    db.executa(QStringLiteral("insert into cidades (cidade, uf) values ('BOM JESUS', 'GO'), ('BOM JESUS', 'PI'), "
                              "('CAMPINAS', 'SP')"));
    db.executa(QStringLiteral("insert into produtos (codigo, descricao) values (7, 'SABAO')"));

    QVERIFY(acha_cliente(QStringLiteral("12345678901")));
    QCOMPARE(dm().tabela(QStringLiteral("tblcli")).valor(QStringLiteral("codigo")).toInt(), 12);
    QVERIFY(acha_cliente(QStringLiteral("1100")));
    QVERIFY(acha_cliente(QStringLiteral("5400000000121")));
    QVERIFY(acha_cliente(QStringLiteral("13")));
    QCOMPARE(dm().tabela(QStringLiteral("tblcli")).valor(QStringLiteral("nome")).toString(), QStringLiteral("MARIA"));
    QVERIFY(!acha_cliente(QStringLiteral("00000000012"))); // 11 digits: never tried as a code
    QVERIFY(!acha_cliente(QStringLiteral("14")));
    QCOMPARE(nome_cliente(QStringLiteral("12")), QStringLiteral("JOSÉ D'ÁVILA"));
    QCOMPARE(nome_cliente(QStringLiteral("99")), QString());
    QCOMPARE(nome_funcionario(QStringLiteral("5")), QStringLiteral("ANA"));
    QCOMPARE(nome_funcionario(QString()), QStringLiteral("SISTEMA")); // empty looks for 0
    QCOMPARE(nome_funcionario(QStringLiteral("x")), QString());
    QVERIFY(acha_produto(QStringLiteral("7")));
    QVERIFY(!acha_produto(QStringLiteral("8")));
    QVERIFY(cidade_ambigua(QStringLiteral("BOM JESUS")));
    QCOMPARE(dm().tabela(QStringLiteral("tblcidades")).quantidade(), 2); // the filter stays on
    QVERIFY(!cidade_ambigua(QStringLiteral("CAMPINAS")));
    QVERIFY(!cidade_ambigua(QStringLiteral("X' OR '1'='1")));
    QVERIFY(!preview_relatorios());
    m.dblocal().executa(QStringLiteral("update path set preview = ?"), {true});
    QVERIFY(preview_relatorios());
}


// A database that lost an index (an interrupted build), its word index, a
// table, an audit trigger or the audit table is refused at start-up with the
// command that mends it; a whole one passes the same check.
void TstUdm::esquema_danificado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("dano");   // "indice", "palavras", "tabela", "gatilho", "auditoria", "" (none)
    QTest::addColumn<QString>("trecho"); // in the message
    for (const char* m : {"sqlite", "postgres"}) {
        const QString motor = QString::fromLatin1(m);
        QTest::newRow(qPrintable(motor + QStringLiteral(" inteiro"))) << motor << QString() << QString();
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem indice secundario")))
            << motor << "indice" << "produtos_descricao";
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem indice de palavras")))
            << motor << "palavras" << "cliente_";
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem tabela"))) << motor << "tabela" << "tabela grupos";
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem gatilho de auditoria")))
            << motor << "gatilho" << "gatilho aud_produtos";
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem tabela de auditoria")))
            << motor << "auditoria" << "tabela auditoria";
        // What a move to the server used to leave out: the record's table
        // and every trigger. The alert names a few and keeps the command.
        QTest::newRow(qPrintable(motor + QStringLiteral(" sem registro de alterações")))
            << motor << "registro" << "tabela auditoria";
    }
}

void TstUdm::esquema_danificado()
{
    QFETCH(QString, motor);
    QFETCH(QString, dano);
    QFETCH(QString, trecho);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    Banco& b = p.dados().banco();
    QVERIFY2(confere_esquema(b, tabelas_dados()).vazio(), qPrintable(confere_esquema(b, tabelas_dados()).descricao()));
    if (dano == QLatin1String("indice"))
        b.executa(QStringLiteral("drop index produtos_descricao"));
    else if (dano == QLatin1String("palavras"))
        b.executa(b.motor() == Banco::Motor::SQLite ? QStringLiteral("drop trigger cliente_busca_au")
                                                    : QStringLiteral("drop index cliente_cad_busca"));
    else if (dano == QLatin1String("tabela"))
        b.executa(QStringLiteral("drop table grupos"));
    else if (dano == QLatin1String("gatilho"))
        b.executa(b.motor() == Banco::Motor::SQLite ? QStringLiteral("drop trigger aud_produtos_u")
                                                    : QStringLiteral("drop trigger aud_produtos on produtos"));
    else if (dano == QLatin1String("auditoria"))
        b.executa(QStringLiteral("drop table auditoria"));
    else if (dano == QLatin1String("registro")) {
        for (const QString& s : ddl_auditoria(b.dialeto(), tabelas_dados()))
            if (s.startsWith(QLatin1String("drop trigger")))
                b.executa(s);
        b.executa(QStringLiteral("drop table auditoria"));
    }
    if (dano.isEmpty()) {
        p.cria_dm();
        return;
    }
    try {
        p.cria_dm();
        QFAIL("a partida deveria recusar o banco incompleto");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
        QVERIFY2(e.mensagem().contains(QLatin1String("cadastros-admin atualiza")), qPrintable(e.mensagem()));
        // The start-up alert has room for a few lines, not for a list of
        // thirty objects.
        QVERIFY2(e.mensagem().size() <= 260, qPrintable(e.mensagem()));
    }
}

// A SQLite file with a page of garbage (a bad copy, a disk fault) is
// refused at start-up, with what to do, before any window reads it.
void TstUdm::arquivo_danificado()
{
    PastaTeste p(QStringLiteral("sqlite"));
    PRONTO_OU_PULA(p);
    const QString arquivo = p.dados().arquivo_sqlite();
    p.dados().banco().fecha();
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
        QByteArray lixo(4096, '\0');
        for (int i = 0; i < lixo.size(); ++i)
            lixo[i] = char((i * 7919 + 13) & 0xff);
        f.write(lixo);
    }
    try {
        p.cria_dm();
        QFAIL("a partida aceitou um arquivo danificado");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(QLatin1String("danificado")), qPrintable(e.mensagem()));
        QVERIFY2(e.mensagem().contains(QLatin1String("cadastros-admin restaura")), qPrintable(e.mensagem()));
    }
}

QTEST_GUILESS_MAIN(TstUdm)
#include "tst_udm.moc"
