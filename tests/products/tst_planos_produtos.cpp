// The engines' plans of the statements the product list's search and the
// code lookups really run: each keystroke kind is driven through `tblprod`
// (and `localiza_referencia` / `localiza_produto`) while every statement is
// watched; each statement on `produtos` is then explained with the same
// values, and its plan must use the index the search relies on and never
// read the whole table. A change that makes a statement unable to use its
// index (a function around the ordering field, an OR over a field without
// an index, a lost index) fails here on both engines, whatever the timings.
#include "fixture_editor.h"

#include "data/dialeto.h"
#include "data/observa_sql.h"

#include <QRegularExpression>
#include <functional>
#include <QTest>

namespace {

struct Comando {
    QString sql;
    QVariantList valores;
};

// The statement with its values written in as literals, for PostgreSQL's
// EXPLAIN (the driver prepares statements with PREPARE, which does not take
// an EXPLAIN).
// The values are the test's own; '?' inside quotes is left alone.
QString com_literais(const QString& sql, const QVariantList& valores)
{
    QString r;
    int k = 0;
    bool aspas = false;
    for (QChar c : sql) {
        if (c == u'\'')
            aspas = !aspas;
        if (c != u'?' || aspas) {
            r += c;
            continue;
        }
        const QVariant v = valores.value(k++);
        if (v.isNull())
            r += QStringLiteral("null");
        else if (v.typeId() == QMetaType::QString)
            r += u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else if (v.typeId() == QMetaType::Bool)
            r += v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else
            r += v.toString();
    }
    return r;
}

class Observador {
public:
    Observador()
    {
        observa_sql([this](const QString& sql, const QVariantList& valores) {
            if (ligado_)
                comandos_ << Comando{sql, valores};
        });
    }
    ~Observador() { observa_sql({}); }
    // The statements on `produtos` that f runs.
    QList<Comando> de(const std::function<void()>& f)
    {
        comandos_.clear();
        ligado_ = true;
        f();
        ligado_ = false;
        QList<Comando> r;
        static const QRegularExpression produtos(QStringLiteral(R"(\bfrom produtos\b)"));
        for (const Comando& c : comandos_)
            if (c.sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
                produtos.match(c.sql).hasMatch())
                r << c;
        return r;
    }

private:
    bool ligado_ = false;
    QList<Comando> comandos_;
};

// The plan of a statement, as one text.
QString plano(Banco& b, const Comando& c)
{
    QStringList linhas;
    if (b.motor() == Banco::Motor::SQLite) {
        for (const QVariantMap& l : b.consulta(QStringLiteral("explain query plan ") + c.sql, c.valores))
            linhas << l.value(QStringLiteral("detail")).toString();
        return linhas.join(u'\n');
    }
    // Whether the statement can use the index, whatever the size of this
    // small table: a sequential scan then only shows when nothing else can
    // answer the statement.
    b.executa(QStringLiteral("set enable_seqscan = off"));
    for (const QVariantMap& l : b.consulta(QStringLiteral("explain ") + com_literais(c.sql, c.valores)))
        linhas << l.first().toString();
    b.executa(QStringLiteral("reset enable_seqscan"));
    return linhas.join(u'\n');
}

bool le_tabela_toda(const QString& p)
{
    // SQLite: "SCAN produtos" without an index; PostgreSQL: a sequential scan.
    static const QRegularExpression sqlite(QStringLiteral(R"(^SCAN produtos( AS \w+)?$)"),
                                           QRegularExpression::MultilineOption);
    return sqlite.match(p).hasMatch() || p.contains(QLatin1String("Seq Scan on produtos"));
}

} // namespace

class TstPlanosProdutos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void planos_data();
    void planos();
};

void TstPlanosProdutos::planos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

void TstPlanosProdutos::planos()
{
    QFETCH(QString, motor);
    FixtureEditor fx(motor);
    FIXTURE_OU_PULA(fx);
    Banco& b = fx.banco();
    // 6,000 more products: "alfa" in the first 3,400 descriptions (a common
    // word, walked along the order), "zeta" in the 2,600 at the far end (its
    // matches gather there, so they are taken from the word index and
    // sorted); complementary references on every tenth.
    {
        Transacao t(b);
        for (int i = 10; i < 6010; ++i) {
            const bool alfa = i < 3410;
            b.executa(QStringLiteral("insert into produtos (codigo, descricao, produto, ref, barra, ref1, ref3) "
                                     "values (?, ?, ?, ?, ?, ?, ?)"),
                      {i, QStringLiteral("%1 %2").arg(alfa ? QStringLiteral("A") : QStringLiteral("Z")).arg(i, 5, 10, QLatin1Char('0')),
                       QStringLiteral("%1 %2").arg(alfa ? QStringLiteral("alfa") : QStringLiteral("zeta")).arg(i),
                       QStringLiteral("R-%1").arg(i), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
                       i % 10 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("X1-%1").arg(i)),
                       i % 10 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("X3-%1").arg(i))});
        }
        t.confirma();
    }
    if (b.motor() == Banco::Motor::PostgreSQL)
        b.executa(QStringLiteral("analyze produtos"));
    const bool sqlite = b.motor() == Banco::Motor::SQLite;
    const QString palavras = sqlite ? QStringLiteral("produtos_busca") : QStringLiteral("produtos_cad_busca");

    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    tblprod.setAncora(true);  // as the product list keeps it
    tblprod.fecha();
    tblprod.setFiltros(Condicao(), false);
    tblprod.setIndice(QStringLiteral("descricao"));
    tblprod.abre();

    Observador obs;
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        QStringList indices;  // each must show in the plan of some statement
    };
    const QList<Caso> casos = {
        {"palavra comum: caminha pela ordem",
         [&] {
             tblprod.setFiltros(Condicao(), false, {QStringLiteral("produto")}, QStringLiteral("alfa"));
             tblprod.linha(0);
         },
         {QStringLiteral("produtos_descricao")}},
        {"palavra junta no fim: índice de palavras",
         [&] {
             tblprod.setFiltros(Condicao(), false, {QStringLiteral("produto")}, QStringLiteral("zeta"));
             tblprod.linha(0);
         },
         {palavras}},
        {"localiza na ordem e o número do registro",
         [&] {
             tblprod.setFiltros(Condicao(), false);
             QVERIFY(tblprod.localiza(QStringLiteral("descricao"), QStringLiteral("Z 0500"), true));
             QCOMPARE(tblprod.numero_registro(), 3403 + 5000 - 3410 + 1);
         },
         {QStringLiteral("produtos_descricao")}},
        {"localiza dentro da busca ordenada",
         [&] {
             tblprod.setFiltros(Condicao(), false, {QStringLiteral("produto")}, QStringLiteral("zeta"));
             QVERIFY(tblprod.localiza(QStringLiteral("descricao"), QStringLiteral("Z 0500"), true));
         },
         // PostgreSQL's planner weighs the range against the word index itself.
         sqlite ? QStringList{QStringLiteral("produtos_descricao")} : QStringList{}},
        {"código em lugar nenhum",
         [&] { QVERIFY(!localiza_referencia(QStringLiteral("NADA-123"))); },
         {QStringLiteral("produtos_barra"), QStringLiteral("produtos_ref"), QStringLiteral("produtos_ref1"),
          QStringLiteral("produtos_ref2"), QStringLiteral("produtos_ref3"),
          QStringLiteral("produtos_ref4")}},
        {"código numa referência complementar",
         [&] {
             QVERIFY(localiza_referencia(QStringLiteral("X3-2000")));
             QCOMPARE(tblprod.valor(QStringLiteral("codigo")).toInt(), 2000);
         },
         {QStringLiteral("produtos_ref3")}},
        {"código de barras e similar em lugar nenhum",
         [&] { QVERIFY(!localiza_produto(QStringLiteral("7899999999999"), true, false)); },
         {QStringLiteral("produtos_barra"), QStringLiteral("produtos_similar")}},
    };
    for (const Caso& caso : casos) {
        const QList<Comando> comandos = obs.de(caso.acao);
        QVERIFY2(!comandos.isEmpty(), caso.nome);
        QString planos;
        for (const Comando& c : comandos) {
            const QString p = plano(b, c);
            QVERIFY2(!le_tabela_toda(p), qPrintable(QStringLiteral("%1: %2\n%3").arg(caso.nome, c.sql, p)));
            planos += c.sql + u'\n' + p + u'\n';
        }
        for (const QString& indice : caso.indices) {
            const QRegularExpression nome(QStringLiteral(R"(\b%1\b)").arg(indice));
            QVERIFY2(nome.match(planos).hasMatch(),
                     qPrintable(QStringLiteral("%1: falta %2 em\n%3").arg(caso.nome, indice, planos)));
        }
    }
}

QTEST_MAIN(TstPlanosProdutos)
#include "tst_planos_produtos.moc"
