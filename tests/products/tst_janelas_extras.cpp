// The composition, price update, mass promotion and filter windows offscreen
// through the scripted seam, opened by the hooks the product list calls, on
// both engines: the keys and rules as a person meets them, and hostile text
// typed into every box, which is stored as typed or refused with a message
// while nothing else changes.
#include "fixture_extras.h"

#include "clients/controles.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "products/extras_menu.h"
#include "products/ucomposicao.h"
#include "products/ufiltraprod.h"
#include "products/uprecos.h"
#include "products/upromocaomassa.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
Cursor& tblprod()
{
    return dm().tabela(QStringLiteral("tblprod"));
}
void abre_lista()
{
    Cursor& c = tblprod();
    c.fecha();
    c.setIndice(QString());
    c.setFiltros(Condicao(), false);
    c.abre();
}
// Empties the box and types the text key by key.
void escreve(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    digita(e, texto);
}
void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}
template <class J>
J* janela(QDialog* d)
{
    auto* j = qobject_cast<J*>(d);
    if (!j)
        qFatal("janela inesperada");
    return j;
}
// With CADASTROS_CAPTURAS naming a folder, the window's picture goes there.
void captura(QWidget* janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela->grab().save(pasta + QLatin1Char('/') + nome);
}

double valor_do_texto_ou(const QString& texto, double outro)
{
    try {
        const double v = valor_do_texto(texto);
        return std::abs(v) < 1e13 ? v : outro;
    } catch (const ErroCadastros&) {
        return outro;
    }
}

const QList<QPair<const char*, QString>>& textos_hostis()
{
    static const QList<QPair<const char*, QString>> t = {
        {"injecao", QStringLiteral("'); DELETE FROM produtos; --")},
        {"curingas", QStringLiteral("%_%")},
        {"barra", QStringLiteral("\\' \"")},
        {"emoji", QString::fromUtf8("AÇÃO 😀")},
        {"numero_torto", QStringLiteral("1,2,3-")},
        {"longo", QString(300, u'9')},
    };
    return t;
}
}  // namespace

class TstJanelasExtras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { registra_extras_produtos(); }

    void composicao_data() { BancoTeste::motores(); }
    void composicao()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.posiciona(4);
        // The person types a reference with "," (becomes ".") and a quote
        // (swallowed), then one of the composed product's own references,
        // one that does not exist, and finally a good one with quantity 0.
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmcomposicao>(d);
            QCOMPARE(j->edtcodigo_composto->text(), QStringLiteral("4"));
            QCOMPARE(j->edtdescricao_composto->text(), QStringLiteral("ROSCA 100% ACO"));
            escreve(j->edtref, QStringLiteral("a,b'c"));
            QCOMPARE(j->edtref->text(), QStringLiteral("a.bc"));
            escreve(j->edtref, QStringLiteral("RS_4"));
            enter(j->edtref);
            QVERIFY(seam.recusou(QStringLiteral("O ítem solicitado não pode compor este produto !!")));
            QVERIFY(j->edtcodigo->text().isEmpty());
            escreve(j->edtref, QStringLiteral("NADA-99"));
            enter(j->edtref);
            QVERIFY(seam.recusou(QStringLiteral("O ítem solicitado não foi encontrado !!")));
            j->btsalva->click();
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !")));
            QVERIFY(j->isVisible());
            escreve(j->edtref, QStringLiteral("AR-3"));
            enter(j->edtref);
            QCOMPARE(j->edtcodigo->text(), QStringLiteral("3"));
            QCOMPARE(j->edtdescricao->text(), QStringLiteral("ARRUELA LISA"));
            QCOMPARE(QApplication::focusWidget(), j->btsalva);
            escreve(j->edtqtde, QStringLiteral("0"));
            captura(j, QStringLiteral("produtos-composicao.png"));
            enter(j->edtqtde);  // Enter in the quantity saves
            QVERIFY(!j->isVisible());
        });
        ganchos_produtos().abre_composicao(nullptr, true);
        const QList<QVariantMap> r = fx.banco().consulta(QStringLiteral("select codigo, qtde from prod1 where produto = 4"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().value(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(r.first().value(QStringLiteral("qtde")).toDouble(), 1.0);

        // Changing the existing row of product 1: the boxes show it; a new
        // quantity replaces the old one.
        fx.posiciona(1);
        Cursor& tblprod1 = dm().tabela(QStringLiteral("tblprod1"));
        tblprod1.fecha();
        tblprod1.abre();
        QCOMPARE(tblprod1.quantidade(), 1);
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmcomposicao>(d);
            QCOMPARE(j->edtcodigo->text(), QStringLiteral("2"));
            QCOMPARE(j->edtdescricao->text(), QStringLiteral("PORCA SEXTAVADA"));
            QCOMPARE(valor_do_texto(j->edtqtde->text()), 4.0);
            escreve(j->edtqtde, QStringLiteral("6,5"));
            j->btsalva->setFocus();
            enter(j->btsalva);  // Enter on "&Salvar" saves
        });
        ganchos_produtos().abre_composicao(nullptr, false);
        QCOMPARE(fx.banco().escalar(QStringLiteral("select qtde from prod1 where produto = 1")).toDouble(), 6.5);
        QCOMPARE(fx.quantos(QStringLiteral("prod1")), 2);
    }

    // "CTRL+F - Clonar composto": the editor opens in clone mode on the
    // composed product and the copy it saves becomes the component.
    void clona_data() { BancoTeste::motores(); }
    void clona()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        QList<qint64> clonados;
        ganchos_produtos().abre_editor = [&](QWidget*, ModoEditorProduto modo) {
            QCOMPARE(modo, ModoEditorProduto::clona);
            clonados << tblprod().valor(QStringLiteral("codigo")).toLongLong();
            fx.produto(6, QStringLiteral("ROSCA 100% ACO COPIA"), QString(), QStringLiteral("RS-6"), QString(), 0);
            fx.posiciona(6);
        };
        fx.posiciona(4);
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmcomposicao>(d);
            escreve(j->edtref, QStringLiteral("AR-3"));  // moves tblprod elsewhere first
            enter(j->edtref);
            QTest::keyClick(j, Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(j->edtcodigo->text(), QStringLiteral("6"));
            j->btsalva->click();
        });
        ganchos_produtos().abre_composicao(nullptr, true);
        QCOMPARE(clonados, QList<qint64>{4});
        QCOMPARE(fx.banco().escalar(QStringLiteral("select codigo from prod1 where produto = 4")).toInt(), 6);
    }

    void precos_data() { BancoTeste::motores(); }
    void precos()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        QVERIFY(grava_config_etiqueta(QStringLiteral("configetq.xml"), {QStringLiteral("/dev/usb/lp0"), 2}));
        abre_lista();
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmprecos>(d);
            QCOMPARE(j->windowTitle(), QStringLiteral("Atualização de preços"));
            QCOMPARE(j->cbmodelo->count(), 2);
            QCOMPARE(j->cbmodelo->itemText(0), QStringLiteral("01 GONDOLA 3 COLUNAS"));
            QCOMPARE(j->cbmodelo->currentIndex(), 1);
            QCOMPARE(j->edtimpressora->text(), QStringLiteral("/dev/usb/lp0"));
            // Nothing found yet: neither save nor print.
            j->btsalva->click();
            QVERIFY(seam.recusou(QStringLiteral("Não foi selecionado produto para alteração !")));
            j->btimprime->click();
            QVERIFY(seam.recusou(QStringLiteral("Não foi selecionado produto para a impressão !!")));
            const int beeps = seam.beeps;
            enter(j->edtref);  // empty: a beep only
            QCOMPARE(seam.beeps, beeps + 1);
            escreve(j->edtref, QStringLiteral("NADA"));
            enter(j->edtref);
            QVERIFY(seam.recusou(QStringLiteral("Produto não encontrado !")));
            // "Referência / Cód.Barras": a reference finds its product as a
            // bar code does.
            const int recusas = int(seam.mensagens.size());
            escreve(j->edtref, QStringLiteral("AR-3"));
            enter(j->edtref);
            QCOMPARE(seam.mensagens.size(), recusas);
            QCOMPARE(j->edtcodigo->text(), QStringLiteral("3"));
            QCOMPARE(j->edtreferencia->text(), QStringLiteral("AR-3"));
            QCOMPARE(QApplication::focusWidget(), j->edtvalor);
            escreve(j->edtref, QStringLiteral("7891234567895"));
            enter(j->edtref);
            QCOMPARE(j->edtcodigo->text(), QStringLiteral("1"));
            QCOMPARE(j->edtreferencia->text(), QStringLiteral("PS-10"));
            QCOMPARE(j->edtvenda->text(), QStringLiteral("10,00"));
            QCOMPARE(j->edtvalor->text(), QStringLiteral("10,00"));
            QCOMPARE(QApplication::focusWidget(), j->edtvalor);
            escreve(j->edtvalor, QStringLiteral("15.5"));
            captura(j, QStringLiteral("produtos-precos.png"));
            enter(j->edtvalor);  // Enter in the new price saves
            QCOMPARE(QApplication::focusWidget(), j->edtref);
            // Left, the new price is rewritten as a quantity.
            QCOMPARE(j->edtvalor->text().trimmed(), formata_qtde(15.5).trimmed());
            // Leaving any box the label quantity returns to 1.
            for (QLineEdit* e : {j->edtref, j->edtvalor, j->edtqtde, j->edtimpressora}) {
                escreve(j->edtqtde, QStringLiteral("7"));
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Tab);
                QCOMPARE(j->edtqtde->text(), QStringLiteral("1"));
            }
            escreve(j->edtqtde, QStringLiteral("3"));
            j->cbmodelo->setCurrentIndex(0);
            j->btimprime->click();
        });
        ganchos_produtos().abre_precos(nullptr);
        QCOMPARE(fx.campo(1, QStringLiteral("venda")).toDouble(), 15.5);
        QCOMPARE(fx.etiquetas_impressas, QList<int>{3});
        QCOMPARE(fx.produtos_etiqueta, QList<qint64>{1});
        const ConfigEtiqueta c = le_config_etiqueta(QStringLiteral("configetq.xml"));
        QCOMPARE(c.modelo, 1);
        QCOMPARE(c.impressora, QStringLiteral("/dev/usb/lp0"));
    }

    void promocao_data() { BancoTeste::motores(); }
    void promocao()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.marca(1);
        fx.marca(4);
        abre_lista();
        const QDate amanha = QDate::currentDate().addDays(1);
        // First "no" to the question: nothing; then both values: refused;
        // then a fixed price with odd dates and times put right on leaving.
        seam.responde({false, true});
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmpromocaomassa>(d);
            QCOMPARE(j->edtdti->text(), amanha.toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(j->edthi->text(), QStringLiteral("00:00"));
            QCOMPARE(j->edthf->text(), QStringLiteral("23:59"));
            QCOMPARE(QApplication::focusWidget(), j->edtdesconto);
            j->btsalva->click();
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para gerar promoções !!!")));
            escreve(j->edtdesconto, QStringLiteral("10"));
            escreve(j->edtpreco, QStringLiteral("15"));
            j->btsalva->click();
            QVERIFY(seam.recusou(QStringLiteral("O preço dos produtos deverá ser ajustado por desconto ou preço fixo !!")));
            escreve(j->edtpreco, QStringLiteral("0"));
            j->btsalva->click();  // answered "no"
            QCOMPARE(fx.quantos(QStringLiteral("ofertas")), 0);
            escreve(j->edtdti, QStringLiteral("31022027"));
            escreve(j->edthi, QStringLiteral("2561"));
            escreve(j->edtdtf, QStringLiteral("25122027"));
            escreve(j->edthf, QStringLiteral("1830"));
            j->edtdesconto->setFocus();
            QCOMPARE(j->edtdti->text(), amanha.toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(j->edthi->text(), QStringLiteral("00:00"));
            QCOMPARE(j->edtdtf->text(), QStringLiteral("25/12/2027"));
            captura(j, QStringLiteral("produtos-promocao.png"));
            j->edthf->setFocus();
            enter(j->edthf);  // Enter in the end time saves
        });
        ganchos_produtos().abre_promocao(nullptr);
        QVERIFY(seam.mostrou(QStringLiteral("Os produtos da filtragem atual serão enviados para promoção ?!")));
        // The question says how many products the promotion will change.
        for (const InteracaoTeste::Mensagem& m : seam.mensagens)
            if (m.texto == QStringLiteral("Os produtos da filtragem atual serão enviados para promoção ?!"))
                QCOMPARE(m.linha2, QStringLiteral("2 produtos marcados receberão a promoção."));
        QVERIFY(seam.mostrou(QStringLiteral("Promoções geradas: 2")));
        // With nothing marked there is nothing to ask: it says so and writes nothing.
        fx.banco().executa(QStringLiteral("delete from prod8"));
        seam.limpa();
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmpromocaomassa>(d);
            escreve(j->edtdesconto, QStringLiteral("10"));
            j->btsalva->click();
            QVERIFY(seam.recusou(QStringLiteral("Nenhum produto marcado na filtragem atual: nenhuma promoção a gerar !")));
        });
        ganchos_produtos().abre_promocao(nullptr);
        QVERIFY(!seam.mostrou(QStringLiteral("Os produtos da filtragem atual serão enviados para promoção ?!")));
        const QList<QVariantMap> r =
            fx.banco().consulta(QStringLiteral("select codigo, venda, dti, hi, dtf, hf from ofertas order by codigo"));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].value(QStringLiteral("venda")).toDouble(), 9.0);
        QCOMPARE(r[1].value(QStringLiteral("venda")).toDouble(), 18.0);
        QCOMPARE(r[0].value(QStringLiteral("dti")).toString().left(10), amanha.toString(Qt::ISODate));
        QCOMPARE(r[0].value(QStringLiteral("dtf")).toString().left(10), QStringLiteral("2027-12-25"));
        QCOMPARE(r[0].value(QStringLiteral("hf")).toString().left(5), QStringLiteral("18:30"));
    }

    void filtro_data() { BancoTeste::motores(); }
    void filtro()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        abre_lista();
        Tfrmfiltraprod j;
        j.show();
        QApplication::setActiveWindow(&j);
        QVERIFY(QTest::qWaitForWindowActive(&j));
        // The keys in a box: F2/F3/F11 choose the scale item, F5/F7 toggle.
        QTest::keyClick(j.edtref, Qt::Key_F3);
        QCOMPARE(j.rgbalanca->item(), 1);
        QTest::keyClick(j.edtref, Qt::Key_F11);
        QCOMPARE(j.rgbalanca->item(), 2);
        QTest::keyClick(j.edtref, Qt::Key_F5);
        QTest::keyClick(j.edtref, Qt::Key_F7);
        QVERIFY(j.cksemestoque->isChecked() && j.ckestoquenegativo->isChecked());
        escreve(j.edtgrupo, QStringLiteral("1"));
        enter(j.edtgrupo);
        QCOMPARE(j.lbgrupo->text(), QStringLiteral("PARAFUSOS"));
        QCOMPARE(QApplication::focusWidget(), j.edtprateleira);
        escreve(j.edtgrupo, QStringLiteral("77"));
        enter(j.edtgrupo);
        QVERIFY(seam.recusou(QStringLiteral("Grupo não encontrado !")));
        escreve(j.edtgrupo, QStringLiteral("1"));
        captura(&j, QStringLiteral("produtos-filtro.png"));
        j.btaplica->click();
        QCOMPARE(j.result(), int(QDialog::Accepted));
        QCOMPARE(operador().filtro_cadastro_produtos, QStringLiteral("codigo>0 and qtde<0 and codigo_grupo=1"));
        QCOMPARE(fx.codigos_tblprod(), QList<qint64>{4});
        // Opened again, the window shows the filter in force.
        Tfrmfiltraprod k;
        k.show();
        QApplication::setActiveWindow(&k);
        QVERIFY(QTest::qWaitForWindowActive(&k));
        QCOMPARE(k.edtgrupo->text(), QStringLiteral("1"));
        QCOMPARE(k.rgbalanca->item(), 2);
        QVERIFY(k.cksemestoque->isChecked() && k.ckestoquenegativo->isChecked() && !k.ckestoquebaixo->isChecked());
        // "F11 - Desfiltrar" (Alt+D: F11 chooses "Todos") gives the whole list back.
        QTest::keyClick(&k, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(!k.isVisible());
        QVERIFY(!tblprod().filtrado());
        QCOMPARE(fx.codigos_tblprod().size(), 5);
        QVERIFY(operador().filtro_cadastro_produtos.isEmpty());
        // With no filter in force the window opens empty.
        Tfrmfiltraprod m;
        QVERIFY(m.edtgrupo->text().isEmpty() && !m.ckestoquenegativo->isChecked());
    }

    // Hostile text typed into every box of the four windows: stored as the
    // box lets it through, or refused with a message; nothing else changes.
    void hostil_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        for (const char* motor : {"sqlite", "postgres"})
            for (const auto& [nome, texto] : textos_hostis())
                QTest::newRow(qPrintable(QLatin1String(motor) + u'/' + QLatin1String(nome)))
                    << QString::fromLatin1(motor) << texto;
    }
    void hostil()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        fx.marca(1);
        const QString produtos = fx.conteudo(QStringLiteral("produtos"));
        const QString prod1 = fx.conteudo(QStringLiteral("prod1"));

        // Composition: the reference box finds nothing; the quantity is
        // refused unless what the box lets through is a number.
        for (const char* caixa : {"edtref", "edtqtde"}) {
            fx.posiciona(4);
            seam.limpa();
            seam.ao_abrir([&](QDialog* d) {
                auto* j = janela<Tfrmcomposicao>(d);
                auto* e = j->findChild<QLineEdit*>(QLatin1String(caixa));
                if (QLatin1String(caixa) == QLatin1String("edtqtde")) {
                    escreve(j->edtref, QStringLiteral("AR-3"));
                    enter(j->edtref);
                }
                escreve(e, texto);
                if (e == j->edtref)
                    enter(e);
                j->btsalva->click();
            });
            ganchos_produtos().abre_composicao(nullptr, true);
            const QString depois = fx.conteudo(QStringLiteral("prod1"));
            if (depois != prod1) {
                // Stored: one new row of product 3 with the quantity typed.
                QCOMPARE(fx.quantos(QStringLiteral("prod1")), 2);
                const double q = fx.banco().escalar(QStringLiteral("select qtde from prod1 where produto = 4")).toDouble();
                QVERIFY(q > 0);
                fx.banco().executa(QStringLiteral("delete from prod1 where produto = 4"));
            } else {
                QVERIFY2(!seam.mensagens.isEmpty(), "recusado sem mensagem");
            }
        }
        QCOMPARE(fx.conteudo(QStringLiteral("produtos")), produtos);

        // Price update: reference and new price.
        QString caixa_preco;
        abre_lista();
        seam.limpa();
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmprecos>(d);
            escreve(j->edtref, texto);
            enter(j->edtref);
            QVERIFY(seam.recusou(QStringLiteral("Produto não encontrado !")));
            escreve(j->edtref, QStringLiteral("7891234567895"));
            enter(j->edtref);
            escreve(j->edtvalor, texto);
            caixa_preco = j->edtvalor->text();
            escreve(j->edtqtde, texto);
            escreve(j->edtimpressora, texto);
            j->btsalva->click();
            j->btimprime->click();
        });
        ganchos_produtos().abre_precos(nullptr);
        // Stored as the box holds it, or refused with its message.
        const double venda = fx.campo(1, QStringLiteral("venda")).toDouble();
        if (venda != 10.0) {
            QCOMPARE(venda, valor_do_texto(caixa_preco));
        } else if (!caixa_preco.isEmpty() && valor_do_texto_ou(caixa_preco, -1) != 10.0) {
            QVERIFY(seam.mostrou(QStringLiteral("Valor inválido em Novo Preço R$ !")));
        }
        // Only the price of product 1 may have changed.
        fx.banco().executa(QStringLiteral("update produtos set venda = 10 where codigo = 1"));
        QCOMPARE(fx.conteudo(QStringLiteral("produtos")), produtos);

        // Mass promotion: every box; an offer only with a usable discount.
        abre_lista();
        seam.limpa();
        seam.resposta_padrao = true;
        seam.ao_abrir([&](QDialog* d) {
            auto* j = janela<Tfrmpromocaomassa>(d);
            for (QLineEdit* e : {j->edtdesconto, j->edtpreco, j->edtdti, j->edthi, j->edtdtf, j->edthf})
                escreve(e, texto);
            j->btsalva->click();
        });
        ganchos_produtos().abre_promocao(nullptr);
        QVERIFY(fx.quantos(QStringLiteral("ofertas")) <= 1);
        if (fx.quantos(QStringLiteral("ofertas")) == 0)
            QVERIFY(!seam.mensagens.isEmpty());
        QCOMPARE(fx.conteudo(QStringLiteral("produtos")), produtos);

        // Filter: the texts reach the filter as typed and find nothing.
        abre_lista();
        Tfrmfiltraprod f;
        f.show();
        for (QLineEdit* e : {f.edtref, f.edtdescricao, f.edtun, f.edtmarca, f.edtprateleira, f.edtbox})
            escreve(e, texto);
        escreve(f.edtgrupo, texto);
        f.btaplica->click();
        QVERIFY(operador().filtro_cadastro_produtos.contains(f.edtref->text()));
        QVERIFY(fx.codigos_tblprod().isEmpty());
        QCOMPARE(fx.conteudo(QStringLiteral("produtos")), produtos);
        QCOMPARE(fx.conteudo(QStringLiteral("prod1")), prod1);
    }
};

QTEST_MAIN(TstJanelasExtras)
#include "tst_janelas_extras.moc"
