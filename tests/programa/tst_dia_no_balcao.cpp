// A clerk's day at the counter, from the keyboard, on the program's own
// windows offscreen through the seam, over a demo shop: log in, find a
// product by typing, change its price, create a product without a bar code,
// mark three products, print their graphic labels, add a client with a
// contact, import a small spreadsheet of prices. After each step the
// database holds exactly what the clerk did, and the record of changes says
// who did it.
#include "banco_teste.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "demo.h"
#include "operacoes.h"
#include "suporte/interacao_teste.h"

#include "clients/servicos_clientes.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "comum/rede.h"
#include "labels/etiquetas_menu.h"
#include "labels/uetiquetadora.h"
#include "planilhas/uimportaplanilha.h"
#include "products/editor_menu.h"
#include "products/extras_menu.h"
#include "products/ganchos_produtos.h"
#include "products/servicos_editor.h"
#include "products/ucadprod.h"
#include "products/uprecos.h"
#include "products/uprod.h"
#include "reports/upreview.h"
#include "services/texto_1252.h"
#include "shell/acesso.h"
#include "shell/usenha.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Shows the window, makes it the active one and waits until the window system reports it active.
// Later steps send keys to it and read QApplication::focusWidget, which depend on it being active.
// A failed QVERIFY here marks the test failed but only returns from this helper.
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

// Replaces a box's text as a person does: select it, type.
void digita(QLineEdit* caixa, const QString& texto)
{
    // Focus, select all, then Delete clears any old text first, so a box holding "5,00" ends with
    // "9,90" rather than "5,009,90". Typing key by key then runs the box's per-key handling as a
    // person's typing would.
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    QTest::keyClicks(caixa, texto);
}

} // namespace

// A single data-driven slot that walks the whole day once for each database engine.
class tst_dia_no_balcao : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test locations, so the run does not use the real user's
    // settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // One row per engine from BancoTeste::motores; um_dia runs once for each row.
    void um_dia_data() { BancoTeste::motores(); }
    void um_dia()
    {
        QFETCH(QString, motor);
        PastaTeste pasta(motor);
        // An engine whose working folder cannot be prepared is skipped with its reason, not
        // failed.
        if (!pasta.pronto())
            QSKIP(qPrintable(pasta.motivo()));
        {
            // Seeding goes through the folder's own handle before the data module exists. The
            // password "balcao" given here is the one typed at login. The 300 products make code
            // 137 exist and put any new code above 300.
            Banco& b = pasta.dados().banco();
            semeia(b);
            gera_apoio(b, 2026, QStringLiteral("balcao"));
            gera_produtos(b, 300, 2026);
            gera_clientes(b, 30, 2026);
            ajusta_contadores(b);
        }
        // The data module is created only after the demo data is in place; every later step
        // reaches the database through dm().
        pasta.cria_dm();
        Banco& banco = dm().dbdados();
        // The product editor, product extras and label hooks are registered before any list window
        // opens. restaura_ganchos_produtos at the end undoes this.
        registra_editor_produtos();
        registra_extras_produtos();
        registra_etiquetas();
        // No file server and no lookup service at this counter.
        servicos_editor_produto().le_obs = [](const QString&) { return QString(); };
        servicos_editor_produto().grava_obs = [](const QString&, const QString&) { return true; };
        servicos_editor_produto().publica_produto = [](const QStringList&) {};
        servicos_editor_produto().consulta_produto = [](const QString&) { return TCadastro_prod(); };
        servicos_clientes().le_obs = [](const QString&) { return QString(); };
        servicos_clientes().grava_obs = [](const QString&, const QString&) { return true; };
        servicos_clientes().consulta_empresa = [](const QString&) { return TCadastro_cliente(); };
        servicos_clientes().cadastra_empresa = [](const TCadastro_cliente&) {};
        servicos_clientes().consulta_cep = [](const QString&, const QString&) { return TEndereco(); };
        // Dialogs opened modally go through this seam. ao_abrir sets the handler for the next one,
        // and modais and mensagens record what was shown.
        InteracaoTeste seam;
        // Counts rows in the record of changes. Each step compares this count with `antes`, taken
        // just before the step.
        const auto registros = [&] { return banco.escalar(QStringLiteral("select count(*) from auditoria")).toInt(); };
        const auto valor = [&](const QString& sql, const QVariantList& v = {}) { return banco.escalar(sql, v); };

        // 1. Log in: the demo's administrator with his password.
        operador() = EstadoOperador{};
        {
            Tfrmsenha login;
            mostra(login);
            QTest::keyClicks(login.edtuser, QStringLiteral("admin"));
            QTest::keyClick(login.edtuser, Qt::Key_Return);
            QTest::keyClicks(login.edtsenha, QStringLiteral("balcao"));
            QTest::keyClick(login.edtsenha, Qt::Key_Return);
            QVERIFY(login.autorizado);
            QCOMPARE(login.quem, 1);
            operador().quem = operador().quementrou = login.quem;
            operador().nomequem = login.nomequem;
            define_sessao_auditoria(QStringLiteral("BALCAO"), QStringLiteral("1 - ") + login.nomequem);
        }
        // The baseline is taken after login, so whatever login itself records does not count
        // against the steps below.
        int antes = registros();

        // 2. The product list; a product found by typing its reference.
        Tfrmprod lista;
        mostra(lista);
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        // The reference is read from the database, so the test types whatever reference the demo
        // generated for product 137.
        const QVariantMap alvo =
            banco.consulta(QStringLiteral("select codigo, ref, venda from produtos where codigo = 137")).value(0);
        QTest::keyClicks(lista.edtbusca, alvo.value(QStringLiteral("ref")).toString());
        QCOMPARE(lista.dbgridprod->model()->rowCount(), 1);
        // Filtering down to one row also moves the shared tblprod cursor onto that product.
        QCOMPARE(tblprod.valor(QStringLiteral("codigo")).toInt(), 137);
        QCOMPARE(registros(), antes);  // looking changes nothing

        // 3. F2: its price, typed over the old one.
        seam.ao_abrir([&](QDialog* d) {
            auto* p = qobject_cast<Tfrmprecos*>(d);
            QVERIFY(p);
            digita(p->edtref, alvo.value(QStringLiteral("ref")).toString());
            QTest::keyClick(p->edtref, Qt::Key_Return);
            QCOMPARE(p->edtcodigo->text().trimmed(), QStringLiteral("137"));
            // Return on a known reference fills in the code and moves focus to the price box.
            QCOMPARE(QApplication::focusWidget(), p->edtvalor);
            QTest::keyClicks(p->edtvalor, QStringLiteral("12,34"));  // selected on entry: replaces
            QTest::keyClick(p->edtvalor, Qt::Key_Return);
        });
        QTest::keyClick(lista.dbgridprod, Qt::Key_F2);
        // The comma is the decimal separator, so the typed "12,34" is stored as 12.34.
        QCOMPARE(valor(QStringLiteral("select venda from produtos where codigo = 137")).toDouble(), 12.34);
        QCOMPARE(registros(), antes + 1);
        {
            FiltroAuditoria f;
            f.tabela = QStringLiteral("produtos");
            f.chave = QStringLiteral("137");
            const QList<RegistroAuditoria> r = consulta_auditoria(banco, f);
            // A single audit record for product 137, naming only the field venda. Its new value is
            // written with three decimals.
            QCOMPARE(r.size(), 1);
            QCOMPARE(r[0].campos.size(), 1);
            QCOMPARE(r[0].campos[0].campo, QStringLiteral("venda"));
            QCOMPARE(r[0].campos[0].depois, QStringLiteral("12,340"));  // as the list shows it
            // Matches the session name built at login: "1 - " plus the operator's name.
            QCOMPARE(r[0].operador, QStringLiteral("1 - ADMINISTRADOR"));
        }
        antes = registros();

        // 4. INS: a product without a bar code gets the internal one.
        const int produtos_antes = valor(QStringLiteral("select count(*) from produtos")).toInt();
        seam.ao_abrir([&](QDialog* d) {
            auto* e = qobject_cast<Tfrmcadprod*>(d);
            QVERIFY(e);
            digita(e->caixa(QStringLiteral("edtdescricao")), QStringLiteral("DOCE DE LEITE CASEIRO 400G"));
            digita(e->caixa(QStringLiteral("edtcusto")), QStringLiteral("5"));
            digita(e->caixa(QStringLiteral("edtvenda")), QStringLiteral("9,90"));
            e->btsalvar->click();
        });
        QTest::keyClick(lista.dbgridprod, Qt::Key_Insert);
        QCOMPARE(valor(QStringLiteral("select count(*) from produtos")).toInt(), produtos_antes + 1);
        // The new product is found by the description typed in the editor, since its code is
        // assigned by the program.
        const QVariantMap novo = banco.consulta(QStringLiteral("select codigo, barra, ref, similar, venda from "
                                                               "produtos where descricao = ?"),
                                                {QStringLiteral("DOCE DE LEITE CASEIRO 400G")})
                                     .value(0);
        const qint64 codigo_novo = novo.value(QStringLiteral("codigo")).toLongLong();
        QVERIFY(codigo_novo > 300);
        QVERIFY(novo.value(QStringLiteral("barra")).toString().startsWith(QStringLiteral("50")));
        QCOMPARE(novo.value(QStringLiteral("barra")).toString().size(), 13);
        // The similar field is the new code zero-padded to six digits, for example code 301 gives
        // "000301".
        QCOMPARE(novo.value(QStringLiteral("similar")).toString(), QString::number(codigo_novo).rightJustified(6, u'0'));
        QCOMPARE(novo.value(QStringLiteral("venda")).toDouble(), 9.9);
        QCOMPARE(registros(), antes + 1);  // one record: the new product
        antes = registros();

        // 5. F12 empties the search; F3 marks three products, moving down.
        lista.dbgridprod->setFocus();
        QTest::keyClick(lista.dbgridprod, Qt::Key_F12);
        QVERIFY(lista.edtbusca->text().isEmpty());
        QTest::keyClick(lista.edtbusca, Qt::Key_Escape);
        // F3 marks the current row and Down moves to the next, so three distinct products are
        // marked. The marks are counted in prod8 for this computer's terminal name only.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(lista.dbgridprod, Qt::Key_F3);
            QTest::keyClick(lista.dbgridprod, Qt::Key_Down);
        }
        QCOMPARE(valor(QStringLiteral("select count(distinct codigo) from prod8 where nome_terminal = ?"),
                       {nome_computador()})
                     .toInt(),
                 3);
        QCOMPARE(registros(), antes);  // marks are not changes of a record

        // 6. CTRL+E, "Imprimir etiquetas gráficas": the three marked, on one page.
        seam.ao_abrir([&](QDialog* d) {
            auto* e = qobject_cast<Tfrmetiquetadora*>(d);
            QVERIFY(e);
            // This handler is registered inside the label window's handler, so it is waiting
            // before btgraficas opens the preview. QTRY_COMPARE keeps polling until the page count
            // reaches 1.
            seam.ao_abrir([](QDialog* p) { QTRY_COMPARE(qobject_cast<Tfrmpreview*>(p)->total_paginas(), 1); });
            e->btgraficas->click();
        });
        QTest::keyClick(lista.dbgridprod, Qt::Key_E, Qt::ControlModifier);
        // modais keeps the names of the modal dialogs that were opened, so this confirms the
        // preview was really shown.
        QVERIFY(seam.modais.contains(QStringLiteral("frmpreview")));
        QCOMPARE(registros(), antes);

        // 7. Clients: INS, a new client, then a contact on the page that opens.
        lista.reject();
        Tfrmcli clientes;
        mostra(clientes);
        const int clientes_antes = valor(QStringLiteral("select count(*) from cliente")).toInt();
        seam.ao_abrir([&](QDialog* d) {
            auto* c = qobject_cast<Tfrmcadcli*>(d);
            QVERIFY(c);
            digita(c->caixa(QStringLiteral("edtnome")), QStringLiteral("PADARIA BOA MASSA"));
            c->btsalva->click();
            // The first save stores the client and leaves the editor open. The contact is saved on
            // its own, then the client is saved again.
            QVERIFY(c->isVisible());  // a new client stays, for its contacts
            c->btnovocontato->click();
            digita(c->caixa(QStringLiteral("edtnomecontato")), QStringLiteral("ROSA"));
            digita(c->caixa(QStringLiteral("edtfonecontato")), QStringLiteral("(11) 97777-1234"));
            c->btsalvacontato->click();
            c->btsalva->click();
        });
        QTest::keyClick(clientes.dbgridcli, Qt::Key_Insert);
        QCOMPARE(valor(QStringLiteral("select count(*) from cliente")).toInt(), clientes_antes + 1);
        const qint64 cliente = valor(QStringLiteral("select codigo from cliente where nome = ?"),
                                     {QStringLiteral("PADARIA BOA MASSA")})
                                   .toLongLong();
        QVERIFY(cliente > 0);
        // The contact row in cliente1 is keyed by the new client's code.
        QCOMPARE(valor(QStringLiteral("select nome from cliente1 where codigo = ?"), {cliente}).toString(),
                 QStringLiteral("ROSA"));
        // No message box was raised anywhere in the client step.
        QVERIFY(seam.mensagens.isEmpty());
        clientes.reject();

        // 8. A spreadsheet of new prices for two products, simulated then imported.
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("precos.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written as Windows-1252 text with CRLF line ends: a header and two data rows, for
            // products 10 and 11.
            f.write(para_1252(QStringLiteral("Código;Venda\r\n10;3,33\r\n11;4,44\r\n")));
        }
        antes = registros();
        {
            Tfrmimportaplanilha janela(banco, nullptr, CadastroPlanilha::Produtos);
            janela.resize(1000, 660);
            mostra(janela);
            // Gives the seam the path that the file chooser will return, so F2 loads this file
            // into the preview without a real dialog.
            seam.caminho(arquivo);
            QTest::keyClick(&janela, Qt::Key_F2);
            QCOMPARE(janela.gradeprevia->rowCount(), 2);
            QTest::keyClick(&janela, Qt::Key_F5);
            const QString rel = janela.memorelatorio->toPlainText();
            QVERIFY2(rel.contains(QStringLiteral("Linha 2: atualiza")), qPrintable(rel));
            QVERIFY2(!rel.contains(QStringLiteral("recusada")), qPrintable(rel));
            // Sets the answer to the confirmation that F8 asks before importing.
            seam.responde(true);
            QTest::keyClick(&janela, Qt::Key_F8);
            QVERIFY(janela.importou());
        }
        QCOMPARE(valor(QStringLiteral("select venda from produtos where codigo = 10")).toDouble(), 3.33);
        QCOMPARE(valor(QStringLiteral("select venda from produtos where codigo = 11")).toDouble(), 4.44);
        // Only the prices changed: one record per product, naming the price alone.
        QCOMPARE(registros(), antes + 2);
        FiltroAuditoria f;
        f.tabela = QStringLiteral("produtos");
        f.chave = QStringLiteral("10");
        const QList<RegistroAuditoria> r = consulta_auditoria(banco, f);
        // The old price is taken from the record itself, since the demo generated it. Only the new
        // price is fixed: "venda: <old> → 3,330".
        QCOMPARE(r.value(0).resumo(), QStringLiteral("venda: %1 → 3,330").arg(r.value(0).campos.value(0).antes));
        // Puts the shared services and hooks back to their defaults for any code that runs after
        // this test in the same process.
        restaura_servicos_editor_produto();
        restaura_servicos_clientes();
        restaura_ganchos_produtos();
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_dia_no_balcao)
#include "tst_dia_no_balcao.moc"
