// The shell's own windows: access grants, the module password settings, the
// message dialogs' keys, the printer picker and the saved grid layouts.
#include "banco_teste.h"
#include "data/modelo_grade.h"
#include "operadores_teste.h"
#include "shell/layout_grade.h"
#include "shell/uacessos.h"
#include "shell/ualerta.h"
#include "shell/ualerta2.h"
#include "shell/ubuscaimpressoras.h"
#include "shell/uconfigs.h"
#include "suporte/interacao_teste.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QDir>
#include <QTest>

namespace {
QList<int> codigos_de(Banco& b, int operador)
{
    QList<int> r;
    for (const auto& l : b.consulta("select acesso from acessos where codigo=? order by acesso", {operador}))
        r << l.value("acesso").toInt();
    return r;
}

void posiciona_operador(int codigo)
{
    Cursor& f = dm().tabela("tblfunc");
    f.fecha();
    f.abre();
    QVERIFY(f.localiza("codigo", codigo));
}

// Selects the row of the grid whose first column shows this code.
void seleciona(QTableView* g, int codigo)
{
    for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, 0).data().toString().trimmed() == QString::number(codigo)) {
            g->setCurrentIndex(g->model()->index(i, 0));
            return;
        }
    QFAIL("código fora da grade");
}
}  // namespace

class TstJanelas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void acessos_revoga_so_o_operador();
    void acessos_concede();
    void configs_alterna();
    void alerta_teclas_data();
    void alerta_teclas();
    void alerta_tela_estreita();
    void alerta_lista_teclas();
    void impressoras();
    void layout_grade_ida_e_volta();
};

void TstJanelas::acessos_revoga_so_o_operador()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Banco& b = p.cria_dm().dbdados();
    cria_operadores(b);
    InteracaoTeste seam;
    // Badge login is off for the operators who hold code 5: the window says
    // so for JOAO, and says it is on again once code 5 is revoked.
    QFile ini(QDir(p.pasta()).filePath("cadastros.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[acesso]\ncracha=sem_autorizadores\ncodigos_autorizadores=5\n");
    ini.close();
    posiciona_operador(1);
    Tfrmacessos j;
    j.show();
    QCOMPARE(j.lbnome->text(), QString("JOAO"));
    QCOMPARE(j.lbcracha->text(), QString("Entrada por crachá: desligada (operador que autoriza)"));
    QCOMPARE(j.lbconcedidos->text(), QString("3 Acessos concedidos"));
    QCOMPARE(j.lbcatalogo->text(), QString("6 Concessões"));

    // Declining the question keeps the row.
    seleciona(j.dbgridacesso, 5);
    seam.responde(false);
    QTest::keyClick(j.dbgridacesso, Qt::Key_Delete);
    QCOMPARE(codigos_de(b, 1), (QList<int>{1, 5, 100}));
    QCOMPARE(seam.eventos.mid(0, 2), (QStringList{"beep", "alerta 1: O ítem selecionado será excluído ?!"}));

    // Confirmed: only the selected row goes.
    seleciona(j.dbgridacesso, 5);
    seam.responde(true);
    QTest::keyClick(j.dbgridacesso, Qt::Key_Delete);
    QCOMPARE(codigos_de(b, 1), (QList<int>{1, 100}));
    QCOMPARE(j.lbconcedidos->text(), QString("2 Acessos concedidos"));
    QCOMPARE(j.lbcracha->text(), QString("Entrada por crachá: ligada"));

    // Revoke all: every row of this operator, none of the others'.
    seam.responde(true);
    j.btapagatudo->click();
    QCOMPARE(seam.ultima_mensagem(), QString("Todos os acessos serão removidos ?!"));
    QVERIFY(codigos_de(b, 1).isEmpty());
    QCOMPARE(codigos_de(b, 2), (QList<int>{1, 100, 304}));
    QCOMPARE(codigos_de(b, 4), (QList<int>{1, 100}));
    QCOMPARE(j.lbconcedidos->text(), QString("0 Acessos concedidos"));
}

void TstJanelas::acessos_concede()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Banco& b = p.cria_dm().dbdados();
    cria_operadores(b);
    InteracaoTeste seam;
    posiciona_operador(3);
    Tfrmacessos j;
    j.show();

    // Enter on the catalogue grants; a double-click too.
    seleciona(j.dbgridacessos, 304);
    QTest::keyClick(j.dbgridacessos, Qt::Key_Return);
    QCOMPARE(codigos_de(b, 3), QList<int>{304});
    seleciona(j.dbgridacessos, 20);
    const QRect r = j.dbgridacessos->visualRect(j.dbgridacessos->currentIndex());
    QTest::mouseClick(j.dbgridacessos->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(j.dbgridacessos->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(codigos_de(b, 3), (QList<int>{20, 304}));

    // Grant all, after confirming: one row per catalogue code.
    seam.responde(false);
    j.btbotatudo->click();
    QCOMPARE(codigos_de(b, 3).size(), 2);
    seam.responde(true);
    j.btbotatudo->click();
    QCOMPARE(codigos_de(b, 3), (QList<int>{1, 5, 6, 20, 20, 100, 304, 304}));
    QCOMPARE(j.lbconcedidos->text(), QString("8 Acessos concedidos"));
    QCOMPARE(codigos_de(b, 1), (QList<int>{1, 5, 100}));  // nobody else touched

    // ESC closes.
    QTest::keyClick(j.dbgridacessos, Qt::Key_Escape);
    QVERIFY(!j.isVisible());
}

void TstJanelas::configs_alterna()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    Tdm& m = p.cria_dm();
    for (const auto& [programa, senha] : {std::pair{"CADASTROS", true}, std::pair{"FRENTE", false}})
        m.dblocal().executa("insert into configs (programa, senha, nome) values (?,?,?)",
                            {QString(programa), senha, QString(programa).toLower()});
    auto senha_de = [&](const char* programa) {
        return m.dblocal().escalar("select senha from configs where programa=?", {QString(programa)}).toBool();
    };
    InteracaoTeste seam;
    Tfrmconfigs j;
    j.show();
    QTableView* g = j.dbgridconfigs;
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QString("Módulo"));
    QCOMPARE(g->model()->headerData(1, Qt::Horizontal).toString(), QString("Senha"));
    int linha_cad = g->model()->index(0, 0).data().toString() == "cadastros" ? 0 : 1;

    g->setCurrentIndex(g->model()->index(linha_cad, 0));
    QCOMPARE(g->model()->index(linha_cad, 1).data().toString(), QString("Habilitado"));
    QTest::keyClick(g, Qt::Key_Space);
    QVERIFY(!senha_de("CADASTROS"));
    QVERIFY(!senha_de("FRENTE"));  // only the current row
    QCOMPARE(g->model()->index(linha_cad, 1).data().toString(), QString("Desabilitado"));

    const int outra = 1 - linha_cad;
    g->setCurrentIndex(g->model()->index(outra, 0));
    const QRect r = g->visualRect(g->currentIndex());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(senha_de("FRENTE"));
    QVERIFY(!senha_de("CADASTROS"));
    QVERIFY(seam.mensagens.isEmpty());

    QTest::keyClick(g, Qt::Key_Escape);
    QVERIFY(!j.isVisible());
}

void TstJanelas::alerta_teclas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<int>("escolha");
    QTest::addColumn<bool>("ok_visivel");
    QTest::newRow("aviso, Enter") << 0 << int(Qt::Key_Return) << true << 0 << false;
    QTest::newRow("aviso, ESC") << 0 << int(Qt::Key_Escape) << true << 0 << false;
    QTest::newRow("pergunta, Enter") << 1 << int(Qt::Key_Return) << true << 1 << true;
    QTest::newRow("pergunta, ESC") << 1 << int(Qt::Key_Escape) << true << 0 << true;
    QTest::newRow("tipo 2, Enter") << 2 << int(Qt::Key_Return) << false << 0 << false;
    QTest::newRow("tipo 2, ESC") << 2 << int(Qt::Key_Escape) << true << 0 << false;
}

void TstJanelas::alerta_teclas()
{
    QFETCH(int, tipo);
    QFETCH(int, tecla);
    QFETCH(bool, fecha);
    QFETCH(int, escolha);
    QFETCH(bool, ok_visivel);
    Tfrmalerta j;
    j.tipo = tipo;
    j.escolha = 1;  // reset when shown
    j.alerta1->setText("Excluir ?!");
    j.show();
    QCOMPARE(j.escolha, 0);
    QCOMPARE(j.btok->isVisible(), ok_visivel);
    QCOMPARE(j.alerta2->text(), QString("* * *"));
    QTest::keyClick(&j, Qt::Key(tecla));
    QCOMPARE(!j.isVisible(), fecha);
    QCOMPARE(j.escolha, escolha);
}

void TstJanelas::alerta_tela_estreita()
{
    Tfrmalerta larga(nullptr, 1366);  // only screens of at most 1365 pixels adapt
    QCOMPARE(larga.width(), 1247);
    QCOMPARE(larga.alerta1->font().pixelSize(), 20);
    const int l = larga.alerta1->width(), x = larga.btok->x();
    Tfrmalerta estreita(nullptr, 1280);
    QCOMPARE(estreita.width(), 990);
    QCOMPARE(estreita.alerta1->width(), l - 263);
    QCOMPARE(estreita.btok->x(), x - 263);
    QCOMPARE(estreita.alerta1->font().pointSize(), 12);
}

void TstJanelas::alerta_lista_teclas()
{
    for (int tipo : {0, 1}) {
        Tfrmalerta2 j;
        j.tipo = tipo;
        j.show();
        QCOMPARE(j.btok->isVisible(), tipo == 1);
        QTest::keyClick(&j, Qt::Key_Return);
        QVERIFY(!j.isVisible());
        QCOMPARE(j.confirmar, tipo == 1);
    }
}

void TstJanelas::impressoras()
{
    Tfrmbuscaimpressoras::define_fonte([] { return QStringList{"Epson", "Zebra", "HP"}; });
    InteracaoTeste seam;
    // Enter takes the selection; the current printer comes preselected.
    Tfrmbuscaimpressoras j;
    j.porta_impressora = "Zebra";
    seam.ao_abrir([](QDialog* d) {
        auto* s = qobject_cast<Tfrmbuscaimpressoras*>(d);
        QCOMPARE(s->portas->count(), 3);
        QCOMPARE(s->portas->currentItem()->text(), QString("Zebra"));
        s->portas->setCurrentRow(2);
        QTest::keyClick(s->portas, Qt::Key_Return);
    });
    QCOMPARE(seam.abre_modal(&j), int(QDialog::Accepted));
    QCOMPARE(j.porta_impressora, QString("HP"));
    // ESC gives an empty name.
    Tfrmbuscaimpressoras k;
    k.porta_impressora = "Zebra";
    seam.ao_abrir([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    seam.abre_modal(&k);
    QVERIFY(k.porta_impressora.isEmpty());
    Tfrmbuscaimpressoras::define_fonte({});
}

void TstJanelas::layout_grade_ida_e_volta()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    Cursor& c = dm().tabela("tblacesso");
    c.abre();
    const QList<ColunaGrade> desenho{{"codigo", "Código", 70}, {"descricao", "Descrição", 300}};

    // No file: the design columns stay.
    {
        QTableView g;
        ModeloGrade m(&c, desenho);
        g.setModel(&m);
        QVERIFY(!carrega_layout_grade(&g, "gridteste.cnf"));
        QCOMPARE(m.colunas().first().campo, QString("codigo"));
    }
    // Changed by the person, saved when the window closes.
    {
        QWidget janela;
        auto* g = new QTableView(&janela);
        ModeloGrade m(&c, desenho);
        g->setModel(&m);
        liga_layout_grade(g, "gridteste.cnf");
        janela.show();
        g->horizontalHeader()->moveSection(1, 0);  // description first
        g->horizontalHeader()->resizeSection(0, 111);      // code wider
        g->horizontalHeader()->setSectionHidden(1, true);  // description hidden
        janela.close();
        QVERIFY(QFile::exists("gridteste.cnf"));
    }
    // Read back by a grid whose design has a new column.
    QTableView g;
    ModeloGrade m(&c, desenho + QList<ColunaGrade>{{"rowkey", "Chave", 50}});
    g.setModel(&m);
    QVERIFY(carrega_layout_grade(&g, "gridteste.cnf"));
    QCOMPARE(m.colunas().size(), 3);
    QCOMPARE(m.colunas()[0].campo, QString("descricao"));
    QCOMPARE(m.colunas()[1].campo, QString("codigo"));
    QCOMPARE(m.colunas()[1].largura, 111);
    QCOMPARE(g.horizontalHeader()->sectionSize(1), 111);
    QVERIFY(!m.colunas()[0].visivel);
    QVERIFY(g.horizontalHeader()->isSectionHidden(0));
    QVERIFY(!g.horizontalHeader()->isSectionHidden(1));
    QCOMPARE(m.colunas()[2].campo, QString("rowkey"));  // unknown to the file: at the end
    QCOMPARE(m.colunas()[0].titulo, QString("Descrição"));

    // A damaged file changes nothing.
    QFile f("gridruim.cnf");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ isto não é");
    f.close();
    QVERIFY(!carrega_layout_grade(&g, "gridruim.cnf"));
    QCOMPARE(m.colunas()[0].campo, QString("descricao"));
}

QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
