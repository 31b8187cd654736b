// The client editor's lookups other than the CEP: the two public-registry
// buttons, the service and representative boxes, and the city search window
// on its own and as the editor opens it. The registries and the service and
// employee pickers are replaced through servicos_clientes(); the city window
// runs offscreen through the scripted seam.
#include "fixture_clientes.h"

#include "clients/ubuscacidades.h"
#include "clients/ucadcli.h"
#include "clients/ufiltrocli.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace
{

// The boxes both registry lookups fill, then the ones only one of them fills.
const char* const caixas_comuns[] = {"edtnome",        "edtfantasia", "edtcep",    "edtendereco", "edtnumero",
                                     "edtcomplemento", "edtbairro",   "edtcidade", "edtuf",       "edtcnpj"};
const char* const caixas_proprias[] = {"edtie", "edtfone", "edtemail"};

TCadastro_cliente empresa_registrada()
{
    TCadastro_cliente e;
    e.consultou = true;
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.ie = QStringLiteral("110042490114");
    e.nome = QStringLiteral("PADARIA D'OURO LTDA");
    e.fantasia = QStringLiteral("PÃO DE OURO");
    e.endereco = QStringLiteral("RUA XV DE NOVEMBRO");
    e.numero = QStringLiteral("1.250");
    e.complemento = QStringLiteral("LOJA 2");
    e.bairro = QStringLiteral("CENTRO");
    e.cep = QStringLiteral("13010-100");
    e.cidade = QStringLiteral("CAMPINAS");
    e.uf = QStringLiteral("SP");
    e.fone = QStringLiteral("(19) 3333-4444");
    e.email = QStringLiteral("contato@paodeouro.com.br");
    return e;
}

// Shown and active, so keys and focus behave as for a person.
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

void cidades(Banco& b)
{
    const QList<QPair<const char*, const char*>> linhas = {
        {"CAMPINAS", "SP"}, {"BOM JESUS", "GO"}, {"BOM JESUS", "PI"},           {"BOM JESUS", "RS"},
        {"SANTOS", "SP"},   {"SAO PAULO", "SP"}, {"SAO JOSE DOS CAMPOS", "SP"},
    };
    int id = 1;
    for (const auto& [cidade, uf] : linhas)
        b.executa(QStringLiteral("insert into cidades (id, cidade, uf) values (?,?,?)"),
                  {QString::number(id++), QLatin1String(cidade), QLatin1String(uf)});
}

// Moves the city grid to the row holding this UF.
void vai_para_uf(Tfrmbuscacidades* w, const QString& uf)
{
    QAbstractItemModel* m = w->dbgridcidades->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 2).data().toString().trimmed() == uf) {
            w->dbgridcidades->setCurrentIndex(m->index(r, 0));
            return;
        }
    QFAIL("UF não está na grade");
}

} // namespace

class TstConsultasEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    // An answer marked as consulted fills the ten common boxes and the
    // lookup's own ones; the other lookup's boxes and everything else stay.
    // An answer not consulted changes nothing, even when it carries data.
    void registros_publicos_data()
    {
        QTest::addColumn<bool>("sefaz");
        QTest::addColumn<bool>("consultou");
        QTest::newRow("sefaz encontrou") << true << true;
        QTest::newRow("sefaz falhou") << true << false;
        QTest::newRow("rfb encontrou") << false << true;
        QTest::newRow("rfb falhou") << false << false;
    }
    void registros_publicos()
    {
        QFETCH(bool, sefaz);
        QFETCH(bool, consultou);
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        QStringList pedidos;
        TCadastro_cliente resposta = empresa_registrada();
        resposta.consultou = consultou;
        servicos_clientes().consulta_sefaz = [&](const QString& cnpj, const QString& uf) {
            pedidos << QStringLiteral("sefaz ") + cnpj + QLatin1Char(' ') + uf;
            return resposta;
        };
        servicos_clientes().consulta_rfb = [&](const QString& cnpj) {
            pedidos << QStringLiteral("rfb ") + cnpj;
            return resposta;
        };
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        for (const char* nome : caixas_comuns)
            janela.caixa(QLatin1String(nome))->setText(QStringLiteral("X"));
        for (const char* nome : caixas_proprias)
            janela.caixa(QLatin1String(nome))->setText(QStringLiteral("9"));
        janela.caixa(QStringLiteral("edtcnpj"))->setText(QStringLiteral("11222333000181"));
        janela.caixa(QStringLiteral("edtuf"))->setText(QStringLiteral("SP"));
        janela.caixa(QStringLiteral("edtcontato"))->setText(QStringLiteral("ANA"));

        (sefaz ? janela.btbuscacnpj : janela.btbuscacnpjrfb)->click();

        QCOMPARE(pedidos, QStringList{sefaz ? QStringLiteral("sefaz 11222333000181 SP")
                                            : QStringLiteral("rfb 11222333000181")});
        auto texto = [&janela](const char* nome) { return janela.caixa(QLatin1String(nome))->text(); };
        QCOMPARE(texto("edtcontato"), QStringLiteral("ANA"));
        QVERIFY(seam.mensagens.isEmpty());
        if (!consultou) {
            for (const char* nome : caixas_comuns)
                if (QByteArray(nome) != "edtcnpj" && QByteArray(nome) != "edtuf")
                    QCOMPARE(texto(nome), QStringLiteral("X"));
            for (const char* nome : caixas_proprias)
                QCOMPARE(texto(nome), QStringLiteral("9"));
            return;
        }
        QCOMPARE(texto("edtnome"), QStringLiteral("PADARIA D'OURO LTDA"));
        QCOMPARE(texto("edtfantasia"), QStringLiteral("PÃO DE OURO"));
        QCOMPARE(texto("edtcep"), QStringLiteral("13010-100"));
        QCOMPARE(texto("edtendereco"), QStringLiteral("RUA XV DE NOVEMBRO"));
        QCOMPARE(texto("edtnumero"), QStringLiteral("1250")); // the box takes digits only
        QCOMPARE(texto("edtcomplemento"), QStringLiteral("LOJA 2"));
        QCOMPARE(texto("edtbairro"), QStringLiteral("CENTRO"));
        QCOMPARE(texto("edtcidade"), QStringLiteral("CAMPINAS"));
        QCOMPARE(texto("edtuf"), QStringLiteral("SP"));
        QCOMPARE(texto("edtcnpj"), QStringLiteral("11.222.333/0001-81"));
        if (sefaz) {
            QCOMPARE(texto("edtie"), QStringLiteral("110.042.490.114"));
            QCOMPARE(texto("edtfone"), QStringLiteral("9"));
            QCOMPARE(texto("edtemail"), QStringLiteral("9"));
        } else {
            QCOMPARE(texto("edtie"), QStringLiteral("9"));
            QCOMPARE(texto("edtfone"), QStringLiteral("(19) 3333-4444"));
            QCOMPARE(texto("edtemail"), QStringLiteral("contato@paodeouro.com.br"));
        }
    }

    // ENTER in the service box and in the representative box: a code is
    // looked up among all rows; "0" asks the picker; a code not found (or a
    // picker left without a choice) is refused and empties the boxes; an
    // empty box only moves on.
    void servico_e_representante_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("servico");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("escolha");       // what the picker answers
        QTest::addColumn<QString>("codigo");    // code box afterwards
        QTest::addColumn<QString>("descricao"); // description / name box afterwards
        QTest::addColumn<QString>("valor");     // price box afterwards (service)
        QTest::addColumn<bool>("recusa");
        QTest::addColumn<int>("pickers");
        QTest::addColumn<QString>("foco");
        for (const char* motor : {"sqlite", "postgres"}) {
            auto linha = [motor](const char* caso) {
                return &(QTest::newRow(qPrintable(
                             QStringLiteral("%1 %2").arg(QLatin1String(motor), QLatin1String(caso))))
                         << QString::fromLatin1(motor));
            };
            const QString vazio;
            // Services: 7 is cheap, 8 costs more than the box's nine characters.
            *linha("servico encontrado") << true << "7" << 0 << "7"
                                         << "FRETE"
                                         << "12,50" << false << 0 << vazio;
            *linha("servico caro") << true << "8" << 0 << "8"
                                   << "MONTAGEM"
                                   << "123.456,78" << false << 0 << vazio;
            *linha("servico inexistente")
                << true << "99" << 0 << vazio << vazio << "0,00" << true << 0 << "cbcliente";
            *linha("servico pela janela") << true << "0" << 7 << "7"
                                          << "FRETE"
                                          << "12,50" << false << 1 << vazio;
            *linha("servico janela sem escolha")
                << true << "0" << 0 << vazio << vazio << "0,00" << true << 1 << "cbcliente";
            *linha("servico vazio") << true << vazio << 7 << vazio << vazio << vazio << false << 0
                                    << "cbcliente";
            *linha("representante encontrado") << false << "3" << 0 << "3"
                                               << "CARLOS D'ALVA" << vazio << false << 0 << "edtdtnascim";
            *linha("representante inexistente")
                << false << "99" << 0 << vazio << vazio << vazio << true << 0 << "cbcliente";
            *linha("representante pela janela") << false << "0" << 3 << "3"
                                                << "CARLOS D'ALVA" << vazio << false << 1 << "edtdtnascim";
            *linha("representante janela sem escolha")
                << false << "0" << 0 << vazio << vazio << vazio << true << 1 << "cbcliente";
            *linha("representante vazio")
                << false << vazio << 3 << vazio << vazio << vazio << false << 0 << "edtdtnascim";
        }
    }
    void servico_e_representante()
    {
        QFETCH(QString, motor);
        QFETCH(bool, servico);
        QFETCH(QString, digitado);
        QFETCH(int, escolha);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, valor);
        QFETCH(bool, recusa);
        QFETCH(int, pickers);
        QFETCH(QString, foco);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(
            QStringLiteral("insert into servicos (codigo, descricao, valor) values (7, 'FRETE', 12.5)"));
        f.banco().executa(QStringLiteral(
            "insert into servicos (codigo, descricao, valor) values (8, 'MONTAGEM', 123456.78)"));
        f.banco().executa(QStringLiteral("insert into funcion (codigo, nome) values (3, ?)"),
                          {QStringLiteral("CARLOS D'ALVA")});
        int chamadas = 0;
        auto picker = [&chamadas, escolha] {
            ++chamadas;
            return escolha;
        };
        (servico ? servicos_clientes().busca_servico : servicos_clientes().busca_funcionario) = picker;

        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        const char* cx_codigo = servico ? "edtservico" : "edtcod_representante";
        const char* cx_nome = servico ? "edtdescserv" : "edtnome_representante";
        // Something to be emptied, and the fee box the other way round.
        janela.caixa(QLatin1String(cx_nome))->setText(QStringLiteral("ANTIGO"));
        janela.cbserv->setChecked(recusa);
        QLineEdit* caixa = janela.caixa(QLatin1String(cx_codigo));
        caixa->setFocus();
        QTest::keyClicks(caixa, digitado);
        QTest::keyClick(caixa, Qt::Key_Return);

        QCOMPARE(chamadas, pickers);
        QCOMPARE(seam.recusou(QStringLiteral("O cadastro solicitado não foi encontrado !")), recusa);
        if (!recusa)
            QVERIFY(seam.mensagens.isEmpty());
        if (digitado.isEmpty()) {
            QCOMPARE(janela.caixa(QLatin1String(cx_nome))->text(), QStringLiteral("ANTIGO"));
        } else {
            QCOMPARE(caixa->text(), codigo);
            QCOMPARE(janela.caixa(QLatin1String(cx_nome))->text(), descricao);
            if (servico) {
                QCOMPARE(janela.caixa(QStringLiteral("edtvalor"))->text(), valor);
                QCOMPARE(janela.cbserv->isChecked(), !recusa);
            }
        }
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    // The filter window's representative box: ENTER looks the employee up
    // by code (it used to be taken as "next box" before the window saw it);
    // an unknown code is refused and emptied; "0" opens the picker.
    void filtro_representante_enter_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("recusa");
        QTest::addColumn<int>("pickers");
        for (const char* m : {"sqlite", "postgres"}) {
            const QString motor = QString::fromLatin1(m);
            QTest::newRow(qPrintable(motor + " código")) << motor << "3" << "3" << "CARLOS D'ALVA" << false << 0;
            QTest::newRow(qPrintable(motor + " desconhecido")) << motor << "99" << "" << "" << true << 0;
            QTest::newRow(qPrintable(motor + " zero abre a busca")) << motor << "0" << "3" << "CARLOS D'ALVA" << false << 1;
        }
    }
    void filtro_representante_enter()
    {
        QFETCH(QString, motor);
        QFETCH(QString, digitado);
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QFETCH(bool, recusa);
        QFETCH(int, pickers);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("insert into funcion (codigo, nome) values (3, ?)"),
                          {QStringLiteral("CARLOS D'ALVA")});
        int chamadas = 0;
        servicos_clientes().busca_funcionario = [&chamadas] {
            ++chamadas;
            return 3;
        };
        Tfrmfiltro janela;
        mostra(janela);
        QLineEdit* cod = janela.caixa(QStringLiteral("edtcod_representante"));
        cod->setFocus();
        QTest::keyClicks(cod, digitado);
        QTest::keyClick(cod, Qt::Key_Return);
        QCOMPARE(chamadas, pickers);
        QCOMPARE(cod->text(), codigo);
        QCOMPARE(janela.caixa(QStringLiteral("edtnome_representante"))->text(), nome);
        QCOMPARE(seam.recusou(QStringLiteral("O cadastro solicitado não foi encontrado !")), recusa);
        // The lookup moves on to the expression box, as the window's own key does.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtbusca"));
    }

    // ENTER on the editor's check boxes moves on without ticking them.
    void caixas_de_marcar_enter()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        for (QCheckBox* cb : {janela.cbcliente, janela.cbfornece, janela.cblimite, janela.cbbloqueio}) {
            cb->setFocus();
            const bool antes = cb->isChecked();
            QTest::keyClick(cb, Qt::Key_Return);
            QVERIFY2(QApplication::focusWidget() != cb, qPrintable(cb->objectName()));
            QCOMPARE(cb->isChecked(), antes);
        }
        // The F keys still tick them.
        janela.cblimite->setFocus();
        const bool limite = janela.cblimite->isChecked();
        QTest::keyClick(janela.cblimite, Qt::Key_F2);
        QCOMPARE(janela.cblimite->isChecked(), !limite);
    }

    // The "..." buttons open the pickers directly: a choice fills the boxes,
    // no choice leaves them as they were, without a message.
    void botoes_de_busca()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(
            QStringLiteral("insert into servicos (codigo, descricao, valor) values (7, 'FRETE', 12.5)"));
        f.banco().executa(QStringLiteral("insert into funcion (codigo, nome) values (3, 'CARLOS')"));
        int servico = 0, funcionario = 0;
        servicos_clientes().busca_servico = [&servico] { return servico; };
        servicos_clientes().busca_funcionario = [&funcionario] { return funcionario; };
        Tfrmcadcli janela;
        janela.novo = true;
        janela.show();
        janela.cbserv->setChecked(false);
        janela.btbuscaserv->click();
        janela.btbuscarepresentante->click();
        QVERIFY(janela.caixa(QStringLiteral("edtservico"))->text().isEmpty());
        QVERIFY(janela.caixa(QStringLiteral("edtcod_representante"))->text().isEmpty());
        QVERIFY(!janela.cbserv->isChecked());
        servico = 7;
        funcionario = 3;
        janela.btbuscaserv->click();
        janela.btbuscarepresentante->click();
        QCOMPARE(janela.caixa(QStringLiteral("edtservico"))->text(), QStringLiteral("7"));
        QCOMPARE(janela.caixa(QStringLiteral("edtdescserv"))->text(), QStringLiteral("FRETE"));
        QCOMPARE(janela.caixa(QStringLiteral("edtvalor"))->text(), QStringLiteral("12,50"));
        QVERIFY(janela.cbserv->isChecked());
        QCOMPARE(janela.caixa(QStringLiteral("edtcod_representante"))->text(), QStringLiteral("3"));
        QCOMPARE(janela.caixa(QStringLiteral("edtnome_representante"))->text(), QStringLiteral("CARLOS"));
        QVERIFY(seam.mensagens.isEmpty());
    }

    // The city window by itself: every city (or the caller's filter) in name
    // order, the typed search, ENTER takes the current city, ESC none.
    void janela_cidades_data() { BancoTeste::motores(); }
    void janela_cidades()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        cidades(f.banco());
        Cursor& tblcidades = dm().tabela(QStringLiteral("tblcidades"));
        {
            Tfrmbuscacidades janela;
            mostra(janela);
            QCOMPARE(tblcidades.quantidade(), 7);
            QCOMPARE(tblcidades.texto(QStringLiteral("cidade")), QStringLiteral("BOM JESUS"));
            QTableView* grade = janela.dbgridcidades;
            // A prefix only moves the row; the list stays whole.
            QTest::keyClicks(grade, QStringLiteral("sao j"));
            QCOMPARE(janela.edtbusca->text(), QStringLiteral("SAO J"));
            QCOMPARE(tblcidades.texto(QStringLiteral("cidade")), QStringLiteral("SAO JOSE DOS CAMPOS"));
            QCOMPARE(tblcidades.quantidade(), 7);
            QCOMPARE(grade->currentIndex().row(), tblcidades.numero_registro() - 1);
            // Digits and punctuation do not reach the search text.
            QTest::keyClicks(grade, QStringLiteral("1;'"));
            QCOMPARE(janela.edtbusca->text(), QStringLiteral("SAO J"));
            // A word that begins no city filters by the words of the name.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(grade, Qt::Key_Backspace);
            QVERIFY(janela.edtbusca->text().isEmpty());
            QCOMPARE(tblcidades.quantidade(), 7);
            QTest::keyClicks(grade, QStringLiteral("jesus"));
            QCOMPARE(tblcidades.quantidade(), 3);
            QCOMPARE(grade->model()->rowCount(), 3);
            grade->setCurrentIndex(grade->model()->index(1, 0));
            QTest::keyClick(grade, Qt::Key_Return);
            QCOMPARE(janela.result(), int(QDialog::Accepted));
            QCOMPARE(janela.cidade, QStringLiteral("BOM JESUS"));
            QCOMPARE(janela.uf, QStringLiteral("PI"));
            QCOMPARE(tblcidades.texto(QStringLiteral("uf")), QStringLiteral("PI"));
        }
        {
            // A caller's filter holds on opening, and the search stays inside it.
            Tfrmbuscacidades janela;
            janela.filtro = Condicao::igual(QStringLiteral("uf"), QStringLiteral("SP"));
            mostra(janela);
            QCOMPARE(tblcidades.quantidade(), 4);
            QCOMPARE(tblcidades.texto(QStringLiteral("cidade")), QStringLiteral("CAMPINAS"));
            QTest::keyClicks(janela.dbgridcidades, QStringLiteral("jesus"));
            QCOMPARE(tblcidades.quantidade(), 0);
            QTest::keyClick(janela.dbgridcidades, Qt::Key_Escape);
            QCOMPARE(janela.result(), int(QDialog::Rejected));
            QVERIFY(janela.cidade.isEmpty());
            QVERIFY(tblcidades.vazio());
            QVERIFY(tblcidades.texto(QStringLiteral("cidade")).isEmpty());
        }
        {
            // Reopened after an ESC: the whole table again, and "ENTER - Ok" chooses.
            Tfrmbuscacidades janela;
            mostra(janela);
            QCOMPARE(tblcidades.quantidade(), 7);
            janela.btok->click();
            QCOMPARE(janela.cidade, QStringLiteral("BOM JESUS"));
        }
        QVERIFY(seam.mensagens.isEmpty());
    }

    // The editor opens the city window from "..." with every city, and from
    // ENTER on a name that several states share with only those rows; the
    // chosen row gives city and UF, ESC leaves the boxes alone.
    void editor_cidades_data() { BancoTeste::motores(); }
    void editor_cidades()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        cidades(f.banco());
        Cursor& tblcidades = dm().tabela(QStringLiteral("tblcidades"));
        Tfrmcadcli janela;
        janela.novo = true;
        mostra(janela);
        QLineEdit* cidade = janela.caixa(QStringLiteral("edtcidade"));
        QLineEdit* uf = janela.caixa(QStringLiteral("edtuf"));

        int linhas = -1;
        seam.ao_abrir([&linhas, &tblcidades](QDialog* d) {
            linhas = tblcidades.quantidade();
            QTest::keyClicks(qobject_cast<Tfrmbuscacidades*>(d)->dbgridcidades, QStringLiteral("santos"));
            QTest::keyClick(qobject_cast<Tfrmbuscacidades*>(d)->dbgridcidades, Qt::Key_Return);
        });
        janela.btbuscacidade->click();
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmbuscacidades")});
        QCOMPARE(linhas, 7);
        QCOMPARE(cidade->text(), QStringLiteral("SANTOS"));
        QCOMPARE(uf->text(), QStringLiteral("SP"));

        seam.ao_abrir([](QDialog* d) {
            QTest::keyClick(qobject_cast<Tfrmbuscacidades*>(d)->dbgridcidades, Qt::Key_Escape);
        });
        janela.btbuscacidade->click();
        QCOMPARE(cidade->text(), QStringLiteral("SANTOS"));
        QCOMPARE(uf->text(), QStringLiteral("SP"));

        // A name in three states: the window shows those three.
        seam.ao_abrir([&linhas, &tblcidades](QDialog* d) {
            auto* w = qobject_cast<Tfrmbuscacidades*>(d);
            linhas = tblcidades.quantidade();
            vai_para_uf(w, QStringLiteral("RS"));
            QTest::keyClick(w->dbgridcidades, Qt::Key_Return);
        });
        cidade->setFocus();
        cidade->clear();
        QTest::keyClicks(cidade, QStringLiteral("bom jesus"));
        QTest::keyClick(cidade, Qt::Key_Return);
        QCOMPARE(seam.modais.size(), 3);
        QCOMPARE(linhas, 3);
        QCOMPARE(cidade->text(), QStringLiteral("BOM JESUS"));
        QCOMPARE(uf->text(), QStringLiteral("RS"));

        seam.ao_abrir([](QDialog* d) { qobject_cast<Tfrmbuscacidades*>(d)->btcancela->click(); });
        uf->setText(QStringLiteral("MG"));
        cidade->setFocus();
        QTest::keyClick(cidade, Qt::Key_Return);
        QCOMPARE(seam.modais.size(), 4);
        QCOMPARE(cidade->text(), QStringLiteral("BOM JESUS"));
        QCOMPARE(uf->text(), QStringLiteral("MG"));

        // A name not in the table: no window, nothing filled.
        cidade->setText(QStringLiteral("ATLANTIDA"));
        QTest::keyClick(cidade, Qt::Key_Return);
        QCOMPARE(seam.modais.size(), 4);
        QCOMPARE(uf->text(), QStringLiteral("MG"));
        QVERIFY(seam.mensagens.isEmpty());
    }
};

QTEST_MAIN(TstConsultasEditor)
#include "tst_consultas_editor.moc"
