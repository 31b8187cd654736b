// The service and staff windows offscreen, driven through the scripted seam:
// the service list's search, editor and class lookup, the pickers the client
// windows open with "0", the employee picker's prefix rule, and the staff
// window's pages (employee editor, payments, commissions).
#include "fixture_pessoal.h"

#include "clients/ucadcli.h"
#include "clients/ufiltrocli.h"
#include "comum/funcoes.h"
#include "comum/senhas.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "reports/renderizador.h"
#include "reports/udmr.h"
#include "services/validacao.h"
#include "shell/acesso.h"
#include "shell/menu.h"
#include "staff/pessoal_menu.h"
#include "staff/relatorios_pessoal.h"
#include "staff/salva_funcionario.h"
#include "staff/ubuscafunc.h"
#include "staff/ucadfunc.h"
#include "staff/ucadserv.h"
#include "staff/ufunc.h"
#include "staff/uservicos.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

class TstJanelasPessoal : public QObject {
    Q_OBJECT

    // With CADASTROS_CAPTURAS naming a folder, the window's picture goes there.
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
    static QLineEdit* caixa(QWidget* w, const char* nome) { return w->findChild<QLineEdit*>(QLatin1String(nome)); }
    static QTableView* grade(QWidget* w, const char* nome) { return w->findChild<QTableView*>(QLatin1String(nome)); }
    // Types into a box that has the focus, then ENTER.
    static void digita_enter(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    // The list: a prefix moves, words narrow, F12 clears; new, edit and
    // delete through the editor; a new service takes the current group.
    void lista_servicos_data() { BancoTeste::motores(); }
    void lista_servicos()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmservicos janela;
        mostra(janela);
        Cursor& c = dm().tabela(QStringLiteral("tblservicos"));
        QCOMPARE(c.quantidade(), 4);
        captura(janela, QStringLiteral("lista_servicos.png"));
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("ent"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("ENT"));
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 3);
        QVERIFY(!c.filtrado());
        QTest::keyClick(janela.dbgridprod, Qt::Key_F12);
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("mecanica"));
        QCOMPARE(c.quantidade(), 2);
        QCOMPARE(janela.dbgridprod->model()->rowCount(), 2);
        QTest::keyClick(janela.dbgridprod, Qt::Key_F9);
        QCOMPARE(c.indice(), QStringLiteral("grupo"));
        // The two price lists, in the preview the local settings ask for; the
        // list by group goes through the report module's line buffer and
        // leaves the list's order and row as they were.
        dm().dblocal().executa(QStringLiteral("update path set preview = ?"), {true});
        QTest::keyClick(janela.dbgridprod, Qt::Key_F5);
        QCOMPARE(seam.modais.last(), QStringLiteral("frmpreview"));
        c.setIndice(QStringLiteral("descricao"));
        QTest::keyClick(janela.dbgridprod, Qt::Key_Down);
        const int linha = c.numero_registro();
        QCOMPARE(linha, 2);
        QTest::keyClick(janela.dbgridprod, Qt::Key_F6);
        QCOMPARE(seam.modais.size(), 2);
        QCOMPARE(dmr().tbllista.coluna(QStringLiteral("descricao")).value(0), QStringLiteral("* MECANICA"));
        QCOMPARE(c.indice(), QStringLiteral("descricao"));
        QCOMPARE(c.numero_registro(), linha);
        QVERIFY(seam.mensagens.isEmpty());
        seam.limpa();

        // Edit the current service: the boxes hold it; a new price is saved.
        QVERIFY(c.localiza(QStringLiteral("codigo"), 2));
        seam.ao_abrir([](QDialog* d) {
            auto* e = static_cast<Tfrmcadserv*>(d);
            QCOMPARE(e->edtcodigo->text(), QStringLiteral("2"));
            QCOMPARE(e->edtdescricao->text(), QStringLiteral("ALINHAMENTO"));
            QCOMPARE(e->edtvalor->text(), QStringLiteral("120,00"));
            e->edtvalor->setFocus();
            e->edtvalor->selectAll();
            QTest::keyClicks(e->edtvalor, QStringLiteral("135.9"));
            e->btsalva->click();
        });
        QTest::keyClick(janela.dbgridprod, Qt::Key_Return);
        QCOMPARE(f.um(QStringLiteral("select valor from servicos where codigo = 2")).toDouble(), 135.9);
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 2);

        // New: the group and subgroup of the current service; ENTER in the
        // subgroup saves.
        seam.ao_abrir([](QDialog* d) {
            auto* e = static_cast<Tfrmcadserv*>(d);
            QVERIFY(e->edtcodigo->text().isEmpty());
            QCOMPARE(e->edtgrupo->text(), QStringLiteral("MECANICA"));
            QCOMPARE(e->edtsubgrupo->text(), QStringLiteral("SUSPENSAO"));
            QTest::keyClicks(e->edtdescricao, QStringLiteral("balanceamento \"4\" d'agua"));
            QCOMPARE(e->edtdescricao->text(), QStringLiteral("BALANCEAMENTO 4 DAGUA"));
            e->edtsubgrupo->setFocus();
            QTest::keyClick(e->edtsubgrupo, Qt::Key_Return);
        });
        QTest::keyClick(janela.dbgridprod, Qt::Key_Insert);
        QCOMPARE(f.um(QStringLiteral("select grupo from servicos where codigo = 5")).toString(),
                 QStringLiteral("MECANICA"));
        QCOMPARE(f.um(QStringLiteral("select descricao from servicos where codigo = 5")).toString(),
                 QStringLiteral("BALANCEAMENTO 4 DAGUA"));
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 5);

        // Delete after the question; nothing without a service.
        seam.responde(false);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QCOMPARE(f.um(QStringLiteral("select count(*) from servicos")).toInt(), 5);
        seam.responde(true);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QVERIFY(seam.mostrou(QStringLiteral("O cadastro selecionado será excluído ?!")));
        QCOMPARE(f.um(QStringLiteral("select count(*) from servicos where codigo = 5")).toInt(), 0);
        QTest::keyClicks(janela.dbgridprod, QStringLiteral("zzz"));
        QCOMPARE(c.quantidade(), 0);
        QTest::keyClick(janela.dbgridprod, Qt::Key_Return);
        QVERIFY(seam.recusou(QStringLiteral("Não existe ítem para alterar !")));
        QTest::keyClick(janela.dbgridprod, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Não existe ítem para apagar !")));
    }

    // The class code: a typed code is looked up exactly; an unknown one
    // empties both boxes; an empty one opens the class window, whose ESC
    // leaves the boxes empty and whose ENTER fills them.
    void classe_do_servico_data() { BancoTeste::motores(); }
    void classe_do_servico()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadserv janela;
        mostra(janela);
        digita_enter(janela.edtcodigo_servico, QStringLiteral("14.01"));
        QCOMPARE(janela.edtdescmo->text(), QStringLiteral("LUBRIFICACAO E REVISAO"));
        QCOMPARE(QApplication::focusWidget(), janela.edtgrupo);
        janela.edtcodigo_servico->clear();
        digita_enter(janela.edtcodigo_servico, QStringLiteral("14"));
        QVERIFY(seam.recusou(QStringLiteral("O código do serviço solicitado não foi encontrado !!")));
        QVERIFY(janela.edtcodigo_servico->text().isEmpty() && janela.edtdescmo->text().isEmpty());

        seam.ao_abrir([](QDialog* d) { QTest::keyClick(grade(d, "dbgridclasse"), Qt::Key_Escape); });
        digita_enter(janela.edtcodigo_servico, QString());
        QCOMPARE(seam.modais.last(), QStringLiteral("frmclassemo"));
        QVERIFY(janela.edtcodigo_servico->text().isEmpty());
        QVERIFY(dm().tabela(QStringLiteral("tblclassemo")).vazio());
        seam.ao_abrir([](QDialog* d) {
            QTest::keyClicks(grade(d, "dbgridclasse"), QStringLiteral("analise"));
            QTest::keyClick(grade(d, "dbgridclasse"), Qt::Key_Return);
        });
        janela.btbuscaclasse->click();
        QCOMPARE(janela.edtcodigo_servico->text(), QStringLiteral("01.01"));
        QCOMPARE(janela.edtdescmo->text(), QStringLiteral("ANALISE DE SISTEMAS"));
    }

    // "0" in the client editor's service and representative boxes and in the
    // client filter's representative box opens the real pickers.
    void pickers_dos_clientes_data() { BancoTeste::motores(); }
    void pickers_dos_clientes()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        registra_pessoal();
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        seam.ao_abrir([](QDialog* d) {
            QTest::keyClicks(grade(d, "dbgridserv"), QStringLiteral("alin"));
            QTest::keyClick(grade(d, "dbgridserv"), Qt::Key_Return);
        });
        digita_enter(janela.caixa(QStringLiteral("edtservico")), QStringLiteral("0"));
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmbuscaserv")});
        QCOMPARE(janela.caixa(QStringLiteral("edtservico"))->text(), QStringLiteral("2"));
        QCOMPARE(janela.caixa(QStringLiteral("edtdescserv"))->text(), QStringLiteral("ALINHAMENTO"));

        seam.ao_abrir([](QDialog* d) {
            QTest::keyClicks(grade(d, "dbgridfunc"), QStringLiteral("car"));
            QTest::keyClick(grade(d, "dbgridfunc"), Qt::Key_Return);
        });
        digita_enter(janela.caixa(QStringLiteral("edtcod_representante")), QStringLiteral("0"));
        QCOMPARE(seam.modais.last(), QStringLiteral("frmbuscafunc"));
        QCOMPARE(janela.caixa(QStringLiteral("edtcod_representante"))->text(), QStringLiteral("3"));
        QCOMPARE(janela.caixa(QStringLiteral("edtnome_representante"))->text(), QStringLiteral("CARLOS D'ALVA"));
        // ESC in the picker: nothing chosen, the box says so.
        seam.ao_abrir([](QDialog* d) { QTest::keyClick(grade(d, "dbgridserv"), Qt::Key_Escape); });
        janela.caixa(QStringLiteral("edtservico"))->clear();
        digita_enter(janela.caixa(QStringLiteral("edtservico")), QStringLiteral("0"));
        QVERIFY(seam.recusou(QStringLiteral("O cadastro solicitado não foi encontrado !")));
        QVERIFY(janela.caixa(QStringLiteral("edtservico"))->text().isEmpty());
        janela.reject();

        Tfrmfiltro filtro;
        mostra(filtro);
        seam.ao_abrir([](QDialog* d) {
            QTest::keyClicks(grade(d, "dbgridfunc"), QStringLiteral("b"));
            QTest::keyClick(grade(d, "dbgridfunc"), Qt::Key_Return);
        });
        filtro.caixa(QStringLiteral("edtcod_representante"))->setText(QStringLiteral("0"));
        filtro.busca_representante(false);
        QCOMPARE(seam.modais.last(), QStringLiteral("frmbuscafunc"));
        QCOMPARE(filtro.caixa(QStringLiteral("edtcod_representante"))->text(), QStringLiteral("2"));
        QCOMPARE(filtro.caixa(QStringLiteral("edtnome_representante"))->text(), QStringLiteral("BRUNO LIMA"));
    }

    // The menu's "S" and "O" buttons open the two windows; their tables are
    // closed afterwards, so the next opening starts afresh.
    void menu()
    {
        FixturePessoal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        registra_pessoal();
        InteracaoTeste seam;
        QVERIFY(abre_janela(QStringLiteral("btmo"), nullptr));
        QVERIFY(abre_janela(QStringLiteral("btfunc"), nullptr));
        QCOMPARE(seam.modais, (QStringList{QStringLiteral("frmservicos"), QStringLiteral("frmfunc")}));
        for (const char* t : {"tblservicos", "tblfunc", "tblfunc1", "tblvale"})
            QVERIFY2(!dm().tabela(QLatin1String(t)).aberto(), t);
        QVERIFY(seam.mensagens.isEmpty());
    }

    // The employee picker refuses, with a beep, a character no name goes on with.
    void prefixo_do_picker_data() { BancoTeste::motores(); }
    void prefixo_do_picker()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmbuscafunc janela;
        mostra(janela);
        QTest::keyClicks(janela.dbgridfunc, QStringLiteral("bx"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("B"));
        QCOMPARE(seam.beeps, 1);
        QCOMPARE(dm().tabela(QStringLiteral("tblfunc")).valor(QStringLiteral("codigo")).toInt(), 2);
        QTest::keyClicks(janela.dbgridfunc, QStringLiteral("runo"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("BRUNO"));
        QCOMPARE(seam.beeps, 1);
        QTest::keyClick(janela.dbgridfunc, Qt::Key_Backspace);
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("BRUN"));
        QTest::keyClick(janela.dbgridfunc, Qt::Key_Escape);
        QVERIFY(dm().tabela(QStringLiteral("tblfunc")).vazio());
    }

    // The staff window: a new operator (cost-centre lookup, hashed password),
    // editing with an empty password box, a duplicate user name, access
    // rights, badges, then payments and commissions.
    void janela_funcionarios_data() { BancoTeste::motores(); }
    void janela_funcionarios()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmfunc janela;
        mostra(janela);
        QVERIFY(janela.entrou);
        Cursor& func = dm().tabela(QStringLiteral("tblfunc"));
        QCOMPARE(func.quantidade(), 3);
        captura(janela, QStringLiteral("funcionarios_cadastro.png"));

        seam.ao_abrir([](QDialog* d) {
            auto* e = static_cast<Tfrmcadfunc*>(d);
            QCOMPARE(QApplication::focusWidget(), e->edtnome);
            QTest::keyClicks(e->edtnome, QStringLiteral("eduardo"));
            digita_enter(e->edtcc, QStringLiteral("5"));
            QCOMPARE(e->edtdesccc->text(), QStringLiteral("VENDAS"));
            digita_enter(e->edtcc, QStringLiteral("9"));  // "59": no such centre
            e->edtcc->setText(QStringLiteral("5"));
            e->edtuser->setFocus();
            QTest::keyClicks(e->edtuser, QStringLiteral("edu"));
            e->edtsenha->setText(QStringLiteral("X"));
            captura(*e, QStringLiteral("editor_funcionario.png"));
            e->edtsenha->clear();
            digita_enter(e->edtsenha, QStringLiteral("x1"));  // ENTER in the password saves
        });
        QTest::keyClick(janela.dbgridoperador, Qt::Key_Insert);
        QVERIFY(seam.recusou(QStringLiteral("Centro de custo não encontrado !!")));
        QCOMPARE(f.um(QStringLiteral("select nome from funcion where codigo = 4")).toString(), QStringLiteral("EDUARDO"));
        const QString hash = f.um(QStringLiteral("select senha from funcion where codigo = 4")).toString();
        QVERIFY(confere_senha(QStringLiteral("X1"), hash));
        QCOMPARE(func.valor(QStringLiteral("codigo")).toInt(), 4);

        seam.ao_abrir([](QDialog* d) {
            auto* e = static_cast<Tfrmcadfunc*>(d);
            QVERIFY(e->edtsenha->text().isEmpty());
            QCOMPARE(e->edtuser->text(), QStringLiteral("EDU"));
            QCOMPARE(e->edtdesccc->text(), QStringLiteral("VENDAS"));
            e->edttelefone->setText(QStringLiteral("1234"));
            e->btsalva->click();
        });
        QTest::keyClick(janela.dbgridoperador, Qt::Key_Return);
        QCOMPARE(f.um(QStringLiteral("select senha from funcion where codigo = 4")).toString(), hash);
        QCOMPARE(f.um(QStringLiteral("select telefone from funcion where codigo = 4")).toString(), QStringLiteral("1234"));

        seam.ao_abrir([](QDialog* d) {
            auto* e = static_cast<Tfrmcadfunc*>(d);
            e->edtnome->setText(QStringLiteral("OUTRA ANA"));
            e->edtcc->setText(QStringLiteral("3"));
            e->edtuser->setText(QStringLiteral("ANA"));
            e->btsalva->click();
            QVERIFY(e->isVisible());
        });
        QTest::keyClick(janela.dbgridoperador, Qt::Key_Insert);
        QVERIFY(seam.recusou(QStringLiteral("O usuário ANA já pertence ao operador 1 ! Escolha outro nome de usuário.")));
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), 4);

        QTest::keyClick(janela.dbgridoperador, Qt::Key_F2);
        QCOMPARE(seam.modais.last(), QStringLiteral("frmacessos"));
        // The export: the grid's columns and rows, Windows-1252.
        const QString csv = f.pasta.pasta() + QStringLiteral("/operadores");
        seam.caminho(csv);
        janela.btexportar->click();
        QFile arquivo(csv + QStringLiteral(".csv"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromLatin1(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 5);
        QVERIFY2(linhas[0].startsWith(QStringLiteral("Código;Nome do operador;Salário R$;")), qPrintable(linhas[0]));
        QVERIFY(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("CARLOS D'ALVA")));
        janela.btcracha->click();
        QCOMPARE(seam.modais.last(), QStringLiteral("frmpreview"));
        QCOMPARE(f.um(QStringLiteral("select id from funcion where codigo = 4")).toString(), codigo_cracha(1, 4));
        QCOMPARE(func.valor(QStringLiteral("codigo")).toInt(), 4);

        // Payments of employee 2.
        QVERIFY(func.localiza(QStringLiteral("codigo"), 2));
        QTest::keyClick(janela.dbgridoperador, Qt::Key_F7);
        QCOMPARE(janela.pgfunc->currentIndex(), 1);
        QCOMPARE(janela.edtdti->text(), primeiro_dia_mes());
        QCOMPARE(janela.edtsalario->text(), QStringLiteral("1.800,00"));
        QTest::keyClick(janela.DBGridvale, Qt::Key_Insert);
        QCOMPARE(janela.pgpagamentos->currentIndex(), 1);
        QCOMPARE(janela.edtvalor->text(), QStringLiteral("0,00"));
        janela.btsalvapg->click();
        QVERIFY(seam.recusou(QStringLiteral("O valor do pagamento deve ser maior que zero !")));
        QTest::keyClicks(janela.edtdescricao, QStringLiteral("vale \"x\""));
        janela.edtvalor->setFocus();
        janela.edtvalor->selectAll();
        QTest::keyClicks(janela.edtvalor, QStringLiteral("300.5"));
        janela.edtobs->setPlainText(QStringLiteral("Pago em espécie."));
        janela.btsalvapg->click();
        QCOMPARE(janela.pgpagamentos->currentIndex(), 0);
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa where origem = 'VALE FUNC.'")).toInt(), 1);
        QCOMPARE(f.um(QStringLiteral("select descricao from despesas")).toString(), QStringLiteral("VALE X"));
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obsdesp_41.txt")), QStringLiteral("Pago em espécie."));
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscx_41.txt")), QStringLiteral("Pago em espécie."));
        QCOMPARE(janela.edttotal->text(), QStringLiteral("300,50"));
        QCOMPARE(janela.edtsaldo->text(), QStringLiteral("1.499,50"));
        captura(janela, QStringLiteral("funcionarios_pagamentos.png"));
        QTest::keyClick(janela.DBGridvale, Qt::Key_F7);
        QCOMPARE(seam.modais.last(), QStringLiteral("frmpreview"));
        // Another period, typed in the boxes and applied on leaving them: nothing listed.
        // (The offscreen platform leaves no window active after a nested
        // modal window; a person's window is active again.)
        mostra(janela);
        janela.DBGridvale->setFocus();
        QTest::keyClick(janela.DBGridvale, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), janela.edtdti);
        janela.edtdti->selectAll();
        QTest::keyClicks(janela.edtdti, QStringLiteral("01012020"));
        QTest::keyClick(janela.edtdti, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), janela.edtdtf);
        janela.edtdtf->selectAll();
        QTest::keyClicks(janela.edtdtf, QStringLiteral("3101"));  // half typed: the month's last day
        QTest::keyClick(janela.edtdtf, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), janela.DBGridvale);
        QCOMPARE(janela.edtdti->text(), QStringLiteral("01/01/2020"));
        QCOMPARE(janela.edtdtf->text(), ultimo_dia_mes());
        QCOMPARE(janela.DBGridvale->model()->rowCount(), 1);
        janela.edtdtf->setText(QStringLiteral("31/01/2020"));
        janela.aplica_periodo();
        QCOMPARE(janela.DBGridvale->model()->rowCount(), 0);
        QCOMPARE(janela.edttotal->text(), QStringLiteral("0,00"));
        QTest::keyClick(janela.DBGridvale, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Não existe lançamento para excluir !")));
        QTest::keyClick(janela.DBGridvale, Qt::Key_Escape);
        QCOMPARE(janela.pgfunc->currentIndex(), 0);

        // An employee with payments is not deleted.
        seam.responde(true);
        QTest::keyClick(janela.dbgridoperador, Qt::Key_Delete);
        QVERIFY(seam.ultima_mensagem().startsWith(QStringLiteral("O funcionário tem 1 pagamento(s)")));
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), 4);
        // Back on the page, the month again; the payment deleted with its cash row.
        QTest::keyClick(janela.dbgridoperador, Qt::Key_F7);
        QCOMPARE(janela.DBGridvale->model()->rowCount(), 1);
        seam.responde(true);
        QTest::keyClick(janela.DBGridvale, Qt::Key_Delete);
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa")).toInt(), 0);
        QCOMPARE(f.um(QStringLiteral("select count(*) from despesas")).toInt(), 0);
        QTest::keyClick(janela.DBGridvale, Qt::Key_Escape);

        // Commissions: a product by its reference, then the same one refused.
        mostra(janela);
        QTest::keyClick(janela.dbgridoperador, Qt::Key_F8);
        QCOMPARE(janela.pgfunc->currentIndex(), 2);
        QTest::keyClick(janela.dbgridcomissao, Qt::Key_Insert);
        QCOMPARE(janela.pgcomissao->currentIndex(), 1);
        digita_enter(janela.edtref, QStringLiteral("PNEU-13"));
        QCOMPARE(janela.edtdesc_prod_comissao->text(), QStringLiteral("PNEU ARO 13"));
        QCOMPARE(QApplication::focusWidget(), janela.edtcomissao);
        janela.edtcomissao->selectAll();
        QTest::keyClicks(janela.edtcomissao, QStringLiteral("4,5"));
        QTest::keyClick(janela.edtcomissao, Qt::Key_Return);
        QCOMPARE(janela.pgcomissao->currentIndex(), 0);
        QCOMPARE(f.um(QStringLiteral("select percentual_comissao from funcion1 where codigo_funcion = 2")).toDouble(),
                 4.5);
        QTest::keyClick(janela.dbgridcomissao, Qt::Key_Insert);
        janela.edtref->clear();
        digita_enter(janela.edtref, QStringLiteral("PNEU-13"));
        QVERIFY(seam.recusou(QStringLiteral("O ítem solicitado não pode compor este produto !!")));
        janela.edtref->clear();
        digita_enter(janela.edtref, QStringLiteral("NADA"));
        QVERIFY(seam.mostrou(QStringLiteral("O ítem solicitado não foi encontrado !!")));
        janela.btsalvacom->click();
        QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !")));
        // An empty box opens the product search: nothing chosen, not found;
        // a product chosen fills the item.
        janela.edtref->clear();
        seam.limpa();
        digita_enter(janela.edtref, QString());
        QVERIFY(seam.mostrou(QStringLiteral("O ítem solicitado não foi encontrado !!")));
        f.produto_da_busca = 11;
        digita_enter(janela.edtref, QString());
        QCOMPARE(janela.edtref->text(), QStringLiteral("OLEO-5W"));
        QCOMPARE(janela.edtcodigo_produto->text(), QStringLiteral("11"));
        QCOMPARE(f.produtos_pedidos, (QStringList{QStringLiteral("PNEU-13"), QStringLiteral("PNEU-13"),
                                                  QStringLiteral("NADA")}));
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion1")).toInt(), 1);
        janela.btvoltacom->click();
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion1")).toInt(), 1);
        QTest::keyClick(janela.dbgridcomissao, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
    }

    // The badge sheet and the receipt as PDF files for the documentation.
    void documentos_em_pdf()
    {
        const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (pasta.isEmpty())
            QSKIP("CADASTROS_CAPTURAS not set");
        FixturePessoal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        grava_pdf(documento_crachas(QStringLiteral("LOJA MODELO"), crachas_para_imprimir(f.banco()), QString()),
                  pasta + QStringLiteral("/crachas.pdf"), 150);
        DadosRecibo r = empresa_recibo(f.banco());
        r.funcionario = QStringLiteral("BRUNO LIMA");
        r.valor = QStringLiteral("300,50");
        r.extenso = valor_extenso(300.5);
        r.descricao = QStringLiteral("VALE");
        r.obs = QStringLiteral("Pago em espécie.");
        r.local_data = QStringLiteral("CAMPINAS, 05/03/2026");
        grava_pdf(documento_recibo(r), pasta + QStringLiteral("/recibo.pdf"), 150);
        for (const char* nome : {"/crachas.pdf", "/recibo.pdf"}) {
            QFile pdf(pasta + QLatin1String(nome));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }
};

QTEST_MAIN(TstJanelasPessoal)
#include "tst_janelas_pessoal.moc"
