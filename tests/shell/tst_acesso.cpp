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
#include <tuple>
#include <QFile>
#include <QDir>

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
    void cracha_configuravel_data();
    void cracha_configuravel();
    void cracha_calculavel_nao_entra_data();
    void cracha_calculavel_nao_entra();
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
        // A password stored as typed (from the shop's earlier program).
        {"senha em claro errada", "VELHO", "ABD", 0},
        {"senha em claro maior", "VELHO", "ABCD", 0},
        {"senha em claro sem o código", "VELHO", "ABC", -304},
        {"senha em claro certa", "VELHO", "ABC", 4},
        {"de novo, já pelo hash", "VELHO", "ABC", 4},
    };
    for (const Caso& c : casos) {
        const int acesso = c.esperado < 0 ? -c.esperado : 100;
        const auto r = confere_login(dm().dbdados(), acesso, c.usuario, c.senha);
        if ((r ? r->codigo : 0) != std::max(0, c.esperado))
            QFAIL(c.nome);
    }
    // The clear password was replaced by its hash at that login, and only
    // that row changed.
    const QString guardada = dm().dbdados().escalar("select senha from funcion where codigo = 4").toString();
    QVERIFY2(guardada.startsWith("$argon2id$"), qPrintable(guardada));
    QVERIFY(confere_senha("ABC", guardada));
    QCOMPARE(dm().dbdados().escalar("select count(*) from funcion where senha = 'ABC'").toInt(), 0);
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

namespace {
void escreve_ini(const PastaTeste& p, const QByteArray& ini)
{
    QFile f(QDir(p.pasta()).filePath("cadastros.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini);
}
}  // namespace

// With badges on: the bar code's badge number and secret identify JOAO;
// the number alone (computable from his code), a wrong secret or a wrong
// check digit do not.
void TstAcesso::cracha_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<QString>("mensagem");  // empty: none
    QTest::addColumn<bool>("aberto");       // the dialog stayed open (a login name: on to the password)
    const QString certo = cracha_joao();
    QString digito_errado = certo;
    digito_errado[12] = QChar('0' + (certo[12].digitValue() + 1) % 10);
    QString segredo_errado = certo;
    segredo_errado[20] = QChar('0' + (certo[20].digitValue() + 1) % 10);
    const QString outro = QStringLiteral("560100000002") + digito_ean13("560100000002");
    const QString nao_encontrado = QStringLiteral("Usuário não encontrado !");
    const QList<std::tuple<const char*, QString, bool, QString, bool>> casos = {
        {"crachá do operador", certo, true, "", false},
        {"só o número (calculável)", numero_cracha_joao(), false,
         "Este crachá é antigo e não vale mais: imprima um crachá novo !", true},
        {"segredo errado", segredo_errado, false, nao_encontrado, true},
        {"segredo curto", certo.left(certo.size() - 1), false, "", true},
        {"dígito errado: é um nome", digito_errado, false, "", true},
        {"crachá de ninguém", texto_cracha(outro, QLatin1String(SEGREDO_JOAO)), false, nao_encontrado, true},
        {"GTIN válido sem 56", QString("7891000000014"), false, "", true},
    };
    for (const char* motor : {"sqlite", "postgres"})
        for (const auto& [nome, texto, autorizado, mensagem, aberto] : casos)
            QTest::newRow(qPrintable(QString("%1 %2").arg(motor, nome)))
                << QString(motor) << texto << autorizado << mensagem << aberto;
}

void TstAcesso::cracha()
{
    QFETCH(QString, motor);
    QFETCH(QString, texto);
    QFETCH(bool, autorizado);
    QFETCH(QString, mensagem);
    QFETCH(bool, aberto);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    escreve_ini(p, "[acesso]\ncracha=ligado\n");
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
        if (s->isVisible())
            s->reject();
    });
    seam.abre_modal(&j);
    QCOMPARE(j.autorizado, autorizado);
    QCOMPARE(j.quem, autorizado ? 1 : 0);
    QCOMPARE(ainda_aberto, aberto);
    if (mensagem.isEmpty()) {
        QVERIFY(seam.mensagens.isEmpty());
        if (aberto)
            QCOMPARE(usuario_depois, texto);  // kept as a login name
    } else {
        QVERIFY(seam.recusou(mensagem));
        QVERIFY(usuario_depois.isEmpty());
    }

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

// Badges are off unless the shop turns them on; on, the operators who hold
// an authorising code (600 unless the setting names others; JOAO holds 1, 5
// and 100) still type their password: the badge fills in the user name.
void TstAcesso::cracha_configuravel_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<bool>("pede_senha");
    QTest::addColumn<QString>("situacao");
    const QList<std::tuple<const char*, QByteArray, bool, bool, const char*>> casos = {
        {"sem ajuste", "", false, false, "Entrada por crachá: desligada para todos"},
        {"ligado", "[acesso]\ncracha=ligado\n", true, false, "Entrada por crachá: ligada"},
        {"desligado", "[acesso]\ncracha=desligado\n", false, false, "Entrada por crachá: desligada para todos"},
        {"ligado, ele autoriza", "[acesso]\ncracha=ligado\ncodigos_autorizadores=5\n", false, true,
         "Entrada por crachá: desligada (operador que autoriza)"},
        {"nome antigo, lista", "[acesso]\ncracha=sem_autorizadores\ncodigos_autorizadores=600,5\n", false, true,
         "Entrada por crachá: desligada (operador que autoriza)"},
        {"nome antigo, ele não autoriza", "[acesso]\ncracha=sem_autorizadores\n", true, false,
         "Entrada por crachá: ligada"},
    };
    for (const char* motor : {"sqlite", "postgres"})
        for (const auto& [nome, ini, autorizado, pede_senha, situacao] : casos)
            QTest::newRow(qPrintable(QString("%1 %2").arg(motor, nome)))
                << QString(motor) << ini << autorizado << pede_senha << QString::fromUtf8(situacao);
}

void TstAcesso::cracha_configuravel()
{
    QFETCH(QString, motor);
    QFETCH(QByteArray, ini);
    QFETCH(bool, autorizado);
    QFETCH(bool, pede_senha);
    QFETCH(QString, situacao);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    p.cria_dm();
    cria_operadores(dm().dbdados());
    escreve_ini(p, ini);
    QCOMPARE(situacao_cracha(dm().dbdados(), 1, config_cracha()), situacao);
    QCOMPARE(bool(confere_cracha(dm().dbdados(), 100, cracha_joao())), autorizado);

    InteracaoTeste seam;
    Tfrmsenha j;
    j.acesso = 100;
    QString usuario_depois;
    seam.ao_abrir([&](QDialog* d) {
        auto* s = qobject_cast<Tfrmsenha*>(d);
        s->edtuser->setText(cracha_joao());
        QTest::keyClick(s->edtuser, Qt::Key_Return);
        usuario_depois = s->edtuser->text();
        // With the badge read, only the password is missing.
        if (s->isVisible() && pede_senha) {
            QTest::keyClicks(s->edtsenha, "123");
            QTest::keyClick(s->edtsenha, Qt::Key_Return);
        }
        if (s->isVisible())
            s->reject();
    });
    seam.abre_modal(&j);
    QVERIFY(seam.mensagens.isEmpty());
    QCOMPARE(j.autorizado, autorizado || pede_senha);
    if (pede_senha) {
        QCOMPARE(usuario_depois, QString("JOAO"));
    } else if (!autorizado) {
        // Off, the badge is only a login name.
        QCOMPARE(usuario_depois, cracha_joao());
    }
}

// The badge number follows from the branch and the operator's code, so
// anyone can make the bar code of the operator who administers the shop
// (code 600): it opens nothing, with badges off (the default) or on; his
// true badge, on, still asks for his password.
void TstAcesso::cracha_calculavel_nao_entra_data() { BancoTeste::motores(); }
void TstAcesso::cracha_calculavel_nao_entra()
{
    QFETCH(QString, motor);
    PastaTeste p(motor);
    PRONTO_OU_PULA(p);
    p.cria_dm();
    Banco& b = dm().dbdados();
    cria_operadores(b);
    const QString numero = QStringLiteral("5601000000011");  // "56", branch 01, operator 1, check digit
    b.executa("insert into funcion (codigo, nome, codenome, senha, id, cracha_senha) values (?,?,?,?,?,?)",
              {10, "ADMINISTRADOR", "ADMIN", hash_senha("FORTE"), numero, hash_senha("27182818284")});
    b.executa("insert into acesso (codigo, descricao) values (600, 'Funcionários')");
    b.executa("insert into acessos (codigo, acesso) values (10, 600)");
    InteracaoTeste seam;
    auto le = [&](const QString& texto, const QString& senha = {}) {
        Tfrmsenha j;
        j.acesso = 600;
        QString usuario;
        seam.ao_abrir([&](QDialog* d) {
            auto* s = qobject_cast<Tfrmsenha*>(d);
            s->edtuser->setText(texto);
            QTest::keyClick(s->edtuser, Qt::Key_Return);
            usuario = s->edtuser->text();
            if (s->isVisible() && !senha.isEmpty()) {
                QTest::keyClicks(s->edtsenha, senha);
                QTest::keyClick(s->edtsenha, Qt::Key_Return);
            }
            if (s->isVisible())
                s->reject();
        });
        seam.abre_modal(&j);
        return std::make_pair(j.autorizado ? j.quem : 0, usuario);
    };
    // Off by default: the number is a login name nobody has.
    QCOMPARE(le(numero).first, 0);
    QCOMPARE(le(texto_cracha(numero, "27182818284")).first, 0);
    escreve_ini(p, "[acesso]\ncracha=ligado\n");
    QCOMPARE(le(numero).first, 0);
    QCOMPARE(le(texto_cracha(numero, "00000000000")).first, 0);
    const auto [quem, usuario] = le(texto_cracha(numero, "27182818284"));
    QCOMPARE(quem, 0);
    QCOMPARE(usuario, QString("ADMIN"));
    QCOMPARE(le(texto_cracha(numero, "27182818284"), "FORTE").first, 10);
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
    // A password stored as typed, compared as text (in constant time).
    QVERIFY(confere_senha_em_claro("SEGREDO", "SEGREDO"));
    QVERIFY(!confere_senha_em_claro("SEGREDO", "SEGREDO2"));
    QVERIFY(!confere_senha_em_claro("SEGRED", "SEGREDO"));
    QVERIFY(!confere_senha_em_claro("", ""));
    QVERIFY(!confere_senha_em_claro(h, h)); // a hash is never taken as a clear password
    QVERIFY(hash_senha("SEGREDO") != h);  // salted
    // An empty box keeps the stored hash; a typed one replaces it.
    QCOMPARE(grava_senha("", h), h);
    QVERIFY(confere_senha("NOVA", grava_senha("NOVA", h)));
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
