// The client windows offscreen, driven through the scripted seam: the list's
// search and refusals, the editor's boxes and saves, contacts, CSV export and
// the web-page button.
#include "fixture_clientes.h"

#include "clients/controles.h"
#include "clients/uaniversarios.h"
#include "clients/ubuscacli.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "clients/ufiltrocli.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "services/le_planilha.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>

class TstJanelasClientes : public QObject {
    Q_OBJECT

    static void digita(QWidget* w, const QString& texto) { QTest::keyClicks(w, texto); }
    // With CADASTROS_CAPTURAS naming a folder, the window's picture goes there
    // (the screenshots of the documentation).
    static void captura(QWidget& janela, const QString& nome)
    {
        const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!pasta.isEmpty())
            janela.grab().save(pasta + QLatin1Char('/') + nome);
    }
    // Shown and active, so focus moves as a person's keys move it.
    static void mostra(QWidget& janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    // A prefix of a name only moves the row; other text narrows the list;
    // a kind key clears the search; "Quantidade" counts the rows shown; F12
    // brings the focus to the search box, ESC there back to the grid.
    void lista_busca()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcli janela;
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("5"));
        // The column titles are on screen: the header has a height and shows the name title.
        QVERIFY(janela.dbgridcli->horizontalHeader()->height() > 0);
        bool tem_nome = false;
        for (int c = 0; c < janela.dbgridcli->model()->columnCount(); ++c)
            tem_nome |= janela.dbgridcli->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Nome / Razão Social");
        QVERIFY(tem_nome);
        captura(janela, QStringLiteral("lista_clientes.png"));
        digita(janela.dbgridcli, QStringLiteral("mar"));
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("MAR"));
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(tblcli.quantidade(), 5);
        QCOMPARE(janela.dbgridcli->currentIndex().row(), tblcli.numero_registro() - 1);
        janela.dbgridcli->setFocus();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F12);
        QVERIFY(janela.edtbusca->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), janela.edtbusca);
        digita(janela.edtbusca, QStringLiteral("silva"));
        QCOMPARE(tblcli.quantidade(), 2);
        QCOMPARE(janela.dbgridcli->model()->rowCount(), 2);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("2"));
        // ESC in the box goes back to the grid; the list stays open.
        QTest::keyClick(janela.edtbusca, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), janela.dbgridcli);
        QVERIFY(janela.isVisible());
        QTest::keyClick(janela.dbgridcli, Qt::Key_Backspace);
        QCOMPARE(janela.edtbusca->text(), QStringLiteral("SILV"));
        // Suppliers: the search text goes, the kind's rows show and are counted.
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6);
        QVERIFY(janela.edtbusca->text().isEmpty());
        QCOMPARE(janela.rgtipo->item(), 1);
        QCOMPARE(tblcli.quantidade(), 2);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("2"));
        QTest::keyClick(janela.dbgridcli, Qt::Key_F10);
        QCOMPARE(tblcli.quantidade(), 5);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("5"));
        // The code search, then ESC back to the grid.
        janela.edtcodigo->setFocus();
        digita(janela.edtcodigo, QStringLiteral("4x"));
        QCOMPARE(janela.edtcodigo->text(), QStringLiteral("4"));
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 4);
        QVERIFY(seam.mensagens.isEmpty());
        janela.reject();
        QVERIFY(!tblcli.filtrado());
    }

    // Client 1 can be neither edited nor deleted; another is deleted after
    // the question.
    void cliente_1_e_apagar()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcli janela;
        janela.show();
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 1));
        QTest::keyClick(janela.dbgridcli, Qt::Key_Return);
        QVERIFY(seam.recusou(QStringLiteral("Não há cadastro para alterar !")));
        QTest::keyClick(janela.dbgridcli, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Não há cadastro para excluir !")));
        QVERIFY(seam.modais.isEmpty());
        QCOMPARE(f.quantos(), 5);

        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 5));
        seam.responde(false);
        QTest::keyClick(janela.dbgridcli, Qt::Key_Delete);
        QCOMPARE(f.quantos(), 5);
        seam.responde(true);
        QTest::keyClick(janela.dbgridcli, Qt::Key_Delete);
        QVERIFY(seam.mostrou(QStringLiteral("O cadastro selecionado será excluído ?!")));
        QCOMPARE(f.quantos(), 4);
        QVERIFY(f.campo(5, "nome").isNull());
    }

    // A new client: the window stays open on "Contatos" after the first save
    // and closes after the second. The limit typed with a point.
    void editor_novo_e_limite()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        QVERIFY(!janela.pgc->isVisible());
        QVERIFY(janela.cbcliente->isChecked() && janela.cbfornece->isChecked() && janela.cbserv->isChecked());
        QLineEdit* nome = janela.caixa(QStringLiteral("edtnome"));
        nome->setFocus();
        digita(nome, QStringLiteral("copo d'agua \"x\""));
        QCOMPARE(nome->text(), QStringLiteral("COPO D'AGUA X"));
        QLineEdit* limite = janela.caixa(QStringLiteral("edtlimite"));
        limite->setFocus();
        limite->selectAll();  // the box shows 0,00 since the name box was left
        digita(limite, QStringLiteral("1500.5"));
        QCOMPARE(limite->text(), QStringLiteral("1500,5"));
        QTest::keyClick(limite, Qt::Key_Tab);
        QCOMPARE(limite->text(), QStringLiteral("1.500,50"));
        QVERIFY(janela.cblimite->isChecked());
        QLineEdit* email = janela.caixa(QStringLiteral("edtemail"));
        email->setFocus();
        digita(email, QStringLiteral("Copo@Agua.com"));
        QTest::keyClick(email, Qt::Key_Tab);
        QCOMPARE(janela.caixa(QStringLiteral("edtemailnfe"))->text(), QStringLiteral("copo@agua.com"));
        QCOMPARE(janela.caixa(QStringLiteral("edtemail_cobranca"))->text(), QStringLiteral("copo@agua.com"));
        // An invalid birth date is emptied on leaving any box.
        QLineEdit* nasc = janela.caixa(QStringLiteral("edtdtnascim"));
        nasc->setText(QStringLiteral("31/02/1990"));
        nome->setFocus();
        QTest::keyClick(nome, Qt::Key_Tab);
        QVERIFY(janela.caixa(QStringLiteral("edtdtnascim"))->text().remove(QLatin1Char('/')).trimmed().isEmpty());

        janela.btsalva->click();
        QVERIFY(janela.isVisible());
        QVERIFY(!janela.novo);
        QVERIFY(janela.pgc->isVisible());
        QCOMPARE(janela.pgc->currentIndex(), 0);
        QCOMPARE(janela.caixa(QStringLiteral("edtcodigo"))->text(), QStringLiteral("6"));
        QCOMPARE(janela.caixa(QStringLiteral("edtidcli"))->text(), QStringLiteral("5401000000062"));
        QCOMPARE(f.campo(6, "nome").toString(), QStringLiteral("COPO D'AGUA X"));
        QCOMPARE(f.campo(6, "limite").toDouble(), 1500.5);
        QVERIFY(f.campo(6, "dtnascim").isNull());

        // A contact with hostile text, then the second save closes.
        janela.btnovocontato->click();
        QCOMPARE(janela.pgc->currentIndex(), 1);
        janela.caixa(QStringLiteral("edtnomecontato"))->setText(QStringLiteral("ANA D'ÁVILA 😀 100%_"));
        janela.caixa(QStringLiteral("edtfonecontato"))->setText(QStringLiteral("(19) 99999"));
        janela.btsalvacontato->click();
        QCOMPARE(janela.pgc->currentIndex(), 0);
        QCOMPARE(f.banco().escalar(QStringLiteral("select nome from cliente1 where codigo = 6")).toString(),
                 QStringLiteral("ANA D'ÁVILA 😀 100%_"));
        // Neither name nor telephone: refused.
        janela.btnovocontato->click();
        janela.btsalvacontato->click();
        QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !!")));
        janela.btcancelacontato->click();

        janela.btsalva->click();
        QVERIFY(!janela.isVisible());
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(f.quantos(), 6);
    }

    // Every box keeps to its maximum: 10,000 characters typed become the
    // box's limit, and that is what is stored.
    void editor_limites()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        const QString longo(10000, QLatin1Char('W'));
        for (const char* nome : {"edtnome", "edtfantasia", "edtendereco", "edtcomplemento", "edtbairro",
                                 "edtfone", "edtcontato", "edtreferencia", "edtnaturalidade"}) {
            QLineEdit* e = janela.caixa(QLatin1String(nome));
            e->setText(longo);
            QCOMPARE(e->text().size(), e->maxLength());
        }
        janela.btsalva->click();
        QVERIFY(seam.mensagens.isEmpty());
        QCOMPARE(f.campo(6, "nome").toString().size(), 80);
        QCOMPARE(f.campo(6, "complemento").toString().size(), 10);
    }

    // Editing an existing client fills the boxes; saving closes.
    void editor_existente()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.arquivos_obs.insert(QStringLiteral("obscli_2.txt"), QStringLiteral("nota antiga"));
        f.banco().executa(QStringLiteral("update cliente set limite = 250.5, limitar = ? where codigo = 2"), {true});
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.abre();
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 2));
        Tfrmcadcli janela;
        janela.novo = false;
        janela.show();
        QCOMPARE(janela.caixa(QStringLiteral("edtnome"))->text(), QStringLiteral("JOAO SILVA"));
        QCOMPARE(janela.caixa(QStringLiteral("edtlimite"))->text(), QStringLiteral("250,50"));
        QVERIFY(janela.cblimite->isChecked());
        QCOMPARE(janela.edtobs->toPlainText(), QStringLiteral("nota antiga"));
        captura(janela, QStringLiteral("editor_clientes.png"));
        janela.caixa(QStringLiteral("edtnome"))->setText(QStringLiteral("JOAO SILVA JR"));
        janela.btsalva->click();
        QVERIFY(!janela.isVisible());
        QCOMPARE(f.campo(2, "nome").toString(), QStringLiteral("JOAO SILVA JR"));
        QCOMPARE(f.campo(2, "limite").toDouble(), 250.5);
        QCOMPARE(f.quantos(), 5);
    }

    void editor_documento_invalido()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        QLineEdit* cnpj = janela.caixa(QStringLiteral("edtcnpj"));
        cnpj->setFocus();
        digita(cnpj, QStringLiteral("52998224725"));
        QTest::keyClick(cnpj, Qt::Key_Tab);
        QCOMPARE(cnpj->text(), QStringLiteral("529.982.247-25"));
        cnpj->setFocus();
        cnpj->setText(QStringLiteral("12345678901"));
        QTest::keyClick(cnpj, Qt::Key_Tab);
        QVERIFY(seam.recusou(QStringLiteral("CNPJ / CPF inválido !!")));
        QVERIFY(cnpj->text().isEmpty());
    }

    // The list's CSV export: titles, one line per row as filtered, ";" after
    // every value, ".csv" appended, then the notice.
    void exporta_csv()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        QTemporaryDir dir;
        Tfrmcli janela;
        janela.show();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6);  // suppliers: 3 and 4
        const QString nome = dir.filePath(QStringLiteral("clientes"));
        seam.caminho(nome);
        janela.btexportarcsv->click();
        QVERIFY(seam.mostrou(QStringLiteral("Os dados foram exportados para ") + nome + QStringLiteral(".csv")));
        QFile arq(nome + QStringLiteral(".csv"));
        QVERIFY(arq.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = arq.readAll().split('\n');
        QVERIFY(linhas[0].startsWith("C\xF3" "digo;Nome / Raz\xE3o Social;Endere\xE7o;"));
        QCOMPARE(linhas.size(), 4);  // titles, two rows, the empty piece after the last line break
        QVERIFY(linhas[1].contains(";MARIA SOUZA;") || linhas[2].contains(";MARIA SOUZA;"));
        QVERIFY(linhas[1].trimmed().endsWith(';'));
        // Cancelled: nothing written, no notice.
        seam.limpa();
        seam.caminho(QString());
        janela.btexportarcsv->click();
        QVERIFY(seam.mensagens.isEmpty());
    }

    // What the list's export writes for its values: a fixed-width field
    // without the blanks that pad it (an empty one empty), the credit limit
    // as one number format whatever its size, in the CSV and in a workbook;
    // a progress notice while it writes.
    void exporta_valores_data() { BancoTeste::motores(); }
    void exporta_valores()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("update cliente set limite = 500, email_financeiro = null where codigo = 3"));
        f.banco().executa(QStringLiteral("update cliente set limite = 1234.5, email_financeiro = 'fin@joaquim.com.br' "
                                         "where codigo = 4"));
        InteracaoTeste seam;
        QTemporaryDir dir;
        Tfrmcli janela;
        janela.show();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6);  // suppliers: 3 and 4
        const QString nome = dir.filePath(QStringLiteral("fornecedores"));
        seam.caminho(nome);
        janela.btexportarcsv->click();
        QVERIFY(!seam.avisos.isEmpty());
        QCOMPARE(seam.avisos.first().value(0), QStringLiteral("Exportando os dados..."));
        QVERIFY(!seam.aviso_aberto);
        QFile arq(nome + QStringLiteral(".csv"));
        QVERIFY(arq.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = arq.readAll().split('\n');
        QCOMPARE(linhas.size(), 4);
        const QList<QByteArray> titulos = linhas[0].trimmed().split(';');
        const int limite = int(titulos.indexOf("Limite de Cr\xE9" "dito"));
        const int financeiro = int(titulos.indexOf("Email para envio de assuntos financeiros "));
        QVERIFY(limite >= 0 && financeiro >= 0);
        QMap<QByteArray, QByteArray> emails;
        QSet<QByteArray> limites;
        for (int i : {1, 2}) {
            const QList<QByteArray> v = linhas[i].trimmed().split(';');
            emails.insert(v.value(1), v.value(financeiro));
            limites.insert(v.value(limite));
        }
        QCOMPARE(emails.value("MARIA SOUZA"), QByteArray());
        QCOMPARE(emails.value("DISTRIBUIDORA JOAQUIM"), QByteArray("fin@joaquim.com.br"));
        QCOMPARE(limites, (QSet<QByteArray>{"500,00", "1.234,50"}));

        seam.caminho(nome + QStringLiteral(".xlsx"));
        janela.btexportarcsv->click();
        QVERIFY(seam.mostrou(QStringLiteral("Os dados foram exportados para ") + nome + QStringLiteral(".xlsx")));
        const QList<LinhaPlanilha> planilha = le_xlsx(nome + QStringLiteral(".xlsx"));
        QCOMPARE(planilha.size(), 3);
        const int col_limite = int(planilha[0].indexOf(QStringLiteral("Limite de Crédito")));
        const int col_financeiro = int(planilha[0].indexOf(QStringLiteral("Email para envio de assuntos financeiros ")));
        QSet<double> valores;
        for (int i : {1, 2}) {
            valores.insert(planilha[i].value(col_limite).toDouble());
            const QString email = planilha[i].value(col_financeiro).toString();
            QVERIFY2(email.isEmpty() || email == QLatin1String("fin@joaquim.com.br"), qPrintable(email));
        }
        QCOMPARE(valores, (QSet<double>{500.0, 1234.5}));
    }

    // The web page opens in the desktop's browser, never through a command line.
    void pagina_internet()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("update cliente set pagina = ? where codigo = 3"),
                          {QStringLiteral("www.davila.com.br/loja?a=1")});
        f.banco().executa(QStringLiteral("update cliente set pagina = ? where codigo = 4"),
                          {QStringLiteral("x; rm -rf /")});
        Tfrmcli janela;
        janela.show();
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 2));
        janela.btnavega->click();
        QVERIFY(seam.recusou(QStringLiteral("Não foi cadastrado endereço da página da internet !")));
        QVERIFY(f.paginas_abertas.isEmpty());
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 3));
        janela.btnavega->click();
        QCOMPARE(f.paginas_abertas.size(), 1);
        QCOMPARE(f.paginas_abertas[0].scheme(), QStringLiteral("http"));
        QCOMPARE(f.paginas_abertas[0].host(), QStringLiteral("www.davila.com.br"));
        // What is no web address opens nothing.
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 4));
        janela.btnavega->click();
        QCOMPARE(f.paginas_abertas.size(), 1);
        QVERIFY(seam.recusou(QStringLiteral("Não foi possível abrir a página x; rm -rf / !")));
    }

    // The filter window sets the list's filter and its "Quantidade".
    void janela_filtro()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcli lista;
        lista.show();
        seam.ao_abrir([](QDialog* d) {
            auto* filtro = qobject_cast<Tfrmfiltro*>(d);
            QVERIFY(filtro);
            filtro->caixa(QStringLiteral("edtcidade"))->setText(QStringLiteral("campinas"));
            QCOMPARE(filtro->caixa(QStringLiteral("edtcidade"))->text(), QStringLiteral("CAMPINAS"));
            filtro->btaplica->click();
        });
        lista.btfiltro->click();
        QCOMPARE(lista.edtqtde->text(), QStringLiteral("2"));
        seam.ao_abrir([](QDialog* d) { qobject_cast<Tfrmfiltro*>(d)->btlimpa->click(); });
        lista.btfiltro->click();
        QCOMPARE(lista.edtqtde->text(), QStringLiteral("5"));
    }

    // The picker: ENTER leaves the chosen client current; ESC leaves no row.
    void picker_escolhe_e_desiste()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        {
            Tfrmbuscacli picker;
            picker.codigo_cliente_selecionado = 4;
            picker.show();
            QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 4);
            digita(picker.dbgridforn, QStringLiteral("jos"));
            QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 5);
            QTest::keyClick(picker.dbgridforn, Qt::Key_Return);
            QCOMPARE(picker.result(), int(QDialog::Accepted));
            QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 5);
        }
        {
            Tfrmbuscacli picker;
            picker.show();
            QTest::keyClick(picker.dbgridforn, Qt::Key_Escape);
            QCOMPARE(picker.result(), int(QDialog::Rejected));
            QVERIFY(tblcli.vazio());
            QVERIFY(tblcli.texto(QStringLiteral("codigo")).isEmpty());
        }
    }

    // Birthdays: client 1 is never opened; another opens in the editor.
    void aniversarios()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("update cliente set dtnascim = ? where codigo in (1, 4)"), {QDate(1970, 3, 9)});
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.abre();
        Tfrmaniver janela;
        janela.show();
        janela.mes_filtragem->seleciona(2);  // "Março"
        QCOMPARE(janela.DB_aniversarios->model()->rowCount(), 2);
        janela.DB_aniversarios->setCurrentIndex(janela.DB_aniversarios->model()->index(0, 0));
        const bool primeiro_e_1 = janela.DB_aniversarios->model()->index(0, 0).data().toString().trimmed() == "1";
        janela.DB_aniversarios->setCurrentIndex(janela.DB_aniversarios->model()->index(primeiro_e_1 ? 0 : 1, 0));
        janela.btabrir->click();
        QVERIFY(seam.recusou(QStringLiteral("Não há cadastro para Abrir!")));
        QVERIFY(seam.modais.isEmpty());
        janela.DB_aniversarios->setCurrentIndex(janela.DB_aniversarios->model()->index(primeiro_e_1 ? 1 : 0, 0));
        seam.responde(false);
        janela.btabrir->click();
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmcadcli")});
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 4);
        QVERIFY(janela.isVisible());
    }

    // From the list showing suppliers, a client saved in the editor opened
    // by the birthdays window: the list comes back still showing suppliers.
    void aniversarios_pela_lista()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("update cliente set dtnascim = ? where codigo = 4"),
                          {QDate(1970, QDate::currentDate().month(), 9)});
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        Tfrmcli lista;
        lista.show();
        QTest::keyClick(lista.dbgridcli, Qt::Key_F6); // suppliers: 3 and 4
        QCOMPARE(tblcli.quantidade(), 2);
        seam.ao_abrir([&seam](QDialog* d) {
            auto* aniver = qobject_cast<Tfrmaniver*>(d);
            aniver->mes_filtragem->seleciona(QDate::currentDate().month() - 1);
            QCOMPARE(aniver->DB_aniversarios->model()->rowCount(), 1);
            aniver->DB_aniversarios->setCurrentIndex(aniver->DB_aniversarios->model()->index(0, 0));
            seam.responde(true); // close the birthdays after the editor
            aniver->btabrir->click();
        });
        seam.ao_abrir([](QDialog* d) {
            auto* editor = qobject_cast<Tfrmcadcli*>(d);
            editor->caixa(QStringLiteral("edtfantasia"))->setText(QStringLiteral("PARABENS"));
            editor->btsalva->click();
        });
        lista.btn_aniver->click();
        QCOMPARE(seam.modais, (QStringList{QStringLiteral("frmaniver"), QStringLiteral("frmcadcli")}));
        QCOMPARE(seam.textos(), QStringList{QStringLiteral("Deseja fechar a tela de Aniversários?")});
        QCOMPARE(f.campo(4, "fantasia").toString(), QStringLiteral("PARABENS"));
        QCOMPARE(lista.rgtipo->item(), 1);
        QCOMPARE(tblcli.quantidade(), 2);
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 4);
    }
};

QTEST_MAIN(TstJanelasClientes)
#include "tst_janelas_clientes.moc"
