// Finding products by a typed code and groups by code or description, the
// similar products dialog and the group dialogs: typed text is data ("%",
// "_", quotes), ESC leaves no choice. Both engines.
#include "fixture_editor.h"

#include "products/editor_menu.h"
#include "products/grupos.h"
#include "products/localiza_produto.h"
#include "products/ubuscagrupo.h"
#include "products/ucadgrupo.h"
#include "products/usimilar.h"
#include "shell/menu.h"
#include "suporte/interacao_teste.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
Cursor& tabela(const char* nome)
{
    return dm().tabela(QLatin1String(nome));
}
}  // namespace

class TstLocalizaGrupos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt calls init before each test function and each data row, so the product editor is
    // registered anew before every case.
    void init() { registra_editor_produtos(); }

    // A restantes of -1 marks the exact-description rows, where the count left in tblgrupos is not
    // checked. A codigo of 0 is only read when achou is true.
    void grupos_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("prefixo");
        QTest::addColumn<bool>("achou");
        QTest::addColumn<int>("restantes");  // groups left in tblgrupos by the prefix form
        QTest::addColumn<int>("codigo");     // the group found
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            // Prefix form: "PARAF" matches one group, so the lookup succeeds with tblgrupos on
            // code 1. "POR" matches two groups, so the lookup fails while tblgrupos still holds
            // both.
            QTest::newRow(qPrintable(m + "/um começa com PARAF")) << m << "PARAF" << true << true << 1 << 1;
            QTest::newRow(qPrintable(m + "/dois começam com POR")) << m << "POR" << true << false << 2 << 0;
            QTest::newRow(qPrintable(m + "/minúsculas")) << m << "porc" << true << true << 1 << 2;
            // Typed "%", "_" and quotes are plain characters: "100%" finds only group 4, while "%"
            // alone and "P_R" match nothing.
            QTest::newRow(qPrintable(m + "/% é um caractere")) << m << "100%" << true << true << 1 << 4;
            QTest::newRow(qPrintable(m + "/% sozinho não é curinga")) << m << "%" << true << false << 0 << 0;
            QTest::newRow(qPrintable(m + "/_ não é curinga")) << m << "P_R" << true << false << 0 << 0;
            QTest::newRow(qPrintable(m + "/aspas")) << m << "' OR '1'='1" << true << false << 0 << 0;
            // Exact form: "PORTAS" finds group 3, but "PORTA" finds nothing because it is not
            // taken as a prefix.
            QTest::newRow(qPrintable(m + "/descrição exata")) << m << "PORTAS" << false << true << -1 << 3;
            QTest::newRow(qPrintable(m + "/descrição exata ausente")) << m << "PORTA" << false << false << -1 << 0;
        }
    }
    void grupos()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(bool, prefixo);
        QFETCH(bool, achou);
        QFETCH(int, restantes);
        QFETCH(int, codigo);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        QCOMPARE(grupo_por_descricao(texto, prefixo), achou);
        Cursor& g = tabela("tblgrupos");
        // Only the prefix rows check how many groups the lookup left in the cursor.
        if (restantes >= 0)
            QCOMPARE(g.quantidade(), restantes);
        if (achou)
            QCOMPARE(g.valor(QStringLiteral("codigo")).toInt(), codigo);
        // The table still holds four groups afterwards, so no typed text, the quote row included,
        // wrote to it.
        QCOMPARE(fx.quantos(QStringLiteral("grupos")), 4);
    }

    void grupo_por_codigo_data() { BancoTeste::motores(); }
    void grupo_por_codigo()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        // The leading :: calls the free lookup function rather than this slot of the same name.
        QVERIFY(::grupo_por_codigo(QStringLiteral("2")));
        QCOMPARE(tabela("tblgrupos").valor(QStringLiteral("descricao")).toString(), QStringLiteral("PORCAS"));
        QVERIFY(!::grupo_por_codigo(QStringLiteral("99")));
        // An empty code and a twenty-digit code that cannot fit an int both fail instead of
        // raising an error.
        QVERIFY(!::grupo_por_codigo(QString()));
        QVERIFY(!::grupo_por_codigo(QStringLiteral("99999999999999999999")));
    }

    void referencia_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        // The rows cover the bar code, ref, ref1 and ref2 columns. "3/8 " keeps its trailing
        // space, and the injection and wildcard rows must find nothing.
        QTest::addColumn<int>("codigo");  // 0 = not found
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            QTest::newRow(qPrintable(m + "/barras")) << m << "7891234567895" << 1;
            QTest::newRow(qPrintable(m + "/ref")) << m << "PC-10" << 2;
            QTest::newRow(qPrintable(m + "/ref1")) << m << "R1-ARR" << 3;
            QTest::newRow(qPrintable(m + "/ref2 com barra")) << m << "3/8 " << 3;
            QTest::newRow(qPrintable(m + "/injeção")) << m << "' or '1'='1" << 0;
            QTest::newRow(qPrintable(m + "/curinga")) << m << "%" << 0;
        }
    }
    void referencia()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(int, codigo);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        QCOMPARE(localiza_referencia(texto), codigo > 0);
        if (codigo > 0)
            QCOMPARE(tabela("tblprod").valor(QStringLiteral("codigo")).toInt(), codigo);
        // The products table keeps its three rows whatever was typed.
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 3);
    }

    void similar_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("escolhe");
        for (const char* motor : {"sqlite", "postgres"}) {
            QTest::newRow(qPrintable(QLatin1String(motor) + "/ENTER")) << QString::fromLatin1(motor) << true;
            QTest::newRow(qPrintable(QLatin1String(motor) + "/ESC")) << QString::fromLatin1(motor) << false;
        }
    }
    // ".45" looks for the similar code 000045: the dialog shows the two
    // products that share it; ENTER on the second leaves `tblprod` on it,
    // ESC leaves `tblsimilar` empty and the lookup fails.
    void similar()
    {
        QFETCH(QString, motor);
        QFETCH(bool, escolhe);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        // Group 77 exists so the "Familia" column has a description to show.
        fx.grupo(77, QStringLiteral("FRIOS"));
        // Only the products whose similar code is 000045 get the ICMS situation, NCM and group
        // checked in the grid. The column name is quoted because SIMILAR is a keyword in
        // PostgreSQL.
        fx.banco().executa(QStringLiteral("update produtos set CST_CSOSN_ICMS = ?, ncm = ?, codigo_grupo = ? where "
                                          "\"similar\" = ?"),
                           {QStringLiteral("102"), QStringLiteral("22030000"), 77, QStringLiteral("000045")});
        InteracaoTeste seam;
        // Starting at -1 makes the count comparison fail if the dialog never opens.
        int linhas = -1;
        QStringList colunas;
        seam.ao_abrir([&](QDialog* d) {
            auto* grade = d->findChild<QTableView*>(QStringLiteral("dbgridsimilar"));
            linhas = grade->model()->rowCount();
            // "ICMS ECF", "Familia" and "Classificação Fiscal" from the
            // product's ICMS situation, group and NCM.
            for (int c = 0; c < grade->model()->columnCount(); ++c) {
                // Only the first grid row is read, and both products carry the same three values.
                const QString t = grade->model()->headerData(c, Qt::Horizontal).toString();
                if (t == QLatin1String("ICMS ECF") || t == QLatin1String("Familia") ||
                    t == QStringLiteral("Classificação Fiscal"))
                    colunas << t + QLatin1Char('=') + grade->model()->index(0, c).data().toString().trimmed();
            }
            // On ESC the handler returns before moving, so no row is chosen.
            if (!escolhe) {
                QTest::keyClick(grade, Qt::Key_Escape);
                return;
            }
            // Down moves from the first to the second product before Return chooses it.
            QTest::keyClick(grade, Qt::Key_Down);
            QTest::keyClick(grade, Qt::Key_Return);
        });
        QCOMPARE(localiza_produto(QStringLiteral(".45"), true, false), escolhe);
        // Exactly one modal, the similar dialog, opens for ".45".
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmsimilar")});
        QCOMPARE(linhas, 2);
        QCOMPARE(colunas, (QStringList{QStringLiteral("ICMS ECF=102"), QStringLiteral("Familia=FRIOS"),
                                       QStringLiteral("Classificação Fiscal=22030000")}));
        Cursor& similar = tabela("tblsimilar");
        if (escolhe) {
            QCOMPARE(tabela("tblprod").valor(QStringLiteral("similar")).toString(), QStringLiteral("000045"));
            QVERIFY(!similar.vazio());
        } else {
            QVERIFY(similar.vazio());
        }
        // Not found anywhere: no dialog.
        seam.modais.clear();
        QVERIFY(!localiza_produto(QStringLiteral(".46"), true, false));
        QVERIFY(seam.modais.isEmpty());
        // A bar code is found before any similar code is tried.
        QVERIFY(localiza_produto(QStringLiteral("2000001000009"), true, false));
        // Bar code 2000001000009 belongs to product 2.
        QCOMPARE(tabela("tblprod").valor(QStringLiteral("codigo")).toInt(), 2);
        QVERIFY(seam.modais.isEmpty());
    }

    void busca_grupo_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("escolhe");
        for (const char* motor : {"sqlite", "postgres"}) {
            QTest::newRow(qPrintable(QLatin1String(motor) + "/ENTER")) << QString::fromLatin1(motor) << true;
            QTest::newRow(qPrintable(QLatin1String(motor) + "/ESC")) << QString::fromLatin1(motor) << false;
        }
    }
    void busca_grupo()
    {
        QFETCH(QString, motor);
        QFETCH(bool, escolhe);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        seam.ao_abrir([&](QDialog* d) {
            auto* grade = d->findChild<QTableView*>(QStringLiteral("dbgridgrupos"));
            // All four fixture groups are listed.
            QCOMPARE(grade->model()->rowCount(), 4);
            QTest::keyClick(grade, Qt::Key_Down);
            // Down from the first row lands on group 2, so ENTER picks PORCAS.
            QTest::keyClick(grade, escolhe ? Qt::Key_Return : Qt::Key_Escape);
        });
        // No parent widget is given. The choice comes back by value, with codes as strings.
        const GrupoEscolhido g = escolhe_grupo(nullptr);
        if (escolhe) {
            QCOMPARE(g.codigo, QStringLiteral("2"));
            QCOMPARE(g.descricao, QStringLiteral("PORCAS"));
        } else {
            // ESC returns an empty code and leaves tblgrupos with no rows.
            QVERIFY(g.codigo.isEmpty());
            QVERIFY(tabela("tblgrupos").vazio());
        }
    }

    void cadastro_grupos_data() { BancoTeste::motores(); }
    // From the main menu: a new group is saved in upper case, an empty
    // description is refused, and deleting a group leaves its products
    // pointing at it.
    void cadastro_grupos()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        // Product 1 is put in group 3 with line PORTAS, so the checks at the end can show that
        // deleting group 3 leaves the product's reference in place.
        fx.banco().executa(QStringLiteral("update produtos set codigo_grupo = 3, linha = 'PORTAS' where codigo = 1"));
        InteracaoTeste seam;
        // Any yes/no question asked during the run, such as confirming the deletion below, is
        // answered yes.
        seam.responde(true);
        seam.ao_abrir([&](QDialog* d) {
            auto* j = qobject_cast<Tfrmcadgrupo*>(d);
            // Insert switches to the edit page, index 1.
            QTest::keyClick(j->dbgridgrupos, Qt::Key_Insert);
            QCOMPARE(j->pgc->currentIndex(), 1);
            // Return with an empty description is refused with this message, and the page does not
            // change.
            QTest::keyClick(j->edtdescricao, Qt::Key_Return);
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !")));
            // Lower case, an accent and an apostrophe are typed. The saved row must read "COPO
            // D'ÁGUA", with the apostrophe kept as data.
            digita(j->edtdescricao, QString::fromUtf8("copo d'água"));
            QTest::keyClick(j->edtdescricao, Qt::Key_Return);
            // A successful save returns to the grid page, index 0.
            QCOMPARE(j->pgc->currentIndex(), 0);
            // Third group (PORTAS) is deleted.
            Cursor& g = tabela("tblgrupos");
            QVERIFY(g.localiza(QStringLiteral("codigo"), 3));
            // numero_registro counts from 1 and grid rows from 0, so group 3's record number minus
            // one selects its grid row.
            j->dbgridgrupos->setCurrentIndex(j->dbgridgrupos->model()->index(g.numero_registro() - 1, 0));
            QTest::keyClick(j->dbgridgrupos, Qt::Key_Delete);
            // Escape closes the window, which ends the modal so abre_janela can return.
            QTest::keyClick(j->dbgridgrupos, Qt::Key_Escape);
        });
        // The group window is opened through the main menu entry named btgrupo.
        QVERIFY(abre_janela(QStringLiteral("btgrupo"), nullptr));
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmcadgrupo")});
        QCOMPARE(fx.banco()
                     .escalar(QStringLiteral("select count(*) from grupos where descricao = ?"),
                              {QString::fromUtf8("COPO D'ÁGUA")})
                     .toInt(),
                 1);
        QCOMPARE(fx.banco().escalar(QStringLiteral("select count(*) from grupos where codigo = 3")).toInt(), 0);
        // Product 1 still points at deleted group 3 and keeps its line text.
        QCOMPARE(fx.campo(1, QStringLiteral("codigo_grupo")).toInt(), 3);
        QCOMPARE(fx.campo(1, QStringLiteral("linha")).toString(), QStringLiteral("PORTAS"));
    }
};

QTEST_MAIN(TstLocalizaGrupos)
#include "tst_localiza_grupos.moc"
