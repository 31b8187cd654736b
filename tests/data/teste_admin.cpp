// cadastros-admin: creating, seeding and upgrading databases on both engines,
// the command line itself, working folders, CSV imports and demo data.
#include "banco_teste.h"
#include "demo.h"
#include "operacoes.h"

#include "comum/senhas.h"
#include "data/auditoria.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/sementes.h"
#include "data/udm.h"
#include "services/validacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

namespace
{
// No one but the file's owner may read or write it.
bool so_do_dono(const QString& arquivo)
{
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo fi(arquivo);
    return fi.exists() && (fi.permissions() & outros) == 0;
}


struct Saida {
    int codigo = -1;
    QString texto;
    QString erro;
};

// Runs the admin command with its arguments; entrada goes to its standard
// input, ambiente adds environment variables ("NOME=valor").
Saida admin(const QStringList& argumentos, const QString& pasta = {}, const QByteArray& entrada = {},
            const QStringList& ambiente = {})
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("PGPASSWORD");
    env.remove("CADASTROS_SENHA_ADMIN");
    for (const QString& v : ambiente)
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CADASTROS_ADMIN), argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

int conta(Banco& b, const QString& tabela)
{
    return b.escalar(QString("select count(*) from %1").arg(b.dialeto().identificador(tabela))).toInt();
}

// Keeps the current directory and restores it.
struct Diretorio {
    QString anterior = QDir::currentPath();
    explicit Diretorio(const QString& novo) { QDir::setCurrent(novo); }
    ~Diretorio() { QDir::setCurrent(anterior); }
};

} // namespace

class TesteAdmin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cria_semeia_atualiza_data() { BancoTeste::motores(); }
    void cria_semeia_atualiza()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        QCOMPARE(versao_gravada(banco), versao_esquema());
        for (const DefTabela& t : tabelas_dados())
            QVERIFY2(conta(banco, t.nome) >= 0, qPrintable(t.nome)); // every table is there
        QCOMPARE(conta(banco, "sistema"), 1);
        QCOMPARE(conta(banco, "etiq2"), 55);
        QCOMPARE(conta(banco, "acesso"), int(catalogo_acessos().size()));
        QCOMPARE(banco.escalar("select descricao from etiq2 where codigo = 4").toString(),
                 QString("Marca / Fábricante"));
        // every counter starts at 0, never empty
        QCOMPARE(banco.escalar("select PROD_Numero_sequencial from sistema").toInt(), 0);
        QVERIFY(!banco.escalar("select CR_Numero_sequencial from sistema").isNull());

        // A database with tables is not created twice.
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, cria_banco(banco));

        // Seeding again adds only what is missing and keeps the user's edits.
        banco.executa("delete from etiq2 where codigo = 3");
        banco.executa("update etiq2 set descricao = ? where codigo = 4", {"Fabricante"});
        banco.executa("delete from acesso where codigo = 304");
        QCOMPARE(semeia(banco), 2);
        QCOMPARE(banco.escalar("select dado from etiq2 where codigo = 3").toString(), QString("un"));
        QCOMPARE(banco.escalar("select descricao from etiq2 where codigo = 4").toString(),
                 QString("Fabricante"));
        QCOMPARE(conta(banco, "sistema"), 1);
        QCOMPARE(semeia(banco), 0);

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, versao_esquema());
        QCOMPARE(r.depois, versao_esquema());
    }

    // A database that an interrupted build left without indexes (a large demo
    // stopped while the product indexes were dropped), without a word index
    // or a table: "atualiza" says what was missing and builds it again, rows
    // included, and the schema check then finds nothing missing.
    void atualiza_refaz_o_que_falta_data() { BancoTeste::motores(); }
    void atualiza_refaz_o_que_falta()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        QVERIFY(confere_esquema(banco, tabelas_dados()).vazio());
        banco.executa("insert into cliente (codigo, nome) values (?, ?)", {7, "JOSEFA DAS DORES"});
        for (const char* indice : {"produtos_descricao", "produtos_ref", "produtos_barra"})
            banco.executa(QString("drop index %1").arg(indice));
        if (banco.motor() == Banco::Motor::SQLite)
            banco.executa("drop trigger cliente_busca_au");
        else
            banco.executa("drop index cliente_cad_busca");
        banco.executa("drop table grupos");
        // A dropped audit trigger: changes of products would go unrecorded.
        banco.executa(banco.motor() == Banco::Motor::SQLite ? "drop trigger aud_produtos_u"
                                                            : "drop trigger aud_produtos on produtos");
        const FaltasEsquema antes = confere_esquema(banco, tabelas_dados());
        QVERIFY(antes.indices.contains("produtos_descricao"));
        QCOMPARE(antes.tabelas, QStringList{"grupos"});
        QVERIFY2(antes.gatilhos.contains(banco.motor() == Banco::Motor::SQLite ? "aud_produtos_u" : "aud_produtos"),
                 qPrintable(antes.descricao()));
        QVERIFY2(antes.gatilhos.filter("aud_grupos").size() > 0, qPrintable(antes.descricao()));  // gone with its table

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.depois, versao_esquema());
        QCOMPARE(r.refeitos.indices, antes.indices);
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(),
                 qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
        // The rebuilt word index holds the rows written before.
        QVariantList v;
        const QString c = banco.dialeto().condicao_palavras(*def_tabela("cliente"), {"nome"}, "dores jos", v);
        QCOMPARE(banco.escalar(QString("select count(*) from cliente where %1").arg(c), v).toInt(), 1);
        QCOMPARE(conta(banco, "grupos"), 0);
        QVERIFY(atualiza_banco(banco).refeitos.vazio());
        // The rebuilt triggers record again.
        const int registros = conta(banco, "auditoria");
        banco.executa("insert into produtos (codigo, descricao) values (?, ?)", {9, "SABAO"});
        banco.executa("update produtos set descricao = ? where codigo = ?", {"SABAO EM PO", 9});
        banco.executa("insert into grupos (codigo, descricao) values (?, ?)", {3, "LIMPEZA"});
        QCOMPARE(conta(banco, "auditoria"), registros + 3);

        // The command line says what it rebuilt.
        if (banco.motor() == Banco::Motor::SQLite) {
            banco.executa("drop index produtos_marca");
            banco.fecha();
            const Saida s = admin({"atualiza", "--sqlite", b.arquivo_sqlite()});
            QCOMPARE(s.codigo, 0);
            QVERIFY2(s.texto.contains("produtos_marca"), qPrintable(s.texto));
        }
    }

    // A database of the first version (PostgreSQL: one word index per field,
    // no word column) is brought to the current form; its rows are found by
    // words afterwards, also rows written before the upgrade.
    void atualiza_busca_da_versao_1_data() { BancoTeste::motores(); }
    void atualiza_busca_da_versao_1()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        if (motor == "postgres") {
            // The first version's word index: a function over one text and
            // an expression index per field.
            banco.executa("create function public.cad_palavras(text) returns tsvector language sql immutable as "
                          "$$ select array_to_tsvector(array_remove(regexp_split_to_array("
                          "coalesce(public.cad_dobra($1), ''), '[^[:alnum:]]+'), '')) $$");
            banco.executa("alter table cliente drop column cad_busca");
            for (const QString& c : def_tabela("cliente")->busca_palavras)
                banco.executa(QString("create index cliente_%1_palavras on cliente using gin "
                                      "(public.cad_palavras(%1))")
                                  .arg(c.toLower()));
        }
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (1)");
        banco.executa("insert into cliente (codigo, nome, cidade) values (?, ?, ?)",
                      {70, "JOSÉ DAS COUVES", "SÃO JOSÉ DOS CAMPOS"});

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, 1);
        QCOMPARE(r.depois, versao_esquema());
        QCOMPARE(versao_gravada(banco), versao_esquema());
        if (motor == "postgres")
            QCOMPARE(banco.escalar("select count(*) from pg_indexes where indexname like 'cliente_%_palavras'")
                         .toInt(),
                     0);
        banco.executa("insert into cliente (codigo, nome, cidade) values (?, ?, ?)",
                      {71, "MARIA COUVES", "CAMPINAS"});
        Cursor c(banco, QStringLiteral("cliente"));
        c.abre();
        const struct {
            const char* padrao;
            QList<int> codigos;
        } casos[] = {{"couves", {70, 71}}, {"jose campos", {70}}, {"couves campinas", {}}, {"mar cou", {71}}};
        for (const auto& k : casos) {
            c.setBuscaPalavras({"nome", "cidade"}, k.padrao);
            QList<int> achados;
            for (c.primeiro(); !c.fim(); c.proximo())
                achados << c.valor("codigo").toInt();
            std::sort(achados.begin(), achados.end());
            QCOMPARE(achados, k.codigos);
        }
    }

    // A version-4 database lacks the narrow index the word search sorts its
    // matches on (SQLite): the start-up check names it, the upgrade adds it.
    void atualiza_indice_chaves_da_versao_4_data() { BancoTeste::motores(); }
    void atualiza_indice_chaves_da_versao_4()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        const QString chaves = banco.dialeto().indice_chaves(*def_tabela("produtos")).first;
        QCOMPARE(chaves.isEmpty(), motor == "postgres");
        if (!chaves.isEmpty()) {
            banco.executa(QString("drop index %1").arg(chaves));
            QVERIFY(confere_esquema(banco, tabelas_dados()).indices.contains(chaves));
        }
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (4)");
        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, 4);
        QCOMPARE(r.depois, versao_esquema());
        QVERIFY(r.refeitos.vazio()); // made by the numbered upgrade, not as a repair
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(),
                 qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
    }

    // A version-5 database records every mark of `prod8` (marking the whole
    // catalogue wrote a record row per product) and numbers stock rows by
    // reading the whole table: upgrade 6 drops the marks' triggers and adds
    // the autoinc fields' own indexes.
    void atualiza_marcas_e_sequencias_da_versao_5_data() { BancoTeste::motores(); }
    void atualiza_marcas_e_sequencias_da_versao_5()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        const Dialeto& d = banco.dialeto();
        const DefTabela& marcas = *def_tabela("prod8");
        const auto sequencias = indices_sequencia(d, *def_tabela("estoque"));
        QCOMPARE(sequencias.size(), 1);
        QCOMPARE(sequencias.first().first, QString("estoque_numero_seq"));
        // What a version-5 database has.
        for (const QString& s : d.ddl_auditoria(marcas, campos_auditados(marcas), {}))
            banco.executa(s);
        for (const DefTabela& t : tabelas_dados())
            for (const auto& [nome, sql] : indices_sequencia(d, t))
                banco.executa(QString("drop index %1").arg(nome));
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (5)");
        const int antes = conta(banco, "auditoria");
        banco.executa("insert into prod8 (codigo, nome_terminal) values (1, 'CAIXA1')");
        QCOMPARE(conta(banco, "auditoria"), antes + 1);

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, 5);
        QCOMPARE(r.depois, versao_esquema());
        QVERIFY2(r.refeitos.vazio(), qPrintable(r.refeitos.descricao()));
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(),
                 qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
        banco.executa("insert into prod8 (codigo, nome_terminal) values (2, 'CAIXA1')");
        banco.executa("delete from prod8");
        QCOMPARE(conta(banco, "auditoria"), antes + 1);
        // Products are still recorded.
        banco.executa("insert into produtos (codigo, descricao) values (?, ?)", {1, "X"});
        QCOMPARE(conta(banco, "auditoria"), antes + 2);
    }

    // A version-6 database: its record triggers called a function only this
    // program registers (SQLite) and its record could be changed. The
    // upgrade leaves nothing that needs the program, and the record only
    // grows.
    void atualiza_da_versao_6_data() { BancoTeste::motores(); }
    void atualiza_da_versao_6()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        const bool sqlite = motor == "sqlite";
        if (sqlite) {
            banco.executa("drop trigger aud_grupos_i");
            banco.executa("create trigger aud_grupos_i after insert on grupos begin insert into auditoria "
                          "(estacao, operador, tabela) values (cad_sessao_auditoria(0), cad_sessao_auditoria(1), "
                          "'grupos'); end");
            for (const char* s : {"drop trigger auditoria_protege_u", "drop trigger auditoria_protege_d",
                                  "drop trigger produtos_texto_busca_i", "drop trigger produtos_texto_busca_u",
                                  "drop table auditoria_sessao"})
                banco.executa(s);
        } else {
            banco.executa("drop trigger auditoria_protege on auditoria");
            banco.executa("drop trigger auditoria_protege_truncate on auditoria");
            banco.executa("drop trigger produtos_texto_busca on produtos");
        }
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (6)");

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, 6);
        QCOMPARE(r.depois, versao_esquema());
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(),
                 qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
        if (sqlite)
            QCOMPARE(banco.escalar("select count(*) from sqlite_master where sql like '%cad_sessao%'").toInt(), 0);
        // Recorded with the program's name, found by words, and kept.
        define_sessao_auditoria("CAIXA9", "2 - JOAO");
        banco.executa("insert into grupos (codigo, descricao) values (?, ?)", {77, "FRIOS"});
        banco.executa("insert into produtos (codigo, descricao) values (?, ?)", {78, "QUEIJO MINAS"});
        define_sessao_auditoria(QString(), QString());
        QCOMPARE(banco.escalar("select operador from auditoria where tabela = 'grupos' and chave = '77'").toString(),
                 QString("2 - JOAO"));
        QVariantList v;
        const QString c = banco.dialeto().condicao_palavras(*def_tabela("produtos"), {"produto"}, "queijo", v);
        QCOMPARE(banco.escalar("select count(*) from produtos where " + c, v).toInt(), 1);
        if (sqlite) {
            try {
                banco.executa("delete from auditoria");
                QFAIL("registro apagado");
            } catch (const ErroBanco&) {
            }
        }
    }

    // A version-6 database looks a scanned code up in the four
    // complementary references without an index, and keeps no badge
    // secret: the upgrades add the indexes (8) and the column (9), and the record of
    // changes keeps the secret's hash out like a password.
    void atualiza_procura_e_cracha_da_versao_6_data() { BancoTeste::motores(); }
    void atualiza_procura_e_cracha_da_versao_6()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor, false);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        cria_banco(banco);
        const Dialeto& d = banco.dialeto();
        // What a version-6 database has.
        for (const char* r : {"ref1", "ref2", "ref3", "ref4"})
            banco.executa(QString("drop index produtos_%1").arg(r));
        const DefTabela& funcion = *def_tabela("funcion");
        QStringList campos_v6 = campos_auditados(funcion);
        campos_v6.removeAll("cracha_senha");
        for (const QString& s : d.ddl_auditoria(funcion, campos_v6, {"senha"}))
            banco.executa(s);
        banco.executa("alter table funcion drop column cracha_senha");
        banco.executa("delete from esquema_versao");
        banco.executa("insert into esquema_versao (versao) values (6)");

        const ResultadoAtualizacao r = atualiza_banco(banco);
        QCOMPARE(r.antes, 6);
        QCOMPARE(r.depois, versao_esquema());
        QVERIFY2(r.refeitos.vazio(), qPrintable(r.refeitos.descricao()));
        QVERIFY2(confere_esquema(banco, tabelas_dados()).vazio(),
                 qPrintable(confere_esquema(banco, tabelas_dados()).descricao()));
        banco.executa("insert into funcion (codigo, nome) values (1, 'ANA')");
        banco.executa("update funcion set cracha_senha = 'SEGREDO-EM-HASH' where codigo = 1");
        const QString campos = banco.escalar("select campos from auditoria where tabela = 'funcion' and "
                                             "operacao = 'U'").toString();
        QVERIFY2(campos.contains("cracha_senha"), qPrintable(campos));
        QVERIFY2(!campos.contains("SEGREDO-EM-HASH"), qPrintable(campos));
    }

    void atualiza_sem_esquema_recusa()
    {
        BancoTeste b("sqlite", false);
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, atualiza_banco(b.banco()));
    }

    // Texts with quotes, semicolons, wildcards and accents go in as values
    // and come back exactly.
    void textos_dificeis_data() { BancoTeste::motores(); }
    void textos_dificeis()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        const QStringList nomes = {"D'ÁVILA & FILHOS", "JOÃO \"ZÉ\" SANT'ANNA",
                                   "X'); DELETE FROM cliente; --", "100% _ALGODÃO_", "AÇAÍ; PÃO\\ QUEIJO"};
        Transacao tr(b.banco());
        Insersor ins(b.banco(), "cliente", {"codigo", "nome"}, 2);
        for (int i = 0; i < nomes.size(); ++i)
            ins.insere({i + 1, nomes[i]});
        ins.termina();
        tr.confirma();
        QCOMPARE(conta(b.banco(), "cliente"), nomes.size());
        for (int i = 0; i < nomes.size(); ++i)
            QCOMPARE(b.banco().escalar("select nome from cliente where codigo = ?", {i + 1}).toString(),
                     nomes[i]);
    }

    void linha_de_comando()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("novo.db");
        Saida s = admin({"--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.texto.contains("demo"));
        s = admin({"cria", "--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.texto.contains("--sqlite"));

        s = admin({"cria", "--sqlite", arquivo});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.texto.contains("Banco criado"));
        QVERIFY(so_do_dono(arquivo));
        s = admin({"cria", "--sqlite", arquivo});
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.erro.contains("já existe"));
        s = admin({"atualiza", "--sqlite", arquivo});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.texto.contains(QString("já está na versão %1").arg(versao_esquema())));
        s = admin({"semeia", "--sqlite", arquivo});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.texto.startsWith("0 linha"));

        s = admin({"cria"});
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.erro.contains("--sqlite"));
        s = admin({"nada"});
        QCOMPARE(s.codigo, 2);
        s = admin({"atualiza", "--sqlite", dir.filePath("nao_existe.db")});
        QCOMPARE(s.codigo, 1);
        QVERIFY(!QFile::exists(dir.filePath("nao_existe.db")));
    }

    // The server password never goes on the command line (every local user
    // reads it in the process list): it comes from standard input, a file or
    // PGPASSWORD, and a command line that carries one is refused.
    void cria_no_postgres_pela_linha_de_comando()
    {
        BancoTeste vazio("postgres", false); // a fresh, empty server database
        PRONTO_OU_PULA(vazio);
        const QString pg = QString("host=%1 port=%2 dbname=%3 user=%4")
                               .arg(vazio.pg_host())
                               .arg(vazio.pg_porta())
                               .arg(vazio.pg_banco(), vazio.pg_usuario());
        const QString senha = vazio.pg_senha();
        Saida s = admin({"cria", "--pg", pg + " password=" + senha});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.erro.contains("PGPASSWORD"), qPrintable(s.erro));
        QVERIFY(senha.isEmpty() || !s.erro.contains(senha));
        QCOMPARE(versao_gravada(vazio.banco()), 0);

        s = admin({"cria", "--pg", pg, "--pg-senha-arquivo", "-"}, {}, senha.toUtf8() + "\n");
        QCOMPARE(s.codigo, 0);
        QVERIFY(senha.isEmpty() || !s.texto.contains(senha));
        QCOMPARE(conta(vazio.banco(), "etiq2"), 55);
        s = admin({"atualiza", "--pg", pg}, {}, {}, {"PGPASSWORD=" + senha});
        QCOMPARE(s.codigo, 0);
        QTemporaryDir dir;
        QFile arquivo(dir.filePath("senha"));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(senha.toUtf8() + "\n");
        arquivo.close();
        s = admin({"semeia", "--pg", pg, "--pg-senha-arquivo", arquivo.fileName()});
        QCOMPARE(s.codigo, 0);
    }

    // The ADMIN password of a demo: refused on the command line, taken from
    // standard input or CADASTROS_SENHA_ADMIN, stored as its hash.
    void senha_admin_da_demo()
    {
        QTemporaryDir dir;
        Saida s = admin({"demo", "--pasta", "a", "--clientes", "5", "--produtos", "5", "--senha-admin", "S3gr3d0"},
                        dir.path());
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.erro.contains("CADASTROS_SENHA_ADMIN"), qPrintable(s.erro));
        QVERIFY(!QFile::exists(dir.filePath("a/dados/" + Tdm::arquivo_dados())));
        const QList<QPair<QString, Saida>> casos = {
            {"b", admin({"demo", "--pasta", "b", "--clientes", "5", "--produtos", "5", "--senha-admin-arquivo", "-"},
                        dir.path(), "S3gr3d0\n")},
            {"c", admin({"demo", "--pasta", "c", "--clientes", "5", "--produtos", "5"}, dir.path(), {},
                        {"CADASTROS_SENHA_ADMIN=S3gr3d0"})},
        };
        for (const auto& [pasta, saida] : casos) {
            QVERIFY2(saida.codigo == 0, qPrintable(saida.erro));
            Banco b(QString(), Banco::Motor::SQLite);
            b.abre_sqlite(dir.filePath(pasta + "/dados/" + Tdm::arquivo_dados()));
            const QString guardada =
                b.escalar("select senha from funcion where codenome = 'ADMIN'").toString();
            // typed in the upper-case login box
            QVERIFY2(confere_senha("S3GR3D0", guardada), qPrintable(pasta));
            QVERIFY(!guardada.contains("S3gr3d0"));
        }
    }

    // Connection errors name the wrong item, never the password.
    void parametros_do_servidor()
    {
        const Destino d = Destino::de_pg("host=10.0.0.5 port=5433 dbname=loja user=caixa password=s3gr3do");
        QCOMPARE(d.host, QString("10.0.0.5"));
        QCOMPARE(d.porta, 5433);
        QCOMPARE(d.banco, QString("loja"));
        QVERIFY(!d.descricao().contains("s3gr3do"));
        // A quoted value may hold blanks, as in the client library.
        QCOMPARE(Destino::de_pg("dbname=loja password='s3g r3do'").senha, QString("s3g r3do"));
        // No message repeats any piece of a password, even one with a blank
        // in it that splits into an item of its own.
        for (const QString& ruim :
             {QString("host=x port=abc dbname=d password=s3gr3do"), QString("host=x password=s3gr3do"),
              QString("host=x password s3gr3do dbname=d"), QString("hots=x dbname=d password=s3gr3do"),
              QString("host=x dbname=d password=s3g r3do"), QString("host=x dbname=d password=s3g r3do=1"),
              QString("host=x dbname=d password='s3g r3do")}) {
            try {
                Destino::de_pg(ruim);
                QFAIL(qPrintable(ruim));
            } catch (const ErroCadastros& e) {
                for (const char* pedaco : {"s3gr3do", "s3g", "r3do"})
                    QVERIFY2(!e.mensagem().contains(pedaco), qPrintable(e.mensagem()));
            }
        }
    }

    void pasta_local()
    {
        QTemporaryDir dir;
        const QString dados = dir.filePath("dados");
        QDir().mkpath(dados);
        escreve_pasta_local(dir.filePath("caixa1"), dados);
        // a second run replaces the path row and keeps one configs row
        escreve_pasta_local(dir.filePath("caixa1"), dados);
        Banco local(QString(), Banco::Motor::SQLite);
        local.abre_sqlite(dir.filePath("caixa1/" + Tdm::arquivo_local()));
        QCOMPARE(conta(local, "path"), 1);
        QCOMPARE(conta(local, "configs"), 1);
        for (const DefTabela& t : tabelas_locais())
            QVERIFY(conta(local, t.nome) >= 0);
        QCOMPARE(local.escalar("select dados from path").toString(), QDir::fromNativeSeparators(dados));
        local.fecha();

        Destino servidor =
            Destino::de_pg("host=db.loja port=5432 dbname=cadastros user=loja password=s3gr3do");
        escreve_pasta_local(dir.filePath("caixa2"), servidor);
        const QString arquivo = dir.filePath("caixa2/" + Tdm::arquivo_local());
        QCOMPARE(QFile::permissions(arquivo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        Banco l2(QString(), Banco::Motor::SQLite);
        l2.abre_sqlite(arquivo);
        const QVariantMap p = l2.consulta("select * from path").value(0);
        QCOMPARE(p.value("banco").toString(), QString("cadastros"));
        QCOMPARE(p.value("portabanco").toString(), QString("5432"));
        QCOMPARE(p.value("hostserver").toString(), QString("db.loja"));
        QVERIFY(!p.value("local").toBool());
    }

    void importacao_csv_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("erro");
        QTest::newRow("utf8 com aspas") << QByteArray("id;uf;cidade\n"
                                                      "4317103;RS;\"SANT'ANA DO LIVRAMENTO\"\n"
                                                      "3550308;SP;\"São Paulo; capital\"\n"
                                                      "\n")
                                        << 2 << "";
        QTest::newRow("latin1 e virgula") << QString("id,uf,cidade\r\n2927408,BA,Salvador\r\n2304400,CE,"
                                                     "Fortaleza\r\n3106200,MG,Belo Horizonte\r\n")
                                                 .toLatin1()
                                          << 3 << "";
        QTest::newRow("acentos latin1")
            << QByteArray(
                   "id;uf;cidade\n3516200;SP;Franca\n3509502;SP;Campinas\n4205407;SC;Florian\xf3polis\n")
            << 3 << "";
        QTest::newRow("coluna desconhecida") << QByteArray("id;estado;cidade\n1;SP;X\n") << 0 << "estado";
        QTest::newRow("inteiro ruim") << QByteArray("id;codigo;cidade\n1;12;X\n2;doze;Y\n") << 0 << "Linha 3";
        QTest::newRow("texto longo") << QByteArray("id;uf;cidade\n12345678;SP;X\n") << 0 << "Linha 2";
        QTest::newRow("colunas a menos") << QByteArray("id;uf;cidade\n1234567;SP\n") << 0 << "Linha 2";
    }
    void importacao_csv()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, linhas);
        QFETCH(QString, erro);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("cidades.csv");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        BancoTeste b("sqlite");
        if (erro.isEmpty()) {
            QCOMPARE(::importa_csv(b.banco(), "cidades", arquivo, false), linhas);
            QCOMPARE(conta(b.banco(), "cidades"), linhas);
            if (conteudo.contains("SANT'ANA")) {
                QCOMPARE(b.banco().escalar("select cidade from cidades where id = '4317103'").toString(),
                         QString("SANT'ANA DO LIVRAMENTO"));
                QCOMPARE(b.banco().escalar("select cidade from cidades where id = '3550308'").toString(),
                         QString("São Paulo; capital"));
                QCOMPARE(b.banco().escalar("select codigouf from cidades where id = '3550308'").toString(),
                         QString("35"));
            }
            if (conteudo.contains("Florian"))
                QCOMPARE(b.banco().escalar("select cidade from cidades where id = '4205407'").toString(),
                         QString("Florianópolis"));
            // replacing leaves only the file's rows
            QCOMPARE(::importa_csv(b.banco(), "cidades", arquivo, true), linhas);
            QCOMPARE(conta(b.banco(), "cidades"), linhas);
        } else {
            try {
                ::importa_csv(b.banco(), "cidades", arquivo, false);
                QFAIL("importou um arquivo ruim");
            } catch (const ErroCadastros& e) {
                QVERIFY2(e.mensagem().contains(erro), qPrintable(e.mensagem()));
            }
            QCOMPARE(conta(b.banco(), "cidades"), 0); // nothing half-written
        }
    }

    // Values one engine would store and the other refuse, or that would go
    // in wrong, are refused on both, naming line and column; nothing is
    // written. The same file imports the same rows on both engines.
    void importacao_csv_recusas_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("trecho"); // empty: imports one row
        const QList<std::tuple<const char*, const char*, QByteArray, const char*>> casos = {
            {"codigo de 64 bits", "cidades", "id;codigo;cidade\n1;3000000000;X\n", "Linha 2, coluna codigo"},
            {"codigo negativo grande", "cidades", "id;codigo;cidade\n1;-2147483649;X\n", "Linha 2, coluna codigo"},
            {"codigo no limite", "cidades", "id;codigo;cidade\n1;2147483647;X\n", ""},
            {"nan", "cf", "codigo;cf;SP\n1;0101;nan\n", "Linha 2, coluna SP"},
            {"inf", "cf", "codigo;cf;SP\n1;0101;inf\n", "Linha 2, coluna SP"},
            {"-infinity", "cf", "codigo;cf;SP\n1;0101;-infinity\n", "Linha 2, coluna SP"},
            {"aliquota com virgula", "cf", "codigo;cf;SP\n1;0101;\"18,5\"\n", ""},
            {"coluna repetida", "cidades", "id;cidade;cidade\n1;A;B\n", "Linha 1, coluna 3"},
            {"coluna repetida em outra caixa", "cidades", "id;cidade;CIDADE\n1;A;B\n", "Linha 1, coluna 3"},
            {"aspas sem fechamento", "cidades", "id;uf;cidade\n1;SP;\"Santos;\n2;SP;Bauru\n", "Linha 2"},
            {"aspas sem fechamento no cabecalho", "cidades", "id;\"uf;cidade\n1;SP;X\n", "Linha 1"},
            // SQLite stored it, PostgreSQL failed with its own error: refused alike, as the windows do.
            {"caractere nulo", "cidades", QByteArray("id;uf;cidade\n1;SP;San") + '\0' + "tos\n",
             "Linha 2, coluna cidade: O texto informado contém um caractere nulo"},
        };
        for (const char* motor : {"sqlite", "postgres"})
            for (const auto& [nome, tabela, conteudo, trecho] : casos)
                QTest::newRow(qPrintable(QString("%1 %2").arg(motor, nome)))
                    << QString(motor) << QString(tabela) << conteudo << QString(trecho);
    }
    void importacao_csv_recusas()
    {
        QFETCH(QString, motor);
        QFETCH(QString, tabela);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, trecho);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("dados.csv");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        if (trecho.isEmpty()) {
            QCOMPARE(::importa_csv(b.banco(), tabela, arquivo, false), 1);
            if (tabela == "cf")
                QCOMPARE(b.banco().escalar("select sp from cf").toDouble(), 18.5);
            return;
        }
        try {
            ::importa_csv(b.banco(), tabela, arquivo, false);
            QFAIL("importou um arquivo ruim");
        } catch (const ErroBanco& e) {
            QFAIL(qPrintable("o banco recusou em vez da importação: " + e.mensagem()));
        } catch (const ErroCadastros& e) {
            QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
        }
        QCOMPARE(conta(b.banco(), tabela), 0);
    }

    void importa_so_tabelas_de_referencia()
    {
        BancoTeste b("sqlite");
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, ::importa_csv(b.banco(), "cliente", "/dev/null", false));
        QCOMPARE(importa_amostra_cidades(b.banco()), int(amostra_cidades().size()));
        QCOMPARE(importa_amostra_cidades(b.banco()), 0);
        // a name in two states, for the ambiguous-city check
        QCOMPARE(b.banco().escalar("select count(*) from cidades where cidade = ?", {"Valença"}).toInt(), 2);
    }

    // Documents and codes of generated rows pass the checks the program makes.
    void documentos_validos()
    {
        std::mt19937 rng(7);
        QSet<QString> vistos;
        for (int i = 0; i < 2000; ++i) {
            const QString cpf = cpf_aleatorio(rng);
            const QString cnpj = cnpj_aleatorio(rng);
            QVERIFY2(valida_cpf(cpf), qPrintable(cpf));
            QVERIFY2(valida_cnpj(cnpj), qPrintable(cnpj));
            QCOMPARE(cpf.size(), 14);
            QCOMPARE(cnpj.size(), 18);
            vistos << cpf;
        }
        QVERIFY(vistos.size() > 1990);
    }

    // Descriptions follow a catalogue's word frequencies: a few words in a
    // large share of the products, most words rare.
    void frequencia_das_palavras()
    {
        GeradorProdutos g(42), igual(42);
        QHash<QString, int> freq;
        int total = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const ProdutoDemo p = g.proximo();
            QCOMPARE(igual.proximo().descricao, p.descricao); // same seed, same catalogue
            QVERIFY(!p.descricao.isEmpty() && p.descricao.size() <= 60);
            QVERIFY(p.venda > p.custo && p.custo > 0);
            for (const QString& w : p.descricao.split(u' ', Qt::SkipEmptyParts)) {
                ++freq[w];
                ++total;
            }
        }
        QList<int> contagens = freq.values();
        std::sort(contagens.begin(), contagens.end(), std::greater<int>());
        QVERIFY2(freq.size() > 1000, qPrintable(QString::number(freq.size())));
        QVERIFY(contagens[0] > total / 50); // the commonest word: over 2 % of all words
        const int raras =
            int(std::count_if(contagens.begin(), contagens.end(), [&](int c) { return c * 5000 < total; }));
        QVERIFY2(raras > freq.size() / 2, qPrintable(QString::number(raras))); // most words under 0.02 %
    }

    // The README's demo: a working folder the program opens as it is.
    void demo_pronta_para_usar()
    {
        QTemporaryDir dir;
        const QString pasta = dir.filePath("demo");
        const Saida s =
            admin({"demo", "--pasta", "demo", "--clientes", "40", "--produtos", "300"}, dir.path());
        QVERIFY2(s.codigo == 0, qPrintable(s.erro));
        for (const char* sub : {"documentos", "compras", "os", "imagens"})
            QVERIFY(QDir(pasta + "/dados/" + sub).exists());
        // The database holds password hashes and secrets: its owner's only.
        QVERIFY(so_do_dono(pasta + "/dados/" + Tdm::arquivo_dados()));

        Diretorio aqui(pasta);
        Tdm modulo;
        QVERIFY(!modulo.sessao_remota());
        Banco& b = modulo.dbdados();
        QCOMPARE(conta(b, "produtos"), 300);
        QCOMPARE(conta(b, "cliente"), 40);
        QCOMPARE(conta(b, "etiq2"), 55);
        QVERIFY(conta(b, "cupom") >= 50);
        QVERIFY(conta(b, "cupom1") >= conta(b, "cupom"));
        for (const char* t : {"cupom2", "cr", "compra", "compra1", "cp", "devolve", "perdas", "estoque",
                              "grupos", "funcion", "acessos", "formas", "cidades", "cc", "contas"})
            QVERIFY2(conta(b, t) > 0, t);
        // sale lines and receivables point at rows that exist
        QCOMPARE(
            b.escalar("select count(*) from cupom1 where numero not in (select numero from cupom)").toInt(),
            0);
        QCOMPARE(b.escalar("select count(*) from cupom1 where codigo not in (select codigo from produtos)")
                     .toInt(),
                 0);
        QCOMPARE(
            b.escalar("select count(*) from cr where codigo not in (select codigo from cliente)").toInt(), 0);
        // counters stand at the highest codes, so the next numbers are new
        QCOMPARE(b.escalar("select PROD_Numero_sequencial from sistema").toInt(), 300);
        QCOMPARE(b.escalar("select CLI_Numero_sequencial from sistema").toInt(), 40);
        QCOMPARE(b.escalar("select CUPOM_Numero_sequencial from sistema").toInt(),
                 b.escalar("select max(numero) from cupom").toInt());
        for (const QVariantMap& c : b.consulta("select cnpj, id from cliente")) {
            QVERIFY2(valida_documento(c["cnpj"].toString()) && !c["cnpj"].toString().isEmpty(),
                     qPrintable(c["cnpj"].toString()));
            QVERIFY(valida_gtin(c["id"].toString()));
        }
        for (const QVariantMap& p : b.consulta("select barra, produto, descricao from produtos")) {
            QVERIFY(valida_gtin(p["barra"].toString()));
            QVERIFY(p["produto"].toString().contains(texto_busca_produto({p["descricao"].toString()})));
        }
        QCOMPARE(b.escalar("select count(distinct barra) from produtos").toInt(), 300);
        QCOMPARE(modulo.dblocal().escalar("select programa from configs").toString(), QString("CADASTROS"));
    }

    // A large load takes the ordering indexes off and must put every one back.
    void carga_grande_refaz_indices()
    {
        BancoTeste b("sqlite");
        const auto indices = [&] {
            QStringList r;
            for (const QVariantMap& l : b.banco().consulta(
                     "select name from sqlite_master where type = 'index' and tbl_name = 'produtos' order by name"))
                r << l["name"].toString();
            return r;
        };
        const QStringList antes = indices();
        QVERIFY(antes.size() >= 6);
        QCOMPARE(gera_produtos(b.banco(), 50000, 3), qint64(50000));
        QCOMPARE(indices(), antes);
        QCOMPARE(conta(b.banco(), "produtos"), 50000);
    }

    // The generators' statements work on the server too.
    void demo_no_postgres()
    {
        BancoTeste b("postgres", false);
        PRONTO_OU_PULA(b);
        cria_banco(b.banco());
        OpcoesDemo o;
        o.clientes = 20;
        o.produtos = 150;
        o.vendas = 30;
        o.senha_admin = "abc";
        try {
            gera_demo(b.banco(), o);
        } catch (const ErroBanco& e) {
            QFAIL(qPrintable(e.mensagem() + " / " + e.comando().left(300) + " / " + e.do_motor()));
        }
        QCOMPARE(conta(b.banco(), "produtos"), 150);
        QCOMPARE(conta(b.banco(), "cupom"), 30);
        QVERIFY(b.banco()
                    .escalar("select senha from funcion where codenome = 'ADMIN'")
                    .toString()
                    .startsWith("$argon2id$"));
        // adding more appends after the highest codes
        gera_produtos(b.banco(), 10, 99);
        QCOMPARE(b.banco().escalar("select max(codigo) from produtos").toInt(), 160);
    }
};

QTEST_GUILESS_MAIN(TesteAdmin)
#include "teste_admin.moc"
