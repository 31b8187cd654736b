// The product list's logic on both engines: the incremental search and the
// picker's filter, the stock colours, the marks per workstation, deleting a
// product with its dependent rows, the application-text migration and the
// scale price table.
#include "fixture_produtos.h"

#include "data/cursor.h"
#include "data/udm.h"
#include "products/apaga_produto.h"
#include "products/busca_produtos.h"
#include "products/marcas_produtos.h"
#include "products/migra_aplicacoes.h"
#include "products/relatorio_tabela_balanca.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {
Cursor& lista()
{
    Cursor& c = dm().tabela(QStringLiteral("tblprod"));
    c.fecha();
    c.setFiltros(Condicao(), false);
    c.setIndice(QStringLiteral("descricao"));
    c.abre();
    return c;
}

QSet<int> codigos(Cursor& c)
{
    QSet<int> r;
    for (c.primeiro(); !c.fim(); c.proximo())
        r.insert(c.valor(QStringLiteral("codigo")).toInt());
    return r;
}

int codigo(const Cursor& c)
{
    return c.valor(QStringLiteral("codigo")).toInt();
}
} // namespace

class TstListaProdutos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void padrao()
    {
        const QList<QPair<QString, QString>> casos = {
            {QStringLiteral("PARAF SEXT"), QStringLiteral("PARAF* SEXT*")},
            {QStringLiteral("ABC*"), QStringLiteral("ABC*")},
            {QStringLiteral("AB*C"), QStringLiteral("ABC*")},
            {QStringLiteral("  PARAF  "), QStringLiteral("* * PARAF* *")},
            {QStringLiteral(" * ** "), QStringLiteral("*")},
            {QStringLiteral("  "), QStringLiteral("*")},
            {QStringLiteral("A  B"), QStringLiteral("A* * B*")},
        };
        for (const auto& [texto, esperado] : casos)
            QCOMPARE(padrao_busca_produtos(texto), esperado);
    }

    void cores_data()
    {
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<int>("cor");
        QTest::newRow("minimo igual ao estoque") << "5,000" << "5,000" << int(CorEstoque::EstoqueBaixo);
        QTest::newRow("minimo acima do estoque") << "5,000" << "1,500" << int(CorEstoque::EstoqueBaixo);
        QTest::newRow("sem estoque vence baixo") << "5,000" << "0,000" << int(CorEstoque::SemEstoque);
        QTest::newRow("estoque negativo com minimo") << "1,000" << "-2,000" << int(CorEstoque::SemEstoque);
        QTest::newRow("estoque acima do minimo") << "5,000" << "5,001" << int(CorEstoque::Normal);
        QTest::newRow("sem minimo e negativo") << "0,000" << "-3,000" << int(CorEstoque::Normal);
        QTest::newRow("sem minimo e zero") << "" << "0" << int(CorEstoque::Normal);
        QTest::newRow("milhares") << "1.200,000" << "1.100,000" << int(CorEstoque::EstoqueBaixo);
    }
    void cores()
    {
        QFETCH(QString, minimo);
        QFETCH(QString, qtde);
        QFETCH(int, cor);
        QCOMPARE(int(cor_estoque(minimo, qtde)), cor);
    }

    void busca_data() { BancoTeste::motores(); }
    // A prefix of the key only moves the row and keeps the filter; other text
    // narrows by words (case and accents ignored); blanks and stars show
    // everything; an empty text removes the filter.
    void busca()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        Cursor& c = lista();

        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("PARAF"), 1)), int(EfeitoBuscaProduto::Moveu));
        QCOMPARE(codigo(c), 2);  // "PARAFUSO FENDA" sorts before "PARAFUSO SEXTAVADO"
        QVERIFY(!c.filtrado());
        QCOMPARE(c.quantidade(), 6);

        // The locate is case-sensitive: lower case falls to the word search.
        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("paraf"), 1)), int(EfeitoBuscaProduto::Filtrou));
        QCOMPARE(codigos(c), (QSet<int>{1, 2}));

        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("PARAF SEXT"), 1)), int(EfeitoBuscaProduto::Filtrou));
        QVERIFY(c.filtrado());
        QCOMPARE(codigos(c), (QSet<int>{1}));
        // Words in any order, accents ignored, any field of the searchable text.
        busca_produtos_lista(c, QStringLiteral("SEXTAV 1/4"), 1);
        QCOMPARE(codigos(c), (QSet<int>{1, 3}));
        busca_produtos_lista(c, QStringLiteral("AGUA COPO"), 1);
        QCOMPARE(codigos(c), (QSet<int>{5}));
        busca_produtos_lista(c, QStringLiteral("CISER"), 1);
        QCOMPARE(codigos(c), (QSet<int>{3, 4}));
        // With a filter in force, a prefix found among its rows only moves.
        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("ARR"), 1)), int(EfeitoBuscaProduto::Moveu));
        QCOMPARE(codigos(c), (QSet<int>{3, 4}));

        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral(" * ** "), 1)), int(EfeitoBuscaProduto::Filtrou));
        QCOMPARE(c.quantidade(), 6);

        busca_produtos_lista(c, QStringLiteral("NADA QUE EXISTA"), 1);
        QVERIFY(c.vazio());
        QCOMPARE(int(busca_produtos_lista(c, QString(), 1)), int(EfeitoBuscaProduto::Limpou));
        QVERIFY(!c.filtrado());
        QCOMPARE(c.quantidade(), 6);

        // Other orders locate on their own key.
        c.setIndice(campo_ordem_lista(0));
        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("POR"), 0)), int(EfeitoBuscaProduto::Moveu));
        QCOMPARE(codigo(c), 3);
        c.setIndice(campo_ordem_lista(3));
        QCOMPARE(int(busca_produtos_lista(c, QStringLiteral("00004"), 3)), int(EfeitoBuscaProduto::Moveu));
        QVERIFY(codigo(c) == 1 || codigo(c) == 4);
        // A new order with a text filtered: the search runs again in it.
        busca_produtos_lista(c, QStringLiteral("GERDAU"), 3);
        muda_ordem_lista(c, QStringLiteral("GERDAU"), 2);
        QCOMPARE(c.indice(), QStringLiteral("marca"));
        QCOMPARE(codigo(c), 1);
        QVERIFY(c.filtrado());
        QCOMPARE(codigos(c), (QSet<int>{1, 2, 3, 4, 5, 6}));  // the brand's prefix located: no word filter
    }

    void filtro_picker_data() { BancoTeste::motores(); }
    // F10: the blanks stand for anything, every typed character for itself;
    // ESC leaves nothing to choose.
    void filtro_picker()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        f.hostis();
        Cursor& c = lista();
        const QList<QPair<QString, QSet<int>>> casos = {
            {QStringLiteral("PARAF 1/4"), {1}},
            {QStringLiteral("SEXTAVAD"), {1, 3}},
            {QStringLiteral("GERDAU"), {1, 2}},
            {QStringLiteral("PAR-00"), {1, 2}},
            {QStringLiteral("O'BRIEN"), {10}},
            {QStringLiteral("3/8\""), {11}},
            {QStringLiteral("BARRA\\"), {12}},
            {QStringLiteral("100%"), {13}},
            {QStringLiteral("A_B"), {14}},
            {QStringLiteral("'; DROP TABLE"), {15}},
            {QStringLiteral("ACUCAR"), {16}},
            {QStringLiteral("😀"), {17}},
            {QString(10000, u'X'), {}},
        };
        for (const auto& [texto, esperados] : casos) {
            c.setFiltros(condicao_filtro_picker(texto), true);
            QCOMPARE(codigos(c), esperados);
        }
        QVERIFY(condicao_filtro_picker(QStringLiteral("   ")).vazia());
        c.setFiltros(condicao_nenhum_produto(), true);
        QVERIFY(c.vazio());
        QVERIFY(c.valor(QStringLiteral("codigo")).isNull());
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 16);
    }

    void hostil_busca_data() { BancoTeste::motores(); }
    // Hostile text through the list's and the picker's search: found as typed,
    // nothing else changes.
    void hostil_busca()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        f.hostis();
        Cursor& c = lista();
        const QStringList t = FixtureProdutos::textos_hostis();
        for (int i = 0; i < t.size(); ++i) {
            QCOMPARE(int(busca_produtos_lista(c, t[i], 1)), int(EfeitoBuscaProduto::Moveu));
            QCOMPARE(codigo(c), 10 + i);
            busca_produtos_lista(c, QString(), 1);
        }
        // Typed up to the emoji: found, by the locate or by the words.
        busca_produtos_lista(c, QStringLiteral("CAFÉ 😀"), 1);
        QVERIFY(codigos(c).contains(17));
        busca_produtos_lista(c, QString(), 1);
        // "_" and "%" are no wildcards for the locate: "A_" and "100%" find
        // their own products, not "AXB" or "1000" that sort before them.
        busca_produtos_lista(c, QStringLiteral("A_"), 1);
        QCOMPARE(codigo(c), 14);
        busca_produtos_lista(c, QStringLiteral("100%"), 1);
        QCOMPARE(codigo(c), 13);
        // Pasted nonsense: filtered to nothing, no error.
        for (const QString& lixo : {QString(10000, u'Z'), QStringLiteral("\"'\\%_;--"), QStringLiteral("😀😀")}) {
            busca_produtos_lista(c, lixo, 1);
            QVERIFY(c.vazio() || c.quantidade() == 16);
            busca_produtos_picker(c, lixo, 0);
        }
        busca_produtos_lista(c, QString(10000, u'Z'), 1);
        QVERIFY(c.filtrado() && c.vazio());
        // The picker's search finds by the words of the typed text.
        QVERIFY(busca_produtos_picker(c, QStringLiteral("O'BRIEN"), 0) == EfeitoBuscaProduto::Filtrou);
        QVERIFY(codigos(c).contains(10));
        busca_produtos_picker(c, QStringLiteral("AÇÚCAR"), 0);
        QCOMPARE(codigos(c), (QSet<int>{16}));
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 16);
        QCOMPARE(f.quantos(QStringLiteral("prod1")), 2);
    }

    void marcas_data() { BancoTeste::motores(); }
    // Two workstations keep their own marks; CTRL+A marks the current
    // selection once; CTRL+U clears this workstation's marks everywhere.
    void marcas()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        const QString aqui = QStringLiteral("CAIXA-1"), outro = QStringLiteral("O'CAIXA 2");
        QVERIFY(alterna_marca(b, 2, aqui));
        QVERIFY(alterna_marca(b, 2, outro));
        QVERIFY(produto_marcado(b, 2, aqui));
        QVERIFY(!alterna_marca(b, 2, aqui));
        QVERIFY(!produto_marcado(b, 2, aqui));
        QVERIFY(produto_marcado(b, 2, outro));

        // A product marked twice (an older program's CTRL+A) is unmarked by one F3.
        b.executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (4, ?), (4, ?)"), {aqui, aqui});
        QVERIFY(!alterna_marca(b, 4, aqui));
        QVERIFY(!produto_marcado(b, 4, aqui));

        // CTRL+A over a word search: only its rows, and only once.
        Cursor& c = lista();
        QVERIFY(alterna_marca(b, 1, aqui));
        busca_produtos_lista(c, QStringLiteral("SEXTAV"), 1);
        QCOMPARE(marca_todos(c, aqui), 1);  // product 3; 1 was marked already
        QCOMPARE(marca_todos(c, aqui), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod8"), QStringLiteral("nome_terminal = 'CAIXA-1'")), 2);
        // Over a plain filter, then over everything.
        c.setFiltros(Condicao::igual(QStringLiteral("marca"), QStringLiteral("CISER")), true);
        QCOMPARE(marca_todos(c, aqui), 1);  // product 4
        busca_produtos_lista(c, QString(), 1);
        QCOMPARE(marca_todos(c, aqui), 3);  // 2, 5, 6
        marca_todos(c, aqui);
        QCOMPARE(f.quantos(QStringLiteral("prod8"), QStringLiteral("nome_terminal = 'CAIXA-1'")), 6);
        QCOMPARE(b.escalar(QStringLiteral("select count(distinct codigo) from prod8 where nome_terminal = ?"), {aqui})
                     .toInt(),
                 6);

        // The grid's marks, a window of rows at a time, follow the order.
        MarcasVisiveis visiveis(c, outro);
        for (int i = 0; i < c.quantidade(); ++i) {
            c.vai_para(i + 1);
            QCOMPARE(visiveis.marcado(i), codigo(c) == 2);
        }
        QVERIFY(!visiveis.marcado(99));

        // CTRL+U with a filter in force: every mark of this workstation goes,
        // the other workstation's stay.
        busca_produtos_lista(c, QStringLiteral("ABACAXI"), 1);
        QCOMPARE(desmarca_todos(b, aqui), 6);
        QCOMPARE(f.quantos(QStringLiteral("prod8"), QStringLiteral("nome_terminal = 'CAIXA-1'")), 0);
        QVERIFY(produto_marcado(b, 2, outro));
    }

    void apaga_data() { BancoTeste::motores(); }
    // The product goes with its composition, stock, complements, pictures
    // and marks; rows where it is a component of another product stay. A
    // failure leaves everything as it was.
    void apaga()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        alterna_marca(b, 1, QStringLiteral("A"));
        alterna_marca(b, 1, QStringLiteral("B"));
        alterna_marca(b, 3, QStringLiteral("A"));
        Cursor& c = lista();
        QVERIFY(c.localiza(QStringLiteral("codigo"), 1));

        // A database that refuses the delete of the product itself.
        if (b.motor() == Banco::Motor::SQLite) {
            b.executa(QStringLiteral("create trigger nao_apaga before delete on produtos begin "
                                     "select raise(abort, 'recusado'); end"));
        } else {
            b.executa(QStringLiteral("create function nao_apaga() returns trigger language plpgsql as "
                                     "$$ begin raise exception 'recusado'; end $$"));
            b.executa(QStringLiteral("create trigger nao_apaga before delete on produtos "
                                     "for each row execute function nao_apaga()"));
        }
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, apaga_produto(c));
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 6);
        QCOMPARE(f.quantos(QStringLiteral("prod1")), 2);
        QCOMPARE(f.quantos(QStringLiteral("prod8")), 3);
        QCOMPARE(f.quantos(QStringLiteral("prod2")), 1);
        QCOMPARE(codigo(c), 1);
        b.executa(QStringLiteral("drop trigger nao_apaga%1").arg(b.motor() == Banco::Motor::SQLite
                                                                     ? QString()
                                                                     : QStringLiteral(" on produtos")));

        apaga_produto(c);
        QCOMPARE(f.quantos(QStringLiteral("produtos"), QStringLiteral("codigo = 1")), 0);
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 5);
        QCOMPARE(f.quantos(QStringLiteral("prod1"), QStringLiteral("produto = 1")), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod1"), QStringLiteral("produto = 2 and codigo = 1")), 1);
        QCOMPARE(f.quantos(QStringLiteral("prod2")), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod3")), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod4")), 0);
        QCOMPARE(f.quantos(QStringLiteral("prod8")), 1);  // product 3's mark
        QCOMPARE(c.quantidade(), 5);
        QVERIFY(!c.vazio());

        c.setFiltros(condicao_nenhum_produto(), true);
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, apaga_produto(c));
        QCOMPARE(f.quantos(QStringLiteral("produtos")), 5);
    }

    void migra_data() { BancoTeste::motores(); }
    // Texts of 3 or more characters of the products shown become notes
    // files; a name already taken locally gets "(2)".
    void migra()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        b.executa(QStringLiteral("update produtos set aplicacao = ? where codigo = 1"), {QStringLiteral("FIAT UNO 1.0")});
        b.executa(QStringLiteral("update produtos set aplicacao = ? where codigo = 2"), {QStringLiteral("AB")});
        b.executa(QStringLiteral("update produtos set aplicacao = ? where codigo = 3"), {QStringLiteral("GOL 'G5' \\ 100%")});
        b.executa(QStringLiteral("update produtos set aplicacao = ? where codigo = 5"), {QStringLiteral("NAO LISTADO")});
        const QString pasta = QDir(f.pasta.pasta()).filePath(QStringLiteral("documentos_locais"));
        QVERIFY(QDir().mkpath(pasta));
        QFile existente(pasta + QStringLiteral("/obsprod_3.txt"));
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.close();

        Cursor& c = lista();
        busca_produtos_lista(c, QStringLiteral("SEXTAV"), 1);  // products 1 and 3
        c.localiza(QStringLiteral("codigo"), 3);
        QMap<QString, QString> gravados;
        ResultadoMigracao r = migra_aplicacoes(c, pasta, [&](const QString& texto, const QString& arquivo) {
            gravados.insert(arquivo, texto);
            return true;
        });
        QCOMPARE(r.gravados, 2);
        QVERIFY(r.falhas.isEmpty());
        QCOMPARE(gravados.keys(), (QStringList{QStringLiteral("obsprod_1.txt"), QStringLiteral("obsprod_3(2).txt")}));
        QCOMPARE(gravados.value(QStringLiteral("obsprod_3(2).txt")), QStringLiteral("GOL 'G5' \\ 100%"));
        QCOMPARE(codigo(c), 3);  // the list did not move

        // A write that fails is reported by name.
        busca_produtos_lista(c, QString(), 1);
        r = migra_aplicacoes(c, pasta, [](const QString&, const QString& arquivo) {
            return arquivo != QStringLiteral("obsprod_5.txt");
        });
        QCOMPARE(r.gravados, 2);
        QCOMPARE(r.falhas, QStringList{QStringLiteral("obsprod_5.txt")});
    }

    void tabela_balanca_data() { BancoTeste::motores(); }
    // The scale's products in the list's order, the list's view kept; the
    // page holds the title, the columns and each product's line.
    void tabela_balanca()
    {
        QFETCH(QString, motor);
        FixtureProdutos f(motor);
        FIXTURE_OU_PULA(f);
        Cursor& c = lista();
        busca_produtos_lista(c, QStringLiteral("PARAF"), 1);
        busca_produtos_lista(c, QStringLiteral("PARAF SEXT"), 1);
        const Cursor::Visao antes = c.salva_visao();
        const QList<ProdutoBalanca> p = produtos_da_balanca(c);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].descricao.trimmed(), QStringLiteral("ABACAXI KG"));
        QCOMPARE(p[0].codigo_balanca, QStringLiteral("7"));
        QCOMPARE(p[1].descricao.trimmed(), QStringLiteral("COPO D'ÁGUA 200ML"));
        QCOMPARE(p[1].codigo_balanca, QStringLiteral("12"));
        const Cursor::Visao depois = c.salva_visao();
        QCOMPARE(depois.busca_padrao, antes.busca_padrao);
        QCOMPARE(depois.filtrado, antes.filtrado);
        QCOMPARE(depois.chave_linha, antes.chave_linha);
        QCOMPARE(codigos(c), (QSet<int>{1}));

        DadosEmpresa e;
        e.fantasia = QStringLiteral("LOJA MODELO");
        const Documento d = documento_tabela_balanca(e, p, {QDate(2026, 1, 2), QTime(10, 0), QString()});
        const QString texto = d.textos().join(u'\n');
        for (const QString& esperado :
             {QStringLiteral("Tabela de produtos da balança"), QStringLiteral("Código"),
              QStringLiteral("Descrição do Produto"), QStringLiteral("UN"), QStringLiteral("Preço"),
              QStringLiteral("ABACAXI KG"), QStringLiteral("COPO D'ÁGUA 200ML"), p[1].venda, QStringLiteral("LOJA MODELO")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado));
        QVERIFY(texto.indexOf(QStringLiteral("ABACAXI")) < texto.indexOf(QStringLiteral("COPO")));
    }
};

QTEST_GUILESS_MAIN(TstListaProdutos)
#include "tst_lista_produtos.moc"
