// The import window offscreen: the columns tied by title, the dry run's
// report in the window, the import after the confirmation.
#include "planilhas/uimportaplanilha.h"
#include "data/banco.h"
#include "services/texto_1252.h"
#include "banco_teste.h"
#include "interacao_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

class TstJanelaImportacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
            f.write(para_1252(QStringLiteral("Nome;CPF/CNPJ;Cidade;Observação\r\n"
                                             "Ana Lúcia;529.982.247-25;Santos;boa\r\n"
                                             "Beto;111.111.111-11;Santos;\r\n")));
        }
        InteracaoTeste seam;
        Tfrmimportaplanilha janela(b.banco());
        janela.resize(1000, 660);
        seam.caminho(arquivo);
        QTest::keyClick(&janela, Qt::Key_F2);
        QCOMPARE(janela.gradeprevia->rowCount(), 2);
        QCOMPARE(janela.gradeprevia->item(0, 0)->text(), QStringLiteral("Ana Lúcia"));
        auto campo = [&](int linha) {
            return qobject_cast<QComboBox*>(janela.grademapa->cellWidget(linha, 1))->currentData().toString();
        };
        QCOMPARE(campo(0), QStringLiteral("nome"));
        QCOMPARE(campo(1), QStringLiteral("cnpj"));
        QCOMPARE(campo(2), QStringLiteral("cidade"));
        QCOMPARE(campo(3), QString());

        QTest::keyClick(&janela, Qt::Key_F5);
        const QString rel = janela.memorelatorio->toPlainText();
        QVERIFY2(rel.contains(QStringLiteral("Linha 2: incluída")), qPrintable(rel));
        QVERIFY2(rel.contains(QStringLiteral("Linha 3: recusada: CPF/CNPJ inválido (111.111.111-11)")), qPrintable(rel));
        QVERIFY(rel.contains(QStringLiteral("Simulação: nada foi gravado.")));
        const QString capturas = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!capturas.isEmpty() && motor == QLatin1String("sqlite"))
            janela.grab().save(capturas + QStringLiteral("/importa_planilha.png"));
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from cliente")).toInt(), 0);

        // A refused line stops the real run; skipping refused lines lets the other in.
        seam.responde(true);
        janela.btimporta->click();
        QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from cliente")).toInt(), 0);
        QVERIFY(seam.recusou(QStringLiteral("Há linhas recusadas: nada foi gravado !")));
        janela.chkignora->setChecked(true);
        seam.responde(true);
        janela.btimporta->click();
        QCOMPARE(b.banco().escalar(QStringLiteral("select nome from cliente")).toString(), QStringLiteral("Ana Lúcia"));
    }
};

QTEST_MAIN(TstJanelaImportacao)
#include "tst_janela_importacao.moc"
