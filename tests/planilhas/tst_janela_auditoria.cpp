// The "Auditoria" window: the changes made on the database listed newest
// first with operator and workstation, the filters by key, operator and
// period, and the export of what it shows to an Excel workbook.
#include "planilhas/uauditoria.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "services/le_planilha.h"
#include "banco_teste.h"
#include "interacao_teste.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class TstJanelaAuditoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears both session values after each data row, so a later row or test does not record its
    // changes under the last workstation and operator set here.
    void cleanup() { define_sessao_auditoria(QString(), QString()); }

    // One data row per database engine from BancoTeste::motores(); the test body runs once for
    // each.
    void lista_filtra_exporta_data() { BancoTeste::motores(); }
    void lista_filtra_exporta()
    {
        QFETCH(QString, motor);
        // The session is set before the two inserts, so both are recorded as CAIXA01 and "7 -
        // MARIA"; the update after the switch is recorded as CAIXA02 and "9 - JOÃO".
        define_sessao_auditoria(QStringLiteral("CAIXA01"), QStringLiteral("7 - MARIA"));
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        banco.executa(QStringLiteral("insert into produtos (codigo, descricao, venda) values (10, 'Arroz', 5.5)"));
        banco.executa(QStringLiteral("insert into produtos (codigo, descricao, venda) values (11, 'Feijão', 8)"));
        define_sessao_auditoria(QStringLiteral("CAIXA02"), QStringLiteral("9 - JOÃO"));
        banco.executa(QStringLiteral("update produtos set venda = 6.25 where codigo = 10"));

        InteracaoTeste seam;
        Tfrmauditoria janela(banco);
        janela.resize(1300, 650);
        QStandardItemModel* m = janela.modelo();
        // Three entries: the two inserts and the one update.
        QCOMPARE(m->rowCount(), 3);
        // Newest first: the price change by the second operator.
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("CAIXA02"));
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("9 - JOÃO"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("produtos"));
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("10"));
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("Alteração"));
        // An update shows only the changed field as old → new, with three decimals and a comma:
        // 5.5 becomes "5,500" and 6.25 becomes "6,250".
        QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("venda: 5,500 → 6,250"));
        // Row 2 is the oldest entry, the Arroz insert, which lists every field it was given.
        QCOMPARE(m->index(2, 6).data().toString(), QStringLiteral("codigo: 10; descricao: Arroz; venda: 5,500"));
        const QString capturas = qEnvironmentVariable("CADASTROS_CAPTURAS");
        // The screenshot is taken only when the variable is set, and only for sqlite, so each run
        // saves one image.
        if (!capturas.isEmpty() && motor == QLatin1String("sqlite"))
            janela.grab().save(capturas + QStringLiteral("/auditoria.png"));

        // Key 11 on table produtos leaves only the Feijão insert.
        janela.edtchave->setText(QStringLiteral("11"));
        janela.cbtabela->setCurrentIndex(janela.cbtabela->findData(QStringLiteral("produtos")));
        janela.btfiltrar->click();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("Inclusão"));
        janela.edtchave->clear();
        janela.edtoperador->setText(QStringLiteral("maria"));
        // F5 applies the filters as the button does. The key is cleared, and lowercase "maria"
        // still matches "7 - MARIA", which leaves the two inserts.
        QTest::keyClick(&janela, Qt::Key_F5);
        QCOMPARE(m->rowCount(), 2);
        // A period starting tomorrow excludes every change made today.
        janela.edtdesde->setDate(QDate::currentDate().addDays(1));
        janela.edtate->setDate(QDate::currentDate().addDays(2));
        janela.btfiltrar->click();
        QCOMPARE(m->rowCount(), 0);

        // Yesterday to today, with no operator and table index 0, brings all three entries back
        // before the export.
        janela.edtdesde->setDate(QDate::currentDate().addDays(-1));
        janela.edtate->setDate(QDate::currentDate());
        janela.edtoperador->clear();
        janela.cbtabela->setCurrentIndex(0);
        janela.btfiltrar->click();
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("auditoria.xlsx"));
        // Gives the export the file path it would otherwise ask the user for.
        seam.caminho(nome);
        janela.btexportar->click();
        const QList<LinhaPlanilha> l = le_xlsx(nome);
        // One title row plus the three entries.
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0].value(2), QVariant(QStringLiteral("Operador")));
        // The workbook keeps the window's order, newest first.
        QCOMPARE(l[1].value(2), QVariant(QStringLiteral("9 - JOÃO")));
        QCOMPARE(l[1].value(4), QVariant(QStringLiteral("10")));  // the key stays text
        QCOMPARE(l[1].value(0).typeId(), QMetaType::QDateTime);   // the time is a time
    }
};

QTEST_MAIN(TstJanelaAuditoria)
#include "tst_janela_auditoria.moc"
