// Saving a client: the statement's columns and value formats, bound values
// for any text, the duplicate-document question, failures that write nothing.
#include "fixture_clientes.h"

#include "clients/regras_cliente.h"
#include "clients/salva_cliente.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "comum/erros.h"
#include "suporte/interacao_teste.h"

#include <QTest>

class TstSalvaCliente : public QObject {
    Q_OBJECT

    static FichaCliente ficha_completa()
    {
        FichaCliente f;
        f.nome = QStringLiteral("D'ÁVILA");
        f.fantasia = QStringLiteral("COPO D'ÁGUA");
        f.endereco = QStringLiteral("RUA \"A\" 50% _X_");
        f.numero = QStringLiteral("123");
        f.complemento = QStringLiteral("SALA 2");
        f.bairro = QStringLiteral("CENTRO");
        f.referencia = QStringLiteral("PERTO DA PRAÇA");
        f.cep = QStringLiteral("13010-000");
        f.cidade = QStringLiteral("CAMPINAS");
        f.uf = QStringLiteral("SP");
        f.cnpj = QStringLiteral("529.982.247-25");
        f.ie = QStringLiteral("12345");
        f.fone = QStringLiteral("(19) 9999-0000");
        f.email = QStringLiteral("davila@exemplo.com.br");
        f.email_nfe = QStringLiteral("nfe@exemplo.com.br");
        f.email_financeiro = QStringLiteral("fin@exemplo.com.br");
        f.contato = QStringLiteral("ANA");
        f.pagina = QStringLiteral("www.exemplo.com.br");
        f.datacadastro = QStringLiteral("10/03/2024");
        f.dtnascim = QStringLiteral("31/02/1990");  // no such day
        f.pai = QStringLiteral("PAI");
        f.mae = QStringLiteral("MÃE");
        f.conjuge = QStringLiteral("CÔNJUGE");
        f.naturalidade = QStringLiteral("VIP");
        f.limite = QStringLiteral("1.500,50");
        f.obs = QStringLiteral("Cliente desde 2010.\nPaga em dia.");
        f.limitar = true;
        f.alerta = true;
        f.fornecedor = false;
        return f;
    }

private Q_SLOTS:
    void identificador_data()
    {
        QTest::addColumn<int>("filial");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("id");
        QTest::newRow("cliente 57 da filial 1") << 1 << 57 << "5401000000574";
        QTest::newRow("soma múltipla de 10") << 0 << 1 << "5400000000010";
        QTest::newRow("maiores valores") << 99 << 99999999 << "5499999999993";
    }
    void identificador()
    {
        QFETCH(int, filial);
        QFETCH(int, codigo);
        QFETCH(QString, id);
        QCOMPARE(id_cliente(filial, codigo), id);
    }

    void novo_grava_cada_coluna_data() { BancoTeste::motores(); }
    void novo_grava_cada_coluna()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        FichaCliente ficha = ficha_completa();
        MomentoSalva m{QDate(2025, 6, 15), QTime(14, 30, 45, 123)};
        const int codigo = salvacli(f.banco(), ficha, true, m);
        QCOMPARE(codigo, 6);  // the counter stood at 5
        QCOMPARE(ficha.codigo, QStringLiteral("6"));
        QCOMPARE(ficha.id, id_cliente(1, 6));
        QCOMPARE(f.campo(6, "id").toString(), id_cliente(1, 6));
        QCOMPARE(f.campo(6, "nome").toString(), QStringLiteral("D'ÁVILA"));
        QCOMPARE(f.campo(6, "fantasia").toString(), QStringLiteral("COPO D'ÁGUA"));
        QCOMPARE(f.campo(6, "endereco").toString(), QStringLiteral("RUA \"A\" 50% _X_"));
        QCOMPARE(f.campo(6, "mae").toString(), QStringLiteral("MÃE"));
        QCOMPARE(f.campo(6, "email_financeiro").toString().trimmed(), QStringLiteral("fin@exemplo.com.br"));
        QCOMPARE(f.campo(6, "limite").toDouble(), 1500.5);
        QVERIFY(f.campo(6, "dtnascim").isNull());
        QCOMPARE(f.campo(6, "datacadastro").toDate(), QDate(2024, 3, 10));
        QCOMPARE(f.campo(6, "data_alteracao").toDate(), QDate(2025, 6, 15));
        QCOMPARE(f.campo(6, "hora_alteracao").toTime(), QTime(14, 30, 45));
        QVERIFY(f.campo(6, "servico_codigo").isNull());
        QVERIFY(f.campo(6, "codigo_representante").isNull());
        QCOMPARE(f.campo(6, "limitar").toBool(), true);
        QCOMPARE(f.campo(6, "alerta").toBool(), true);
        QCOMPARE(f.campo(6, "fornecedor").toBool(), false);
        QCOMPARE(f.campo(6, "cliente").toBool(), true);
        QCOMPARE(f.campo(6, "servico_cobrar_taxa").toBool(), true);
        QCOMPARE(f.campo(6, "bloqueio").toBool(), false);
        // The counter moved on.
        QCOMPARE(f.banco().escalar(QStringLiteral("select CLI_Numero_sequencial from sistema")).toInt(), 6);
    }

    // Registration date: the box when valid, else today. Limit: 5 places.
    void datas_e_limite_data()
    {
        QTest::addColumn<QString>("dtcad");
        QTest::addColumn<QString>("limite");
        QTest::addColumn<QDate>("gravada");
        QTest::addColumn<double>("limite_gravado");
        QTest::newRow("data válida") << "01/12/2023" << "1500,5" << QDate(2023, 12, 1) << 1500.5;
        QTest::newRow("data inválida vira hoje") << "99/99/2023" << "" << QDate(2025, 6, 15) << 0.0;
        QTest::newRow("data vazia vira hoje") << "" << "0,123456" << QDate(2025, 6, 15) << 0.12346;
    }
    void datas_e_limite()
    {
        QFETCH(QString, dtcad);
        QFETCH(QString, limite);
        QFETCH(QDate, gravada);
        QFETCH(double, limite_gravado);
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        FichaCliente ficha;
        ficha.nome = QStringLiteral("X");
        ficha.datacadastro = dtcad;
        ficha.limite = limite;
        const int codigo = salvacli(f.banco(), ficha, true, {QDate(2025, 6, 15), QTime(8, 0)});
        QCOMPARE(f.campo(codigo, "datacadastro").toDate(), gravada);
        QCOMPARE(f.campo(codigo, "limite").toDouble(), limite_gravado);
    }

    void atualiza_existente_data() { BancoTeste::motores(); }
    void atualiza_existente()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        FichaCliente ficha = ficha_completa();
        ficha.codigo = QStringLiteral("3");
        ficha.servico = QStringLiteral("7");
        ficha.representante = QStringLiteral("12");
        ficha.dtnascim = QStringLiteral("05/03/1980");
        QCOMPARE(salvacli(f.banco(), ficha, false), 3);
        QCOMPARE(f.quantos(), 5);
        QCOMPARE(f.campo(3, "nome").toString(), QStringLiteral("D'ÁVILA"));
        QCOMPARE(f.campo(3, "servico_codigo").toInt(), 7);
        QCOMPARE(f.campo(3, "codigo_representante").toInt(), 12);
        QCOMPARE(f.campo(3, "dtnascim").toDate(), QDate(1980, 3, 5));
        // A client without an identifier gets one from its code.
        QCOMPARE(f.campo(3, "id").toString(), id_cliente(1, 3));
        // The counter is not touched by an update.
        QCOMPARE(f.banco().escalar(QStringLiteral("select CLI_Numero_sequencial from sistema")).toInt(), 5);
    }

    // Every text box takes hostile text as it is, on both engines.
    void texto_hostil_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        const QStringList textos = {QStringLiteral("D'ÁVILA ''"), QStringLiteral("\"ASPAS\" E \\BARRA"),
                                    QStringLiteral("100% _OFF_"), QStringLiteral("'); DELETE FROM cliente; --"),
                                    QStringLiteral("AÇÃO ÜBER ñ 😀")};
        for (const char* motor : {"sqlite", "postgres"})
            for (int i = 0; i < textos.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(motor)).arg(i)))
                    << QString::fromLatin1(motor) << textos[i];
    }
    void texto_hostil()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        FichaCliente ficha;
        QString FichaCliente::*campos[] = {&FichaCliente::nome,       &FichaCliente::fantasia, &FichaCliente::endereco,
                                           &FichaCliente::bairro,     &FichaCliente::referencia,
                                           &FichaCliente::cidade,     &FichaCliente::fone,     &FichaCliente::email,
                                           &FichaCliente::contato,    &FichaCliente::pagina,   &FichaCliente::pai,
                                           &FichaCliente::naturalidade};
        for (auto c : campos)
            ficha.*c = texto;
        const int codigo = salvacli(f.banco(), ficha, true);
        for (const char* coluna : {"nome", "fantasia", "endereco", "bairro", "referencia", "cidade", "fone", "email",
                                   "contato", "pagina", "pai", "naturalidade"})
            QCOMPARE(f.campo(codigo, QLatin1String(coluna)).toString(), texto);
        QCOMPARE(f.quantos(), 6);
    }

    // Too long for its box, or no number where one is needed: refused with a
    // message naming the box, and nothing written.
    void recusa_o_que_nao_cabe_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("nome de 10.000") << "nome" << "O campo \"Nome\" aceita no máximo 80 caracteres !";
        QTest::newRow("uf") << "uf" << "O campo \"UF\" aceita no máximo 2 caracteres !";
        QTest::newRow("limite") << "limite" << "Limite de crédito inválido !";
        QTest::newRow("representante") << "representante" << "Código do representante inválido !";
    }
    void recusa_o_que_nao_cabe()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, mensagem);
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        FichaCliente ficha;
        ficha.nome = QStringLiteral("X");
        if (caixa == QLatin1String("nome"))
            ficha.nome = QString(10000, QLatin1Char('A'));
        else if (caixa == QLatin1String("uf"))
            ficha.uf = QStringLiteral("SPX");
        else if (caixa == QLatin1String("limite"))
            ficha.limite = QStringLiteral("-");
        else
            ficha.representante = QStringLiteral("1'2");
        try {
            salvacli(f.banco(), ficha, true);
            QFAIL("gravou o que não cabe");
        } catch (const ErroCadastros& e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        QCOMPARE(f.quantos(), 5);
        // No code was taken either.
        QCOMPARE(f.banco().escalar(QStringLiteral("select CLI_Numero_sequencial from sistema")).toInt(), 5);
    }

    // The save flow of the editor: notes, repositioning, lookup service.
    void fluxo_novo_data() { BancoTeste::motores(); }
    void fluxo_novo()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        FichaCliente ficha = ficha_completa();
        bool novo = true;
        QCOMPARE(salva_cliente(ficha, novo), ResultadoSalva::Inserido);
        QVERIFY(!novo);
        QCOMPARE(ficha.codigo, QStringLiteral("6"));
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_6.txt")), ficha.obs);
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 6);
        QCOMPARE(f.empresas_enviadas.size(), 1);
        QCOMPARE(f.empresas_enviadas[0].cnpj, QStringLiteral("529.982.247-25"));
        QCOMPARE(f.empresas_enviadas[0].nome, QStringLiteral("D'ÁVILA"));
        QVERIFY(seam.mensagens.isEmpty());

        // Saved again, it is an update of the same row.
        ficha.nome = QStringLiteral("OUTRO NOME");
        QCOMPARE(salva_cliente(ficha, novo), ResultadoSalva::Atualizado);
        QCOMPARE(f.quantos(), 6);
        QCOMPARE(f.campo(6, "nome").toString(), QStringLiteral("OUTRO NOME"));
    }

    void sem_documento_nao_vai_ao_servico()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        FichaCliente ficha;
        ficha.nome = QStringLiteral("SEM DOCUMENTO");
        bool novo = true;
        QCOMPARE(salva_cliente(ficha, novo), ResultadoSalva::Inserido);
        QVERIFY(f.empresas_enviadas.isEmpty());
        // An empty memo writes an empty notes file.
        QVERIFY(f.arquivos_obs.contains(QStringLiteral("obscli_6.txt")));
        QVERIFY(seam.mensagens.isEmpty());
    }

    // The document of another client: yes rewrites that client, no writes nothing.
    void documento_duplicado_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("sim");
        for (const char* motor : {"sqlite", "postgres"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 sim").arg(QLatin1String(motor)))) << motor << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 não").arg(QLatin1String(motor)))) << motor << false;
        }
    }
    void documento_duplicado()
    {
        QFETCH(QString, motor);
        QFETCH(bool, sim);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        seam.responde(sim);
        FichaCliente ficha;
        ficha.nome = QStringLiteral("JOAO SILVA NOVO");
        ficha.cnpj = QStringLiteral("111.444.777-35");  // client 2's
        bool novo = true;
        const ResultadoSalva r = salva_cliente(ficha, novo);
        // A beep, then the question.
        QCOMPARE(seam.eventos.mid(0, 2), (QStringList{QStringLiteral("beep"),
                                                      QStringLiteral("alerta 1: Cliente já cadastrado. Atualizar dados ?!")}));
        QCOMPARE(f.quantos(), 5);
        if (sim) {
            QCOMPARE(r, ResultadoSalva::Atualizado);
            QVERIFY(!novo);
            QCOMPARE(ficha.codigo, QStringLiteral("2"));
            QCOMPARE(f.campo(2, "nome").toString(), QStringLiteral("JOAO SILVA NOVO"));
            QCOMPARE(f.campo(2, "id").toString(), id_cliente(1, 2));
        } else {
            QCOMPARE(r, ResultadoSalva::Desistiu);
            QVERIFY(novo);
            QVERIFY(ficha.codigo.isEmpty());
            QCOMPARE(f.campo(2, "nome").toString(), QStringLiteral("JOAO SILVA"));
            QVERIFY(f.arquivos_obs.isEmpty());
        }
        QCOMPARE(f.banco().escalar(QStringLiteral("select CLI_Numero_sequencial from sistema")).toInt(), 5);
    }

    // The client's own document is no duplicate.
    void proprio_documento_nao_pergunta()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        FichaCliente ficha;
        ficha.codigo = QStringLiteral("2");
        ficha.nome = QStringLiteral("JOAO");
        ficha.cnpj = QStringLiteral("111.444.777-35");
        bool novo = false;
        QCOMPARE(salva_cliente(ficha, novo), ResultadoSalva::Atualizado);
        QVERIFY(seam.mensagens.isEmpty());
    }

    // A statement the database refuses: a clear message, nothing written, the
    // boxes and the mode as they were.
    void falha_nao_grava_nada_data() { BancoTeste::motores(); }
    void falha_nao_grava_nada()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        // The counter hands out a code that already exists.
        f.banco().executa(QStringLiteral("update sistema set CLI_Numero_sequencial = 3"));
        f.banco().executa(QStringLiteral("create unique index cliente_codigo_unico on cliente(codigo)"));
        FichaCliente ficha = ficha_completa();
        const FichaCliente antes = ficha;
        bool novo = true;
        QCOMPARE(salva_cliente(ficha, novo), ResultadoSalva::Falhou);
        QVERIFY(novo);
        QCOMPARE(ficha.nome, antes.nome);
        QVERIFY(ficha.codigo.isEmpty());
        QCOMPARE(seam.beeps, 1);
        QCOMPARE(seam.mensagens.size(), 1);
        QVERIFY(!seam.mensagens.first().texto.isEmpty());
        QCOMPARE(f.quantos(), 5);
        QCOMPARE(f.campo(4, "nome").toString(), QStringLiteral("DISTRIBUIDORA JOAQUIM"));
        QVERIFY(f.arquivos_obs.isEmpty());
        QVERIFY(f.empresas_enviadas.isEmpty());
        QVERIFY(!f.banco().em_transacao());
    }

    // A row deleted by another computer while it was being edited.
    void atualizar_quem_sumiu()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        FichaCliente ficha;
        ficha.codigo = QStringLiteral("77");
        ficha.nome = QStringLiteral("FANTASMA");
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, salvacli(f.banco(), ficha, false));
        QCOMPARE(f.quantos(), 5);
    }
};

QTEST_GUILESS_MAIN(TstSalvaCliente)
#include "tst_salva_cliente.moc"
