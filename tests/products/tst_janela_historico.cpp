// The history window offscreen on both engines, opened through the hook the
// product list and editor call: the start date, the rebuild with its
// progress, row colours by kind, the kind filter replacing the date filter,
// the statistics boxes and the keys.
#include "fixture_historico.h"

#include "clients/controles.h"
#include "products/extras_menu.h"
#include "products/uhistprod.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
void captura(QWidget* janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela->grab().save(pasta + QLatin1Char('/') + nome);
}
// The kinds of the grid's rows, in order, and their backgrounds.
QStringList tipos_da_grade(QTableView* g)
{
    QStringList r;
    QAbstractItemModel* m = g->model();
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, 0).data().toString();
    return r;
}
}  // namespace

class TstJanelaHistorico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void janela_data() { BancoTeste::motores(); }
    void janela()
    {
        QFETCH(QString, motor);
        FixtureHistorico fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        registra_extras_produtos();  // over the fixture's stand-in
        // Rows left by an earlier product are gone when the window opens.
        fx.local().executa(QStringLiteral("insert into histprod (tipo_operacao, data) values (1, ?)"),
                           {fx.hoje.toString(Qt::ISODate)});
        CabecalhoHistorico c;
        c.codigo = QStringLiteral("2");
        c.descricao = QStringLiteral("PORCA SEXTAVADA");
        c.estoque = QStringLiteral("5,000");
        fx.banco().executa(QStringLiteral("update produtos set qtde = 5, custo = 8, venda = 10 where codigo = 2"));
        seam.ao_abrir([&](QDialog* d) {
            auto* j = qobject_cast<Tfrmhistprod*>(d);
            QVERIFY(j);
            QCOMPARE(j->windowTitle(), QStringLiteral("Histórico de Produtos"));
            QCOMPARE(j->edtdescricao->text(), QStringLiteral("PORCA SEXTAVADA"));
            QCOMPARE(fx.local().escalar(QStringLiteral("select count(*) from histprod")).toInt(), 0);
            QCOMPARE(j->edtdti->text(), fx.inicio().toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(j->status->text(), QStringLiteral("* * *"));
            // A date that is no date goes back to today − 180 on leaving.
            j->edtdti->setFocus();
            j->edtdti->setText(QStringLiteral("31/02/2026"));
            j->dbgridhist->setFocus();
            QCOMPARE(j->edtdti->text(), fx.inicio().toString(QStringLiteral("dd/MM/yyyy")));
            j->edtdti->setFocus();
            QTest::keyClick(j->edtdti, Qt::Key_Return);  // Enter rebuilds
            QCOMPARE(QApplication::focusWidget(), j->dbgridhist);
            QCOMPARE(j->status->text(), QStringLiteral("* * *"));
            QVERIFY(j->barra->maximum() >= 1);
            // From the start date: purchase 51, sale 100, return, loss, count
            // (purchase 50 is older), by date.
            QCOMPARE(tipos_da_grade(j->dbgridhist),
                     (QStringList{QStringLiteral("COMPRA"), QStringLiteral("VENDAS"), QStringLiteral("DEVOLUÇÃO"),
                                  QStringLiteral("PERDA"), QStringLiteral("INVENTÁRIO")}));
            QAbstractItemModel* m = j->dbgridhist->model();
            QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole), Tfrmhistprod::cor_do_tipo(2));
            QVERIFY(!m->index(1, 0).data(Qt::BackgroundRole).isValid());
            QCOMPARE(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
            QCOMPARE(m->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
            QCOMPARE(m->index(4, 0).data(Qt::BackgroundRole), Tfrmhistprod::cor_do_tipo(5));
            QCOMPARE(j->edtqtdecompra->text(), QStringLiteral("4,00"));
            QCOMPARE(j->edtqtde_venda_total->text(), QStringLiteral("2,00"));
            QCOMPARE(j->edtqtde_dias->text(), QStringLiteral("20,00"));
            QCOMPARE(j->edtmedia_diaria->text(), QStringLiteral("0,10"));
            QCOMPARE(j->edtmedia_mes->text(), QStringLiteral("3,00"));
            QCOMPARE(j->edtestoque_dias->text(), QStringLiteral("50,00"));
            QCOMPARE(j->edtestoque->text(), QStringLiteral("5,00"));
            QCOMPARE(j->edtcusto->text(), QStringLiteral("8,00"));
            captura(j, QStringLiteral("produtos-historico.png"));
            // F3: every purchase, the older one too; F8: every row rebuilt.
            QTest::keyClick(j->dbgridhist, Qt::Key_F3);
            QCOMPARE(tipos_da_grade(j->dbgridhist), (QStringList{QStringLiteral("COMPRA"), QStringLiteral("COMPRA")}));
            QTest::keyClick(j->dbgridhist, Qt::Key_F2);
            QCOMPARE(tipos_da_grade(j->dbgridhist), QStringList{QStringLiteral("VENDAS")});
            QTest::keyClick(j->dbgridhist, Qt::Key_F8);
            QCOMPARE(tipos_da_grade(j->dbgridhist).size(), 6);
            QTest::keyClick(j->dbgridhist, Qt::Key_F10);
            QCOMPARE(QApplication::focusWidget(), j->edtdti);
            QTest::keyClick(j->edtdti, Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), j->dbgridhist);
            // The composition scope of a product in no composed product and
            // without components: nothing at all.
            j->rghistorico->seleciona(1);
            j->edtcodigo->setText(QStringLiteral("3"));
            j->btrecalcula->click();
            QCOMPARE(tipos_da_grade(j->dbgridhist).size(), 0);
            QCOMPARE(j->edtqtde_dias->text(), QStringLiteral("0,00"));
            QCOMPARE(j->edtmedia_diaria->text(), QStringLiteral("0,00"));
            QTest::keyClick(j->dbgridhist, Qt::Key_Escape);
            QVERIFY(!j->isVisible());
        });
        ganchos_produtos().abre_historico(nullptr, c);
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmhistprod")});
        QVERIFY(seam.mensagens.isEmpty());
    }
};

QTEST_MAIN(TstJanelaHistorico)
#include "tst_janela_historico.moc"
