// The start-up sequence: its order, what ends the program, the password
// setting of this program, the registration code, and the seeding of the
// label-data catalogue.
#include "banco_teste.h"
#include "data/sementes.h"
#include "operadores_teste.h"
#include "shell/acesso.h"
#include "comum/funcoes.h"
#include "shell/inicio.h"
#include "shell/usenha.h"
#include "shell/uprinc.h"
#include "suporte/interacao_teste.h"

#include <QLineEdit>
#include <QTest>

namespace {
const QString TITULO = QStringLiteral("Cadastros Básicos");

// Operations that record their calls, with the answers a case wants.
struct Ops {
    QStringList chamadas;
    bool servidor = true, pasta = true;
    int codigo_empresa = 0;
    QString cnpj_pedido;
    OperacoesInicio ops()
    {
        OperacoesInicio o;
        o.servidor_ativo = [this] { chamadas << "servidor_ativo"; return servidor; };
        o.pasta_dados = [this] { chamadas << "pasta_dados"; return QStringLiteral("/dados"); };
        o.pasta_existe = [this](const QString& p) { chamadas << "pasta_existe " + p; return pasta; };
        o.codigo_empresa = [this](const QString& cnpj) {
            chamadas << "consulta_empresa";
            cnpj_pedido = cnpj;
            return codigo_empresa;
        };
        o.corrigir_sequenciais = [this] { chamadas << "corrigir_sequenciais"; };
        return o;
    }
};

const QStringList TUDO{"servidor_ativo", "pasta_dados", "pasta_existe /dados", "consulta_empresa",
                       "corrigir_sequenciais"};

void configs(Tdm& m, const QVariant& senha)
{
    m.dblocal().executa("insert into configs (programa, senha, nome) values (?,?,?)",
                        {QString("CADASTROS"), senha, QString("Cadastros Básicos")});
}

void sistema(Banco& b, const QString& cnpj, int codigo)
{
    b.executa("insert into sistema (fantasia, cnpj, codigo) values (?,?,?)", {QString("LOJA"), cnpj, codigo});
}

int linhas_etiq2(Banco& b) { return b.escalar("select count(*) from etiq2").toInt(); }

InteracaoTeste::Roteiro digita(const QString& u, const QString& s)
{
    return [u, s](QDialog* d) {
        auto* j = qobject_cast<Tfrmsenha*>(d);
        QVERIFY(j);
        j->edtuser->setText(u);
        j->edtsenha->setText(s);
        QTest::keyClick(j->edtsenha, Qt::Key_Return);
    };
}
}  // namespace

class TstInicio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { operador() = EstadoOperador{}; }
    void sequencia_completa_data() { BancoTeste::motores(); }
    void sequencia_completa();
    void senha_do_programa_data();
    void senha_do_programa();
    void o_que_encerra_data();
    void o_que_encerra();
    void codigo_de_registro();
    void etiq2_recria_so_o_que_falta_data() { BancoTeste::motores(); }
    void etiq2_recria_so_o_que_falta();
    void operacoes_reais_em_sessao_local();
    void erro_no_inicio_vira_mensagem();
};

void TstInicio::sequencia_completa()
{
    QFETCH(QString, motor);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    cria_operadores(m.dbdados());
    sistema(m.dbdados(), "12.345.678/0001-95", 0);
    InteracaoTeste seam;
    Ops o;
    o.codigo_empresa = 321;

    // No "CADASTROS" row: a password is required, so the login dialog opens.
    seam.ao_abrir(digita("JOAO", "123"));
    const ResultadoInicio r = executa_inicio(TITULO, o.ops());
    QVERIFY(r.continuar);
    QCOMPARE(seam.modais, QStringList{"frmsenha"});
    QCOMPARE(o.chamadas, TUDO);
    QVERIFY(operador().pedirsenha);
    QCOMPARE(operador().quementrou, 1);
    QCOMPARE(r.titulo, TITULO + " v. " + versao_programa());
    QCOMPARE(o.cnpj_pedido, QString("12345678000195"));
    QCOMPARE(m.dbdados().escalar("select codigo from sistema").toInt(), 321);
    QCOMPARE(linhas_etiq2(m.dbdados()), 55);
    QVERIFY(seam.mensagens.isEmpty());
}

void TstInicio::senha_do_programa_data()
{
    QTest::addColumn<QVariant>("senha");  // invalid: no "CADASTROS" row
    QTest::addColumn<bool>("pede");
    QTest::newRow("sem linha CADASTROS") << QVariant() << true;
    QTest::newRow("senha habilitada") << QVariant(true) << true;
    QTest::newRow("senha desabilitada") << QVariant(false) << false;
}

void TstInicio::senha_do_programa()
{
    QFETCH(QVariant, senha);
    QFETCH(bool, pede);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    cria_operadores(m.dbdados());
    if (senha.isValid())
        configs(m, senha);
    InteracaoTeste seam;
    Ops o;
    seam.ao_abrir(digita("MARIA", "SUP"));

    QVERIFY(executa_inicio(TITULO, o.ops()).continuar);
    QCOMPARE(operador().pedirsenha, pede);
    QCOMPARE(seam.modais.size(), pede ? 1 : 0);
    QCOMPARE(operador().quem, pede ? 2 : 1);
    QCOMPARE(operador().nomequem, pede ? QString("MARIA") : QString("AUTOMATICO"));
    QCOMPARE(operador().quementrou, operador().quem);
}

void TstInicio::o_que_encerra_data()
{
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<bool>("pasta");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("chamadas");
    QTest::newRow("servidor inativo") << false << true << true << "O servidor de arquivos não está ativo !"
                                      << QStringList{"servidor_ativo"};
    QTest::newRow("pasta de dados ausente")
        << true << false << true << "A pasta de dados não existe no servidor !"
        << QStringList{"servidor_ativo", "pasta_dados", "pasta_existe /dados"};
    QTest::newRow("login recusado") << true << true << false << "Usuário não autorizado a realizar a operação !"
                                    << QStringList{"servidor_ativo", "pasta_dados", "pasta_existe /dados"};
}

void TstInicio::o_que_encerra()
{
    QFETCH(bool, servidor);
    QFETCH(bool, pasta);
    QFETCH(bool, entra);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, chamadas);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    cria_operadores(m.dbdados());
    InteracaoTeste seam;
    Ops o;
    o.servidor = servidor;
    o.pasta = pasta;
    seam.ao_abrir(entra ? digita("JOAO", "123") : digita("JOAO", "errada"));

    const ResultadoInicio r = executa_inicio(TITULO, o.ops());
    QVERIFY(!r.continuar);
    QVERIFY(seam.recusou(mensagem));
    QCOMPARE(seam.mensagens.size(), 1);
    QCOMPARE(o.chamadas, chamadas);
    // The login is asked only after both checks passed.
    QCOMPARE(seam.modais.size(), servidor && pasta ? 1 : 0);
    QCOMPARE(linhas_etiq2(m.dbdados()), 0);  // no housekeeping ran
}

void TstInicio::codigo_de_registro()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    configs(m, false);
    sistema(m.dbdados(), "12345678000195", 40);
    InteracaoTeste seam;
    // Unknown to the service (0) or the same code: nothing changes.
    for (int resposta : {0, 40}) {
        Ops o;
        o.codigo_empresa = resposta;
        QVERIFY(executa_inicio(TITULO, o.ops()).continuar);
        QCOMPARE(m.dbdados().escalar("select codigo from sistema").toInt(), 40);
    }
    Ops o;
    o.codigo_empresa = 41;
    QVERIFY(executa_inicio(TITULO, o.ops()).continuar);
    QCOMPARE(m.dbdados().escalar("select codigo from sistema").toInt(), 41);
}

void TstInicio::etiq2_recria_so_o_que_falta()
{
    QFETCH(QString, motor);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    Banco& b = p.cria_dm().dbdados();

    QCOMPARE(criar_campos_etiqueta(b), 55);
    QCOMPARE(linhas_etiq2(b), 55);
    QCOMPARE(criar_campos_etiqueta(b), 0);  // all present: nothing runs

    // One standard row deleted, another edited by the user.
    const LinhaEtiq2 apagada = linhas_etiq2().at(9);
    const LinhaEtiq2 editada = linhas_etiq2().at(10);
    b.executa("delete from etiq2 where codigo=?", {apagada.codigo});
    b.executa("update etiq2 set descricao=? where codigo=?", {QString("MINHA LEGENDA"), editada.codigo});

    QCOMPARE(criar_campos_etiqueta(b), 1);
    QCOMPARE(linhas_etiq2(b), 55);
    QCOMPARE(b.escalar("select descricao from etiq2 where codigo=?", {editada.codigo}).toString(),
             QString("MINHA LEGENDA"));
    const auto recriada = b.consulta("select * from etiq2 where codigo=?", {apagada.codigo});
    QCOMPARE(recriada.size(), 1);
    QCOMPARE(recriada.first().value("descricao").toString(), apagada.descricao);
    QCOMPARE(recriada.first().value("dado").toString(), apagada.dado);
    QCOMPARE(recriada.first().value("datatype").toInt(), apagada.DataType);
}

void TstInicio::operacoes_reais_em_sessao_local()
{
    // A local session: the file-server checks answer without any network and
    // the data folder is tested on disk.
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    configs(m, false);
    sistema(m.dbdados(), "", 0);
    InteracaoTeste seam;
    const OperacoesInicio ops = operacoes_inicio_padrao();
    QVERIFY(ops.servidor_ativo());
    QVERIFY(ops.pasta_existe(ops.pasta_dados()));
    QVERIFY(!ops.pasta_existe(p.pasta() + "/nao_existe"));
    QVERIFY(executa_inicio(TITULO, ops).continuar);
    QVERIFY(seam.mensagens.isEmpty());
}

void TstInicio::erro_no_inicio_vira_mensagem()
{
    InteracaoTeste seam;
    instala_dm(nullptr);  // no data module: every step fails
    Tfrmprinc janela;
    Ops o;
    QVERIFY(!janela.inicia(o.ops()));
    QCOMPARE(seam.mensagens.size(), 1);
    QCOMPARE(janela.windowTitle(), TITULO);
}

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
