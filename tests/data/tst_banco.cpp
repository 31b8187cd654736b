// Connections, DDL, transactions and bound values on both engines.
#include "banco_teste.h"
#include <functional>
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/esquema.h"

#include <QtTest>

class TstBanco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void esquema_completo_data() { BancoTeste::motores(); }
    void esquema_completo();
    void tipos_das_colunas_data() { BancoTeste::motores(); }
    void tipos_das_colunas();
    void falha_desfaz_transacao_data() { BancoTeste::motores(); }
    void falha_desfaz_transacao();
    void textos_perigosos_data() { BancoTeste::motores(); }
    void textos_perigosos();
    void caractere_nulo_data() { BancoTeste::motores(); }
    void caractere_nulo();
};

// Every declared field exists with its table on the engine, and the schema
// version is stored.
void TstBanco::esquema_completo()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    QCOMPARE(versao_gravada(b.banco()), versao_esquema());
    for (const DefTabela& t : tabelas_dados()) {
        QStringList cols;
        for (const DefCampo& c : t.campos)
            cols << b.banco().dialeto().identificador(c.nome);
        cols << QStringLiteral("rowkey");
        // Selecting every column by name fails if any is missing.
        b.banco().consulta(QStringLiteral("select %1 from %2 where 1=0")
                               .arg(cols.join(u','), b.banco().dialeto().identificador(t.nome)));
    }
}

// The engine's own catalogue shows each field with its declared type and
// size, and every named index exists.
void TstBanco::tipos_das_colunas()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    const bool pg = db.motor() == Banco::Motor::PostgreSQL;
    auto esperado = [&](const DefCampo& c) -> QString {
        const int n = c.tamanho > 0 ? c.tamanho : 20;
        switch (c.tipo) {
        case TipoCampo::Texto: return pg ? QStringLiteral("character varying(%1)").arg(n) : QStringLiteral("varchar(%1)").arg(n);
        case TipoCampo::TextoFixo: return pg ? QStringLiteral("character varying(%1)").arg(n) : QStringLiteral("char(%1)").arg(n);
        case TipoCampo::Inteiro:
        case TipoCampo::Autoinc: return QStringLiteral("integer");
        case TipoCampo::Real: return QStringLiteral("double precision");
        case TipoCampo::Logico: return QStringLiteral("boolean");
        case TipoCampo::Data: return QStringLiteral("date");
        case TipoCampo::Hora: return pg ? QStringLiteral("time without time zone") : QStringLiteral("time");
        case TipoCampo::DataHora: return pg ? QStringLiteral("timestamp without time zone") : QStringLiteral("timestamp");
        case TipoCampo::Memo: return QStringLiteral("text");
        case TipoCampo::Grafico: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
        }
        return {};
    };
    for (const DefTabela& t : tabelas_dados()) {
        QHash<QString, QString> tipos;
        const auto linhas =
            pg ? db.consulta(QStringLiteral("select column_name as nome, case when character_maximum_length is null "
                                            "then data_type else data_type || '(' || character_maximum_length || ')' end "
                                            "as tipo from information_schema.columns where table_name = ?"),
                             {t.nome.toLower()})
               : db.consulta(QStringLiteral("select name as nome, lower(type) as tipo from pragma_table_info(?)"),
                             {t.nome.toLower()});
        for (const QVariantMap& r : linhas)
            tipos.insert(r.value(QStringLiteral("nome")).toString().toLower(), r.value(QStringLiteral("tipo")).toString());
        // The row key, and on PostgreSQL the stored word column of a table
        // searched by words.
        const bool coluna_palavras = pg && !t.busca_palavras.isEmpty();
        QCOMPARE(tipos.size(), t.campos.size() + 1 + (coluna_palavras ? 1 : 0));
        if (coluna_palavras)
            QCOMPARE(tipos.value(QStringLiteral("cad_busca")), QStringLiteral("tsvector"));
        for (const DefCampo& c : t.campos)
            QCOMPARE(t.nome + u'.' + tipos.value(c.nome.toLower()), t.nome + u'.' + esperado(c));
        QStringList indices;
        for (const DefIndice& i : t.indices)
            indices << (t.nome + u'_' + i.nome).toLower();
        if (!t.chave.isEmpty())
            indices << (t.nome + QStringLiteral("_pk")).toLower();
        for (const QString& i : indices) {
            const int existe =
                pg ? db.escalar(QStringLiteral("select count(*) from pg_indexes where indexname = ?"), {i}).toInt()
                   : db.escalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?"), {i})
                         .toInt();
            QVERIFY2(existe == 1, qPrintable(i));
        }
    }
}

void TstBanco::falha_desfaz_transacao()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    try {
        Transacao t(db);
        db.executa(QStringLiteral("insert into grupos (codigo, descricao) values (?, ?)"), {1, QStringLiteral("A")});
        db.executa(QStringLiteral("insert into tabela_que_nao_existe values (1)"));
        t.confirma();
        QFAIL("o comando errado deveria falhar");
    } catch (const ErroBanco& e) {
        QVERIFY(!e.mensagem().isEmpty());
        QVERIFY(e.comando().contains(QLatin1String("tabela_que_nao_existe")));
    }
    QCOMPARE(db.escalar(QStringLiteral("select count(*) from grupos")).toInt(), 0);
    QVERIFY(!db.em_transacao());

    // A caller that swallows the error and confirms anyway gets an error,
    // not a half-written transaction.
    db.inicia_transacao();
    db.executa(QStringLiteral("insert into grupos (codigo, descricao) values (?, ?)"), {2, QStringLiteral("B")});
    try {
        db.executa(QStringLiteral("insert into tabela_que_nao_existe values (1)"));
    } catch (const ErroBanco&) {
    }
    QVERIFY_THROWS_EXCEPTION(ErroBanco, db.confirma());
    QCOMPARE(db.escalar(QStringLiteral("select count(*) from grupos")).toInt(), 0);
}

void TstBanco::textos_perigosos()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    const QStringList nomes{QStringLiteral("D'Ávila & Filhos"), QStringLiteral("\"aspas\"; drop table cliente; --"),
                            QStringLiteral("100% _algodão_"), QStringLiteral("Ação\\barra"), QStringLiteral("':*|&!")};
    int codigo = 0;
    for (const QString& n : nomes)
        db.executa(QStringLiteral("insert into cliente (codigo, nome) values (?, ?)"), {++codigo, n});
    codigo = 0;
    for (const QString& n : nomes) {
        ++codigo;
        QCOMPARE(db.escalar(QStringLiteral("select nome from cliente where codigo = ?"), {codigo}).toString(), n);
        QCOMPARE(db.escalar(QStringLiteral("select codigo from cliente where nome = ?"), {n}).toInt(), codigo);
    }
    // "%" and "_" are literal in a contains search.
    QVariantList v;
    const QString c = db.dialeto().condicao_contem(QStringLiteral("nome"), QStringLiteral("0% _a"), v);
    const auto r = db.consulta(QStringLiteral("select codigo from cliente where ") + c, v);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().value(QStringLiteral("codigo")).toInt(), 3);
    QCOMPARE(db.escalar(QStringLiteral("select count(*) from cliente")).toInt(), nomes.size());

    // Through a cursor: filters, locate and word search take the text as a value.
    Cursor cur(db, QStringLiteral("cliente"));
    cur.abre();
    codigo = 0;
    for (const QString& n : nomes) {
        ++codigo;
        QVERIFY(cur.localiza(QStringLiteral("nome"), n));
        QCOMPARE(cur.valor(QStringLiteral("codigo")).toInt(), codigo);
        cur.setFiltro(Condicao::igual(QStringLiteral("nome"), n));
        cur.setFiltrado(true);
        QCOMPARE(cur.quantidade(), 1);
        cur.setFiltro(Condicao::comeca(QStringLiteral("nome"), n));
        QCOMPARE(cur.quantidade(), 1);
        cur.setFiltrado(false);
        cur.setBuscaPalavras({QStringLiteral("nome")}, n);
        QVERIFY(cur.quantidade() >= 1);
        cur.limpaBuscaPalavras();
    }
    QCOMPARE(db.escalar(QStringLiteral("select count(*) from cliente")).toInt(), nomes.size());
}

// A text with the character U+0000 is refused before any statement runs, the
// same way on both engines (one refused it with an engine error, the other
// stored it and matched every row with it).
void TstBanco::caractere_nulo()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Banco& db = b.banco();
    db.executa(QStringLiteral("insert into cliente (codigo, nome) values (?, ?)"), {1, QStringLiteral("ANA")});
    db.executa(QStringLiteral("insert into cliente (codigo, nome) values (?, ?)"), {2, QStringLiteral("BETO")});
    const QString nulo(QChar(0));
    const QString com_nulo = QStringLiteral("JO") + nulo + QStringLiteral("SE");
    auto recusa = [&](const std::function<void()>& f, const char* o_que) {
        try {
            f();
            QFAIL(o_que);
        } catch (const ErroBanco& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("caractere nulo")), qPrintable(e.mensagem()));
            QVERIFY2(e.do_motor().isEmpty(), o_que); // refused here, not by the engine
        }
    };
    recusa([&] { db.executa(QStringLiteral("insert into cliente (codigo, nome) values (?, ?)"), {3, com_nulo}); },
           "insert");
    recusa([&] { db.consulta(QStringLiteral("select codigo from cliente where nome = ?"), {nulo}); }, "select");
    {
        // Inside a transaction the refusal fails it like any statement.
        Transacao t(db);
        db.executa(QStringLiteral("insert into cliente (codigo, nome) values (?, ?)"), {4, QStringLiteral("CAIO")});
        recusa([&] { db.executa(QStringLiteral("update cliente set nome = ? where codigo = 1"), {com_nulo}); },
               "update");
        QVERIFY_THROWS_EXCEPTION(ErroBanco, t.confirma());
    }
    QCOMPARE(db.escalar(QStringLiteral("select count(*) from cliente")).toInt(), 2);

    // Through a cursor: a filter of a single NUL, a row written with one.
    Cursor cur(db, QStringLiteral("cliente"));
    cur.abre();
    recusa([&] {
        cur.setFiltros(Condicao::comeca(QStringLiteral("nome"), nulo), true);
        cur.quantidade();
    }, "filtro");
    cur.setFiltros(Condicao(), false);
    QCOMPARE(cur.quantidade(), 2);
    QVERIFY(cur.localiza(QStringLiteral("codigo"), 1));
    cur.edita();
    cur.setValor(QStringLiteral("nome"), com_nulo);
    recusa([&] { cur.grava(); }, "grava");
    QCOMPARE(db.escalar(QStringLiteral("select nome from cliente where codigo = 1")).toString(), QStringLiteral("ANA"));
    cur.cancela();
}

QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
