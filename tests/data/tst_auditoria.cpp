// The record of changes on both engines: inserts, updates and deletes
// through plain statements and through a cursor, the key, operator and
// workstation of each record, password fields recorded only as changed,
// nothing after a rollback, nothing for an update that changes nothing or
// only moves a counter.
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "banco_teste.h"

#include <QTest>

namespace
{
int registros(Banco& b)
{
    return b.escalar(QStringLiteral("select count(*) from auditoria")).toInt();
}

const CampoAlterado* campo(const RegistroAuditoria& r, const QString& nome)
{
    for (const CampoAlterado& c : r.campos)
        if (c.campo == nome)
            return &c;
    return nullptr;
}
} // namespace

class TstAuditoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { define_sessao_auditoria(QString(), QString()); }

    void inclusao_alteracao_exclusao_data() { BancoTeste::motores(); }
    void inclusao_alteracao_exclusao()
    {
        QFETCH(QString, motor);
        define_sessao_auditoria(QStringLiteral("CAIXA01"), QStringLiteral("7 - MARIA"));
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        const int antes = registros(banco);
        banco.executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, limite) values (?, ?, ?, ?)"),
                      {41, QStringLiteral("José D'Ávila"), QStringLiteral("123.456.789-09"), 150.25});
        // The identity changed while the connection is open.
        define_sessao_auditoria(QStringLiteral("LOJA02"), QStringLiteral("9 - JOÃO"));
        // The e-mail goes from null to an empty text: no change to anyone reading.
        banco.executa(QStringLiteral("update cliente set nome=?, limite=?, email=? where codigo=?"),
                      {QStringLiteral("José d'Ávila Filho"), 1234.5, QString(""), 41});
        banco.executa(QStringLiteral("delete from cliente where codigo=?"), {41});
        QCOMPARE(registros(banco), antes + 3);

        FiltroAuditoria f;
        f.tabela = QStringLiteral("cliente");
        f.chave = QStringLiteral("41");
        const QList<RegistroAuditoria> l = consulta_auditoria(banco, f);
        QCOMPARE(l.size(), 3);
        const RegistroAuditoria &exc = l[0], &alt = l[1], &inc = l[2];
        QCOMPARE(inc.operacao, QStringLiteral("Inclusão"));
        QCOMPARE(inc.estacao, QStringLiteral("CAIXA01"));
        QCOMPARE(inc.operador, QStringLiteral("7 - MARIA"));
        QVERIFY(qAbs(inc.momento.secsTo(QDateTime::currentDateTime())) < 120);
        QVERIFY(campo(inc, QStringLiteral("nome")));
        QCOMPARE(campo(inc, QStringLiteral("nome"))->depois, QStringLiteral("José D'Ávila"));
        QCOMPARE(campo(inc, QStringLiteral("cnpj"))->depois, QStringLiteral("123.456.789-09"));
        QVERIFY(!campo(inc, QStringLiteral("email")));  // empty fields are not listed

        QCOMPARE(alt.operacao, QStringLiteral("Alteração"));
        QCOMPARE(alt.operador, QStringLiteral("9 - JOÃO"));
        QCOMPARE(alt.estacao, QStringLiteral("LOJA02"));
        QCOMPARE(alt.campos.size(), 2);
        QCOMPARE(campo(alt, QStringLiteral("nome"))->antes, QStringLiteral("José D'Ávila"));
        QCOMPARE(campo(alt, QStringLiteral("nome"))->depois, QStringLiteral("José d'Ávila Filho"));
        // Money as the shop reads it.
        QCOMPARE(campo(alt, QStringLiteral("limite"))->antes, QStringLiteral("150,25"));
        QCOMPARE(campo(alt, QStringLiteral("limite"))->depois, QStringLiteral("1.234,50"));
        QVERIFY(!campo(alt, QStringLiteral("email")));
        QVERIFY2(!alt.resumo().contains(QStringLiteral("email")), qPrintable(alt.resumo()));

        QCOMPARE(exc.operacao, QStringLiteral("Exclusão"));
        QCOMPARE(campo(exc, QStringLiteral("nome"))->antes, QStringLiteral("José d'Ávila Filho"));

        // Filters: operator by part of the name, period.
        FiltroAuditoria por_operador;
        por_operador.operador = QStringLiteral("joao");
        QCOMPARE(consulta_auditoria(banco, por_operador).size(), 2);
        FiltroAuditoria futuro;
        futuro.desde = QDateTime::currentDateTime().addDays(1);
        QCOMPARE(consulta_auditoria(banco, futuro).size(), 0);
    }

    void desfeita_e_sem_mudanca_data() { BancoTeste::motores(); }
    void desfeita_e_sem_mudanca()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        banco.executa(QStringLiteral("insert into grupos (codigo, descricao) values (1, 'Bebidas')"));
        if (banco.escalar(QStringLiteral("select count(*) from sistema")).toInt() == 0)
            banco.executa(QStringLiteral("insert into sistema (fantasia) values ('Loja')"));
        const int antes = registros(banco);
        {
            Transacao tr(banco);
            banco.executa(QStringLiteral("insert into grupos (codigo, descricao) values (2, 'Frios')"));
            banco.executa(QStringLiteral("update grupos set descricao='Doces' where codigo=1"));
            QCOMPARE(registros(banco), antes + 2);  // written in the change's transaction
        } // rolled back
        QCOMPARE(registros(banco), antes);
        banco.executa(QStringLiteral("update grupos set descricao='Bebidas' where codigo=1"));
        QCOMPARE(registros(banco), antes);
        // The sequence counters of the company row are not a change anybody made.
        banco.executa(QStringLiteral("update sistema set cli_numero_sequencial = coalesce(cli_numero_sequencial, 0) + 1"));
        QCOMPARE(registros(banco), antes);
        banco.executa(QStringLiteral("update sistema set fantasia = 'Loja Nova'"));
        QCOMPARE(registros(banco), antes + 1);
    }

    // Secrets (an operator's password hash, the receipt's secret code) are
    // recorded as changed, never with their values.
    void segredo_so_alterado_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("chave");
        for (const char* motor : {"sqlite", "postgres"}) {
            QTest::newRow(qPrintable(motor + QStringLiteral(" senha"))) << motor << "funcion" << "senha" << "codigo";
            QTest::newRow(qPrintable(motor + QStringLiteral(" token NFC-e")))
                << motor << "confignf" << "nfce_token" << "operacao";
        }
    }
    void segredo_so_alterado()
    {
        QFETCH(QString, motor);
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(QString, chave);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Banco& banco = b.banco();
        banco.executa(QStringLiteral("delete from %1").arg(tabela));
        banco.executa(QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(tabela, chave, campo),
                      {5, QStringLiteral("segredo1")});
        banco.executa(QStringLiteral("update %1 set %2=? where %3=?").arg(tabela, campo, chave),
                      {QStringLiteral("segredo2"), 5});
        for (const QVariantMap& l :
             banco.consulta(QStringLiteral("select campos from auditoria where tabela=?"), {tabela}))
            QVERIFY2(!l.value(QStringLiteral("campos")).toString().contains(QStringLiteral("segredo")),
                     qPrintable(l.value(QStringLiteral("campos")).toString()));
        FiltroAuditoria f;
        f.tabela = tabela;
        f.limite = 2;  // newest first: the update, then the insert
        const QList<RegistroAuditoria> l = consulta_auditoria(banco, f);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].campos.size(), 1);
        QVERIFY(l[0].campos[0].senha);
        QCOMPARE(l[0].resumo(), campo + QStringLiteral(": alterada"));
        QVERIFY(::campo(l[1], campo)->senha);
    }

    // A cursor's save goes through the same triggers.
    void pelo_cursor_data() { BancoTeste::motores(); }
    void pelo_cursor()
    {
        QFETCH(QString, motor);
        define_sessao_auditoria(QStringLiteral("BALCAO"), QStringLiteral("3 - RITA"));
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        Cursor c(b.banco(), QStringLiteral("produtos"));
        c.abre();
        c.insere();
        c.setValor(QStringLiteral("codigo"), 900);
        c.setValor(QStringLiteral("descricao"), QStringLiteral("Café"));
        c.setValor(QStringLiteral("venda"), 12.9);
        c.grava();
        c.edita();
        c.setValor(QStringLiteral("venda"), 13.5);
        c.grava();
        FiltroAuditoria f;
        f.tabela = QStringLiteral("produtos");
        f.chave = QStringLiteral("900");
        const QList<RegistroAuditoria> l = consulta_auditoria(b.banco(), f);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].operador, QStringLiteral("3 - RITA"));
        QCOMPARE(l[0].campos.size(), 1);
        QCOMPARE(l[0].campos[0].campo, QStringLiteral("venda"));
        QCOMPARE(l[0].campos[0].depois, QStringLiteral("13,500"));  // as the grid shows the price
    }
};

QTEST_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
