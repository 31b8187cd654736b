// The import window offscreen, on clients and on products: the columns tied
// by title, the dry run's report in the window, the progress bar, the
// import after the confirmation; the product utilities show the import only
// when it is installed.
#include "planilhas/uimportaplanilha.h"
#include "data/banco.h"
#include "services/texto_1252.h"
#include "comum/funcoes.h"
#ifdef CAD_PLANILHAS_PRODUTOS
#include "products/ganchos_produtos.h"
#include "products/ulista.h"
#endif
#include "banco_teste.h"
#include "interacao_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

class TstJanelaImportacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode sends the standard writable locations to test folders, so the windows never
    // read or write the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void simula_e_importa_data() { BancoTeste::motores(); }
    void simula_e_importa()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        b.banco().executa(QStringLiteral("insert into sistema (fantasia, filial, cli_numero_sequencial) values ('Loja', 1, 0)"));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("clientes.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written in Windows-1252 with semicolons and CRLF, as para_1252 encodes it. The title
            // row comes first, then two clients; the second client's CPF is refused below.
            f.write(para_1252(QStringLiteral("Nome;CPF/CNPJ;Cidade;Observação\r\n"
                                             "Ana Lúcia;529.982.247-25;Santos;boa\r\n"
                                             "Beto;111.111.111-11;Santos;\r\n")));
        }
        InteracaoTeste seam;
        Tfrmimportaplanilha janela(b.banco());
        janela.resize(1000, 660);
        // Gives the open dialog its answer; F2 then loads that file into the preview.
        seam.caminho(arquivo);
        QTest::keyClick(&janela, Qt::Key_F2);
        // The title row is not a preview row, so two rows remain.
        QCOMPARE(janela.gradeprevia->rowCount(), 2);
        QCOMPARE(janela.gradeprevia->item(0, 0)->text(), QStringLiteral("Ana Lúcia"));
        // Reads the field chosen in the combo in column 1 of the mapping grid's row linha. Each
        // spreadsheet column gets one row, and a column is tied to a field by its title.
        auto campo = [&](int linha) {
            return qobject_cast<QComboBox*>(janela.grademapa->cellWidget(linha, 1))->currentData().toString();
        };
        QCOMPARE(campo(0), QStringLiteral("nome"));
        QCOMPARE(campo(1), QStringLiteral("cnpj"));
        QCOMPARE(campo(2), QStringLiteral("cidade"));
        // "Observação" matches no field, so that column stays unmapped.
        QCOMPARE(campo(3), QString());

        QTest::keyClick(&janela, Qt::Key_F5);
        const QString rel = janela.memorelatorio->toPlainText();
        QVERIFY2(rel.contains(QStringLiteral("Linha 2: incluída")), qPrintable(rel));
        QVERIFY2(rel.contains(QStringLiteral("Linha 3: recusada: CPF/CNPJ inválido (111.111.111-11)")), qPrintable(rel));
        QVERIFY(rel.contains(QStringLiteral("Simulação: nada foi gravado.")));
        const QString capturas = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!capturas.isEmpty() && motor == QLatin1String("sqlite"))
            janela.grab().save(capturas + QStringLiteral("/importa_planilha.png"));
        // The dry run wrote no client.
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from cliente")).toInt(), 0);

        // A refused line stops the real run; skipping refused lines lets the other in.
        seam.responde(true);
        // responde(true) answers yes to the confirmation. With chkignora unchecked, the one
        // refused line blocks the whole import, and the window shows the message that recusou
        // checks.
        janela.btimporta->click();
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from cliente")).toInt(), 0);
        QVERIFY(seam.recusou(QStringLiteral("Há linhas recusadas: nada foi gravado !")));
        // With refused lines skipped, only Ana Lúcia is written.
        janela.chkignora->setChecked(true);
        seam.responde(true);
        janela.btimporta->click();
        QCOMPARE(b.banco().escalar(QStringLiteral("select nome from cliente")).toString(), QStringLiteral("Ana Lúcia"));
    }

#ifdef CAD_PLANILHAS_PRODUTOS
    void produtos_data() { BancoTeste::motores(); }
    void produtos()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        b.banco().executa(QStringLiteral("insert into sistema (codigo, fantasia, filial, cli_numero_sequencial) "
                                         "values (1, 'Loja', 1, 0)"));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("produtos.csv"));
        // A valid EAN-13 is built from twelve digits plus the check digit from digito_ean13. The
        // report below shows the barcode on the second product is refused.
        const QString barra = QStringLiteral("789100000001") + digito_ean13(QStringLiteral("789100000001"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Four products are written: a valid barcode with a comma price, a refused barcode
            // with a dot price, no barcode and no stock, and a price of "dez" that is not a
            // number.
            f.write(para_1252(QStringLiteral("Descrição;Cód.Barras;Venda;Estoque;Fornecedor\r\n"
                                             "Café Torrado 500g;%1;18,90;12;Santa Clara\r\n"
                                             "Açúcar Cristal 1kg;7891000000010;4.59;30;\r\n"
                                             "Biscoito Maria;;3,49;;Vitarella\r\n"
                                             "Farinha de Mandioca;;dez;5;\r\n")
                                  .arg(barra)));
        }
        InteracaoTeste seam;
        // The third argument picks the product register, which sets the title, the default
        // identification and the fields offered.
        Tfrmimportaplanilha janela(b.banco(), nullptr, CadastroPlanilha::Produtos);
        janela.resize(1000, 660);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Importar produtos de planilha"));
        // Products are identified by Código by default; clients use CPF/CNPJ, as the check at the
        // end shows.
        QCOMPARE(janela.cbidentifica->currentText(), QStringLiteral("Código"));
        seam.caminho(arquivo);
        QTest::keyClick(&janela, Qt::Key_F2);
        QCOMPARE(janela.gradeprevia->rowCount(), 4);
        auto campo = [&](int linha) {
            return qobject_cast<QComboBox*>(janela.grademapa->cellWidget(linha, 1))->currentData().toString();
        };
        QCOMPARE(campo(0), QStringLiteral("descricao"));
        QCOMPARE(campo(1), QStringLiteral("barra"));
        QCOMPARE(campo(2), QStringLiteral("venda"));
        QCOMPARE(campo(3), QStringLiteral("qtde"));
        // "Fornecedor" is left unmapped.
        QCOMPARE(campo(4), QString());

        QTest::keyClick(&janela, Qt::Key_F5);
        const QString rel = janela.memorelatorio->toPlainText();
        QVERIFY2(rel.contains(QStringLiteral("Linha 2: incluída")), qPrintable(rel));
        QVERIFY2(rel.contains(QStringLiteral("Linha 3: recusada: código de barras inválido (7891000000010)")), qPrintable(rel));
        QVERIFY2(rel.contains(QStringLiteral("Linha 5: recusada: número não reconhecido em venda (dez)")), qPrintable(rel));
        // One numbering: the preview's row of "Linha 5" is numbered 5 and holds the refused price.
        QCOMPARE(janela.gradeprevia->verticalHeaderItem(3)->text(), QStringLiteral("5"));
        QCOMPARE(janela.gradeprevia->item(3, 2)->text(), QStringLiteral("dez"));
        QCOMPARE(janela.gradeprevia->verticalHeaderItem(0)->text(), QStringLiteral("2"));
        QVERIFY(rel.contains(QStringLiteral("Simulação: nada foi gravado.")));
        // After the dry run the progress bar stands at its maximum.
        QCOMPARE(janela.progresso->value(), janela.progresso->maximum());
        const QString capturas = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!capturas.isEmpty() && motor == QLatin1String("sqlite"))
            janela.grab().save(capturas + QStringLiteral("/importa_planilha_produtos.png"));
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from produtos")).toInt(), 0);

        seam.responde(true);
        janela.btimporta->click();
        QVERIFY(seam.recusou(QStringLiteral("Há linhas recusadas: nada foi gravado !")));
        // importou() stays false when a refused line stopped the run.
        QVERIFY(!janela.importou());
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from produtos")).toInt(), 0);
        janela.chkignora->setChecked(true);
        seam.responde(true);
        janela.btimporta->click();
        QVERIFY(janela.importou());
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from produtos")).toInt(), 2);
        // The description is stored in upper case without accents: "Café Torrado 500g" becomes
        // "CAFE TORRADO 500G".
        QCOMPARE(b.banco().escalar(QStringLiteral("select descricao from produtos where barra = ?"), {barra}).toString(),
                 QStringLiteral("CAFE TORRADO 500G"));

        // Back on clients, the fields offered are the client's.
        janela.cbcadastro->setCurrentIndex(janela.cbcadastro->findData(int(CadastroPlanilha::Clientes)));
        // Switching cbcadastro to Clientes changes the title and the identification, and the
        // column ties are made again.
        QCOMPARE(janela.windowTitle(), QStringLiteral("Importar clientes de planilha"));
        QCOMPARE(janela.cbidentifica->currentText(), QStringLiteral("CPF/CNPJ"));
        // After the ties are redone against the client fields, "Descrição" matches none of them.
        QCOMPARE(campo(0), QString());  // "Descrição" is no client field
    }

    // The product utilities offer the import only when it is installed.
    void utilitarios_produtos()
    {
        InteracaoTeste seam;
        // Clears the hooks, so Tfrmlista, built while importa_planilha is empty, keeps btimporta
        // hidden.
        restaura_ganchos_produtos();
        {
            Tfrmlista sem(nullptr);
            QVERIFY(!sem.btimporta->isVisibleTo(&sem));
        }
        QWidget* aberta = nullptr;
        // The hook records the parent it receives, so the test can check which window opened the
        // import.
        ganchos_produtos().importa_planilha = [&](QWidget* pai) { aberta = pai; };
        // This list is built after the hook is set, so its button shows.
        Tfrmlista com(nullptr);
        QVERIFY(com.btimporta->isVisibleTo(&com));
        com.btimporta->click();
        QCOMPARE(aberta, &com);
        // From the keyboard: Alt+X (the button takes no focus).
        aberta = nullptr;
        // The window must be shown and exposed before the Alt+X shortcut reaches it.
        com.show();
        QVERIFY(QTest::qWaitForWindowExposed(&com));
        QTest::keyClick(&com, Qt::Key_X, Qt::AltModifier);
        // Polls, because the shortcut may reach the hook only after events are processed.
        QTRY_COMPARE(aberta, &com);
        // Clears the hooks again, so no later test keeps a hook that captures the local aberta.
        restaura_ganchos_produtos();
    }
#endif
};

// Creates the application and runs each private slot, with its _data rows, in order.
QTEST_MAIN(TstJanelaImportacao)
#include "tst_janela_importacao.moc"
