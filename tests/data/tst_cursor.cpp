// Table cursors on both engines: order, filters, locate, master-detail,
// editing, word search; and the grid model over a cursor.
#include "banco_teste.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/modelo_grade.h"
#include "data/observa_sql.h"

#include <QAbstractItemModelTester>
#include <QtTest>

class TstCursor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void navegacao_data() { BancoTeste::motores(); }
    void navegacao();
    void filtro_e_localiza_data() { BancoTeste::motores(); }
    void filtro_e_localiza();
    void mestre_detalhe_data() { BancoTeste::motores(); }
    void mestre_detalhe();
    void edicao_data() { BancoTeste::motores(); }
    void edicao();
    void busca_palavras_data() { BancoTeste::motores(); }
    void busca_palavras();
    void busca_palavras_comum_data() { BancoTeste::motores(); }
    void busca_palavras_comum();
    void busca_palavras_ordenada_data() { BancoTeste::motores(); }
    void busca_palavras_ordenada();
    void busca_palavras_estreitada_data() { BancoTeste::motores(); }
    void busca_palavras_estreitada();
    void derivados_e_textos_data() { BancoTeste::motores(); }
    void derivados_e_textos();
    void modelo_grade_data() { BancoTeste::motores(); }
    void modelo_grade();
    void ancora_localiza_data() { BancoTeste::motores(); }
    void ancora_localiza();
    void ancora_ultimo_e_filtro_data() { BancoTeste::motores(); }
    void ancora_ultimo_e_filtro();
    void localiza_sem_ancora_conta_quando_pedido_data() { BancoTeste::motores(); }
    void localiza_sem_ancora_conta_quando_pedido();
};

namespace {

// n clients: codigo 1..n, nome "CLIENTE nnnn" in reverse code order, cnpj
// empty on every fifth client.
void clientes(Banco& b, int n)
{
    Transacao t(b);
    for (int i = 1; i <= n; ++i)
        b.executa(QStringLiteral("insert into cliente (codigo, nome, cnpj, cidade) values (?, ?, ?, ?)"),
                  {i, QStringLiteral("CLIENTE %1").arg(n - i, 4, 10, QLatin1Char('0')),
                   i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("%1").arg(i % 7)),
                   i % 2 ? QStringLiteral("CAMPINAS") : QStringLiteral("SÃO PAULO")});
    t.confirma();
}

QList<int> codigos(Cursor& c)
{
    QList<int> r;
    for (c.primeiro(); !c.fim(); c.proximo())
        r << c.valor(QStringLiteral("codigo")).toInt();
    return r;
}

} // namespace

void TstCursor::navegacao()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 250); // more than two windows of rows
    Cursor c(b.banco(), QStringLiteral("cliente"));
    QVERIFY(c.vazio());
    c.abre();
    QVERIFY(c.inicio());
    QCOMPARE(c.numero_registro(), 1);
    QCOMPARE(c.valor(QStringLiteral("CODIGO")).toInt(), 1);
    QCOMPARE(codigos(c).size(), 250);
    QVERIFY(c.fim());
    QCOMPARE(c.numero_registro(), 250);
    c.ultimo();
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 250);
    c.anterior();
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 249);
    c.vai_para(150);
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 150);
    QCOMPARE(c.quantidade(), 250);

    // Index on cnpj: the nulls first on both engines, then by text, ties by
    // insertion order.
    c.setIndice(QStringLiteral("cnpj"));
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 150); // stays on the same row
    c.primeiro();
    QVERIFY(c.valor(QStringLiteral("cnpj")).isNull());
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 5);
    const QList<int> ordem = codigos(c);
    QCOMPARE(ordem.size(), 250);
    QCOMPARE(ordem.at(50), 7); // after the 50 nulls comes cnpj "0", first of them code 7
    c.ultimo();
    QCOMPARE(c.valor(QStringLiteral("cnpj")).toString(), QStringLiteral("6"));
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 244);
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, c.setIndice(QStringLiteral("nao_existe")));
}

void TstCursor::filtro_e_localiza()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 250);
    Cursor c(b.banco(), QStringLiteral("cliente"));
    c.setFiltro(Condicao::igual(QStringLiteral("cidade"), QStringLiteral("SÃO PAULO")));
    c.abre();
    QCOMPARE(c.quantidade(), 250); // filter off until switched on
    c.setFiltrado(true);
    QCOMPARE(c.quantidade(), 125);
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 2);

    // Key search only sees the filtered rows.
    QVERIFY(!c.localiza_chave({3}));
    QVERIFY(c.localiza_chave({200}));
    QCOMPARE(c.numero_registro(), 100);

    // Partial key on the first field of the index, nearest row.
    c.setFiltrado(false);
    c.setIndice(QStringLiteral("cnpj"));
    QVERIFY(c.localiza_parcial(QStringLiteral("3")));
    QCOMPARE(c.valor(QStringLiteral("cnpj")).toString(), QStringLiteral("3"));
    int antes = 0; // nulls and cnpj "0".."2" come first
    for (int i = 1; i <= 250; ++i)
        antes += (i % 5 == 0 || i % 7 < 3) ? 1 : 0;
    QCOMPARE(c.numero_registro(), antes + 1);
    const int pos = c.numero_registro();
    c.anterior();
    QCOMPARE(c.valor(QStringLiteral("cnpj")).toString(), QStringLiteral("2"));
    c.vai_para(pos);
    QVERIFY(!c.localiza_parcial(QStringLiteral("9"))); // nothing at or after: the last row
    QCOMPARE(c.numero_registro(), 250);

    // Field locate: case- and accent-blind when asked; "%" taken literally.
    QVERIFY(c.localiza(QStringLiteral("cidade"), QStringLiteral("sao paulo"), false, true));
    QVERIFY(!c.localiza(QStringLiteral("cidade"), QStringLiteral("sao paulo")));
    QVERIFY(c.localiza(QStringLiteral("nome"), QStringLiteral("CLIENTE 01"), true));
    QCOMPARE(c.valor(QStringLiteral("nome")).toString().left(10), QStringLiteral("CLIENTE 01"));
    QVERIFY(!c.localiza(QStringLiteral("nome"), QStringLiteral("CLIENTE%"), true));

    // The pickers' ESC filter: no row.
    c.setFiltro(Condicao::nenhuma());
    c.setFiltrado(true);
    QVERIFY(c.vazio());
    QVERIFY(c.fim());
    QVERIFY(c.valor(QStringLiteral("codigo")).isNull());

    // Visao brings back filter, index and row.
    c.setFiltro(Condicao::comeca(QStringLiteral("cidade"), QStringLiteral("sao")));
    c.localiza_chave({QStringLiteral("4")});
    const auto v = c.salva_visao();
    const qint64 chave = c.chave_linha();
    c.fecha();
    c.setFiltro({});
    c.setIndice({});
    c.abre();
    c.restaura_visao(v);
    QCOMPARE(c.indice(), QStringLiteral("cnpj"));
    QCOMPARE(c.chave_linha(), chave);
    QCOMPARE(c.quantidade(), 125);
}

void TstCursor::mestre_detalhe()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 3);
    for (int i : {1, 1, 3})
        b.banco().executa(QStringLiteral("insert into cliente1 (codigo, nome) values (?, ?)"),
                          {i, QStringLiteral("CONTATO DE %1").arg(i)});
    Cursor cli(b.banco(), QStringLiteral("cliente"));
    Cursor contatos(b.banco(), QStringLiteral("cliente1"));
    contatos.setIndice(QStringLiteral("codigo"));
    contatos.setMestre(&cli, {QStringLiteral("codigo")}, {QStringLiteral("codigo")});
    contatos.abre();
    QVERIFY(contatos.vazio()); // master closed
    cli.abre();
    QCOMPARE(contatos.quantidade(), 2);
    cli.proximo();
    QVERIFY(contatos.vazio());
    contatos.insere(); // the link field is filled from the master
    contatos.setValor(QStringLiteral("nome"), QStringLiteral("NOVO"));
    contatos.grava();
    QCOMPARE(contatos.quantidade(), 1);
    QCOMPARE(b.banco().escalar(QStringLiteral("select codigo from cliente1 where nome = ?"), {QStringLiteral("NOVO")}).toInt(), 2);
    cli.ultimo();
    QCOMPARE(contatos.quantidade(), 1);
    QCOMPARE(contatos.valor(QStringLiteral("nome")).toString(), QStringLiteral("CONTATO DE 3"));
}

void TstCursor::edicao()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    Cursor p(b.banco(), QStringLiteral("produtos"));
    p.abre();
    // autoinc: numbered by the engine when the program gives no code, after
    // the highest code given.
    p.insere();
    p.setValor(QStringLiteral("codigo"), 41);
    p.setValor(QStringLiteral("descricao"), QStringLiteral("PARAFUSO"));
    p.grava();
    p.insere();
    p.setValor(QStringLiteral("descricao"), QStringLiteral("PORCA SEXTAVADA COM UM NOME MUITO MAIOR QUE SESSENTA LETRAS DE LARGURA"));
    p.setValor(QStringLiteral("balanca"), true);
    p.setValor(QStringLiteral("venda"), 2.5);
    p.grava();
    QCOMPARE(p.valor(QStringLiteral("codigo")).toInt(), 42);
    QCOMPARE(p.valor(QStringLiteral("descricao")).toString().size(), 60); // cut to the field size
    QCOMPARE(p.valor(QStringLiteral("balanca")), QVariant(true));
    QCOMPARE(p.valor(QStringLiteral("venda")).toDouble(), 2.5);
    QCOMPARE(p.numero_registro(), 2);

    p.edita();
    p.setValor(QStringLiteral("venda"), 3.0);
    p.grava();
    QCOMPARE(b.banco().escalar(QStringLiteral("select venda from produtos where codigo = 42")).toDouble(), 3.0);

    // A write that fails keeps the edit, writes nothing and says why.
    p.insere();
    p.setValor(QStringLiteral("codigo"), 41);
    p.setValor(QStringLiteral("descricao"), QStringLiteral("REPETIDO"));
    QVERIFY_THROWS_EXCEPTION(ErroBanco, p.grava());
    QCOMPARE(p.estado(), Cursor::Estado::Inserindo);
    p.cancela();
    QCOMPARE(b.banco().escalar(QStringLiteral("select count(*) from produtos")).toInt(), 2);

    p.primeiro();
    p.apaga();
    QCOMPARE(p.quantidade(), 1);
    QCOMPARE(p.valor(QStringLiteral("codigo")).toInt(), 42);
}

void TstCursor::busca_palavras()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    const QStringList nomes{
        QStringLiteral("AÇÚCAR CRISTAL 5KG"),        QStringLiteral("Café torrado São Braz"),
        QStringLiteral("CAFETEIRA ELÉTRICA"),         QStringLiteral("D'ÁGUA SANITÁRIA 1L"),
        QStringLiteral("Óleo de soja - 900ml"),       QStringLiteral("PAPEL 100% RECICLADO"),
        QStringLiteral("açucareiro inox"),            QStringLiteral("X-TUDO: lanche *especial*"),
    };
    int codigo = 0;
    for (const QString& n : nomes)
        b.banco().executa(QStringLiteral("insert into produtos (codigo, descricao, produto) values (?, ?, ?)"),
                          {++codigo, n.left(60), n});
    // A changed and a deleted row keep the word index in step.
    b.banco().executa(QStringLiteral("update produtos set produto = ? where codigo = 8"), {QStringLiteral("X-SALADA")});
    b.banco().executa(QStringLiteral("delete from produtos where codigo = 6"));

    struct Caso {
        QString padrao;
        QList<int> esperado;
    };
    const QList<Caso> casos{
        {QStringLiteral("acu"), {1, 7}},
        {QStringLiteral("AÇU CRIS"), {1}},
        {QStringLiteral("caf"), {2, 3}},
        {QStringLiteral("cafe sao"), {2}},
        {QStringLiteral("braz cafe"), {2}},
        {QStringLiteral("d'agua"), {4}},       // the apostrophe splits words
        {QStringLiteral("agua sanit"), {4}},
        {QStringLiteral("\"oleo"), {5}},
        {QStringLiteral("soja -"), {5}},
        {QStringLiteral("x-sal"), {8}},
        {QStringLiteral("tudo"), {}},          // the old text left the index
        {QStringLiteral("recic"), {}},         // deleted row
        {QStringLiteral("lanche*"), {}},
        {QStringLiteral("900"), {5}},
        {QStringLiteral("afe"), {}},           // words match from their beginning only
        {QStringLiteral("'; drop table produtos; --"), {}},
        {QStringLiteral("a:* | b"), {}},
        {QStringLiteral("NEAR(cafe) OR"), {}},
    };
    Cursor c(b.banco(), QStringLiteral("produtos"));
    c.abre();
    for (const Caso& k : casos) {
        c.setBuscaPalavras({QStringLiteral("produto")}, k.padrao);
        QCOMPARE(c.quantidade(), k.esperado.size());
        QCOMPARE(codigos(c), k.esperado);
    }
    // Only punctuation: no words, no search.
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral(" *-: "));
    QCOMPARE(c.quantidade(), 7);
}

// A word common enough to take the plan that walks the ordering index gives
// the same rows, in the same order, as the word index.
void TstCursor::busca_palavras_comum()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    {
        Transacao t(b.banco());
        for (int i = 1; i <= 3500; ++i)
            b.banco().executa(QStringLiteral("insert into produtos (codigo, descricao, produto) values (?, ?, ?)"),
                              {i, QStringLiteral("ITEM %1").arg(i % 97),
                               QStringLiteral("Parafuso %1 %2").arg(i % 3 ? QStringLiteral("aço") : QStringLiteral("latão")).arg(i)});
        t.confirma();
    }
    Cursor c(b.banco(), QStringLiteral("produtos"));
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("paraf"));
    QCOMPARE(c.quantidade(), 3500);
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("paraf aco"));
    QCOMPARE(c.quantidade(), 3500 - 3500 / 3);
    c.ultimo();
    QCOMPARE(c.numero_registro(), 3500 - 3500 / 3);
    QCOMPARE(c.valor(QStringLiteral("descricao")).toString(), QStringLiteral("ITEM 96"));
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("paraf lat 34"));
    QList<int> esperado;
    for (int i = 1; i <= 3500; ++i)
        if (i % 3 == 0 && QString::number(i).startsWith(QLatin1String("34")))
            esperado << i;
    QList<int> achados = codigos(c);
    std::sort(achados.begin(), achados.end());
    QCOMPARE(achados, esperado);
}

namespace {

// 6,000 products in description order: "A nnnnn" products with the word
// "alfa" first, then 2,600 "Z nnnn" products with the word "zeta" at the
// far end of the order, two by two with the same description (the row key
// breaks the tie) and in reverse code order. A search for "zeta" matches
// too many rows to sort cheaply on a large table, but they gather where a
// walk of the order from its start would find none for thousands of rows:
// the cursor takes them from the word index and sorts them.
struct LinhaOrdenada {
    int codigo;
    QString descricao, produto;
};

QList<LinhaOrdenada> produtos_ordenados(Banco& b)
{
    QList<LinhaOrdenada> r;
    for (int i = 1; i <= 6000; ++i) {
        if (i <= 3400)
            r.append({i, QStringLiteral("A %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("alfa %1").arg(i)});
        else
            r.append({i, QStringLiteral("Z %1").arg((6000 - i) / 2, 4, 10, QLatin1Char('0')),
                      QStringLiteral("zeta %1").arg(i)});
    }
    Transacao t(b);
    for (const LinhaOrdenada& l : r)
        b.executa(QStringLiteral("insert into produtos (codigo, descricao, produto) values (?, ?, ?)"),
                  {l.codigo, l.descricao, l.produto});
    t.confirma();
    if (b.motor() == Banco::Motor::PostgreSQL)
        b.executa(QStringLiteral("analyze produtos"));
    return r;
}

// The codes of the rows that match padrao, in description order (codigo
// breaks ties, as the row key does: both follow the insertion).
QList<int> esperados(QList<LinhaOrdenada> linhas, const QString& padrao)
{
    std::sort(linhas.begin(), linhas.end(), [](const LinhaOrdenada& a, const LinhaOrdenada& b) {
        return a.descricao != b.descricao ? a.descricao < b.descricao : a.codigo < b.codigo;
    });
    QList<int> r;
    const QStringList palavras = palavras_busca(padrao);
    for (const LinhaOrdenada& l : linhas)
        if (casa_palavras(l.produto, palavras))
            r << l.codigo;
    return r;
}

} // namespace

// Sorted matches: every window, forwards and backwards from the end, the
// last row and a locate inside the search give the rows of the search in
// the order of the index.
void TstCursor::busca_palavras_ordenada()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    const QList<LinhaOrdenada> linhas = produtos_ordenados(b.banco());
    Cursor c(b.banco(), QStringLiteral("produtos"));
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("zeta"));
    const QList<int> zeta = esperados(linhas, QStringLiteral("zeta"));
    QCOMPARE(zeta.size(), 2600);
    QCOMPARE(c.quantidade(), 2600);
    QCOMPARE(codigos(c), zeta); // the second half read backwards from the end
    c.atualiza();
    QCOMPARE(codigos(c), zeta); // forwards, before the count is known
    c.ultimo();
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), zeta.last());
    QCOMPARE(c.numero_registro(), 2600);
    // A locate inside the search ("Z 0999" are codes 4001 and 4002, after
    // the 1,998 with smaller descriptions), and one for a row the search
    // leaves out.
    QVERIFY(c.localiza(QStringLiteral("descricao"), QStringLiteral("Z 0999"), true));
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 4001);
    QCOMPARE(c.numero_registro(), 1999);
    QVERIFY(!c.localiza(QStringLiteral("descricao"), QStringLiteral("A 00001"), true));
    // Two words: the rarer one narrows the sorted matches.
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("zeta 59"));
    QCOMPARE(codigos(c), esperados(linhas, QStringLiteral("zeta 59")));
}

// Typing narrows a search letter by letter: each search starts from the
// first row of the one before and finds exactly what a fresh search finds;
// a row written in between, even before that first row, is found; deleting
// a letter widens the search again.
void TstCursor::busca_palavras_estreitada()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    QList<LinhaOrdenada> linhas = produtos_ordenados(b.banco());
    Cursor c(b.banco(), QStringLiteral("produtos"));
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    const QStringList digitados{"z",         "ze",         "zet",      "zeta",   "zeta ",    "zeta 5",
                                "zeta 59",   "zeta 599",   "zeta 5999", "zeta 59990", "zeta 599", "zeta 5",
                                "zeta 5 a",  "a",          "al",       "alfa",   "alfa 3",   "alfa 34",
                                "alf 3",     "alfa 33 z"};
    for (const QString& d : digitados) {
        c.setBuscaPalavras({QStringLiteral("produto")}, d);
        QCOMPARE(codigos(c), esperados(linhas, d));
    }
    // Rows written through the cursor between two keystrokes: one that the
    // narrower search of a search that found nothing finds, one before the
    // first row of the search it narrows.
    auto grava = [&](const LinhaOrdenada& l) {
        c.insere();
        c.setValor(QStringLiteral("codigo"), l.codigo);
        c.setValor(QStringLiteral("descricao"), l.descricao);
        c.setValor(QStringLiteral("produto"), l.produto);
        c.grava();
        linhas.append(l);
    };
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("omega"));
    QVERIFY(c.vazio());
    grava({7001, QStringLiteral("A 00000"), QStringLiteral("omega 1")});
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("omega 1"));
    QCOMPARE(codigos(c), QList<int>{7001});
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("zeta 599"));
    QCOMPARE(codigos(c), esperados(linhas, QStringLiteral("zeta 599")));
    grava({7002, QStringLiteral("A 00000"), QStringLiteral("zeta 59999")});
    c.setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("zeta 5999"));
    QCOMPARE(codigos(c), esperados(linhas, QStringLiteral("zeta 5999")));
    QCOMPARE(codigos(c).first(), 7002);
}

void TstCursor::derivados_e_textos()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 2);
    b.banco().executa(QStringLiteral("insert into funcion (codigo, nome, codigo_cli_associado, salario) values (7, 'ANA', 2, 1500.5)"));
    b.banco().executa(QStringLiteral("insert into funcion (codigo, nome) values (8, 'BIA')"));
    Cursor f(b.banco(), QStringLiteral("funcion"));
    f.abre();
    QCOMPARE(f.valor(QStringLiteral("nome_cliente")).toString(), QStringLiteral("CLIENTE 0000"));
    QVERIFY(f.texto(QStringLiteral("nome_cliente")).startsWith(QLatin1String("CLIENTE")));
    f.proximo();
    QVERIFY(f.valor(QStringLiteral("nome_cliente")).isNull());
    QCOMPARE(f.texto(QStringLiteral("nome_cliente")), QString());
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, f.valor(QStringLiteral("campo_que_nao_existe")));
}

void TstCursor::modelo_grade()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 230);
    Cursor c(b.banco(), QStringLiteral("cliente"));
    ModeloGrade m(&c, {{QStringLiteral("codigo"), QStringLiteral("Código")}, {QStringLiteral("nome")}});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.abre();
    QVERIFY(m.rowCount() > 0);
    QVERIFY(m.rowCount() <= 230);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("CLIENTE 0229"));
    while (m.canFetchMore({}))
        m.fetchMore({});
    QCOMPARE(m.rowCount(), 230);
    QCOMPARE(m.data(m.index(229, 0)).toString(), QStringLiteral("230"));
    c.setFiltro(Condicao::texto(QStringLiteral("codigo <= ?"), {10}));
    c.setFiltrado(true);
    QCOMPARE(m.rowCount(), 10);
    c.ultimo();
    QCOMPARE(m.rowCount(), 10);
}

namespace {

// 2,900 products ordered by descricao: 300 without a description (they sort
// first) and "ITEM 0000".."ITEM 1299" twice each, the two of a tie far apart
// in insertion order. codigo follows the insertion (and row key) order, so
// the expected order is (descricao, codigo) with the nulls first.
QList<int> produtos_ancora(Banco& b)
{
    QList<QPair<QString, int>> linhas;
    Transacao t(b);
    int codigo = 0;
    for (int i = 0; i < 2600; ++i) {
        if (i % 26 == 0)
            for (int k = 0; k < 3; ++k) {
                ++codigo;
                b.executa(QStringLiteral("insert into produtos (codigo) values (?)"), {codigo});
                linhas.append({QString(), codigo});
            }
        ++codigo;
        const QString desc = QStringLiteral("ITEM %1").arg((i * 7) % 1300, 4, 10, QLatin1Char('0'));
        b.executa(QStringLiteral("insert into produtos (codigo, descricao) values (?, ?)"), {codigo, desc});
        linhas.append({desc, codigo});
    }
    t.confirma();
    std::sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& c) {
        if (a.first.isNull() != c.first.isNull())
            return a.first.isNull();
        return a.first != c.first ? a.first < c.first : a.second < c.second;
    });
    QList<int> r;
    for (const auto& l : linhas)
        r << l.second;
    return r;
}

int codigo_grade(ModeloGrade& m, int linha) { return m.data(m.index(linha, 0)).toInt(); }

} // namespace

// A locate far from the start anchors the grid on the row found: it shows
// at once with its neighbours both ways, the rows before it are counted only
// when the record number is asked, and the grid then keeps every row where
// it was, with the rows above inserted.
void TstCursor::ancora_localiza()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    const QList<int> ordem = produtos_ancora(b.banco());
    QCOMPARE(ordem.size(), 2900);

    struct Caso {
        QString texto;
        int posicao;      // 0-based position of the row found
        bool ancorado;    // too far down for a bounded read
    };
    const QList<Caso> casos{
        {QStringLiteral("ITEM 1000"), 300 + 2 * 1000, true},
        {QStringLiteral("ITEM 0400"), 300 + 2 * 400, true}, // nulls among the rows above
        {QStringLiteral("ITEM 0100"), 300 + 2 * 100, false},
        {QStringLiteral("ITEM 1299"), 300 + 2 * 1299, true},
    };
    for (const Caso& k : casos) {
        Cursor c(b.banco(), QStringLiteral("produtos"));
        ModeloGrade m(&c, {{QStringLiteral("codigo")}, {QStringLiteral("descricao")}});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy acima(&m, &ModeloGrade::linhas_acima);
        c.setAncora(true);
        c.setIndice(QStringLiteral("descricao"));
        c.abre();
        QVERIFY(c.localiza(QStringLiteral("descricao"), k.texto, true));
        // The first of the tie, by row key.
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(k.posicao));
        QCOMPARE(c.posicao_conhecida(), !k.ancorado);
        const int g = c.linha_grade();
        if (!k.ancorado)
            QCOMPARE(g, k.posicao);
        const int acima_da_grade = k.posicao - g; // rows above the grid's first
        QVERIFY(acima_da_grade >= 0);
        // The grid around the row: every row above it in the grid, and two
        // windows below, in order.
        QVERIFY(m.rowCount() > g);
        for (int r = 0; r < g + 250 && k.posicao - g + r < ordem.size(); ++r) {
            while (r >= m.rowCount() && m.canFetchMore({}))
                m.fetchMore({});
            QCOMPARE(codigo_grade(m, r), ordem.at(acima_da_grade + r));
        }
        // Moving both ways from the row.
        c.anterior();
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(k.posicao - 1));
        c.proximo();
        c.proximo();
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(k.posicao + 1));
        c.anterior();
        QCOMPARE(c.posicao_conhecida(), !k.ancorado); // nothing was counted yet

        // The record number asked later is exact; the grid keeps the row.
        QCOMPARE(c.numero_registro(), k.posicao + 1);
        QVERIFY(c.posicao_conhecida());
        QCOMPARE(c.linha_grade(), k.posicao);
        QCOMPARE(acima.size(), k.ancorado ? 1 : 0);
        if (k.ancorado)
            QCOMPARE(acima.first().first().toInt(), acima_da_grade);
        QCOMPARE(codigo_grade(m, k.posicao), ordem.at(k.posicao));
        QCOMPARE(codigo_grade(m, 0), ordem.at(0));
        QCOMPARE(c.quantidade(), 2900);

        // A locate that misses leaves the row where it was.
        QVERIFY(!c.localiza(QStringLiteral("descricao"), QStringLiteral("ITEM 5"), true));
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(k.posicao));
    }

    // Above the grid's first row of an anchored cursor: moving up counts the
    // rows above in and goes on.
    Cursor c(b.banco(), QStringLiteral("produtos"));
    c.setAncora(true);
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    QVERIFY(c.localiza(QStringLiteral("descricao"), QStringLiteral("ITEM 1200"), true));
    c.vai_para_linha(0);
    QVERIFY(!c.posicao_conhecida());
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(300 + 2400 - 1000));
    c.anterior();
    QVERIFY(c.posicao_conhecida());
    QCOMPARE(c.numero_registro(), 300 + 2400 - 1000);
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.at(300 + 2400 - 1001));

    // Without anchoring (windows that still keep the grid by record number)
    // grid row and position stay one.
    Cursor sem(b.banco(), QStringLiteral("produtos"));
    sem.setIndice(QStringLiteral("descricao"));
    sem.abre();
    QVERIFY(sem.localiza(QStringLiteral("descricao"), QStringLiteral("ITEM 1000"), true));
    QVERIFY(sem.posicao_conhecida());
    QCOMPARE(sem.linha_grade(), 2300);
    QCOMPARE(sem.numero_registro(), 2301);
    sem.ultimo();
    QCOMPARE(sem.linha_grade(), 2899);
}

// The last row without a count; a new filter or search starts again at the
// first row with positions known; the grid model follows both.
void TstCursor::ancora_ultimo_e_filtro()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    const QList<int> ordem = produtos_ancora(b.banco());
    Cursor c(b.banco(), QStringLiteral("produtos"));
    ModeloGrade m(&c, {{QStringLiteral("codigo")}, {QStringLiteral("descricao")}});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.setAncora(true);
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    c.ultimo();
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), ordem.last());
    QVERIFY(!c.posicao_conhecida());
    QCOMPARE(m.rowCount(), c.linha_grade() + 1);
    QVERIFY(!m.canFetchMore({})); // nothing after the last row
    QCOMPARE(codigo_grade(m, c.linha_grade() - 1), ordem.at(ordem.size() - 2));
    c.proximo();
    QVERIFY(c.fim());
    QCOMPARE(c.numero_registro(), 2900);
    QCOMPARE(m.rowCount(), 2900);
    QCOMPARE(codigo_grade(m, 2899), ordem.last());

    // A new search starts at the first row, positions known.
    QVERIFY(c.localiza(QStringLiteral("descricao"), QStringLiteral("ITEM 0900"), true));
    QVERIFY(!c.posicao_conhecida());
    c.setFiltros(Condicao::texto(QStringLiteral("codigo > ?"), {1000}), true);
    QVERIFY(c.posicao_conhecida());
    QCOMPARE(c.linha_grade(), 0);
    QCOMPARE(c.numero_registro(), 1);
    QList<int> filtrados;
    for (int k : ordem)
        if (k > 1000)
            filtrados << k;
    QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), filtrados.first());
    QCOMPARE(codigo_grade(m, 0), filtrados.first());
    // Inside the filter, the anchor reads only the rows the filter lets through.
    QVERIFY(c.localiza(QStringLiteral("descricao"), QStringLiteral("ITEM 1100"), true));
    const int p = int(filtrados.indexOf(c.valor(QStringLiteral("codigo")).toInt()));
    QVERIFY(p > 1000);
    const int g = c.linha_grade();
    for (int r = g - 120; r < g + 120; ++r) {
        while (r >= m.rowCount() && m.canFetchMore({}))
            m.fetchMore({});
        QCOMPARE(codigo_grade(m, r), filtrados.at(p - g + r));
    }
    QCOMPARE(c.numero_registro(), p + 1);
    // primeiro() leaves the anchor.
    c.primeiro();
    QCOMPARE(c.linha_grade(), 0);
    QCOMPARE(codigo_grade(m, 0), filtrados.first());
}

// A cursor without the anchor (callers that think in positions) reopened
// and moved to a row far down, as the product editor does after a save:
// the row is there at once and nothing counts the rows before it until a
// position is asked for; then every position is exact, with or without a
// grid over the cursor.
void TstCursor::localiza_sem_ancora_conta_quando_pedido()
{
    QFETCH(QString, motor);
    BancoTeste b(motor);
    PRONTO_OU_PULA(b);
    clientes(b.banco(), 3000); // codigo i is "CLIENTE (3000 - i)": codigo 1 comes last by name
    QStringList comandos;
    observa_sql([&](const QString& sql, const QVariantList&) { comandos << sql; });
    struct Fim {
        ~Fim() { observa_sql({}); }
    } fim;
    // A count of the rows before, unbounded (a bounded one reads "limit").
    auto contou = [&] {
        for (const QString& c : comandos)
            if (c.startsWith(QLatin1String("select count(*) from cliente")))
                return true;
        return false;
    };
    for (const bool com_grade : {false, true}) {
        Cursor c(b.banco(), QStringLiteral("cliente"));
        std::unique_ptr<ModeloGrade> m;
        if (com_grade)
            m = std::make_unique<ModeloGrade>(&c, QList<ColunaGrade>{{QStringLiteral("codigo")}});
        c.setIndice(QStringLiteral("nome"));
        c.abre();
        comandos.clear();
        QVERIFY(c.localiza(QStringLiteral("codigo"), 2));
        QCOMPARE(c.valor(QStringLiteral("nome")).toString(), QStringLiteral("CLIENTE 2998"));
        // A grid over it asks for the rows it shows: they are counted then.
        QCOMPARE(contou(), com_grade);
        c.proximo();
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 1);
        c.anterior();
        c.anterior();
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(contou(), com_grade);
        QCOMPARE(c.numero_registro(), 2998);
        QVERIFY(contou());
        QCOMPARE(c.linha_grade(), 2997);
        QCOMPARE(c.linha(2999).value(QStringLiteral("codigo")).toInt(), 1);
        QCOMPARE(c.linha(0).value(QStringLiteral("codigo")).toInt(), 3000);
        if (m) {
            while (m->canFetchMore({}))
                m->fetchMore({});
            QCOMPARE(m->rowCount(), 3000);
            QCOMPARE(m->data(m->index(2997, 0)).toString(), QStringLiteral("3"));
        }
        // Asked by position right after a locate: exact at once.
        QVERIFY(c.localiza(QStringLiteral("codigo"), 10));
        QCOMPARE(c.linha_grade(), 2990);
        c.vai_para(5);
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 2996);
        QVERIFY(c.localiza(QStringLiteral("codigo"), 20));
        c.ultimo();
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 1);
        QCOMPARE(c.numero_registro(), 3000);
    }
}

QTEST_GUILESS_MAIN(TstCursor)
#include "tst_cursor.moc"
