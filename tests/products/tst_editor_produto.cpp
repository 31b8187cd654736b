// The product editor offscreen through the scripted seam, on both engines:
// the opening modes, the exit arithmetic as boxes are left, the searches by
// reference, bar code and the lookup service, the fiscal and group boxes,
// the keys, a save that fails and keeps the window, and the form's size.
#include "fixture_editor.h"

#include "comum/funcoes.h"
#include "products/editor_menu.h"
#include "products/ucadprod.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

namespace {
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

// With CADASTROS_CAPTURAS naming a folder, the window's picture goes there.
void captura(QWidget& janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela.grab().save(pasta + QLatin1Char('/') + nome);
}

// Replaces a box's text by typing, then leaves it for the next box.
void troca(Tfrmcadprod& j, const char* nome, const QString& texto)
{
    QLineEdit* e = j.caixa(QLatin1String(nome));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    digita(e, texto);
}

QString t(Tfrmcadprod& j, const char* nome)
{
    return j.caixa(QLatin1String(nome))->text();
}

QString foco()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}
}  // namespace

class TstEditorProduto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { registra_editor_produtos(); }

    void altera_data() { BancoTeste::motores(); }
    // Change: the boxes show the product; typing a margin and leaving the
    // box gives the price; ENTER in the IPI rate saves and closes.
    void altera()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.arquivos_obs.insert(QStringLiteral("obsprod_3.txt"), QStringLiteral("ARRUELA PARA PARAFUSO M8"));
        fx.posiciona(3);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        QCOMPARE(t(j, "edtcodigo"), QStringLiteral("3"));
        QCOMPARE(t(j, "edtdescricao"), QStringLiteral("ARRUELA LISA"));
        QCOMPARE(t(j, "edtref2"), QStringLiteral("3/8 "));
        QCOMPARE(t(j, "edtcusto"), QStringLiteral("10,000"));
        QCOMPARE(t(j, "edtvenda"), QStringLiteral("13,000"));
        QCOMPARE(t(j, "edtmargem"), QStringLiteral("30,00"));
        QCOMPARE(j.edtobs->toPlainText(), QStringLiteral("ARRUELA PARA PARAFUSO M8"));
        QCOMPARE(foco(), QStringLiteral("edtbarra"));
        QVERIFY(!dm().aparece_infos);

        troca(j, "edtmargem", QStringLiteral("50"));
        QTest::keyClick(j.caixa(QStringLiteral("edtmargem")), Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("edtvenda"));
        QCOMPARE(t(j, "edtvenda"), QStringLiteral("15,000"));
        troca(j, "edtvenda", QStringLiteral("20"));
        QTest::keyClick(j.caixa(QStringLiteral("edtvenda")), Qt::Key_Return);
        QCOMPARE(t(j, "edtmargem"), QStringLiteral("100,00"));
        troca(j, "edtdesconto", QStringLiteral("10"));
        j.caixa(QStringLiteral("edtvlminimo"))->setFocus();
        QCOMPARE(t(j, "edtvlminimo"), QStringLiteral("18,000"));
        troca(j, "edtvlminimo", QStringLiteral("15"));
        j.caixa(QStringLiteral("edtdescricao"))->setFocus();
        QCOMPARE(t(j, "edtdesconto"), QStringLiteral("25,00"));

        QTest::keyClick(j.caixa(QStringLiteral("edtipi")), Qt::Key_Return);
        QVERIFY2(seam.mensagens.isEmpty(), qPrintable(seam.ultima_mensagem()));
        QVERIFY(!j.isVisible());
        QCOMPARE(j.result(), int(QDialog::Accepted));
        QVERIFY(dm().aparece_infos);
        QCOMPARE(fx.campo(3, QStringLiteral("venda")).toDouble(), 20.0);
        QCOMPARE(fx.campo(3, QStringLiteral("desconto")).toDouble(), 25.0);
        QCOMPARE(fx.quantos(QStringLiteral("produtos")), 3);
        QCOMPARE(dm().tabela(QStringLiteral("tblprod")).valor(QStringLiteral("codigo")).toInt(), 3);
    }

    void pelo_gancho_data() { BancoTeste::motores(); }
    // The product list opens the editor through its hook on `tblprod`'s
    // current product; ESC closes without writing.
    void pelo_gancho()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        registra_editor_produtos();
        InteracaoTeste seam;
        fx.posiciona(1);
        QString descricao;
        seam.ao_abrir([&](QDialog* d) {
            auto* j = qobject_cast<Tfrmcadprod*>(d);
            descricao = t(*j, "edtdescricao");
            troca(*j, "edtdescricao", QStringLiteral("NAO GRAVA"));
            QTest::keyClick(j->caixa(QStringLiteral("edtdescricao")), Qt::Key_Escape);
        });
        ganchos_produtos().abre_editor(nullptr, ModoEditorProduto::altera);
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmcadprod")});
        QCOMPARE(descricao, QStringLiteral("PARAFUSO SEXTAVADO"));
        QCOMPARE(fx.campo(1, QStringLiteral("descricao")).toString(), QStringLiteral("PARAFUSO SEXTAVADO"));
    }

    void clones_data() { BancoTeste::motores(); }
    // Clone copies the description and prices but not code, bar code,
    // reference or similar code; "clone with similar" keeps the similar code;
    // "&Clonar com similar" turns a change into a new product with no stock
    // movement.
    void clones()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.posiciona(1);
        {
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::clona);
            mostra(j);
            QVERIFY(j.novo);
            QCOMPARE(t(j, "edtcodigo"), QString());
            QCOMPARE(t(j, "edtbarra"), QString());
            QCOMPARE(t(j, "edtsimilar"), QString());
            QCOMPARE(t(j, "edtref"), QString());
            QCOMPARE(t(j, "edtdescricao"), QStringLiteral("PARAFUSO SEXTAVADO"));
            QCOMPARE(t(j, "edtqtde"), QStringLiteral("0,00"));
            QCOMPARE(t(j, "edtmargem"), QStringLiteral("25,00"));
        }
        fx.posiciona(1);
        {
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::clona_com_similar);
            mostra(j);
            QCOMPARE(t(j, "edtsimilar"), QStringLiteral("000045"));
        }
        fx.posiciona(1);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        QCOMPARE(t(j, "edtqtde"), QStringLiteral("12,000"));
        j.btclonar->click();
        QVERIFY(j.novo);
        for (const char* vazia : {"edtcodigo", "edtbarra", "edtref", "edtmarca"})
            QVERIFY2(t(j, vazia).isEmpty(), vazia);
        j.btsalvar->click();
        QVERIFY2(seam.mensagens.isEmpty(), qPrintable(seam.ultima_mensagem()));
        QCOMPARE(fx.campo(123, QStringLiteral("\"similar\"")).toString(), QStringLiteral("000045"));
        QCOMPARE(fx.campo(123, QStringLiteral("qtde")).toDouble(), 0.0);
        QCOMPARE(fx.campo(1, QStringLiteral("qtde")).toDouble(), 12.0);
        QCOMPARE(fx.quantos(QStringLiteral("estoque")), 0);
    }

    void buscas_data() { BancoTeste::motores(); }
    // "F3 - Procurar": a reference on file loads the product; a GTIN not on
    // file asks the lookup service and fills the empty boxes only; a text of
    // 13 characters that is no GTIN becomes the reference. ENTER in the bar
    // code of another product offers to load it.
    void buscas()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        {
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::novo);
            mostra(j);
            QCOMPARE(foco(), QStringLiteral("edtbusca"));
            digita(j.caixa(QStringLiteral("edtbusca")), QStringLiteral("pc-10"));
            QTest::keyClick(j.caixa(QStringLiteral("edtbusca")), Qt::Key_Return);
            QCOMPARE(t(j, "edtcodigo"), QStringLiteral("2"));
            QCOMPARE(t(j, "edtdescricao"), QStringLiteral("PORCA SEXTAVADA"));
            QCOMPARE(foco(), QStringLiteral("edtdescricao"));
            QVERIFY(!j.novo);
            QCOMPARE(j.estoque_antigo, 5.0);
        }
        {
            fx.resposta_consulta.definido = true;
            fx.resposta_consulta.descricao = QStringLiteral("Cafe \"Forte\" 500g");
            fx.resposta_consulta.un = QStringLiteral("PC");
            fx.resposta_consulta.barra = QStringLiteral("7896543210982");
            fx.resposta_consulta.marca = QStringLiteral("BOA");
            fx.resposta_consulta.ncm = QStringLiteral("0901.21.00");
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::novo);
            mostra(j);
            digita(j.caixa(QStringLiteral("edtmarca")), QStringLiteral("MINHA"));
            digita(j.caixa(QStringLiteral("edtbusca")), QStringLiteral("7896543210982"));
            QTest::keyClick(j.caixa(QStringLiteral("edtbusca")), Qt::Key_Return);
            QCOMPARE(fx.consultados, QStringList{QStringLiteral("7896543210982")});
            QCOMPARE(t(j, "edtdescricao"), QStringLiteral("CAFE FORTE 500G"));
            QCOMPARE(t(j, "edtun"), QStringLiteral("PC"));
            QCOMPARE(t(j, "edtbarra"), QStringLiteral("7896543210982"));
            QCOMPARE(t(j, "edtmarca"), QStringLiteral("MINHA"));
            QCOMPARE(t(j, "edtncm"), QStringLiteral("09012100"));
            QCOMPARE(t(j, "edtcodigo"), QString());
        }
        {
            fx.consultados.clear();
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::novo);
            mostra(j);
            digita(j.caixa(QStringLiteral("edtbusca")), QStringLiteral("ABC1234567890"));
            QTest::keyClick(j.caixa(QStringLiteral("edtbusca")), Qt::Key_Return);
            QVERIFY(fx.consultados.isEmpty());
            QCOMPARE(t(j, "edtref"), QStringLiteral("ABC1234567890"));
            QCOMPARE(foco(), QStringLiteral("edtdescricao"));

            // ENTER in the bar code of product 1: "no" keeps the new product,
            // "yes" loads product 1.
            for (bool carrega : {false, true}) {
                seam.responde(carrega);
                QLineEdit* barra = j.caixa(QStringLiteral("edtbarra"));
                barra->setFocus();
                barra->clear();
                digita(barra, QStringLiteral("7891234567895"));
                QTest::keyClick(barra, Qt::Key_Return);
                QVERIFY(seam.mostrou(QStringLiteral("O cadastro já foi realizado. Carregar ?!")));
                QCOMPARE(t(j, "edtcodigo"), carrega ? QStringLiteral("1") : QString());
                QCOMPARE(foco(), QStringLiteral("edtdescricao"));
            }
            QCOMPARE(t(j, "edtdescricao"), QStringLiteral("PARAFUSO SEXTAVADO"));
            QCOMPARE(j.estoque_antigo, 12.0);
        }
    }

    void busca_hostil_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        for (const char* motor : {"sqlite", "postgres"})
            for (const char* texto : {"' OR '1'='1", "%", "_", "PS-1%", "\\", "3/8 "})
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(motor), QLatin1String(texto))))
                    << QString::fromLatin1(motor) << QString::fromUtf8(texto);
    }
    // Quotes, wildcards and backslashes typed into "F3 - Procurar" find only
    // a product that has exactly that text, and change nothing.
    void busca_hostil()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        const QList<QVariantMap> antes = fx.banco().consulta(QStringLiteral("select * from produtos order by codigo"));
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::novo);
        mostra(j);
        digita(j.caixa(QStringLiteral("edtbusca")), texto);
        QTest::keyClick(j.caixa(QStringLiteral("edtbusca")), Qt::Key_Return);
        // Only product 3 has "3/8 " (its second reference).
        QCOMPARE(t(j, "edtcodigo"), texto == QLatin1String("3/8 ") ? QStringLiteral("3") : QString());
        QVERIFY(seam.mensagens.isEmpty());
        QCOMPARE(fx.banco().consulta(QStringLiteral("select * from produtos order by codigo")), antes);
    }

    void fiscais_e_grupos_data() { BancoTeste::motores(); }
    // NCM, CEST and ANP through the fiscal windows' hooks; the NCM editor
    // offers to include an NCM not on file; group code and line look up
    // `grupos`.
    void fiscais_e_grupos()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::novo);
        mostra(j);
        QLineEdit* ncm = j.caixa(QStringLiteral("edtncm"));
        ncm->setFocus();
        QTest::keyClick(ncm, Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("edtvalidade"));
        ncm->setFocus();
        digita(ncm, QStringLiteral("73181500"));
        QTest::keyClick(ncm, Qt::Key_Return);
        QCOMPARE(t(j, "edtcest"), QStringLiteral("0101400"));
        QCOMPARE(foco(), QStringLiteral("edtanp"));
        ncm->setFocus();
        ncm->clear();
        digita(ncm, QStringLiteral("0"));
        QTest::keyClick(ncm, Qt::Key_Return);
        QVERIFY(fx.pedidos.contains(QStringLiteral("busca_ncm")));
        QCOMPARE(t(j, "edtncm"), QStringLiteral("73181500"));

        j.btanp->click();
        QCOMPARE(t(j, "edtanp"), QStringLiteral("210203001"));

        ncm->clear();
        j.bteditancm->click();
        QVERIFY(seam.recusou(QStringLiteral("Código NCM não informado !")));
        digita(ncm, QStringLiteral("12345678"));
        j.btcest->click();
        QVERIFY(seam.recusou(QStringLiteral("Este NCM não possui nenhum código CEST para vincular !")));
        seam.responde(false);
        j.bteditancm->click();
        QVERIFY(seam.mostrou(QStringLiteral("NCM não cadastrada. Incluir ?!")));
        QVERIFY(!fx.pedidos.contains(QStringLiteral("edita_ncm 12345678")));
        seam.responde(true);
        j.bteditancm->click();
        QVERIFY(fx.pedidos.contains(QStringLiteral("edita_ncm 12345678")));
        QCOMPARE(fx.banco().escalar(QStringLiteral("select descricao from cf where cf = ?"), {QStringLiteral("12345678")})
                     .toString(),
                 QStringLiteral("INDEFINIDO"));

        QLineEdit* grupo = j.caixa(QStringLiteral("edtcodigo_grupo"));
        grupo->setFocus();
        digita(grupo, QStringLiteral("2"));
        QTest::keyClick(grupo, Qt::Key_Return);
        QCOMPARE(t(j, "edtlinha"), QStringLiteral("PORCAS"));
        QCOMPARE(foco(), QStringLiteral("edtlinha"));
        QLineEdit* linha = j.caixa(QStringLiteral("edtlinha"));
        linha->clear();
        digita(linha, QStringLiteral("paraf"));
        QTest::keyClick(linha, Qt::Key_Return);
        QCOMPARE(t(j, "edtcodigo_grupo"), QStringLiteral("1"));
        QCOMPARE(t(j, "edtlinha"), QStringLiteral("PARAFUSOS"));
        QCOMPARE(foco(), QStringLiteral("edtcusto"));
        // "*" opens the group search; ESC there chooses nothing.
        grupo->setFocus();
        grupo->clear();
        digita(grupo, QStringLiteral("*"));
        QTest::keyClick(grupo, Qt::Key_Return);
        QVERIFY(seam.modais.contains(QStringLiteral("frmbuscagrupo")));
        QCOMPARE(t(j, "edtcodigo_grupo"), QString());
    }

    void teclas_data() { BancoTeste::motores(); }
    // The whole form is reached with ENTER from the bar code to the IPI rate
    // (which saves); F2, F3 and F5 work from the boxes; ENTER on the scale
    // flag goes to the validity or the shelf.
    void teclas()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::novo);
        mostra(j);
        QTest::keyClick(j.caixa(QStringLiteral("edtdescricao")), Qt::Key_F5);
        QVERIFY(j.cbbalanca->isChecked());
        QTest::keyClick(j.caixa(QStringLiteral("edtdescricao")), Qt::Key_F2);
        QCOMPARE(foco(), QStringLiteral("edtobs"));
        QTest::keyClick(j.edtobs, Qt::Key_F3);
        QCOMPARE(foco(), QStringLiteral("edtbusca"));
        j.cbbalanca->setFocus();
        QTest::keyClick(j.cbbalanca, Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("edtvalidade"));
        j.cbbalanca->setChecked(false);
        j.cbbalanca->setFocus();
        QTest::keyClick(j.cbbalanca, Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("edtprateleira"));

        // From the description onwards ENTER visits every box once and ends
        // in the IPI rate, each one scrolled into sight.
        j.caixa(QStringLiteral("edtdescricao"))->setFocus();
        QSet<QString> visitadas;
        for (int i = 0; i < 80 && foco() != QLatin1String("edtipi"); ++i) {
            visitadas.insert(foco());
            QWidget* w = QApplication::focusWidget();
            const QRect visivel = j.area->viewport()->rect();
            const QRect onde(w->mapTo(j.area->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(visivel.intersects(onde), qPrintable(foco()));
            if (auto* cb = qobject_cast<QCheckBox*>(w)) {
                QTest::keyClick(cb, Qt::Key_Down);
                continue;
            }
            if (qobject_cast<QComboBox*>(w)) {
                QTest::keyClick(w, Qt::Key_Tab);
                continue;
            }
            QTest::keyClick(w, Qt::Key_Return);
        }
        QVERIFY2(foco() == QLatin1String("edtipi"), qPrintable(QStringList(visitadas.values()).join(u' ')));
        for (const char* nome : {"edtcusto", "edtncm", "edtcBenef", "edtcomplemento2", "edtvlicmsstretido"})
            QVERIFY2(visitadas.contains(QLatin1String(nome)), nome);
        digita(j.caixa(QStringLiteral("edtdescricao")), QString());
        QTest::keyClick(j.caixa(QStringLiteral("edtipi")), Qt::Key_Return);
        // Nothing was typed: the description is missing and the focus goes there.
        QVERIFY(seam.recusou(QStringLiteral("Está faltando a descrição do produto !")));
        QCOMPARE(foco(), QStringLiteral("edtdescricao"));
        QVERIFY(j.isVisible());
    }

    void numero_selecionado_ao_entrar_data() { BancoTeste::motores(); }
    // A number box entered from the keyboard has its text selected, however
    // the focus came (ENTER in the line box, which moves it by program; Tab;
    // Shift+Tab): typing replaces the number. A click does not select.
    void numero_selecionado_ao_entrar()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.posiciona(1);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        QCOMPARE(t(j, "edtcusto"), QStringLiteral("8,000"));
        QLineEdit* custo = j.caixa(QStringLiteral("edtcusto"));
        QLineEdit* linha = j.caixa(QStringLiteral("edtlinha"));
        linha->setFocus();
        QTest::keyClick(linha, Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("edtcusto"));
        digita(custo, QStringLiteral("9"));
        QCOMPARE(t(j, "edtcusto"), QStringLiteral("9"));
        QTest::keyClick(custo, Qt::Key_Tab);
        QCOMPARE(t(j, "edtcusto"), QStringLiteral("9,000"));
        // Back with Shift+Tab, then "8,00" over it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(foco(), QStringLiteral("edtcusto"));
        digita(custo, QStringLiteral("8,00"));
        QCOMPARE(t(j, "edtcusto"), QStringLiteral("8,00"));
        // A click keeps the cursor where it was put.
        QLineEdit* venda = j.caixa(QStringLiteral("edtvenda"));
        QTest::mouseClick(venda, Qt::LeftButton);
        QVERIFY(!venda->hasSelectedText());
        QVERIFY(seam.mensagens.isEmpty());
    }

    void falha_mantem_janela_data() { BancoTeste::motores(); }
    // A save that fails in the database says so and leaves the window open
    // with what was typed; nothing is written.
    void falha_mantem_janela()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.banco().executa(QStringLiteral("alter table estoque rename to estoque_fora"));
        fx.posiciona(1);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        troca(j, "edtdescricao", QStringLiteral("NOVA DESCRICAO"));
        troca(j, "edtqtde", QStringLiteral("10"));
        j.btsalvar->click();
        QVERIFY(seam.ultima_mensagem().startsWith(QStringLiteral("O produto não foi gravado; nada foi alterado.")));
        QVERIFY(j.isVisible());
        QCOMPARE(t(j, "edtdescricao"), QStringLiteral("NOVA DESCRICAO"));
        QCOMPARE(t(j, "edtqtde"), QStringLiteral("10"));
        QCOMPARE(fx.campo(1, QStringLiteral("descricao")).toString(), QStringLiteral("PARAFUSO SEXTAVADO"));
        QCOMPARE(fx.campo(1, QStringLiteral("qtde")).toDouble(), 12.0);
    }

    void etiquetas_historico_data() { BancoTeste::motores(); }
    void etiquetas_historico()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        {
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::novo);
            mostra(j);
            j.btetiquetas->click();
            QVERIFY(seam.recusou(
                QStringLiteral("Produto ainda não foi cadastrado. Não é possível imprimir etiquetas !")));
            j.bthistorico->click();
            QVERIFY(seam.recusou(QStringLiteral("Produto não cadastrado ainda !")));
        }
        fx.posiciona(2);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        j.btetiquetas->click();
        j.bthistorico->click();
        QCOMPARE(fx.pedidos, (QStringList{QStringLiteral("etiquetas 2"),
                                          QStringLiteral("historico 2 PORCA SEXTAVADA 5,000")}));
    }

    void sem_alterar_qtde_data() { BancoTeste::motores(); }
    void sem_alterar_qtde()
    {
        QFETCH(QString, motor);
        FixtureEditor fx(motor, false);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.posiciona(1);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        mostra(j);
        QVERIFY(!j.caixa(QStringLiteral("edtqtde"))->isEnabled());
        QVERIFY(j.pncomplementos->isVisible());
        QCOMPARE(j.lbcomplemento1->text(), QStringLiteral("COR"));
    }

    // The form fits a 1366x768 screen with a taskbar.
    void cabe_na_tela()
    {
        FixtureEditor fx(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.arquivos_obs.insert(QStringLiteral("obsprod_1.txt"), QStringLiteral("Parafuso de aço zincado."));
        fx.posiciona(1);
        Tfrmcadprod j;
        j.define_modo(ModoEditorProduto::altera);
        j.resize(1280, 660);
        mostra(j);
        QVERIFY(j.frameGeometry().width() <= 1366);
        QVERIFY(j.frameGeometry().height() <= 728);
        QVERIFY(j.minimumSizeHint().height() <= 728);
        captura(j, QStringLiteral("editor_produtos.png"));
    }
};

QTEST_MAIN(TstEditorProduto)
#include "tst_editor_produto.moc"
