// The logic of services and staff on both engines: the service search, the
// employee prefix rule, the operator save (hashed password, kept on an
// empty box, unique user names), payments with their cash-book rows, the
// period total, commission rates, the employee delete, badges and the
// receipt against its reference file.
#include "fixture_pessoal.h"

#include "comum/cracha.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/senhas.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "reports/pagina.h"
#include "services/validacao.h"
#include "staff/busca_pessoal.h"
#include "staff/pagamentos.h"
#include "staff/relatorios_pessoal.h"
#include "staff/salva_funcionario.h"
#include "staff/salva_servico.h"
#include "staff/servicos_pessoal.h"

#include <QFile>
#include <QTest>

// Qt test class for the staff module. Each slot paired with a _data slot runs once per engine row
// supplied by BancoTeste::motores(). recibo runs on sqlite alone, since it compares against a
// single reference file.
class TstPessoal : public QObject {
    Q_OBJECT

    static OrigemPagamento origem()
    {
        // A fixed payment origin, so the cash rows carry known values. pagamento checks hora,
        // terminal, serial and operador one by one against these. Operator 2 here happens to equal
        // employee 2 in pagamento, so its two checks of the value 2 come from different inputs.
        OrigemPagamento o;
        o.hora = QTime(14, 30, 5);
        o.terminal = QStringLiteral("CAIXA-01");
        o.serial = QStringLiteral("192.168.0.10");
        o.operador = 2;
        return o;
    }

private Q_SLOTS:
    // A description that begins with the text only moves the row; any other
    // text keeps the services where one field holds every word; only
    // asterisks shows everything.
    void busca_servicos_data() { BancoTeste::motores(); }
    void busca_servicos()
    {
        QFETCH(QString, motor);
        // Each test builds its own fixture. The expected codes below (new employee 4, new service
        // 5, first movement 41) assume that fresh state.
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        // The cursor comes from the shared data module, so the index is set and the table opened
        // here rather than relying on what an earlier test left.
        Cursor& c = dm().tabela(QStringLiteral("tblservicos"));
        c.setIndice(QStringLiteral("descricao"));
        c.abre();
        const struct {
            const char* texto;
            EfeitoBusca efeito;
            int quantidade;
            int atual;  // code of the current service
        } casos[] = {
            {"ENT", EfeitoBusca::Moveu, 4, 3},
            {"ALIN", EfeitoBusca::Moveu, 4, 2},
            {"MECANICA", EfeitoBusca::Filtrou, 2, 2},    // the group
            {"MOTOR OLEO", EfeitoBusca::Filtrou, 0, 0},  // words of two fields: no one field holds both
            {"TROCA OLEO", EfeitoBusca::Filtrou, 1, 1},
            {"ESTETICA", EfeitoBusca::Filtrou, 1, 4},     // the subgroup
            {"XYZ", EfeitoBusca::Filtrou, 0, 0},
            {"**", EfeitoBusca::Limpou, 4, -1},
            {"", EfeitoBusca::Limpou, 4, -1},
        };
        // The cases run in order on one cursor, each starting from the state the previous one
        // left. Both Moveu cases come while it is still unfiltered, and "**" and then "" clear it
        // back to all four services.
        for (const auto& k : casos) {
            const QString texto = QString::fromUtf8(k.texto);
            QCOMPARE(::busca_servicos(c, texto), k.efeito);
            QCOMPARE(c.quantidade(), k.quantidade);
            // atual is 0 for an empty result and -1 for a cleared one; in both cases no current
            // row is checked.
            if (k.atual > 0)
                QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), k.atual);
            // A prefix match only positions on the row, so the count stays at 4 and no filter is
            // set.
            if (k.efeito == EfeitoBusca::Moveu)
                QVERIFY(!c.filtrado());
        }
        // The list by group: an empty group first, without a heading line.
        const QStringList linhas = linhas_lista_grupo(c);
        // ESTETICA is the subgroup of service 4. With no group above it, it opens the list and
        // service 4 follows on the next line.
        QCOMPARE(linhas.value(0), QStringLiteral("     - ESTETICA"));
        QVERIFY(linhas.value(1).startsWith(QStringLiteral("            4    LAVAGEM SIMPLES")));
        QVERIFY(linhas.contains(QStringLiteral("* LOGISTICA")));
        // The two MECANICA services share a single group heading.
        QCOMPARE(linhas.count(QStringLiteral("* MECANICA")), 1);
        // Building the list must leave the cursor's index as it found it.
        QCOMPARE(c.indice(), QStringLiteral("descricao"));
    }

    // The employee picker only ever holds a prefix of some name.
    void prefixo_funcionario_data() { BancoTeste::motores(); }
    void prefixo_funcionario()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Cursor& c = dm().tabela(QStringLiteral("tblfunc"));
        c.setIndice(QStringLiteral("nome"));
        c.abre();
        // "BR" starts employee 2's name, BRUNO LIMA, so the cursor lands on code 2.
        QVERIFY(busca_funcionario_prefixo(c, QStringLiteral("BR")));
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 2);
        // The apostrophe is part of the typed prefix and matches CARLOS D'ALVA, code 3.
        QVERIFY(busca_funcionario_prefixo(c, QStringLiteral("CARLOS D'")));
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 3);
        // "BX" fails even though "B" alone would match, because the whole text must be a prefix of
        // some name. "Z" is the prefix of no name.
        QVERIFY(!busca_funcionario_prefixo(c, QStringLiteral("BX")));
        QVERIFY(!busca_funcionario_prefixo(c, QStringLiteral("Z")));
    }

    // Saving an operator: the password is stored as a hash, an empty box
    // keeps it, a typed one replaces it; a user name another operator has is
    // refused; the cost centre is asked for before the name.
    void operador_data() { BancoTeste::motores(); }
    void operador()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        FichaFuncionario ficha;
        ficha.nome = QStringLiteral("DANIELA O'HARA");
        ficha.cc = QStringLiteral("3");
        ficha.usuario = QStringLiteral("DANI");
        ficha.senha = QStringLiteral("S3NHA");
        ficha.comissao = QStringLiteral("2,5");
        ficha.salario = QStringLiteral("1.234,56");
        const int codigo = grava_funcionario(b, ficha);
        // The fixture holds three employees, so the new one gets the next code, 4.
        QCOMPARE(codigo, 4);
        const QString hash = f.um(QStringLiteral("select senha from funcion where codigo = 4")).toString();
        // The stored text must differ from the typed password and still verify with confere_senha.
        QVERIFY(hash != QStringLiteral("S3NHA"));
        QVERIFY(confere_senha(QStringLiteral("S3NHA"), hash));
        // Numbers are typed in the local form: "1.234,56" reads as 1234.56, with the dot as
        // thousands separator, and "2,5" reads as 2.5.
        QCOMPARE(f.um(QStringLiteral("select salario from funcion where codigo = 4")).toDouble(), 1234.56);
        QCOMPARE(f.um(QStringLiteral("select comissao from funcion where codigo = 4")).toDouble(), 2.5);
        // An empty associated-client box is written as null, while "0" further down is written as
        // 0. No badge id is made on a first save.
        QVERIFY(f.um(QStringLiteral("select codigo_cli_associado from funcion where codigo = 4")).isNull());
        QVERIFY(f.um(QStringLiteral("select id from funcion where codigo = 4")).toString().isEmpty());

        // Edited with an empty password box: the stored hash stays.
        ficha.codigo = QStringLiteral("4");
        // With codigo set to 4, the next save edits that row instead of adding one, and it returns
        // 4.
        ficha.senha.clear();
        ficha.telefone = QStringLiteral("(19) 9999");
        QCOMPARE(grava_funcionario(b, ficha), 4);
        QCOMPARE(f.um(QStringLiteral("select senha from funcion where codigo = 4")).toString(), hash);
        QCOMPARE(f.um(QStringLiteral("select telefone from funcion where codigo = 4")).toString(),
                 QStringLiteral("(19) 9999"));
        // A typed password replaces it.
        ficha.senha = QStringLiteral("NOVA");
        // The returned code is not checked here; only the stored hash matters.
        grava_funcionario(b, ficha);
        const QString novo = f.um(QStringLiteral("select senha from funcion where codigo = 4")).toString();
        QVERIFY(confere_senha(QStringLiteral("NOVA"), novo));
        // After the change, the old password no longer verifies against the new hash.
        QVERIFY(!confere_senha(QStringLiteral("S3NHA"), novo));

        // Refusals, in the order the person meets them; nothing written.
        const struct {
            const char* campo;
            const char* valor;
            const char* mensagem;
        } recusas[] = {
            {"cc", "", "Está faltando o centro de custo !"},
            {"nome", "", "Está faltando o nome !"},
            {"usuario", "ANA", "O usuário ANA já pertence ao operador 1 ! Escolha outro nome de usuário."},
            {"salario", "1,2,3", "O salário digitado não é um número válido !"},
            {"cc", "99999999999", "O código do centro de custo não é válido !"},
            {"codigo_cli", "12AB", "O código do cliente associado não é válido !"},
        };
        // Each refusal starts from a copy with no code, making it a new operator, and with user
        // "OUTRO", so only the field under test is wrong. confere_funcionario returns the message
        // and grava_funcionario throws ErroCadastros.
        for (const auto& r : recusas) {
            FichaFuncionario outra = ficha;
            outra.codigo.clear();
            outra.usuario = QStringLiteral("OUTRO");
            const QString campo = QLatin1String(r.campo);
            // Binds a reference to the field the case names; any name not listed falls through to
            // codigo_cli.
            QString& alvo = campo == QLatin1String("cc")        ? outra.cc
                            : campo == QLatin1String("nome")    ? outra.nome
                            : campo == QLatin1String("usuario") ? outra.usuario
                            : campo == QLatin1String("salario") ? outra.salario
                                                                : outra.codigo_cli;
            alvo = QString::fromUtf8(r.valor);
            if (campo == QLatin1String("cc") && alvo.isEmpty())
                outra.nome.clear();  // both missing: the cost centre comes first
            QCOMPARE(confere_funcionario(b, outra), QString::fromUtf8(r.mensagem));
            QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_funcionario(b, outra));
            // The count stays at 4 after every refusal, so a refused save writes no row.
            QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), 4);
        }
        // Keeping his own user name is no duplicate.
        ficha.usuario = QStringLiteral("DANI");
        // DANI belongs to code 4 itself, and ficha still carries code 4. The duplicate check
        // therefore passes over his own row and returns an empty message.
        QCOMPARE(confere_funcionario(b, ficha), QString());

        // A code whose row is gone is written again with that code; a badge
        // code is rebuilt from the branch when the employee has one.
        FichaFuncionario volta;
        // Code 9 has no row, so the save inserts one under code 9 rather than the next free code.
        // Services differ: there, a missing code 77 becomes code 5.
        volta.codigo = QStringLiteral("9");
        volta.nome = QStringLiteral("VOLTOU");
        volta.cc = QStringLiteral("5");
        volta.codigo_cli = QStringLiteral("0");
        grava_funcionario(b, volta);
        QCOMPARE(f.um(QStringLiteral("select nome from funcion where codigo = 9")).toString(), QStringLiteral("VOLTOU"));
        QCOMPARE(f.um(QStringLiteral("select codigo_cli_associado from funcion where codigo = 9")).toInt(), 0);
        // Giving code 9 a badge id and setting branch 4 makes the next save rebuild the id as
        // codigo_cracha(4, 9), replacing '123'.
        b.executa(QStringLiteral("update funcion set id = '123' where codigo = 9"));
        b.executa(QStringLiteral("update sistema set filial = 4"));
        grava_funcionario(b, volta);
        QCOMPARE(f.um(QStringLiteral("select id from funcion where codigo = 9")).toString(),
                 codigo_cracha(4, 9));
    }

    // Badge codes: "56", branch, code, EAN-13 check digit; only employees
    // without one get one.
    void crachas_data() { BancoTeste::motores(); }
    void crachas()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        // Worked example: branch 1 gives "01" and code 2 gives "00000002", so the first twelve
        // digits are 560100000002. With weights 1 and 3 the sum is 5 + 3×(6+1+2) = 32, so the
        // check digit is 10 − 2 = 8.
        QCOMPARE(codigo_cracha(1, 2), QStringLiteral("5601000000028"));
        // A two-digit branch with an eight-digit code still yields a valid GTIN.
        QVERIFY(valida_gtin(codigo_cracha(37, 12345678)));
        // Employee 2 gets a badge number beforehand, so only employees 1 and 3 lack one and
        // gera_crachas reports 2. The preset value is left untouched.
        f.banco().executa(QStringLiteral("update funcion set id = '5601000000998' where codigo = 2"));
        QCOMPARE(gera_crachas(f.banco()), 2);
        QCOMPARE(f.um(QStringLiteral("select id from funcion where codigo = 1")).toString(), codigo_cracha(1, 1));
        QCOMPARE(f.um(QStringLiteral("select id from funcion where codigo = 2")).toString(),
                 QStringLiteral("5601000000998"));
        // A second run finds no employee without a badge and returns 0.
        QCOMPARE(gera_crachas(f.banco()), 0);

        // Printing makes every badge a new secret: the bar code carries the
        // number and the secret, the database only the secret's hash.
        const QList<Cracha> crachas = crachas_para_imprimir(f.banco());
        QCOMPARE(crachas.size(), 3); // every employee of the fixture has a badge number now
        const Cracha& c1 = crachas.first();
        QCOMPARE(c1.id, codigo_cracha(1, 1));
        // Each secret has exactly DIGITOS_SEGREDO_CRACHA characters.
        QCOMPARE(c1.segredo.size(), DIGITOS_SEGREDO_CRACHA);
        const QString hash = f.um(QStringLiteral("select cracha_senha from funcion where codigo = 1")).toString();
        QVERIFY(confere_senha(c1.segredo, hash));
        QVERIFY(!hash.contains(c1.segredo));
        // Each call draws a new secret and replaces the stored hash, so the first printing's
        // secret no longer verifies on the next line.
        QVERIFY(crachas_para_imprimir(f.banco()).first().segredo != c1.segredo);
        QVERIFY(!confere_senha(c1.segredo, f.um(QStringLiteral("select cracha_senha from funcion where codigo = 1")).toString()));

        const Documento d = documento_crachas(QStringLiteral("LOJA MODELO"), crachas, QString());
        // All three badges fit on one page.
        QCOMPARE(d.paginas.size(), 1);
        const QString despejo = d.despejo();
        // The bar code text must be texto_cracha(id, secret). On failure the dump is printed, to
        // show what was drawn.
        QVERIFY2(despejo.contains(QStringLiteral("Code 128 \"%1\"").arg(texto_cracha(c1.id, c1.segredo))),
                 qPrintable(despejo));
        QVERIFY(d.textos().contains(codigo_cracha(1, 1)));
        // The secret appears only inside the bar code, never in the printed texts, while the
        // number and the name do appear.
        QVERIFY(!d.textos().join(u' ').contains(c1.segredo));
        QVERIFY(d.textos().contains(QStringLiteral("CARLOS D'ALVA")));
    }

    // A payment: two consecutive movement numbers, the expense and the cash
    // withdrawal exactly, one transaction; a value of 0 or less refused.
    void pagamento_data() { BancoTeste::motores(); }
    void pagamento()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        // The description holds an apostrophe and double quotes, checking that both tables store
        // it unchanged on each engine. "123,45" uses the comma as decimal sign.
        const FichaPagamento ficha{QStringLiteral("05/03/2026"), QStringLiteral("VALE D'AGUA \"X\""),
                                   QStringLiteral("DOC-1"), QStringLiteral("123,45"), QStringLiteral("nota")};
        const PagamentoGravado r = grava_pagamento(b, 2, ficha, origem());
        // The payment takes two consecutive numbers from the system counter, which ends at m2. m1
        // is used as nro and movimento in both tables, and m2 as movimentocaixa.
        QCOMPARE(r.m1, 41);
        QCOMPARE(r.m2, 42);
        QCOMPARE(f.um(QStringLiteral("select movimento from sistema")).toInt(), 42);
        const QList<QVariantMap> d = f.linhas(QStringLiteral("select * from despesas"));
        QCOMPARE(d.size(), 1);
        const QVariantMap& p = d.first();
        QCOMPARE(p.value("nro").toInt(), 41);
        QCOMPARE(p.value("data").toDate(), QDate(2026, 3, 5));
        QCOMPARE(p.value("descricao").toString(), QStringLiteral("VALE D'AGUA \"X\""));
        QCOMPARE(p.value("documento").toString(), QStringLiteral("DOC-1"));
        QCOMPARE(p.value("valor").toDouble(), 123.45);
        // forma, classe, conta, cc, caixa and id are not in the form or the origin, so their
        // expected values come from grava_pagamento and the fixture data.
        QCOMPARE(p.value("forma").toString(), QStringLiteral("DINHEIRO"));
        QCOMPARE(p.value("movimento").toDouble(), 41.0);
        QCOMPARE(p.value("movimentocaixa").toDouble(), 42.0);
        QCOMPARE(p.value("classe").toInt(), 2);
        QCOMPARE(p.value("conta").toInt(), 7);
        QCOMPARE(p.value("cc").toInt(), 3);
        QCOMPARE(p.value("codigo_funcionario").toInt(), 2);
        const QList<QVariantMap> cx = f.linhas(QStringLiteral("select * from caixa"));
        QCOMPARE(cx.size(), 1);
        const QVariantMap& c = cx.first();
        QCOMPARE(c.value("nro").toInt(), 41);
        QCOMPARE(c.value("data").toDate(), QDate(2026, 3, 5));
        QCOMPARE(c.value("hora").toTime(), QTime(14, 30, 5));
        QCOMPARE(c.value("descricao").toString(), QStringLiteral("VALE D'AGUA \"X\""));
        QCOMPARE(c.value("documento").toString(), QStringLiteral("DOC-1"));
        // A withdrawal: entrada is 0 and the whole value goes to saida.
        QCOMPARE(c.value("entrada").toDouble(), 0.0);
        QCOMPARE(c.value("saida").toDouble(), 123.45);
        QCOMPARE(c.value("forma").toString(), QStringLiteral("DINHEIRO"));
        QCOMPARE(c.value("movimento").toDouble(), 41.0);
        QCOMPARE(c.value("movimentocaixa").toDouble(), 42.0);
        QCOMPARE(c.value("id").toInt(), 10);
        QCOMPARE(c.value("terminal").toString(), QStringLiteral("CAIXA-01"));
        QCOMPARE(c.value("status").toString(), QStringLiteral("INCLUSÃO"));
        QCOMPARE(c.value("origem").toString(), QStringLiteral("VALE FUNC."));
        QCOMPARE(c.value("caixa").toInt(), 7);
        QCOMPARE(c.value("serial").toString(), QStringLiteral("192.168.0.10"));
        QCOMPARE(c.value("operador").toInt(), 2);
        QCOMPARE(c.value("cc").toInt(), 3);

        // Refused before anything is written, counters untouched.
        const struct {
            const char* valor;
            const char* data;
            const char* mensagem;
        } recusas[] = {
            {"0,00", "05/03/2026", "O valor do pagamento deve ser maior que zero !"},
            {"", "05/03/2026", "O valor do pagamento deve ser maior que zero !"},
            {"-5", "05/03/2026", "O valor do pagamento deve ser maior que zero !"},
            {"1,2,3", "05/03/2026", "O valor digitado não é um número válido !"},
            {"10", "31/02/2026", "A data do pagamento não é válida !"},
        };
        // Zero, empty and negative values share one message, "1,2,3" is no number, and 31/02/2026
        // is no date. confere_pagamento returns the message and grava_pagamento throws.
        for (const auto& k : recusas) {
            FichaPagamento x = ficha;
            x.valor = QString::fromUtf8(k.valor);
            x.data = QString::fromUtf8(k.data);
            QCOMPARE(confere_pagamento(x), QString::fromUtf8(k.mensagem));
            QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_pagamento(b, 2, x, origem()));
        }
        // An employee who does not exist: nothing written, no number taken.
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_pagamento(b, 99, ficha, origem()));
        QCOMPARE(f.um(QStringLiteral("select count(*) from despesas")).toInt(), 1);
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa")).toInt(), 1);
        QCOMPARE(f.um(QStringLiteral("select movimento from sistema")).toInt(), 42);
        // The notes file names are built from m1 alone, so 41 gives obsdesp_41.txt and
        // obscx_41.txt.
        QCOMPARE(arquivo_obs_pagamento(r.m1), QStringLiteral("obsdesp_41.txt"));
        QCOMPARE(arquivo_obs_caixa(r.m1), QStringLiteral("obscx_41.txt"));
    }

    // The period keeps the employee's payments within its dates; the total
    // and the balance follow; deleting removes every cash row of the movement.
    void periodo_e_exclusao_data() { BancoTeste::motores(); }
    void periodo_e_exclusao()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        // Helper that records a VALE payment with no document and no notes for the given employee,
        // date and value.
        auto paga = [&](int func, const char* data, const char* valor) {
            return grava_pagamento(b, func, {QString::fromLatin1(data), QStringLiteral("VALE"), QString(),
                                             QString::fromLatin1(valor), QString()},
                                   origem());
        };
        // Employee 1 gets payments just outside March and on its first and last day. Employee 2's
        // March payment must not show in employee 1's list.
        paga(1, "28/02/2026", "50");
        const PagamentoGravado marco = paga(1, "01/03/2026", "100,10");
        paga(1, "31/03/2026", "200,20");
        paga(1, "01/04/2026", "400");
        paga(2, "15/03/2026", "800");
        // Another program's cash row of the same movement, and one of another.
        b.executa(QStringLiteral("insert into caixa (nro, movimentocaixa, saida) values (900, ?, 1)"),
                  {double(marco.m2)});
        // Row 900 above shares marco's m2, while this row 901 has an unrelated movimentocaixa. The
        // deletion must remove 900 and keep 901.
        b.executa(QStringLiteral("insert into caixa (nro, movimentocaixa, saida) values (901, 999, 1)"));

        Cursor& func = dm().tabela(QStringLiteral("tblfunc"));
        func.abre();
        QVERIFY(func.localiza(QStringLiteral("codigo"), 1));
        // A detail cursor on despesas, tied to the current employee through codigo and
        // codigo_funcionario, so it shows only employee 1's four payments.
        Cursor vale(b, QStringLiteral("despesas"));
        vale.setMestre(&func, {QStringLiteral("codigo")}, {QStringLiteral("codigo_funcionario")});
        vale.setIndice(QStringLiteral("funcion"));
        vale.abre();
        QCOMPARE(vale.quantidade(), 4);
        // Both ends are inclusive: 01/03 and 31/03 stay, 28/02 and 01/04 go, giving 100,10 +
        // 200,20 = 300,30.
        filtra_periodo(vale, data_inicio(QStringLiteral("01/03/2026")), data_fim(QStringLiteral("31/03/2026")));
        QCOMPARE(vale.quantidade(), 2);
        QCOMPARE(total_pagamentos(vale), 300.30);
        // 2.500,00 − 300,30 = 2.199,70. saldo_texto returns padded text, hence the trim.
        QCOMPARE(saldo_texto(QStringLiteral("2.500,00"), formata_valor(300.30)).trimmed(), QStringLiteral("2.199,70"));
        // Invalid boxes are the month of the day given.
        QCOMPARE(data_inicio(QStringLiteral("  /  /    "), QDate(2026, 2, 10)), QDate(2026, 2, 1));
        // A blank mask gives the first day of the reference month, as the line above shows. Here
        // 99/99/9999 gives its last day, 28/02/2026, since 2026 is not a leap year.
        QCOMPARE(data_fim(QStringLiteral("99/99/9999"), QDate(2026, 2, 10)), QDate(2026, 2, 28));

        // localiza on marco's m1 makes that payment the current row, which apaga_pagamento
        // deletes.
        QVERIFY(vale.localiza(QStringLiteral("nro"), marco.m1));
        apaga_pagamento(b, vale);
        // Every caixa row with movimentocaixa equal to m2 goes, row 900 included. The 7 rows (5
        // payments plus 2 inserted) become 5, and 901 stays.
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa where movimentocaixa = ?"), {double(marco.m2)}).toInt(),
                 0);
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa")).toInt(), 5);
        QCOMPARE(f.um(QStringLiteral("select count(*) from despesas")).toInt(), 4);
        // The March filter still applies after the deletion, leaving only the 31/03 payment of
        // 200,20.
        QCOMPARE(vale.quantidade(), 1);
        QCOMPARE(total_pagamentos(vale), 200.20);
        // Nothing listed: nothing to delete, said plainly.
        filtra_periodo(vale, QDate(2020, 1, 1), QDate(2020, 1, 31));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, apaga_pagamento(b, vale));
        QCOMPARE(f.um(QStringLiteral("select count(*) from caixa")).toInt(), 5);
    }

    // Commission rates: the same product twice for one employee is refused;
    // another employee may have it; an item may be rewritten with its own.
    void comissoes_data() { BancoTeste::motores(); }
    void comissoes()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        // grava_comissao takes the employee, a row key (0 for a new rate), the product code text
        // and the rate text. Product 10 gets a rate for employee 1 and for employee 2.
        grava_comissao(b, 1, 0, QStringLiteral("10"), QStringLiteral("5,5"));
        grava_comissao(b, 2, 0, QStringLiteral("10"), QStringLiteral("3"));
        // A second new rate for product 10 and employee 1 must throw with this message; reaching
        // QFAIL means it was accepted.
        try {
            grava_comissao(b, 1, 0, QStringLiteral("10"), QStringLiteral("7"));
            QFAIL("same product twice accepted");
        } catch (const ErroCadastros& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("O ítem solicitado não pode compor este produto !!"));
        }
        const qint64 linha =
            f.um(QStringLiteral("select rowkey from funcion1 where codigo_funcion = 1")).toLongLong();
        // Passing the row's own key lets the same product be rewritten, and its rate becomes 6.
        grava_comissao(b, 1, linha, QStringLiteral("10"), QStringLiteral("6"));
        QCOMPARE(f.um(QStringLiteral("select percentual_comissao from funcion1 where codigo_funcion = 1")).toDouble(),
                 6.0);
        // The last argument is a row key left out of the check: with 0 the existing row counts,
        // with its own key it does not.
        QVERIFY(produto_ja_comissionado(b, 1, 10, 0));
        QVERIFY(!produto_ja_comissionado(b, 1, 10, linha));
        // An empty product code and a rate of "-" are both refused, so only the two rows written
        // above remain.
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_comissao(b, 1, 0, QString(), QStringLiteral("1")));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_comissao(b, 1, 0, QStringLiteral("11"), QStringLiteral("-")));
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion1")).toInt(), 2);
        // Product 11 is read back by its code together with its reference.
        const ProdutoComissao p = le_produto(b, 11);
        QVERIFY(p.achou);
        QCOMPARE(p.ref, QStringLiteral("OLEO-5W"));
    }

    // An employee with payments or rates is not deleted; one without is,
    // with his access rights (a later employee with his code must not get them).
    void exclusao_funcionario_data() { BancoTeste::motores(); }
    void exclusao_funcionario()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        // Employee 1 gets a payment, employee 2 a rate and employee 3 neither. Access rows are
        // then added for employees 3 and 1.
        grava_pagamento(b, 1, {QStringLiteral("01/03/2026"), QString(), QString(), QStringLiteral("1"), QString()},
                        origem());
        grava_comissao(b, 2, 0, QStringLiteral("10"), QStringLiteral("1"));
        b.executa(QStringLiteral("insert into acessos (codigo, acesso) values (3, 600)"));
        b.executa(QStringLiteral("insert into acessos (codigo, acesso) values (1, 600)"));
        // The reason text gives the count of what blocks the deletion, and apaga_funcionario
        // throws for both employees.
        QVERIFY(impede_exclusao_funcionario(b, 1).contains(QStringLiteral("1 pagamento(s)")));
        QVERIFY(impede_exclusao_funcionario(b, 2).contains(QStringLiteral("1 comissão(ões)")));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, apaga_funcionario(b, 1));
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, apaga_funcionario(b, 2));
        // Employee 3 goes together with his access row. Employee 1's access row stays, leaving
        // one.
        apaga_funcionario(b, 3);
        QCOMPARE(f.um(QStringLiteral("select count(*) from funcion")).toInt(), 2);
        QCOMPARE(f.um(QStringLiteral("select count(*) from acessos")).toInt(), 1);
    }

    // Saving a service: a code that no longer exists becomes a new service;
    // a price that is no number and a missing description are refused.
    void servico_data() { BancoTeste::motores(); }
    void servico()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        // Code 2 exists, so this save rewrites it and returns 2. "1.150,50" is stored as 1150.5.
        FichaServico s{QStringLiteral("2"), QStringLiteral("ALINHAMENTO 3D"), QStringLiteral("1.150,50"),
                       QStringLiteral("14.01"), QStringLiteral("MECANICA"), QStringLiteral("SUSPENSAO")};
        QCOMPARE(grava_servico(b, s), 2);
        QCOMPARE(f.um(QStringLiteral("select valor from servicos where codigo = 2")).toDouble(), 1150.5);
        s.codigo = QStringLiteral("77");
        // 77 has no row, so the service is added under the next code, 5, rather than 77.
        QCOMPARE(grava_servico(b, s), 5);
        QCOMPARE(f.um(QStringLiteral("select count(*) from servicos")).toInt(), 5);
        // A description of only spaces counts as missing.
        s.descricao = QStringLiteral("   ");
        QCOMPARE(confere_servico(s), QStringLiteral("Está faltando dados para completar o cadastro !"));
        s.descricao = QStringLiteral("X");
        // "1,2,3" is no number, so grava_servico throws and the count stays at 5.
        s.valor = QStringLiteral("1,2,3");
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_servico(b, s));
        QCOMPARE(f.um(QStringLiteral("select count(*) from servicos")).toInt(), 5);
        QVERIFY(acha_classe(b, QStringLiteral("14.01")).achou);
        // The class code must match whole: "14.0" finds nothing even though "14.01" exists.
        QVERIFY(!acha_classe(b, QStringLiteral("14.0")).achou);
        // Quotes in the text are matched literally, so this finds no class.
        QVERIFY(!acha_classe(b, QStringLiteral("' or '1'='1")).achou);
    }

    // The price list follows the list's filter and order; the payment list
    // prints the period, the rows and the three sums; the receipt of a saved
    // payment carries the notes typed with it.
    void relatorios_data() { BancoTeste::motores(); }
    void relatorios()
    {
        QFETCH(QString, motor);
        FixturePessoal f(motor);
        FIXTURE_OU_PULA(f);
        Cursor& c = dm().tabela(QStringLiteral("tblservicos"));
        c.setIndice(QStringLiteral("descricao"));
        c.abre();
        ::busca_servicos(c, QStringLiteral("MECANICA"));
        // The MECANICA filter keeps two services, and the descricao index puts code 2 first.
        QList<ServicoImpresso> lista = servicos_do_cursor(c);
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[0].codigo, QStringLiteral("2"));  // ALINHAMENTO before TROCA DE OLEO
        // Clearing the index drops the order but keeps the filter. Code 1 (TROCA DE OLEO, 80,00)
        // now comes first, and ENTREGA URBANA stays out of the printed list.
        c.setIndice(QString());
        lista = servicos_do_cursor(c);
        QCOMPARE(lista[0].codigo, QStringLiteral("1"));
        QCOMPARE(lista[0].valor, QStringLiteral("80,00"));
        const QStringList textos = documento_lista_servicos(le_dados_empresa(f.banco()), lista, {}).textos();
        QVERIFY(textos.contains(QStringLiteral("Lista de preço de serviços")));
        QVERIFY(textos.contains(QStringLiteral("TROCA DE OLEO")));
        QVERIFY(!textos.contains(QStringLiteral("ENTREGA URBANA")));

        Banco& b = f.banco();
        // In a fresh fixture this payment takes movement 41, which the notes file below names
        // directly.
        grava_pagamento(b, 2, {QStringLiteral("10/03/2026"), QStringLiteral("VALE"), QStringLiteral("D1"),
                               QStringLiteral("250"), QString()},
                        origem());
        // The notes go through the same functions the window uses.
        servicos_pessoal().grava_obs(QStringLiteral("Primeira linha\nsegunda"), arquivo_obs_pagamento(41));
        Cursor& func = dm().tabela(QStringLiteral("tblfunc"));
        func.abre();
        QVERIFY(func.localiza(QStringLiteral("codigo"), 2));
        Cursor vale(b, QStringLiteral("despesas"));
        vale.setMestre(&func, {QStringLiteral("codigo")}, {QStringLiteral("codigo_funcionario")});
        vale.abre();
        // The receipt is read from the cursor's current payment and its notes file: value in
        // words, city joined with the payment date, and the value padded.
        const DadosRecibo r = recibo_do_pagamento(b, vale, QStringLiteral("BRUNO LIMA"));
        QCOMPARE(r.obs, QStringLiteral("Primeira linha\nsegunda"));
        QCOMPARE(r.extenso, QStringLiteral("duzentos e cinquenta reais"));
        QCOMPARE(r.local_data, QStringLiteral("CAMPINAS, 10/03/2026"));
        QCOMPARE(r.valor.trimmed(), QStringLiteral("250,00"));

        // Only pagamentos comes from the cursor. Salary, deductions and balance are filled in by
        // hand, so the document is checked for printing them, not for computing them.
        ListaPagamentos l;
        l.codigo = QStringLiteral("2");
        l.nome = QStringLiteral("BRUNO LIMA");
        l.periodo = QStringLiteral("Do período de 01/03/2026 a 31/03/2026");
        l.pagamentos = pagamentos_do_cursor(vale);
        l.salario = QStringLiteral("1.800,00");
        l.abatimentos = QStringLiteral("250,00");
        l.saldo = QStringLiteral("1.550,00");
        QCOMPARE(l.pagamentos.size(), 1);
        QCOMPARE(l.pagamentos[0].data, QStringLiteral("10/03/2026"));
        const QStringList p = documento_pagamentos(le_dados_empresa(b), l, {}).textos();
        // Each text must appear as one whole text item of the document; a failure names the
        // missing one.
        for (const char* t : {"Pagamentos", "Do período de 01/03/2026 a 31/03/2026", "D1", "Salário R$",
                              "Abatimentos R$", "Saldo R$", "1.550,00", "BRUNO LIMA"})
            QVERIFY2(p.contains(QString::fromUtf8(t)), t);
    }

    // The receipt: amount in words, notes and every line against the reference.
    void recibo()
    {
        // Runs on sqlite only, since a single reference file serves.
        FixturePessoal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        // empresa_recibo fills the company part, address and city included, from the fixture.
        DadosRecibo r = empresa_recibo(f.banco());
        QCOMPARE(r.endereco, QStringLiteral("RUA DAS FLORES, 100 SALA 2"));
        r.funcionario = QStringLiteral("BRUNO LIMA");
        r.valor = formata_valor(1234.56);
        // 1234,56 in words must come out as "mil duzentos e trinta e quatro reais e cinquenta e
        // seis centavos"; the document shows it in parentheses.
        r.extenso = valor_extenso(1234.56);
        r.descricao = QStringLiteral("ADIANTAMENTO QUINZENAL");
        r.obs = QStringLiteral("Descontar na folha de março.\nSegunda linha.");
        r.local_data = r.cidade + QStringLiteral(", 05/03/2026");
        const Documento d = documento_recibo(r);
        QVERIFY(d.textos().contains(QStringLiteral("(mil duzentos e trinta e quatro reais e cinquenta e seis centavos)")));
        const QString despejo = d.despejo();
        const QString arquivo = QStringLiteral(CADASTROS_FONTES_TESTE "/referencias/recibo.txt");
        // With CADASTROS_GRAVA_REFERENCIAS set, the current dump overwrites the reference before
        // the comparison, so that run passes by construction. Without it, any differing line
        // fails.
        if (qEnvironmentVariableIsSet("CADASTROS_GRAVA_REFERENCIAS")) {
            QFile g(arquivo);
            QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(despejo.toUtf8());
        }
        QFile ref(arquivo);
        // The reference file must exist before the comparison; the failure message says how to
        // create it.
        QVERIFY2(ref.open(QIODevice::ReadOnly), "reference file missing: run with CADASTROS_GRAVA_REFERENCIAS=1");
        QCOMPARE(despejo, QString::fromUtf8(ref.readAll()));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object Q_OBJECT needs.
QTEST_MAIN(TstPessoal)
#include "tst_pessoal.moc"
