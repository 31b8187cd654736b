// Login and access checks: the password and badge look-ups, the
// identification dialog driven by keys, the supervisor authorising an
// operation the logged-in operator lacks, and automatic identification.
#include "banco_teste.h"
#include "operadores_teste.h"
#include "shell/acesso.h"
#include "shell/usenha.h"
#include "suporte/interacao_teste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Drives the dialog as a person: user, Enter, password, Enter.
InteracaoTeste::Roteiro digita(const QString& usuario, const QString& senha)
{
    return [usuario, senha](QDialog* d) {
        auto* s = qobject_cast<Tfrmsenha*>(d);
        QVERIFY(s);
        QTest::keyClicks(s->edtuser, usuario);
        QTest::keyClick(s->edtuser, Qt::Key_Return);
        QTest::keyClicks(s->edtsenha, senha);
        QTest::keyClick(s->edtsenha, Qt::Key_Return);
    };
}
}  // namespace

class TstAcesso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { operador() = EstadoOperador{}; }
    void login_data();
    void login();
    void dialogo_nao_deixa_digitar_aspas_e_maiusculas();
    void cracha_data();
    void cracha();
    void supervisor_autoriza_304();
    void sem_senha_automatico();
    void senhas_guardadas();
};

void TstAcesso::login_data() { BancoTeste::motores(); }

void TstAcesso::login()
{
    QFETCH(QString, motor);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());

    struct Caso {
        const char* nome;
        QString usuario, senha;
        int esperado;  // operator code, 0 = refused
    };
    const QList<Caso> casos{
        {"certo", "JOAO", "123", 1},
        {"senha errada", "JOAO", "124", 0},
        {"usuário inexistente", "ANA", "123", 0},
        {"sem o código", "PEDRO", "X", 0},
        {"letras minúsculas", "joao", "123", 0},
        {"usuário vazio", "", "123", 0},
        {"senha vazia", "JOAO", "", 0},
        {"' or '1'='1 nos dois", "' or '1'='1", "' or '1'='1", 0},
        {"' or '1'='1 na senha", "JOAO", "' or '1'='1", 0},
        {"comentário no usuário", "JOAO' --", "qualquer", 0},
        {"comando no usuário", "JOAO'; delete from funcion; --", "1", 0},
        {"aspas na senha", "MARIA", "SUP'", 0},
        {"senha guardada sem hash", "VELHO", "ABC", 0},
    };
    for (const Caso& c : casos) {
        const auto r = confere_login(dm().dbdados(), 100, c.usuario, c.senha);
        if ((r ? r->codigo : 0) != c.esperado)
            QFAIL(c.nome);
    }
    // Nothing typed changed the table.
    QCOMPARE(dm().dbdados().escalar("select count(*) from funcion").toInt(), 4);
}

void TstAcesso::dialogo_nao_deixa_digitar_aspas_e_maiusculas()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    InteracaoTeste seam;

    // Typed in lower case: the boxes turn it upper case and the login passes.
    Tfrmsenha j;
    j.acesso = 100;
    seam.ao_abrir(digita("joao", "123"));
    QCOMPARE(seam.abre_modal(&j), int(QDialog::Accepted));
    QVERIFY(j.autorizado);
    QCOMPARE(j.quem, 1);
    QCOMPARE(j.nomequem, QString("JOAO"));

    // A double quote never reaches the box; the SQL-shaped text is refused.
    Tfrmsenha k;
    k.acesso = 100;
    seam.ao_abrir([](QDialog* d) {
        auto* s = qobject_cast<Tfrmsenha*>(d);
        QTest::keyClicks(s->edtuser, "a\"b");
        QCOMPARE(s->edtuser->text(), QString("AB"));
        s->edtuser->setText("' OR '1'='1");
        s->edtsenha->setText("' OR '1'='1");
        s->btok->click();
    });
    QCOMPARE(seam.abre_modal(&k), int(QDialog::Rejected));
    QVERIFY(!k.autorizado);
    QCOMPARE(k.quem, 0);
    QVERIFY(k.nomequem.isEmpty());
    QVERIFY(seam.mensagens.isEmpty());
}

void TstAcesso::cracha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<bool>("nao_encontrado");  // the badge message was shown
    QTest::addColumn<bool>("aberto");          // the dialog stayed open (went on to the password)
    const QString certo = cracha_joao();
    QString errado = certo;
    errado[12] = QChar('0' + (certo[12].digitValue() + 1) % 10);
    const QString outro = QStringLiteral("560100000002") + digito_ean13("560100000002");
    QTest::newRow("crachá do operador") << certo << true << false << false;
    QTest::newRow("dígito errado: é um nome") << errado << false << false << true;
    QTest::newRow("crachá de ninguém") << outro << false << true << true;
    QTest::newRow("GTIN válido sem 56") << QString("7891000000014") << false << false << true;
}

void TstAcesso::cracha()
{
    QFETCH(QString, texto);
    QFETCH(bool, autorizado);
    QFETCH(bool, nao_encontrado);
    QFETCH(bool, aberto);
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    InteracaoTeste seam;

    Tfrmsenha j;
    j.acesso = 100;
    bool ainda_aberto = false;
    QString usuario_depois;
    seam.ao_abrir([&](QDialog* d) {
        auto* s = qobject_cast<Tfrmsenha*>(d);
        s->edtuser->setText(texto);
        QTest::keyClick(s->edtuser, Qt::Key_Return);
        ainda_aberto = s->isVisible();
        usuario_depois = s->edtuser->text();
    });
    seam.abre_modal(&j);
    QCOMPARE(j.autorizado, autorizado);
    QCOMPARE(j.quem, autorizado ? 1 : 0);
    QCOMPARE(seam.recusou("Usuário não encontrado !"), nao_encontrado);
    QCOMPARE(ainda_aberto, aberto);
    if (nao_encontrado)
        QVERIFY(usuario_depois.isEmpty());
    else if (aberto)
        QCOMPARE(usuario_depois, texto);  // kept as a login name

    // A badge whose operator lacks the code identifies nobody.
    Tfrmsenha k;
    k.acesso = 304;
    seam.ao_abrir([&](QDialog* d) {
        auto* s = qobject_cast<Tfrmsenha*>(d);
        s->edtuser->setText(cracha_joao());
        QTest::keyClick(s->edtsenha, Qt::Key_Return);  // Enter in either box reads the badge
    });
    seam.abre_modal(&k);
    QVERIFY(!k.autorizado);
}

void TstAcesso::supervisor_autoriza_304()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    InteracaoTeste seam;
    operador().pedirsenha = true;
    operador().quementrou = operador().quem = 1;
    operador().nomequem = "JOAO";

    // JOAO holds 100: allowed without a dialog.
    QVERIFY(acesso_liberado(100));
    QVERIFY(seam.modais.isEmpty());

    // He lacks 304: the dialog opens and MARIA authorises.
    seam.ao_abrir(digita("MARIA", "SUP"));
    QVERIFY(acesso_liberado(304));
    QCOMPARE(seam.modais, QStringList{"frmsenha"});
    QCOMPARE(operador().quem, 2);
    QCOMPARE(operador().nomequem, QString("MARIA"));
    QCOMPARE(operador().quementrou, 1);

    // A second deletion asks again (checks are made for quementrou), and
    // ESC refuses: quem is cleared, quementrou stays.
    QVERIFY(!acesso_liberado(304));
    QCOMPARE(seam.modais.size(), 2);
    QCOMPARE(operador().quem, 0);
    QCOMPARE(operador().quementrou, 1);

    // A supervisor who lacks the code cannot authorise it.
    seam.ao_abrir(digita("PEDRO", "X"));
    QVERIFY(!acesso_liberado(304));
}

void TstAcesso::sem_senha_automatico()
{
    PastaTeste p;
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    InteracaoTeste seam;
    operador().pedirsenha = false;
    operador().quementrou = 3;  // PEDRO holds nothing

    QVERIFY(acesso_liberado(304));
    QVERIFY(pedir_senha(1, false));
    QCOMPARE(operador().quem, 1);
    QCOMPARE(operador().nomequem, QString("AUTOMATICO"));
    QVERIFY(seam.modais.isEmpty());
}

void TstAcesso::senhas_guardadas()
{
    const QString h = hash_senha("SEGREDO");
    QVERIFY(h.startsWith("$argon2id$"));
    QVERIFY(!h.contains("SEGREDO"));
    QVERIFY(h.size() <= 128);  // fits funcion.senha
    QVERIFY(confere_senha("SEGREDO", h));
    QVERIFY(!confere_senha("segredo", h));
    QVERIFY(!confere_senha("", h));
    QVERIFY(!confere_senha("SEGREDO", "SEGREDO"));  // a value stored in clear never matches
    QVERIFY(!confere_senha("", ""));
    QVERIFY(hash_senha("SEGREDO") != h);  // salted
    // An empty box keeps the stored hash; a typed one replaces it.
    QCOMPARE(grava_senha("", h), h);
    QVERIFY(confere_senha("NOVA", grava_senha("NOVA", h)));
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
