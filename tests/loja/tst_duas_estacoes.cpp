// Two workstations on one database and one file server: a client saved on
// one shows on the other's open list within a second, keeping its search and
// row; a client deleted by the other is not silently re-created by a save;
// notes and pictures written by one are read by the other.
#include "fixture_clientes.h"
#include "processo_servidor.h"

#include "clients/salva_cliente.h"
#include "clients/ucli.h"
#include "products/uprod.h"
#include "data/avisos.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "services/servidor_arquivos.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Runs the other workstation once; its standard output.
QByteArray outra_estacao(const QStringList& args)
{
    // Runs the helper program named by AUXILIAR_ESTACAO and waits up to 60 seconds. On a timeout
    // or a non-zero exit it logs the helper's standard error. Only a zero exit code returns the
    // helper's standard output; anything else returns "ERRO". Callers that parse a number from the
    // result get 0 from "ERRO", so their check fails and shows that text.
    QProcess p;
    p.start(QStringLiteral(AUXILIAR_ESTACAO), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("ERRO");
}

// Takes the row count from the grid's model, so it reads exactly the rows the grid shows. Each
// row's "nome" column is then read through the cursor behind the grid.
QStringList nomes(QTableView* grade, const Cursor& c)
{
    QStringList r;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        r << c.texto_linha(i, QStringLiteral("nome"));
    return r;
}
} // namespace

class tst_duas_estacoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so no test stops at the operator's password prompt.
    void init() { operador().pedirsenha = false; }
    // Each test with a _data twin runs once per row that BancoTeste::motores() adds. That test
    // fetches its "motor" column.
    void lista_ve_o_que_a_outra_salvou_data() { BancoTeste::motores(); }
    void lista_ve_o_que_a_outra_salvou();
    void lista_rele_quando_a_janela_por_cima_fecha_data() { BancoTeste::motores(); }
    void lista_rele_quando_a_janela_por_cima_fecha();
    void salvar_o_que_a_outra_apagou_data() { BancoTeste::motores(); }
    void salvar_o_que_a_outra_apagou();
    // Has no data function, so it runs once whatever database engines exist; it uses only the file
    // server.
    void notas_e_imagens_entre_estacoes();
    void lista_de_produtos_ve_o_que_a_outra_salvou_data() { BancoTeste::motores(); }
    void lista_de_produtos_ve_o_que_a_outra_salvou();
};

void tst_duas_estacoes::lista_ve_o_que_a_outra_salvou()
{
    QFETCH(QString, motor);
    FixtureClientes f(motor);
    FIXTURE_OU_PULA(f);
    InteracaoTeste seam;
    Tfrmcli janela;
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
    // Typing into the grid fills the search box, which is checked later, and narrows the list to
    // the two names that contain the word.
    QTest::keyClicks(janela.dbgridcli, QStringLiteral("SILVA"));
    QCOMPARE(nomes(janela.dbgridcli, tblcli), (QStringList{"JOAO SILVA", "JOSE DA SILVA"}));
    // Moves to the second row, the client with codigo 5. The same record must still be current
    // after the reload.
    QTest::keyClick(janela.dbgridcli, Qt::Key_Down);
    QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 5);
    // Set up before the other process runs, so a notification that arrives early is still counted.
    QSignalSpy ouviu(&AvisoMudancas::de(dm()), &AvisoMudancas::mudou);

    // The other workstation saves a client that the search finds.
    const QByteArray codigo = outra_estacao({f.pasta.pasta(), "salva", "ANA SILVA"}).trimmed();
    // The new client must get a code above 5, the highest code in the current search results. The
    // helper's "ERRO" parses to 0 and fails here, printing the text.
    QVERIFY2(codigo.toInt() > 5, codigo.constData());
    QElapsedTimer relogio;
    relogio.start();
    // wait() returns false if the signal came before it started listening; a count already above
    // zero covers that case.
    QVERIFY(ouviu.wait(1000) || ouviu.count() > 0);
    // The reloaded list keeps name order, so the new name comes first. The timer started before
    // the wait, so the next check bounds the whole delay from save to display at one second.
    QTRY_COMPARE_WITH_TIMEOUT(nomes(janela.dbgridcli, tblcli),
                              (QStringList{"ANA SILVA", "JOAO SILVA", "JOSE DA SILVA"}), 1000);
    QVERIFY2(relogio.elapsed() <= 1000, qPrintable(QString::number(relogio.elapsed())));
    // The search, the row and the grid's current line are as they were.
    QCOMPARE(janela.edtbusca->text(), QStringLiteral("SILVA"));
    QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 5);
    // numero_registro() counts from 1 and grid rows from 0, so the grid's current line must be the
    // cursor's record minus one.
    QCOMPARE(janela.dbgridcli->currentIndex().row(), tblcli.numero_registro() - 1);
    // Only on postgres must the first argument of the first notification name the changed table.
    if (motor == "postgres")
        QCOMPARE(ouviu.first().at(0).toString(), QStringLiteral("cliente"));

    // Its deletion shows too.
    ouviu.clear();
    // In "apaga" mode the helper prints nothing when it succeeds.
    QCOMPARE(outra_estacao({f.pasta.pasta(), "apaga", QString::fromLatin1(codigo)}), QByteArray());
    // After the deletion only the two original names remain, and the current record is still
    // codigo 5.
    QTRY_COMPARE_WITH_TIMEOUT(nomes(janela.dbgridcli, tblcli), (QStringList{"JOAO SILVA", "JOSE DA SILVA"}),
                              1000);
    QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 5);

    // This workstation's own saves are not announced back to it.
    ouviu.clear();
    // This write goes through this workstation's own database connection. The 600 ms wait gives a
    // notification time to arrive, and none may.
    f.banco().executa(QStringLiteral("update cliente set fone = ? where codigo = 2"), {QStringLiteral("1")});
    QTest::qWait(600);
    QCOMPARE(ouviu.count(), 0);
    // The list must have reloaded without ever showing a message to the user.
    QVERIFY(seam.mensagens.isEmpty());
    janela.reject();
}

// A change that comes while a message box covers the list is not lost: the
// list reads its rows when the box closes.
void tst_duas_estacoes::lista_rele_quando_a_janela_por_cima_fecha()
{
    QFETCH(QString, motor);
    FixtureClientes f(motor);
    FIXTURE_OU_PULA(f);
    InteracaoTeste seam;
    Tfrmcli janela;
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
    QTest::keyClicks(janela.dbgridcli, QStringLiteral("SILVA"));
    QCOMPARE(nomes(janela.dbgridcli, tblcli), (QStringList{"JOAO SILVA", "JOSE DA SILVA"}));
    QSignalSpy ouviu(&AvisoMudancas::de(dm()), &AvisoMudancas::mudou);

    // A modal dialog parented to the list covers it, the way a message box would.
    QDialog caixa(&janela);
    caixa.setModal(true);
    caixa.show();
    QCOMPARE(QApplication::activeModalWidget(), &caixa);
    const QByteArray codigo = outra_estacao({f.pasta.pasta(), "salva", "ANA SILVA"}).trimmed();
    QVERIFY2(codigo.toInt() > 5, codigo.constData());
    // Waits up to two seconds for the notification. The extra 200 ms gives a reload the chance to
    // happen while the list is covered, which the next check rules out.
    QTRY_VERIFY_WITH_TIMEOUT(ouviu.count() > 0, 2000);
    QTest::qWait(200);
    // Covered: the rows wait.
    QCOMPARE(nomes(janela.dbgridcli, tblcli), (QStringList{"JOAO SILVA", "JOSE DA SILVA"}));
    // Closing the covering dialog is what must bring in the pending change.
    caixa.close();
    QTRY_COMPARE_WITH_TIMEOUT(nomes(janela.dbgridcli, tblcli),
                              (QStringList{"ANA SILVA", "JOAO SILVA", "JOSE DA SILVA"}), 1000);
    QCOMPARE(janela.edtbusca->text(), QStringLiteral("SILVA"));
    janela.reject();
}

// A client the other workstation deleted while this one had it open is
// reported, not written back.
void tst_duas_estacoes::salvar_o_que_a_outra_apagou()
{
    QFETCH(QString, motor);
    FixtureClientes f(motor);
    FIXTURE_OU_PULA(f);
    FichaCliente ficha;
    ficha.codigo = QStringLiteral("3");
    ficha.nome = QStringLiteral("MARIA SOUZA E FILHOS");
    // The other workstation deletes client 3 before this one saves its open copy.
    QCOMPARE(outra_estacao({f.pasta.pasta(), "apaga", "3"}), QByteArray());
    try {
        salvacli(f.banco(), ficha, false);
        // Reached only if salvacli returns instead of throwing.
        QFAIL("gravou um cadastro apagado");
    } catch (const ErroCadastros& e) {
        QCOMPARE(e.mensagem(), QStringLiteral("O cadastro 3 não foi encontrado; nada foi gravado !"));
    }
    // The count of 0 proves the save did not re-insert the deleted row.
    QCOMPARE(f.banco().escalar(QStringLiteral("select count(*) from cliente where codigo = 3")).toInt(), 0);
}

void tst_duas_estacoes::notas_e_imagens_entre_estacoes()
{
    QTemporaryDir dados, trabalho_a, trabalho_b;
    // Listening on port 0 makes the system pick a free port. That port is then released and handed
    // to the file server as the return port.
    QTcpServer livre;
    livre.listen(QHostAddress::Any, 0);
    const int retorno = livre.serverPort();
    livre.close();
    ServidorTeste servidor({"--pasta", dados.path(), "--porta-retorno", QString::number(retorno)});
    QVERIFY(servidor.ativo());
    // The other workstation keeps the shop key in its settings file.
    QFile ini(trabalho_b.filePath("cadastros.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[servicos]\nchave_loja=" + chave_teste + "\n");
    ini.close();
    // In "arquivos" mode the helper takes the server port, the return port and the data folder,
    // and prints "ok" followed by a newline when it has stored its note and picture.
    QCOMPARE(outra_estacao({trabalho_b.path(), "arquivos", QString::number(servidor.porta()),
                            QString::number(retorno), dados.path()}),
             QByteArray("ok\n"));
    // Workstation A reaches the same server over loopback, with the same data folder and key but
    // its own work folder.
    ConfigArquivos c;
    c.remoto = true;
    c.endereco = QStringLiteral("127.0.0.1");
    c.porta = servidor.porta();
    c.dados = dados.path();
    c.trabalho = trabalho_a.path();
    c.chave = chave_teste;
    ClienteArquivos a(c);
    // Folders are given with backslash separators, as the program sends them. The text B wrote
    // must come back unchanged, accents included.
    QCOMPARE(a.recebe_texto(c.dados + "\\documentos", "obscli_77.txt"),
             QStringLiteral("Nota escrita na estação B: entregar às 9h."));
    QVERIFY(a.baixa_arquivo(c.dados + "\\imagens", "cli_77.jpg"));
    QFile enviada(trabalho_b.filePath("cli_77.jpg")), recebida(a.copia_local("cli_77.jpg"));
    QVERIFY(enviada.open(QIODevice::ReadOnly) && recebida.open(QIODevice::ReadOnly));
    // The picture A downloaded must match byte for byte the one B kept in its work folder.
    QCOMPARE(recebida.readAll(), enviada.readAll());
}

// QTEST_MAIN creates a QApplication, which the windows these tests open need.
QTEST_MAIN(tst_duas_estacoes)
#include "tst_duas_estacoes.moc"

// The product list follows the other workstation too, keeping its word search.
void tst_duas_estacoes::lista_de_produtos_ve_o_que_a_outra_salvou()
{
    QFETCH(QString, motor);
    FixtureClientes f(motor);
    FIXTURE_OU_PULA(f);
    // Products 1, 2 and 4 exist. Code 3 is free, so the other workstation's "produto 3" adds a new
    // product.
    for (const auto& [codigo, nome] : {std::pair{1, "PARAFUSO SEXTAVADO 1/4"}, std::pair{2, "PORCA SEXTAVADA 1/4"},
                                       std::pair{4, "ARRUELA LISA"}})
        f.banco().executa(QStringLiteral("insert into produtos (codigo, descricao, produto) values (?, ?, ?)"),
                          {codigo, QString::fromLatin1(nome), QString::fromLatin1(nome)});
    InteracaoTeste seam;
    Tfrmprod janela;
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    // Same as nomes() but reads the "descricao" column of the product cursor.
    const auto descricoes = [&] {
        QStringList r;
        for (int i = 0; i < janela.dbgridprod->model()->rowCount(); ++i)
            r << tblprod.texto_linha(i, QStringLiteral("descricao"));
        return r;
    };
    // "SEXTAV" matches the first two descriptions and not "ARRUELA LISA".
    QTest::keyClicks(janela.dbgridprod, QStringLiteral("SEXTAV"));
    QCOMPARE(descricoes(), (QStringList{"PARAFUSO SEXTAVADO 1/4", "PORCA SEXTAVADA 1/4"}));
    QTest::keyClick(janela.dbgridprod, Qt::Key_Down);
    QCOMPARE(tblprod.valor(QStringLiteral("codigo")).toInt(), 2);

    // The new description matches the search, so it joins the list in sorted order. The current
    // product must remain code 2.
    QCOMPARE(outra_estacao({f.pasta.pasta(), "produto", "3", "ARRUELA SEXTAVADA"}), QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(descricoes(),
                              (QStringList{"ARRUELA SEXTAVADA", "PARAFUSO SEXTAVADO 1/4", "PORCA SEXTAVADA 1/4"}), 1000);
    QCOMPARE(janela.edtbusca->text(), QStringLiteral("SEXTAV"));
    QCOMPARE(tblprod.valor(QStringLiteral("codigo")).toInt(), 2);
    QVERIFY(seam.mensagens.isEmpty());
    janela.reject();
}
