// The forward reader of a cursor's rows on both engines: the same rows, in
// the same order and with the same display texts as walking the cursor, for
// every index (null and repeated values across the reader's batches), a
// filter and a word search, from any starting row, with other statements
// run on the connection between two rows; the cursor is not moved.
#include "banco_teste.h"
#include "data/cursor.h"
#include "data/ddl.h"
#include "data/leitor_cursor.h"
#include <QtTest>

namespace
{
// 700 products: every third description null, 17 repeated descriptions,
// every other similar code null, references in reverse order, a word on
// every fourth product.
void enche(Banco& b)
{
    Transacao t(b);
    for (int i = 1; i <= 700; ++i)
        b.executa(QStringLiteral("insert into produtos (codigo, descricao, \"similar\", ref, qtde, venda, produto) "
                                 "values (?, ?, ?, ?, ?, ?, ?)"),
                  {i, i % 3 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("D%1").arg(i % 17)),
                   i % 2 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("S%1").arg(i % 5)),
                   QStringLiteral("R%1").arg(700 - i, 4, 10, QLatin1Char('0')), i % 7 - 2, 1.5 * i,
                   i % 4 == 0 ? QStringLiteral("PARAFUSO %1").arg(i) : QStringLiteral("PORCA %1").arg(i)});
    t.confirma();
}

// Row key and two display texts (a stored and a calculated field) of each row.
QStringList pelo_cursor(Cursor& c)
{
    QStringList r;
    for (c.primeiro(); !c.fim(); c.proximo())
        r << c.valor(QStringLiteral("rowkey")).toString() + u'|' + c.texto(QStringLiteral("descricao")) + u'|' +
                 c.texto(QStringLiteral("tvenda"));
    return r;
}
QStringList pelo_leitor(const Cursor& c, int inicio, Banco* intercala = nullptr)
{
    QStringList r;
    LeitorCursor l(c, inicio);
    while (l.proximo()) {
        if (l.posicao() != inicio + r.size())
            return {QStringLiteral("posição %1 na linha %2").arg(l.posicao()).arg(inicio + r.size())};
        r << l.valor(QStringLiteral("rowkey")).toString() + u'|' + l.texto(QStringLiteral("descricao")) + u'|' +
                 l.texto(QStringLiteral("tvenda"));
        // Another statement between two rows (a window refreshing itself).
        if (intercala && r.size() % 97 == 0)
            intercala->consulta(QStringLiteral("select count(*) from produtos"));
    }
    if (l.proximo() || l.posicao() != -1)
        r << QStringLiteral("passou do fim");
    return r;
}
} // namespace

class TstLeitorCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mesmas_linhas_data() { BancoTeste::motores(); }
    void mesmas_linhas()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        enche(b.banco());
        const struct {
            const char* indice;
            Condicao filtro;
            const char* palavra;
        } casos[] = {
            {"", {}, ""},
            {"descricao", {}, ""},
            {"similar", {}, ""},
            {"ref", {}, ""},
            {"descricao", Condicao::texto(QStringLiteral("qtde > ?"), {0}), ""},
            {"similar", {}, "parafuso"},
            {"descricao", Condicao::nenhuma(), ""},
        };
        for (const auto& k : casos) {
            Cursor c(b.banco(), QStringLiteral("produtos"));
            c.setIndice(QLatin1String(k.indice));
            c.setFiltros(k.filtro, !k.filtro.vazia(), {QStringLiteral("produto")}, QLatin1String(k.palavra));
            c.abre();
            const QStringList todas = pelo_cursor(c);
            c.vai_para(3);
            const qint64 chave = c.chave_linha();
            for (int inicio : {0, 1, 199, 200, 201, 350, 699, 700, 800}) {
                const QStringList lidas = pelo_leitor(c, inicio, inicio == 0 ? &b.banco() : nullptr);
                QCOMPARE(lidas, todas.mid(qMin(inicio, int(todas.size()))));
            }
            QCOMPARE(c.chave_linha(), chave); // the cursor did not move
        }
    }

    // An order of two fields, one descending, is read by one statement kept
    // open; a statement run between two rows does not lose the rest.
    void ordem_composta_data() { BancoTeste::motores(); }
    void ordem_composta()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        PRONTO_OU_PULA(b);
        DefTabela t;
        t.nome = QStringLiteral("leitura_teste");
        DefCampo grupo{QStringLiteral("grupo"), TipoCampo::Inteiro};
        DefCampo valor{QStringLiteral("valor"), TipoCampo::Real};
        DefCampo nome{QStringLiteral("nome"), TipoCampo::Texto, 20};
        t.campos = {grupo, valor, nome};
        DefIndice ix;
        ix.nome = QStringLiteral("grupo_valor");
        ix.campos = {QStringLiteral("grupo"), QStringLiteral("-valor")};
        t.indices = {ix};
        for (const QString& sql : ddl_tabela(b.banco().dialeto(), t))
            b.banco().executa(sql);
        {
            Transacao tr(b.banco());
            for (int i = 0; i < 450; ++i)
                b.banco().executa(QStringLiteral("insert into leitura_teste (grupo, valor, nome) values (?, ?, ?)"),
                                  {i % 4, double(i % 13), QStringLiteral("N%1").arg(i)});
            tr.confirma();
        }
        Cursor c(b.banco(), t);
        c.setIndice(QStringLiteral("grupo_valor"));
        c.abre();
        QStringList todas;
        for (c.primeiro(); !c.fim(); c.proximo())
            todas << c.texto(QStringLiteral("nome"));
        for (int inicio : {0, 120, 449, 450}) {
            LeitorCursor l(c, inicio);
            QStringList lidas;
            while (l.proximo()) {
                lidas << l.texto(QStringLiteral("nome"));
                if (lidas.size() % 50 == 0)
                    b.banco().consulta(QStringLiteral("select count(*) from leitura_teste"));
            }
            QCOMPARE(lidas, todas.mid(inicio));
        }
    }
};

QTEST_MAIN(TstLeitorCursor)
#include "tst_leitor_cursor.moc"
