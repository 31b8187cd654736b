// Counters: the start-up repair table, the empty product counter, and
// several processes taking numbers at once on each engine.
#include "banco_teste.h"
#include "data/contadores.h"

#include <QProcess>
#include <QtTest>

class TstContadores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reparo_data();
    void reparo();
    void contador_vazio_data() { BancoTeste::motores(); }
    void contador_vazio();
    void concorrencia_data() { BancoTeste::motores(); }
    void concorrencia();
};

void TstContadores::reparo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("contador");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("insercao"); // rows of the counted table
    QTest::addColumn<QVariant>("esperado");
    struct Caso {
        const char* nome;
        const char* contador;
        QVariant valor;
        const char* insercao;
        QVariant esperado;
    };
    const QList<Caso> casos{
        {"os atras", "os_numero_sequencial", 7, "insert into os (numero) values (5),(9)", 10},
        {"os igual fica", "os_numero_sequencial", 9, "insert into os (numero) values (9)", 9},
        {"cli igual avanca", "cli_numero_sequencial", 9, "insert into cliente (codigo) values (3),(9)", 10},
        {"cli a frente fica", "cli_numero_sequencial", 12, "insert into cliente (codigo) values (9)", 12},
        {"cupom vazio tabela vazia", "cupom_numero_sequencial", QVariant(), "", 1},
        {"cupom vazio", "cupom_numero_sequencial", QVariant(), "insert into cupom (numero) values (41)", 42},
        {"cr fracionario", "cr_numero_sequencial", 5.7, "insert into cr (nro) values (5)", 6},
        {"cr sem linhas fica", "cr_numero_sequencial", 3, "", 3},
    };
    for (const char* motor : {"sqlite", "postgres"})
        for (const Caso& c : casos)
            QTest::addRow("%s %s", motor, c.nome)
                << QString::fromLatin1(motor) << QString::fromLatin1(c.contador) << c.valor
                << QString::fromLatin1(c.insercao) << c.esperado;
}

void TstContadores::reparo()
{
    QFETCH(QString, motor);
    QFETCH(QString, contador);
    QFETCH(QVariant, valor);
    QFETCH(QString, insercao);
    QFETCH(QVariant, esperado);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    db.executa(QStringLiteral("insert into sistema (fantasia) values ('LOJA')"));
    if (!valor.isNull())
        db.executa(QStringLiteral("update sistema set %1 = ?").arg(contador), {valor});
    if (!insercao.isEmpty())
        db.executa(insercao);
    corrigir_sequenciais(db);
    QCOMPARE(db.escalar(QStringLiteral("select %1 from sistema").arg(contador)).toDouble(), esperado.toDouble());
    if (contador == QLatin1String("cli_numero_sequencial") && esperado.toInt() == 10)
        QCOMPARE(proximo_codigo_cliente(db), 11);
}

void TstContadores::contador_vazio()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    // No company row: an error, not the number 1 for every product.
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, proximo_codigo_produto(db));
    db.executa(QStringLiteral("insert into sistema (fantasia) values ('LOJA')"));
    QCOMPARE(proximo_codigo_produto(db), 1);
    QCOMPARE(proximo_codigo_produto(db), 2);
    // An emptied counter starts after the highest product code.
    db.executa(QStringLiteral("insert into produtos (codigo) values (41)"));
    db.executa(QStringLiteral("update sistema set prod_numero_sequencial = null"));
    QCOMPARE(proximo_codigo_produto(db), 42);
    QCOMPARE(proximo_codigo_produto(db), 43);
    QCOMPARE(proximo_movimento(db), 1);
    QCOMPARE(proximo_movimento(db), 2);
}

void TstContadores::concorrencia()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    b.banco().executa(QStringLiteral("insert into sistema (fantasia, prod_numero_sequencial, cli_numero_sequencial) "
                                     "values ('LOJA', 100, 0)"));
    const QString aux = QCoreApplication::applicationDirPath() + QStringLiteral("/auxiliar_contadores");
    constexpr int PROCESSOS = 4, CADA = 40;
    for (const QString& tipo : {QStringLiteral("produto"), QStringLiteral("cliente")}) {
        QList<QProcess*> ps;
        for (int i = 0; i < PROCESSOS; ++i) {
            auto* p = new QProcess(this);
            p->start(aux, {b.endereco(), tipo, QString::number(CADA)});
            ps << p;
        }
        QList<int> numeros;
        for (QProcess* p : ps) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QByteArray& l : p->readAllStandardOutput().split('\n'))
                if (!l.trimmed().isEmpty())
                    numeros << l.trimmed().toInt();
            delete p;
        }
        std::sort(numeros.begin(), numeros.end());
        const int base = tipo == QLatin1String("produto") ? 100 : 0;
        QList<int> esperado;
        for (int i = 1; i <= PROCESSOS * CADA; ++i)
            esperado << base + i;
        QCOMPARE(numeros, esperado); // none twice, none lost
    }
}

QTEST_GUILESS_MAIN(TstContadores)
#include "tst_contadores.moc"
