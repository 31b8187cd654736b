// The main window: its letter keys, which buttons ask for an access right,
// the refusal messages, modules not yet available, and the tables closed
// after a window.
#include "banco_teste.h"
#include "operadores_teste.h"
#include "shell/acesso.h"
#include "shell/menu.h"
#include "shell/uprinc.h"
#include "suporte/interacao_teste.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
const QStringList BOTOES{"btcli",   "btprod",  "btmo",    "btfunc",    "btncm",    "btcc",
                         "btgrupo", "btforma", "btsenha", "btsistema", "btcontas", "btdesdobra"};

// Every button opens a stub that records its name.
struct Registros {
    QStringList abertos;
    Registros()
    {
        for (const QString& b : BOTOES)
            registra_janela(b, [this, b](QWidget*) { abertos << b; });
    }
    ~Registros()
    {
        for (const QString& b : BOTOES)
            remove_registro(b);
    }
};
}  // namespace

class TstPrincipal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { operador() = EstadoOperador{}; }
    void disposicao();
    void teclas_data();
    void teclas();
    void botoes_com_e_sem_acesso_data();
    void botoes_com_e_sem_acesso();
    void modulo_nao_registrado_e_erro_ao_abrir();
    void fecha_as_tabelas_depois();
};

void TstPrincipal::disposicao()
{
    Tfrmprinc j;
    QCOMPARE(j.windowTitle(), QString("Cadastros Básicos"));
    QCOMPARE(j.size(), QSize(994, 581));
    QCOMPARE(j.nomes_botoes(), BOTOES);
    const QStringList legendas{"C - Cliente / Fornecedor", "P - Produto", "S - Serviço",
                               "O - Funcionário / Operador", "H - NCM", "J - Centros de Custos",
                               "B - Grupos de Produtos", "R - Formas de Pagamento", "N - Senhas de acesso",
                               "A - Dados da Empresa", "F - Contas do financeiro", "I - Parcelamentos"};
    for (int i = 0; i < BOTOES.size(); ++i) {
        QCOMPARE(j.botao(BOTOES[i])->text(), legendas[i]);
        QCOMPARE(j.botao(BOTOES[i])->size(), QSize(364, 35));
    }
    QCOMPARE(j.imagem()->size(), QSize(575, 480));
    QVERIFY(j.estado().host_xel_ws.isEmpty());  // no lookup host unless set
}

void TstPrincipal::teclas_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QStringList>("abertos");
    QTest::newRow("p minúsculo") << "p" << QStringList{"btprod"};
    QTest::newRow("P maiúsculo") << "P" << QStringList{"btprod"};
    QTest::newRow("letra sem botão") << "D" << QStringList{};
    QTest::newRow("dígito") << "1" << QStringList{};
    QTest::newRow("todas as letras dos botões")
        << "cpsohjbrnafi" << QStringList{"btcli",   "btprod",  "btmo",    "btfunc",    "btncm",    "btcc",
                                         "btgrupo", "btforma", "btsenha", "btsistema", "btcontas", "btdesdobra"};
}

void TstPrincipal::teclas()
{
    QFETCH(QString, teclas);
    QFETCH(QStringList, abertos);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    InteracaoTeste seam;
    Registros r;
    operador().pedirsenha = false;  // every check passes without a dialog
    Tfrmprinc j;
    QTest::keyClicks(&j, teclas);
    QCOMPARE(r.abertos, abertos);
    QVERIFY(seam.mensagens.isEmpty());
}

void TstPrincipal::botoes_com_e_sem_acesso_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<QString>("recusa");
    const QString realizar = "Usuário não autorizado a realizar a operação !!";
    const QString efetuar = "Usuário não autorizado a efetuar a operação !";
    QTest::newRow("btcli") << "btcli" << true << realizar;
    QTest::newRow("btprod") << "btprod" << true << realizar;
    QTest::newRow("btmo") << "btmo" << true << realizar;
    QTest::newRow("btfunc") << "btfunc" << true << realizar;
    QTest::newRow("btforma") << "btforma" << true << efetuar;
    QTest::newRow("btsenha") << "btsenha" << true << "";  // refused silently
    QTest::newRow("btsistema") << "btsistema" << true << realizar;
    QTest::newRow("btcontas") << "btcontas" << true << efetuar;
    QTest::newRow("btncm") << "btncm" << false << "";
    QTest::newRow("btcc") << "btcc" << false << "";
    QTest::newRow("btgrupo") << "btgrupo" << false << "";
    QTest::newRow("btdesdobra") << "btdesdobra" << false << "";
}

void TstPrincipal::botoes_com_e_sem_acesso()
{
    QFETCH(QString, botao);
    QFETCH(bool, guardado);
    QFETCH(QString, recusa);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    InteracaoTeste seam;  // the login dialog is closed with ESC
    Registros r;
    operador().quementrou = 3;  // PEDRO holds no code
    Tfrmprinc j;

    j.botao(botao)->click();
    QCOMPARE(seam.modais, guardado ? QStringList{"frmsenha"} : QStringList{});
    QCOMPARE(r.abertos, guardado ? QStringList{} : QStringList{botao});
    if (recusa.isEmpty())
        QVERIFY(seam.mensagens.isEmpty());
    else
        QVERIFY(seam.recusou(recusa));

    // The operator who logged in with the code opens it without a dialog
    // (JOAO holds 5 and 100; the others follow the same check).
    if (botao == "btcli" || botao == "btsistema") {
        operador().quementrou = 1;
        seam.limpa();
        j.botao(botao)->click();
        QVERIFY(seam.modais.isEmpty());
        QCOMPARE(r.abertos, QStringList{botao});
    }
}

void TstPrincipal::modulo_nao_registrado_e_erro_ao_abrir()
{
    InteracaoTeste seam;
    Tfrmprinc j;
    remove_registro("btmo");
    QTest::keyClick(&j, Qt::Key_S);
    QCOMPARE(seam.textos(), QStringList{"Módulo não disponível nesta versão !"});
    QVERIFY(seam.modais.isEmpty());  // no password asked for nothing

    // An error while opening a window is shown, not a crash.
    operador().pedirsenha = false;
    seam.limpa();
    registra_janela("btncm", [](QWidget*) { throw ErroCadastros("Tabela cf indisponível."); });
    QTest::keyClick(&j, Qt::Key_H);
    QVERIFY(seam.recusou("Tabela cf indisponível."));
    remove_registro("btncm");
}

void TstPrincipal::fecha_as_tabelas_depois()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    InteracaoTeste seam;
    operador().pedirsenha = false;
    bool aberta_durante = false;
    registra_janela(
        "btgrupo",
        [&](QWidget*) {
            Cursor& c = dm().tabela("tblprod");
            c.setFiltro(Condicao::igual("codigo", 5));
            c.setFiltrado(true);
            c.abre();
            aberta_durante = c.aberto();
        },
        {"tblprod"});
    Tfrmprinc j;
    QTest::keyClick(&j, Qt::Key_B);
    QVERIFY(aberta_durante);
    QVERIFY(!dm().tabela("tblprod").aberto());
    remove_registro("btgrupo");
}

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
