// The review window, offscreen and from the keyboard: F2 opens the XML,
// the grid shows the matches, F3/F4/F5 and the factor typed in the grid
// change a row, F8 shows the summary and writes after the question, F9
// turns the shop's purchase setting on; a file that is no NF-e and an
// invoice imported before are refused with their message.
#include "nfe/modelo_revisao_nfe.h"
#include "nfe/uimportanfe.h"
#include "banco_teste.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "suporte/interacao_teste.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Builds the path from the CADASTROS_FIXTURES macro given at compile time, so the test reads the
// XML files from that folder wherever it runs.
QString fixture(const char* nome)
{
    return QStringLiteral(CADASTROS_FIXTURES "/") + QLatin1String(nome);
}

// Reads through the grid's own model, so each check sees the text the view shows and not a value
// kept elsewhere.
QString celula(const Tfrmimportanfe& j, int linha, int coluna)
{
    return j.dbgridnfe->model()->index(linha, coluna).data().toString();
}

// Focus comes first so the F3, F4, F5 keys and the typed factor sent to the grid act on this
// current row; the column defaults to the description.
void vai_para(Tfrmimportanfe& j, int linha, int coluna = ModeloRevisaoNfe::Descricao)
{
    j.dbgridnfe->setFocus();
    j.dbgridnfe->setCurrentIndex(j.dbgridnfe->model()->index(linha, coluna));
}
} // namespace

class TstJanelaImportaNfe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void revisa_e_grava_pelo_teclado()
    {
        BancoTeste b(QStringLiteral("sqlite"));
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        banco.executa("insert into sistema (codigo, fantasia, filial) values (7, 'Loja', 1)");
        banco.executa("insert into produtos (codigo, descricao, barra, custo, venda, qtde) "
                      "values (1, 'GUARANA LATA', '7891000300305', 3, 4.5, 5)");
        // Product 2 has no barcode, so no row can match it by GTIN; it reaches a row only through
        // F3.
        banco.executa("insert into produtos (codigo, descricao, custo, venda) values (2, 'PAO DE QUEIJO', 18, 27)");
        // The seam gives the file path for F2 and the answer to the F8 question, and records every
        // message and notice the window shows.
        InteracaoTeste seam;
        Tfrmimportanfe j(banco);
        // The tester watches the review model for the whole test and turns any inconsistent row,
        // index or signal into a test failure.
        QAbstractItemModelTester verifica(&j.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // F3 calls this instead of a product dialog, so choosing a product always gives code 2.
        j.escolhe_produto = [](QWidget*) -> qint64 { return 2; };
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        // Writing stays disabled until an invoice has been read.
        QVERIFY(!j.btgrava->isEnabled());

        seam.caminho(fixture("nfe_autorizada.xml"));
        QTest::keyClick(&j, Qt::Key_F2);
        QCOMPARE(j.edtchave->text(), QStringLiteral("35261211222333000181550010000045211123456786"));
        QCOMPARE(j.edtnumero->text(), QStringLiteral("4521 / 1"));
        QCOMPARE(j.edtemissao->text(), QStringLiteral("10/12/2026"));
        QCOMPARE(j.edtcnpj->text(), QStringLiteral("11.222.333/0001-81"));
        QVERIFY(j.lbfornecedor->text().contains(QStringLiteral("será incluído")));
        // Of the five rows, only row 2 matches by GTIN, to product 1; the others start without a
        // product.
        QCOMPARE(j.dbgridnfe->model()->rowCount(), 5);
        QCOMPARE(celula(j, 2, ModeloRevisaoNfe::Situacao), QStringLiteral("GTIN"));
        QCOMPARE(celula(j, 2, ModeloRevisaoNfe::Produto), QStringLiteral("1"));
        QCOMPARE(celula(j, 2, ModeloRevisaoNfe::Quantidade), formata_qtde(24).trimmed());
        QCOMPARE(celula(j, 4, ModeloRevisaoNfe::Gtin), QStringLiteral("7891000500508 inválido"));
        QVERIFY(celula(j, 3, ModeloRevisaoNfe::Ncm).contains(QStringLiteral("fora da tabela")));

        // F3 chooses the product for item 2, F4 makes item 4 new again
        // after F3, F5 keeps the price of item 3.
        vai_para(j, 1);
        QTest::keyClick(j.dbgridnfe, Qt::Key_F3);
        QCOMPARE(celula(j, 1, ModeloRevisaoNfe::Situacao), QStringLiteral("Escolhido"));
        QCOMPARE(celula(j, 1, ModeloRevisaoNfe::Produto), QStringLiteral("2"));
        QCOMPARE(celula(j, 1, ModeloRevisaoNfe::VendaNova), formata_valor(31.5).trimmed());  // 21.00 at 50 %
        vai_para(j, 3);
        QTest::keyClick(j.dbgridnfe, Qt::Key_F3);
        QCOMPARE(celula(j, 3, ModeloRevisaoNfe::Produto), QStringLiteral("2"));
        QTest::keyClick(j.dbgridnfe, Qt::Key_F4);
        QCOMPARE(celula(j, 3, ModeloRevisaoNfe::Situacao), QStringLiteral("Novo"));
        vai_para(j, 2);
        QTest::keyClick(j.dbgridnfe, Qt::Key_F5);
        QCOMPARE(celula(j, 2, ModeloRevisaoNfe::Preco), QStringLiteral("Mantém"));
        QCOMPARE(celula(j, 2, ModeloRevisaoNfe::VendaNova), formata_valor(4.5).trimmed());
        // The factor typed in the grid: sponges come in packs of 6.
        vai_para(j, 3, ModeloRevisaoNfe::Fator);
        QTest::keyClicks(j.dbgridnfe, QStringLiteral("6"));
        QApplication::processEvents();
        // The typed "6" opens the cell editor, which takes the focus; Return commits the value. If
        // no editor took the focus, nothing is sent.
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != j.dbgridnfe)
            QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // With the factor 6, the row is expected in units, not packs: 72 units and a cost of
        // 0.2167 each.
        QCOMPARE(celula(j, 3, ModeloRevisaoNfe::Quantidade), formata_qtde(72).trimmed());
        QCOMPARE(celula(j, 3, ModeloRevisaoNfe::CustoNovo), formata_valor(0.2167).trimmed());

        // F9: the shop's setting, kept in the database.
        QVERIFY(!j.chkestoque->isChecked());
        QTest::keyClick(&j, Qt::Key_F9);
        QVERIFY(j.chkestoque->isChecked());
        // The checkbox alone is not enough; the setting must also be saved in the database.
        QVERIFY(estoque_na_importacao_nfe(banco));

        // F8: the summary, answered no, writes nothing; answered yes, writes.
        seam.responde(false);
        QTest::keyClick(&j, Qt::Key_F8);
        // Answering no leaves the table empty, yet the question is still recorded for the checks
        // below.
        QCOMPARE(banco.escalar("select count(*) from nfe_importada").toInt(), 0);
        const InteracaoTeste::Mensagem pergunta = seam.mensagens.last();
        QVERIFY2(pergunta.texto.contains(QStringLiteral("Confirma a importação da NF-e 4521")), qPrintable(pergunta.texto));
        // Rows 1 and 2 have products 2 and 1 and count as updated; rows 0, 3 (made new by F4) and
        // 4 count as new.
        QCOMPARE(pergunta.linha2, QStringLiteral("3 produto(s) novo(s), 2 atualizado(s)."));
        QVERIFY(pergunta.lista.contains(QStringLiteral("Linha 2: atualiza o produto 2")));
        seam.responde(true);
        QTest::keyClick(&j, Qt::Key_F8);
        QVERIFY2(seam.mostrou(QStringLiteral("NF-e gravada: 3 produto(s) novo(s), 2 atualizado(s).")),
                 qPrintable(seam.textos().join('|')));
        QVERIFY(j.gravou());
        QVERIFY(!j.btgrava->isEnabled());
        // Two products existed and three new ones are added: 2 + 3 = 5.
        QCOMPARE(banco.escalar("select count(*) from produtos").toInt(), 5);
        // F5 kept the sale price of product 1 at 4.5.
        QCOMPARE(banco.escalar("select venda from produtos where codigo = 1").toDouble(), 4.5);
        // With stock turned on by F9, the 24 from row 2 are added to the 5 on hand: 5 + 24 = 29.
        QCOMPARE(banco.escalar("select qtde from produtos where codigo = 1").toDouble(), 29.0);
        QCOMPARE(banco.escalar("select fator from fornecedor_produto where codigo_no_fornecedor = 'D-400'").toDouble(), 6.0);
        QVERIFY(seam.avisos.size() >= 1);  // the progress notice while writing
        // The progress notice must be closed once writing ends.
        QVERIFY(!seam.aviso_aberto);

        // The same invoice again, and a file that is no NF-e.
        seam.limpa();
        seam.caminho(fixture("nfe_autorizada.xml"));
        // The same key is now in nfe_importada, so reading the file again must be refused.
        QTest::keyClick(&j, Qt::Key_F2);
        QVERIFY2(seam.textos().join('|').contains(QStringLiteral("já foi importada em")), qPrintable(seam.textos().join('|')));
        QVERIFY(!j.btgrava->isEnabled());
        QTemporaryDir dir;
        const QString outro = dir.filePath(QStringLiteral("outro.xml"));
        QFile f(outro);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Well-formed XML whose root is not an NF-e.
        f.write("<?xml version=\"1.0\"?><relatorio/>");
        f.close();
        seam.limpa();
        seam.caminho(outro);
        QTest::keyClick(&j, Qt::Key_F2);
        QVERIFY(seam.recusou(QStringLiteral("O arquivo não é uma NF-e (o XML começa por <relatorio>).")));
        // A refused file leaves the header of the invoice read before unchanged.
        QCOMPARE(j.edtchave->text(), QStringLiteral("35261211222333000181550010000045211123456786"));  // kept
    }
};

// QTEST_MAIN builds the application that the window and the offscreen key events need.
QTEST_MAIN(TstJanelaImportaNfe)
#include "tst_janela_importa_nfe.moc"
