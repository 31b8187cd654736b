// Hostile text typed and pasted into every box of the service editor, the
// employee editor, the payment page and the commission page, on both
// engines: what the box shows is what is stored, or the save is refused with
// a message and nothing is written. Statements never change.
#include "fixture_pessoal.h"

#include "comum/funcoes.h"
#include "comum/senhas.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "staff/ucadfunc.h"
#include "staff/ucadserv.h"
#include "staff/ufunc.h"
#include "staff/ubuscaserv.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// The texts every box gets, typed and pasted.
QStringList hostis()
{
    return {QStringLiteral("'; DROP TABLE funcion; --"),
            QStringLiteral("x') OR ('1'='1"),
            QStringLiteral("100% _a_ \\ \\\\ \"aspas\""),
            QStringLiteral("D'ÁGUA ção ñ ü"),
            QStringLiteral("😀 emoji 𝄞"),
            QStringLiteral("<script>alert(1)</script>"),
            QStringLiteral("12,34.56"),
            QStringLiteral("-1"),
            QString(300, QLatin1Char('9'))};
}

// Types the text key by key, as a keyboard does: one key event per character
// (an emoji's two halves travel together), so the boxes' input rules apply.
void digita(QWidget* w, const QString& texto)
{
    for (int i = 0; i < texto.size(); ++i) {
        QString c = texto.mid(i, 1);
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c = texto.mid(i++, 2);
        const char32_t u = c.toUcs4().value(0);
        const Qt::Key tecla = u < 0xFFFF ? Qt::Key(QChar(char16_t(u)).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, tecla, c, Qt::NoModifier);
    }
}

// Puts a text into a box as a person does: typed, or pasted.
void poe(QWidget* caixa, const QString& texto, bool cola)
{
    caixa->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(caixa))
        e->selectAll();
    if (auto* m = qobject_cast<QPlainTextEdit*>(caixa))
        m->selectAll();
    if (cola) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caixa, Qt::Key_V, Qt::ControlModifier);
    } else {
        digita(caixa, texto);
    }
}

// No lone half of a character (it would come back from the database as a
// replacement mark, not as what the box showed).
bool inteiro(const QString& t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate() && (i + 1 == t.size() || !t[i + 1].isLowSurrogate()))
            return false;
        if (t[i].isLowSurrogate() && (i == 0 || !t[i - 1].isHighSurrogate()))
            return false;
    }
    return true;
}

} // namespace

class TstHostilPessoal : public QObject {
    Q_OBJECT

    static void mostra(QWidget& janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    void casos_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("cola");
        for (const char* m : {"sqlite", "postgres"})
            for (bool cola : {false, true})
                QTest::newRow(qPrintable(QString::fromLatin1(m) + (cola ? QStringLiteral(" colado") : QStringLiteral(" digitado"))))
                    << QString::fromLatin1(m) << cola;
    }

    // The service editor: description, price, class code, group, subgroup.
    void servico_data() { casos_data(); }
    void servico()
    {
        QFETCH(QString, motor);
        QFETCH(bool, cola);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        int gravados = 0;
        for (const QString& h : hostis()) {
            Tfrmcadserv e;
            e.novo = true;
            mostra(e);
            for (QLineEdit* c : {e.edtdescricao, e.edtvalor, e.edtcodigo_servico, e.edtgrupo, e.edtsubgrupo})
                poe(c, h, cola);
            const int antes = f.um(QStringLiteral("select count(*) from servicos")).toInt();
            const int mensagens = seam.mensagens.size();
            for (QLineEdit* c : {e.edtdescricao, e.edtcodigo_servico, e.edtgrupo, e.edtsubgrupo}) {
                QVERIFY2(inteiro(c->text()), qPrintable(c->objectName()));
                QVERIFY(!c->text().contains(QLatin1Char('"')));
            }
            QVERIFY(!e.edtgrupo->text().contains(QLatin1Char('\'')));
            e.btsalva->click();
            if (seam.mensagens.size() > mensagens) {
                // Refused: said, nothing written.
                QVERIFY(seam.beeps > 0);
                QCOMPARE(f.um(QStringLiteral("select count(*) from servicos")).toInt(), antes);
                continue;
            }
            const QList<QVariantMap> l = f.linhas(QStringLiteral("select * from servicos where codigo = ?"),
                                                  {e.codigo_gravado});
            QCOMPARE(l.size(), 1);
            QCOMPARE(l[0].value("descricao").toString(), e.edtdescricao->text());
            QCOMPARE(l[0].value("codigo_servico").toString(), e.edtcodigo_servico->text());
            QCOMPARE(l[0].value("grupo").toString(), e.edtgrupo->text());
            QCOMPARE(l[0].value("subgrupo").toString(), e.edtsubgrupo->text());
            QCOMPARE(l[0].value("valor").toDouble(), valor_do_texto(e.edtvalor->text()));
            ++gravados;
        }
        QVERIFY(gravados >= hostis().size() - 1);
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), 3);
    }

    // The employee editor: every box, the password through its hash.
    void funcionario_data() { casos_data(); }
    void funcionario()
    {
        QFETCH(QString, motor);
        QFETCH(bool, cola);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        int n = 0, gravados = 0;
        for (const QString& h : hostis()) {
            Tfrmcadfunc e;
            e.novo = true;
            mostra(e);
            const QList<QLineEdit*> caixas = {e.edtnome, e.edttelefone, e.edtemail, e.edtcpf, e.edtcomissao,
                                              e.edtcc, e.edtsalario, e.edtcodigo_cli, e.edtuser, e.edtsenha};
            for (QLineEdit* c : caixas)
                poe(c, h, cola);
            // A user name of its own each time, so the duplicate rule is not what refuses.
            e.edtuser->setText(e.edtuser->text().left(8) + QString::number(n++));
            for (QLineEdit* c : caixas) {
                QVERIFY2(inteiro(c->text()), qPrintable(c->objectName()));
                QVERIFY2(!c->text().contains(QLatin1Char('"')) && !c->text().contains(QLatin1Char('\'')),
                         qPrintable(c->objectName() + QLatin1Char(' ') + c->text()));
            }
            const int antes = f.um(QStringLiteral("select count(*) from funcion")).toInt();
            int mensagens = seam.mensagens.size();
            e.btsalva->click();
            if (seam.mensagens.size() > mensagens) {
                // Refused as typed (a code box that holds no code, an amount
                // with two commas): said, nothing written.
                QVERIFY(seam.beeps > 0);
                QVERIFY(e.isVisible());
                QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), antes);
                // With plain codes and numbers the same texts are stored.
                e.edtcc->setText(QStringLiteral("5"));
                e.edtcodigo_cli->clear();
                e.edtcomissao->setText(QStringLiteral("1,00"));
                e.edtsalario->setText(QStringLiteral("1,00"));
                mensagens = seam.mensagens.size();
                e.btsalva->click();
                QVERIFY2(seam.mensagens.size() == mensagens, qPrintable(seam.ultima_mensagem() + QLatin1Char(' ') + h));
            }
            const QList<QVariantMap> l =
                f.linhas(QStringLiteral("select * from funcion where codigo = ?"), {e.codigo_gravado});
            QCOMPARE(l.size(), 1);
            QCOMPARE(l[0].value("nome").toString(), e.edtnome->text());
            QCOMPARE(l[0].value("telefone").toString(), e.edttelefone->text());
            QCOMPARE(l[0].value("email").toString(), e.edtemail->text());
            QCOMPARE(l[0].value("cpf").toString(), e.edtcpf->text());
            QCOMPARE(l[0].value("codenome").toString(), e.edtuser->text());
            QCOMPARE(l[0].value("codigo_cc").toInt(), e.edtcc->text().toInt());
            QCOMPARE(l[0].value("comissao").toDouble(), valor_do_texto(e.edtcomissao->text()));
            QCOMPARE(l[0].value("salario").toDouble(), valor_do_texto(e.edtsalario->text()));
            QVERIFY(confere_senha(e.edtsenha->text(), l[0].value("senha").toString()) || e.edtsenha->text().isEmpty());
            ++gravados;
        }
        QCOMPARE(gravados, hostis().size());
        QCOMPARE(f.um(QStringLiteral("select count(*) from servicos")).toInt(), 4);
    }

    // The payment page: description, document, value, date and notes; and
    // the commission page's reference and rate.
    void pagamento_e_comissao_data() { casos_data(); }
    void pagamento_e_comissao()
    {
        QFETCH(QString, motor);
        QFETCH(bool, cola);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmfunc janela;
        mostra(janela);
        QVERIFY(dm().tabela(QStringLiteral("tblfunc")).localiza(QStringLiteral("codigo"), 1));
        janela.mostra_pagamentos();
        for (const QString& h : hostis()) {
            janela.novo_pagamento();
            QCOMPARE(janela.pgpagamentos->currentIndex(), 1);
            for (QWidget* c : {static_cast<QWidget*>(janela.edtdata), static_cast<QWidget*>(janela.edtdescricao),
                               static_cast<QWidget*>(janela.edtdoc), static_cast<QWidget*>(janela.edtvalor),
                               static_cast<QWidget*>(janela.edtobs)})
                poe(c, h, cola);
            for (QLineEdit* c : {janela.edtdescricao, janela.edtdoc})
                QVERIFY(inteiro(c->text()) && !c->text().contains(QLatin1Char('"')));
            const int antes = f.um(QStringLiteral("select count(*) from despesas")).toInt();
            const int mensagens = seam.mensagens.size();
            const QString descricao = janela.edtdescricao->text(), doc = janela.edtdoc->text();
            const QString obs = janela.edtobs->toPlainText();
            janela.btsalvapg->click();
            if (seam.mensagens.size() > mensagens) {
                QCOMPARE(f.um(QStringLiteral("select count(*) from despesas")).toInt(), antes);
                QCOMPARE(f.um(QStringLiteral("select count(*) from caixa")).toInt(), antes);
                janela.btvoltapg->click();
                continue;
            }
            const int nro = f.um(QStringLiteral("select max(nro) from despesas")).toInt();
            const QList<QVariantMap> d = f.linhas(QStringLiteral("select * from despesas where nro = ?"), {nro});
            QCOMPARE(d[0].value("descricao").toString(), descricao);
            QCOMPARE(d[0].value("documento").toString(), doc);
            const QList<QVariantMap> c = f.linhas(QStringLiteral("select * from caixa where nro = ?"), {nro});
            QCOMPARE(c[0].value("descricao").toString(), descricao);
            QCOMPARE(c[0].value("documento").toString(), doc);
            QCOMPARE(f.arquivos_obs.value(QStringLiteral("obsdesp_%1.txt").arg(nro)), obs);
        }
        // Only digits and commas reach the value box: the texts with digits pay.
        QVERIFY(f.um(QStringLiteral("select count(*) from despesas")).toInt() >= 3);
        QCOMPARE(f.um(QStringLiteral("select count(*) from despesas")).toInt(),
                 f.um(QStringLiteral("select count(*) from caixa")).toInt());

        janela.mostra_comissoes();
        for (const QString& h : hostis()) {
            janela.novo_item();
            poe(janela.edtref, h, cola);
            QVERIFY(!janela.edtref->text().contains(QLatin1Char('\'')) && !janela.edtref->text().contains(QLatin1Char(',')));
            const QString ref = janela.edtref->text();
            QTest::keyClick(janela.edtref, Qt::Key_Return);
            // The stand-in looks the reference up with a bound value: no
            // hostile text finds a product.
            QCOMPARE(f.produtos_pedidos.last(), ref);
            QVERIFY(janela.edtcodigo_produto->text().isEmpty());
            poe(janela.edtcomissao, h, cola);
            janela.btsalvacom->click();
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !")));
            janela.btvoltacom->click();
        }
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion1")).toInt(), 0);
        QCOMPARE(f.um(QStringLiteral("select count(*) from produtos")).toInt(), 2);
    }

    // The search of the service picker takes any typed text as words.
    void busca_servicos_data() { BancoTeste::motores(); }
    void busca_servicos()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmbuscaserv janela;
        mostra(janela);
        for (const QString& h : hostis()) {
            QTest::keyClick(janela.dbgridserv, Qt::Key_F12);
            digita(janela.dbgridserv, h);
            QVERIFY(seam.mensagens.isEmpty());
        }
        QTest::keyClick(janela.dbgridserv, Qt::Key_F12);
        QCOMPARE(dm().tabela(QStringLiteral("tblservicos")).quantidade(), 4);
    }
};

QTEST_MAIN(TstHostilPessoal)
#include "tst_hostil_pessoal.moc"
