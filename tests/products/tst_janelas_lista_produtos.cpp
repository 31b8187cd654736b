// The product list and the product picker offscreen, driven through the
// scripted seam on both engines: keys typed on the grids, answers queued for
// the questions, messages and beeps read back, and what reached the
// database checked. The windows of other parts are stand-ins that record
// how they were asked for.
#include "fixture_produtos.h"

#include "clients/controles.h"
#include "clients/servicos_clientes.h"
#include "comum/rede.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/ganchos_produtos.h"
#include "products/editor_menu.h"
#include "products/produtos_menu.h"
#include "shell/menu.h"
#include "products/ubuscaprod.h"
#include "products/ucadprod.h"
#include "products/servicos_editor.h"
#include "products/ufiltraprod.h"
#include "products/uprod.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
Cursor& tblprod()
{
    return dm().tabela(QStringLiteral("tblprod"));
}

int codigo_atual()
{
    return tblprod().valor(QStringLiteral("codigo")).toInt();
}

// The grid row of a product (0-based), -1 when the grid does not show it.
int linha_de(QTableView* g, int codigo)
{
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data().toString().trimmed() == QString::number(codigo))
            return r;
    return -1;
}

QVariant papel(QTableView* g, int codigo, int p)
{
    return g->model()->index(linha_de(g, codigo), 2).data(p);
}

// Every stand-in records here what it was asked.
struct Pedidos {
    QStringList chamadas;
};
} // namespace

class TstJanelasListaProdutos : public QObject {
    Q_OBJECT

    Pedidos pedidos;

    static void captura(QWidget& janela, const QString& nome)
    {
        const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!pasta.isEmpty())
            janela.grab().save(pasta + QLatin1Char('/') + nome);
    }
    static void mostra(QWidget& janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }
    int marcas(const QString& terminal)
    {
        return dm().dbdados().escalar(QStringLiteral("select count(*) from prod8 where nome_terminal = ?"), {terminal}).toInt();
    }

private Q_SLOTS:
    void init()
    {
        operador().pedirsenha = false;
        pedidos.chamadas.clear();
        GanchosProdutos& g = ganchos_produtos();
        g.abre_editor = [this](QWidget*, ModoEditorProduto m) {
            pedidos.chamadas << QStringLiteral("editor %1").arg(int(m));
            // The editor's save reopens the product cursor on its own terms.
            Cursor& c = tblprod();
            c.fecha();
            c.setFiltros(Condicao(), false);
            c.setIndice(QString());
            c.abre();
            c.ultimo();
        };
        g.abre_historico = [this](QWidget*, const CabecalhoHistorico& c) {
            pedidos.chamadas << QStringLiteral("historico %1 %2 %3").arg(c.codigo.trimmed(), c.ref.trimmed(),
                                                                        c.estoque.trimmed());
        };
        g.abre_composicao = [this](QWidget*, bool novo) { pedidos.chamadas << QStringLiteral("composicao %1").arg(novo); };
        g.abre_precos = [this](QWidget*) { pedidos.chamadas << QStringLiteral("precos"); };
        g.abre_utilitarios = [this](QWidget*) { pedidos.chamadas << QStringLiteral("utilitarios"); };
        g.abre_etiquetas = [this](QWidget*) { pedidos.chamadas << QStringLiteral("etiquetas"); };
        g.abre_balanca = [this](QWidget*) { pedidos.chamadas << QStringLiteral("balanca"); };
        g.abre_promocao = [this](QWidget*) { pedidos.chamadas << QStringLiteral("promocao"); };
    }
    void cleanup()
    {
        restaura_ganchos_produtos();
        restaura_servicos_editor_produto();
        restaura_servicos_clientes();
    }

    void busca_e_ordem_data() { BancoTeste::motores(); }
    // Typing on the grid: a prefix moves the row, words filter, F12 and an
    // empty box take the filter away; the order keys change the key.
    void busca_e_ordem()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QVERIFY(janela.entrou);
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 6);
        QCOMPARE(janela.rgordem->item(), 1);
        QCOMPARE(tblprod().indice(), QStringLiteral("descricao"));

        QTest::keyClicks(janela.dbgridprod, QStringLiteral("paraf"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("PARAF"));
        QCOMPARE(codigo_atual(), 2);
        QVERIFY(!tblprod().filtrado());
        QCOMPARE(janela.dbgridprod->currentIndex().row(), tblprod().numero_registro() - 1);
        QTest::keyClicks(janela.dbgridprod, QStringLiteral(" sext"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("PARAF SEXT"));
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 1);
        QCOMPARE(codigo_atual(), 1);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Backspace);
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("PARAF SEX"));
        QTest::keyClick(janela.dbgridprod, Qt::Key_F12);
        QVERIFY(janela.edtbusca->text().isEmpty());
        QVERIFY(janela.edtbusca->hasFocus());
        QVERIFY(!tblprod().filtrado());
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 6);

        // In the box: Down moves the list, ESC goes back to the grid.
        QTest::keyClicks(janela.edtbusca, QStringLiteral("ciser"));
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 2);
        const int antes = codigo_atual();
        QTest::keyClick(janela.edtbusca, Qt::Key_Down);
        QVERIFY(codigo_atual() != antes);
        QTest::keyClick(janela.edtbusca, Qt::Key_Escape);
        QVERIFY(janela.dbgridprod->hasFocus());

        // F7: order by reference, the search runs again in it.
        QTest::keyClick(janela.dbgridprod, Qt::Key_F7);
        QCOMPARE(janela.rgordem->item(), 0);
        QCOMPARE(tblprod().indice(), QStringLiteral("ref"));
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 2);
        QTest::keyClick(janela.dbgridprod, Qt::Key_F12);
        janela.dbgridprod->setFocus();
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("POR"));
        QCOMPARE(codigo_atual(), 3);
        QTest::keyClick(janela.dbgridprod, Qt::Key_F6);
        QCOMPARE(tblprod().indice(), QStringLiteral("similar"));
        QVERIFY(seam.mensagens.isEmpty());
        QCOMPARE(seam.beeps, 0);
    }

    void marcas_e_cores_data() { BancoTeste::motores(); }
    // F3, CTRL+A and CTRL+U on this workstation; another workstation's marks
    // stay; marked rows sky blue, low stock maroon, no stock grey.
    void marcas_e_cores()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        const QString outro = QStringLiteral("OUTRO-PC");
        f.banco().executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (4, ?)"), {outro});
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        const QString aqui = janela.terminal();
        QCOMPARE(aqui, nome_computador());
        QTableView* g = janela.dbgridprod;

        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 2));
        QCOMPARE(janela.btmarca->text(), QStringLiteral("F3 - Marcar"));
        QTest::keyClick(g, Qt::Key_F3);
        QCOMPARE(janela.btmarca->text(), QStringLiteral("F3 - Desmarcar"));
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 5));
        QTest::keyClick(g, Qt::Key_F3);
        QCOMPARE(marcas(aqui), 2);

        const QColor azul(135, 206, 235), marrom(128, 0, 0), cinza(128, 128, 128);
        QCOMPARE(papel(g, 2, Qt::BackgroundRole).value<QColor>(), azul);
        QCOMPARE(papel(g, 5, Qt::BackgroundRole).value<QColor>(), azul);
        QVERIFY(!papel(g, 4, Qt::BackgroundRole).isValid());  // marked on the other workstation only
        QCOMPARE(papel(g, 2, Qt::ForegroundRole).value<QColor>(), marrom);  // minimo 5, qtde 5
        QCOMPARE(papel(g, 3, Qt::ForegroundRole).value<QColor>(), cinza);   // minimo 2, qtde 0
        QVERIFY(!papel(g, 4, Qt::ForegroundRole).isValid());                // minimo 0, qtde -3
        QVERIFY(!papel(g, 1, Qt::ForegroundRole).isValid());
        // The picture of the documentation: on product 1, whose similar
        // product 4 shows on the first page.
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1));
        QCOMPARE(janela.dbgridsimilarprod->model()->rowCount(), 2);
        captura(janela, QStringLiteral("lista_produtos.png"));
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 5));

        // F3 again unmarks.
        QTest::keyClick(g, Qt::Key_F3);
        QCOMPARE(janela.btmarca->text(), QStringLiteral("F3 - Marcar"));
        QVERIFY(!papel(g, 5, Qt::BackgroundRole).isValid());

        // CTRL+A twice: one mark per product of the list.
        QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(marcas(aqui), 6);
        QCOMPARE(janela.lbtitulo->text(), QStringLiteral("Cadastro de Produtos"));
        QVERIFY(janela.btnovo->isEnabled() && g->isEnabled());
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(papel(g, c, Qt::BackgroundRole).value<QColor>(), azul);

        // CTRL+U with a search in force clears every mark here, none there.
        QTest::keyClicks(g, QStringLiteral("KG"));
        QCOMPARE(g->model()->rowCount(), 1);
        QTest::keyClick(g, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(marcas(aqui), 0);
        QCOMPARE(marcas(outro), 1);
        QVERIFY(!papel(g, 6, Qt::BackgroundRole).isValid());
        QVERIFY(seam.mensagens.isEmpty());
    }

    // Row colours follow the rule on every row shown, also after a product
    // far down the list is located (the rows are then anchored on it and
    // every grid row holds another product): stock 212 with minimum 3 and
    // stock 0 with minimum 0 keep the normal font, stock 0 with minimum 5 is
    // grey, stock 4 with minimum 5 maroon.
    void cores_depois_de_localizar_data() { BancoTeste::motores(); }
    void cores_depois_de_localizar()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        struct Estoque { double qtde, minimo; };
        const Estoque casos[] = {{212, 3}, {0, 0}, {0, 5}, {4, 5}, {-2, 1}, {30, 0}};
        for (int i = 0; i < 600; ++i) {
            const Estoque& e = casos[i % 6];
            f.produto(1000 + i, QStringLiteral("IT-%1").arg(i), QStringLiteral("ITEM %1").arg(i, 4, 10, QLatin1Char('0')),
                      QStringLiteral("MARCA"), e.qtde, e.minimo);
        }
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QTableView* g = janela.dbgridprod;
        const QColor marrom(128, 0, 0), cinza(128, 128, 128);
        const auto confere = [&] {
            int vistas = 0;
            for (int r = 0; r < g->model()->rowCount() && vistas < 60; ++r) {
                const int codigo = g->model()->index(r, 0).data().toString().trimmed().toInt();
                if (codigo < 1000)
                    continue;
                ++vistas;
                const Estoque& e = casos[(codigo - 1000) % 6];
                const QVariant cor = g->model()->index(r, 2).data(Qt::ForegroundRole);
                const QString onde = QStringLiteral("produto %1 (estoque %2, mínimo %3)").arg(codigo).arg(e.qtde).arg(e.minimo);
                if (e.minimo <= 0)
                    QVERIFY2(!cor.isValid(), qPrintable(onde));
                else if (e.qtde <= 0)
                    QVERIFY2(cor.value<QColor>() == cinza, qPrintable(onde));
                else if (e.minimo >= e.qtde)
                    QVERIFY2(cor.value<QColor>() == marrom, qPrintable(onde));
                else
                    QVERIFY2(!cor.isValid(), qPrintable(onde));
            }
            QVERIFY(vistas > 10);
        };
        confere();
        // Far down the list: 1450 has stock 212 and minimum 3.
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1450));
        QVERIFY(linha_de(g, 1450) >= 0);
        QVERIFY(!papel(g, 1450, Qt::ForegroundRole).isValid());
        confere();
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1031));  // stock 0, minimum 0
        QVERIFY(!papel(g, 1031, Qt::ForegroundRole).isValid());
        confere();
    }

    // A new product refused on saving (its bar code is another product's,
    // found by the editor's bar code box and not loaded), then ESC: the list
    // is back on the row it was on, under its search, the grid's current row
    // on it, and Enter opens that product.
    void volta_a_linha_depois_de_recusa_data() { BancoTeste::motores(); }
    void volta_a_linha_depois_de_recusa()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("update produtos set barra = ? where codigo = 5"),
                          {QStringLiteral("7891234567895")});
        // A list long enough to be read by windows around the row found.
        for (int i = 0; i < 400; ++i)
            f.produto(100 + i, QStringLiteral("PQ-%1").arg(i), QStringLiteral("PAO DE QUEIJO CONG %1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("FORNO"), 10, 0);
        registra_editor_produtos();
        servicos_editor_produto().le_obs = [](const QString&) { return QString(); };
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QTableView* g = janela.dbgridprod;
        QTest::keyClicks(janela.edtbusca, QStringLiteral("pao de queijo cong"));
        for (int i = 0; i < 250; ++i)
            QTest::keyClick(janela.edtbusca, Qt::Key_Down);
        QTest::keyClick(janela.edtbusca, Qt::Key_Escape);
        const int antes = codigo_atual();
        QVERIFY(antes >= 100);
        seam.ao_abrir([&](QDialog* d) {
            auto* e = qobject_cast<Tfrmcadprod*>(d);
            QVERIFY(e);
            QLineEdit* barra = e->caixa(QStringLiteral("edtbarra"));
            barra->setFocus();
            QTest::keyClicks(barra, QStringLiteral("7891234567895"));
            QTest::keyClick(barra, Qt::Key_Return);  // "O cadastro já foi realizado. Carregar ?!": no
            QTest::keyClicks(e->caixa(QStringLiteral("edtdescricao")), QStringLiteral("PAO DE QUEIJO CONGELADO"));
            e->btsalvar->click();
            QVERIFY2(seam.recusou(QStringLiteral("Produto já cadastrado !!")), qPrintable(seam.eventos.join(QLatin1String(" | "))));
        });  // then ESC
        QTest::keyClick(g, Qt::Key_Insert);
        QVERIFY(seam.mostrou(QStringLiteral("O cadastro já foi realizado. Carregar ?!")));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("PAO DE QUEIJO CONG"));
        QCOMPARE(codigo_atual(), antes);
        QVERIFY(g->currentIndex().isValid());
        QCOMPARE(g->currentIndex().row(), linha_de(g, antes));
        QCOMPARE(f.banco().escalar(QStringLiteral("select count(*) from produtos")).toInt(), 406);
        int aberto = 0;
        seam.ao_abrir([&](QDialog* d) {
            aberto = qobject_cast<Tfrmcadprod*>(d)->caixa(QStringLiteral("edtcodigo"))->text().toInt();
        });
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(aberto, antes);
    }

    void apaga_data() { BancoTeste::motores(); }
    // DEL: access 304, the question, then the product with its own rows.
    void apaga()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1));
        seam.responde(false);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QVERIFY(seam.mostrou(QStringLiteral("O cadastro selecionado será excluído ?!")));
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 6);
        seam.responde(true);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 5);
        QCOMPARE(f.quantos(QStringLiteral("prod1")), 1);
        QCOMPARE(f.quantos(QStringLiteral("prod1"), QStringLiteral("produto = 2 and codigo = 1")), 1);
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 5);
        QCOMPARE(linha_de(janela.dbgridprod, 1), -1);

        // Without access 304 nothing is asked and nothing deleted.
        operador().pedirsenha = true;
        operador().quementrou = 0;
        seam.limpa();
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("(304) Não autorizado !")));
        QVERIFY(!seam.mostrou(QStringLiteral("O cadastro selecionado será excluído ?!")));
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 5);
    }

    // With no product selected every operation says so and opens nothing.
    void sem_produto()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("ZZZZ"));
        QVERIFY(tblprod().vazio());
        QTest::keyClick(janela.dbgridprod, Qt::Key_Return);
        QVERIFY(seam.recusou(QStringLiteral("Não existe ítem para alterar !")));
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Não existe ítem para apagar !")));
        QTest::keyClick(janela.dbgridprod, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(seam.recusou(QStringLiteral("Não é possível compor  o histórico, produto não selecionado !")));
        janela.btnovocomp->click();
        QVERIFY(seam.recusou(QStringLiteral("Operação não pode ser realizada. Falta cadastro do produto composto !")));
        janela.btalteracomp->click();
        QVERIFY(seam.recusou(QStringLiteral("Não existe cadastro selecionado para alterar !")));
        janela.btapagacomp->click();
        QVERIFY(seam.recusou(QStringLiteral("Não existe cadastro selecionado para apagar !")));
        QVERIFY(pedidos.chamadas.isEmpty());
        QVERIFY(seam.modais.isEmpty());
    }

    // The windows of other parts open through their hooks; the list's view
    // (search, order, row) is the same afterwards.
    void outras_janelas()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QTableView* g = janela.dbgridprod;
        QTest::keyClicks(g, QStringLiteral("GERDAU"));
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1));
        QCOMPARE(g->model()->rowCount(), 2);

        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("editor %1").arg(int(ModoEditorProduto::altera)));
        QCOMPARE(g->model()->rowCount(), 2);
        QCOMPARE(codigo_atual(), 1);
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("GERDAU"));
        QVERIFY(dm().aparece_infos);

        QTest::keyClick(g, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("editor %1").arg(int(ModoEditorProduto::clona)));
        QTest::keyClick(g, Qt::Key_Insert);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("editor %1").arg(int(ModoEditorProduto::novo)));

        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 2));
        QTest::keyClick(g, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("historico 2 PAR-002 5,000"));
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClick(g, Qt::Key_F11);
        QTest::keyClick(g, Qt::Key_E, Qt::ControlModifier);
        janela.btbalanca->click();
        janela.btpromocao->click();
        QCOMPARE(pedidos.chamadas.mid(pedidos.chamadas.size() - 5),
                 (QStringList{QStringLiteral("precos"), QStringLiteral("utilitarios"), QStringLiteral("etiquetas"),
                              QStringLiteral("balanca"), QStringLiteral("promocao")}));

        // The composition page of product 1 (made of product 3).
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1));
        // Alt+C shows the composition with the focus on it; Alt+S and
        // Alt+F the similar products and the pictures.
        QTest::keyClick(g, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(janela.pgc_adicional->currentIndex(), 2);
        QTest::keyClick(g, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(janela.pgc_adicional->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), janela.dbgridsimilarprod);
        QTest::keyClick(g, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(janela.pgc_adicional->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), janela.dbgridcomposto);
        QCOMPARE(janela.dbgridcomposto->model()->rowCount(), 1);
        QTest::keyClick(janela.dbgridcomposto, Qt::Key_Insert);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("composicao 1"));
        QTest::keyClick(janela.dbgridcomposto, Qt::Key_Return);
        QCOMPARE(pedidos.chamadas.last(), QStringLiteral("composicao 0"));
        seam.responde(false);
        QTest::keyClick(janela.dbgridcomposto, Qt::Key_Delete);
        QCOMPARE(f.quantos(QStringLiteral("prod1")), 2);
        seam.responde(true);
        QTest::keyClick(janela.dbgridcomposto, Qt::Key_Delete);
        QVERIFY(seam.mostrou(QStringLiteral("O ítem selecionado será excluído ?!")));
        QCOMPARE(f.quantos(QStringLiteral("prod1"), QStringLiteral("produto = 1")), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod1")), 1);
        // Without access 300 the composition row stays.
        f.banco().executa(QStringLiteral("insert into prod1 (produto, codigo, qtde) values (1, 4, 1)"));
        dm().tabela(QStringLiteral("tblprod1")).atualiza();
        operador().pedirsenha = true;
        operador().quementrou = 0;
        seam.responde(true);
        QTest::keyClick(janela.dbgridcomposto, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Usuário não autorizado a efetuar a operação !")));
        QCOMPARE(f.quantos(QStringLiteral("prod1"), QStringLiteral("produto = 1")), 1);

        // CSV export of the grid as shown: the search's two products.
        const QString csv = f.pasta.pasta() + QStringLiteral("/produtos");
        seam.caminho(csv);
        janela.btexportarcsv->click();
        QFile arquivo(csv + QStringLiteral(".csv"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromLatin1(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 3);
        QVERIFY(linhas[0].startsWith(QStringLiteral("Código;Referência;Descrição;")));
        QVERIFY(linhas[1].contains(QStringLiteral("PARAFUSO")) && linhas[2].contains(QStringLiteral("PARAFUSO")));

        // ESC closes, leaving the product cursor closed and unfiltered and
        // the grids' layouts saved.
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
        QVERIFY(!tblprod().aberto());
        QVERIFY(!tblprod().filtrado());
        for (const char* cnf : {"gridprod.cnf", "gridprodcad.cnf", "gridprodcadsimilar.cnf", "gridcomposto.cnf"})
            QVERIFY2(QFile::exists(QLatin1String(cnf)), cnf);
    }

    // A filter chosen in the utilities shows on the list until the search
    // box replaces it.
    void filtragem_aparece_na_lista()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        ganchos_produtos().abre_utilitarios = [](QWidget*) {
            Tfrmfiltraprod filtro;
            filtro.cksemestoque->setChecked(true);
            filtro.btaplica->click();
        };
        Tfrmprod janela;
        mostra(janela);
        QVERIFY(!janela.lbfiltro->isVisible());
        QTest::keyClick(janela.dbgridprod, Qt::Key_F11);
        QVERIFY(tblprod().filtrado());
        QVERIFY(janela.lbfiltro->isVisible());
        // A prefix only moves the row: the filter stays.
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("PARAF"));
        QVERIFY(janela.lbfiltro->isVisible());
        QTest::keyClicks(janela.dbgridprod, QStringLiteral(" SEXT"));
        QVERIFY(!janela.lbfiltro->isVisible());
        QVERIFY(operador().filtro_cadastro_produtos.isEmpty());
    }

    // "P - Produto" on the main menu opens the list and closes its tables after.
    void menu()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        registra_produtos();
        QVERIFY(janela_registrada(QStringLiteral("btprod")));
        bool mostrou = false;
        seam.ao_abrir([&](QDialog* d) {
            mostrou = d->findChild<QTableView*>(QStringLiteral("dbgridprod"))->model()->rowCount() == 6;
            QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("dbgridprod")), Qt::Key_Escape);
        });
        QVERIFY(abre_janela(QStringLiteral("btprod"), nullptr));
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmprod")});
        QVERIFY(mostrou);
        for (const char* t : {"tblprod", "tblprod1", "tblprod2", "tblprod4", "tblprod8"})
            QVERIFY2(!dm().tabela(QLatin1String(t)).aberto(), t);
        remove_registro(QStringLiteral("btprod"));
    }

    // With the real editor: ENTER opens it on the selected product; back in
    // the list the search and the row are the same.
    void com_editor_real()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        registra_editor_produtos();
        Tfrmprod janela;
        mostra(janela);
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("GERDAU"));
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 1));
        QString no_editor;
        seam.ao_abrir([&](QDialog* d) {
            no_editor = tblprod().valor(QStringLiteral("codigo")).toString();
            d->reject();
        });
        QTest::keyClick(janela.dbgridprod, Qt::Key_Return);
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmcadprod")});
        QCOMPARE(no_editor, QStringLiteral("1"));
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 2);
        QCOMPARE(codigo_atual(), 1);
        QVERIFY(dm().aparece_infos);
        remove_registro(QStringLiteral("btgrupo"));
    }

    // The notes panel follows the list when the local setting asks for it;
    // the scale table is previewed and the list's view stays.
    void obs_e_tabela_balanca()
    {
        FixtureProdutos f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        dm().dblocal().executa(QStringLiteral("update path set ca_infos_prod = ?, preview = ?"), {true, true});
        servicos_clientes().le_obs = [](const QString& arquivo) { return QStringLiteral("NOTA DE ") + arquivo; };
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        QVERIFY(janela.edtobs->isVisible());
        QCOMPARE(janela.dbgridprod->height(), 236);
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 3));
        QCOMPARE(janela.edtobs->toPlainText(), QStringLiteral("NOTA DE obsprod_3.txt"));

        QTest::keyClicks(janela.dbgridprod, QStringLiteral("SEXTAV"));
        janela.btimprimebalanca->click();
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmpreview")});
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 2);
        QVERIFY(!tblprod().valor(QStringLiteral("balanca")).toBool());
    }

    void hostil_caixa_data() { BancoTeste::motores(); }
    // Hostile text pasted into the list's search box: found as typed,
    // nothing else changes, no message.
    void hostil_caixa()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        f.hostis();
        InteracaoTeste seam;
        Tfrmprod janela;
        mostra(janela);
        const QStringList t = FixtureProdutos::textos_hostis();
        for (int i = 0; i < t.size(); ++i) {
            janela.edtbusca->clear();
            janela.edtbusca->setFocus();
            janela.edtbusca->insert(t[i]);
            // The box is upper case: a text with lower case letters is not a
            // prefix of its own description any more and is found by its words.
            QCOMPARE(janela.edtbusca->text(), t[i].toUpper());
            if (t[i] == t[i].toUpper()) {
                QCOMPARE(codigo_atual(), 10 + i);
            } else {
                QVERIFY(tblprod().filtrado());
                QCOMPARE(janela.dbgridprod->model()->rowCount(), 1);
                QCOMPARE(codigo_atual(), 10 + i);
            }
        }
        janela.edtbusca->clear();
        janela.edtbusca->insert(QString(10000, u'W'));
        QCOMPARE(janela.edtbusca->text().size(), 10000);
        QVERIFY(tblprod().vazio());
        janela.edtbusca->clear();
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 16);
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 16);
        QVERIFY(seam.mensagens.isEmpty());
    }

    void picker_data() { BancoTeste::motores(); }
    // The picker: typed text searches, the double quote never enters, F10
    // filters by what was typed, ENTER keeps the choice and ESC leaves none.
    void picker()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        f.hostis();
        InteracaoTeste seam;
        {
            Tfrmbuscaprod janela;
            mostra(janela);
            QVERIFY(janela.entrou);
            QCOMPARE(tblprod().indice(), QStringLiteral("descricao"));
            QCOMPARE(janela.dbgridrefs->model()->rowCount(), 16);
            QTest::keyClicks(janela.dbgridrefs, QStringLiteral("tubo 3/8\""));
            QCOMPARE(janela.edtbusca->text(), QStringLiteral("TUBO 3/8"));
            QVERIFY(linha_de(janela.dbgridrefs, 11) >= 0);
            // F10 with "%" and "_": literal characters, not wildcards.
            for (const auto& [texto, esperado] :
                 QList<QPair<QString, int>>{{QStringLiteral("100%"), 13}, {QStringLiteral("A_B"), 14},
                                            {QStringLiteral("'; DROP"), 15}, {QStringLiteral("O'BRIEN"), 10}}) {
                janela.edtbusca->setText(texto);
                QTest::keyClick(janela.dbgridrefs, Qt::Key_F10);
                QCOMPARE(janela.dbgridrefs->model()->rowCount(), 1);
                QCOMPARE(codigo_atual(), esperado);
            }
            QVERIFY(seam.avisos.last().contains(QStringLiteral("Aplicando Filtragem")));
            QVERIFY(!seam.aviso_aberto);
            janela.edtbusca->setText(QString(10000, u'Y'));
            QTest::keyClick(janela.dbgridrefs, Qt::Key_F10);
            QCOMPARE(janela.dbgridrefs->model()->rowCount(), 0);
            QTest::keyClick(janela.dbgridrefs, Qt::Key_F12);
            QTest::keyClick(janela.dbgridrefs, Qt::Key_F10);  // empty box: no filter
            QCOMPARE(janela.dbgridrefs->model()->rowCount(), 16);
            QVERIFY(!tblprod().filtrado());
            // F7: by reference, a click on the order only changes the index.
            QTest::keyClick(janela.dbgridrefs, Qt::Key_F7);
            QCOMPARE(tblprod().indice(), QStringLiteral("ref"));
            QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 2));
            QTest::keyClick(janela.dbgridrefs, Qt::Key_Return);
            QCOMPARE(janela.result(), int(QDialog::Accepted));
        }
        QCOMPARE(codigo_atual(), 2);
        {
            Tfrmbuscaprod janela;
            mostra(janela);
            QTest::keyClicks(janela.dbgridrefs, QStringLiteral("PARAF"));
            QTest::keyClick(janela.dbgridrefs, Qt::Key_Escape);
            QCOMPARE(janela.result(), int(QDialog::Rejected));
        }
        QVERIFY(tblprod().vazio());
        QVERIFY(tblprod().valor(QStringLiteral("codigo")).isNull());
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 16);
        QVERIFY(seam.mensagens.isEmpty());

        // For other parts: the code chosen, 0 on ESC, the cursor as it was.
        tblprod().setFiltros(Condicao(), false);
        QVERIFY(tblprod().localiza(QStringLiteral("codigo"), 5));
        seam.ao_abrir([](QDialog* d) {
            QTest::keyClicks(d->findChild<QTableView*>(QStringLiteral("dbgridrefs")), QStringLiteral("O'BRIEN"));
            QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("dbgridrefs")), Qt::Key_Return);
        });
        QCOMPARE(escolhe_produto(nullptr), 10);
        seam.ao_abrir([](QDialog* d) {
            QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("dbgridrefs")), Qt::Key_Escape);
        });
        QCOMPARE(escolhe_produto(nullptr), 0);
        QCOMPARE(codigo_atual(), 5);
        QVERIFY(!tblprod().filtrado());
    }
};

QTEST_MAIN(TstJanelasListaProdutos)
#include "tst_janelas_lista_produtos.moc"
