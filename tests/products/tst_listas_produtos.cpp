// The product lists, posters and stock totals on both engines: the totals
// summed in one statement equal the row-by-row walk over the displayed
// stock, cost and price; negative stock is printed and not totalled; the
// inventory total takes every branch row; each document's texts against its
// reference file (after an intended change run with
// CADASTROS_GRAVA_REFERENCIAS=1 and review the diff). The utilities window's
// keys open the right report or the filter.
#include "fixture_extras.h"

#include "comum/funcoes.h"
#include "products/acoes_produtos.h"
#include "products/extras_menu.h"
#include "products/listas_produtos.h"
#include "products/ulista.h"
#include "data/banco.h"
#include "reports/renderizador.h"
#include "reports/upreview.h"
#include "suporte/interacao_teste.h"

#include <QFile>
#include <QTest>

namespace {
Cursor& tblprod()
{
    return dm().tabela(QStringLiteral("tblprod"));
}
void abre(const Condicao& filtro = {})
{
    Cursor& c = tblprod();
    c.fecha();
    c.setIndice(QStringLiteral("descricao"));
    c.setFiltros(filtro, !filtro.vazia());
    c.abre();
}
// The totals as the row-by-row walk over the displayed texts gives them.
TotaisEstoque caminhada()
{
    TotaisEstoque t;
    Cursor& c = tblprod();
    for (c.primeiro(); !c.fim(); c.proximo()) {
        const double q = valor_do_texto(c.texto(QStringLiteral("qtde")));
        const double k = valor_do_texto(c.texto(QStringLiteral("custo")));
        const double v = valor_do_texto(c.texto(QStringLiteral("venda")));
        if (q > 0) {
            t.itens += q;
            t.custo += q * k;
            t.venda += q * v;
        }
    }
    return t;
}
DadosEmpresa empresa()
{
    DadosEmpresa e;
    e.fantasia = QStringLiteral("LOJA MODELO");
    e.razao = QStringLiteral("LOJA MODELO LTDA");
    e.endereco = QStringLiteral("RUA DAS FLORES, 10");
    e.cidade = QStringLiteral("CAMPINAS");
    e.uf = QStringLiteral("SP");
    return e;
}
OpcoesListaProdutos opcoes()
{
    OpcoesListaProdutos o;
    o.data = QDate(2026, 12, 13);
    o.hora = QTime(10, 30, 0);
    o.logo.clear();
    return o;
}
// Every page of a list laid out on demand, in order.
Documento paginas_de(const RelatorioSobDemanda& r)
{
    Documento d;
    d.titulo = r.titulo;
    d.tamanho = r.tamanho;
    const std::unique_ptr<SequenciaPaginas> s = r.abre({});
    for (Pagina p; s->proxima(p);)
        d.paginas << p;
    return d;
}
// The lines as walking the cursor row by row shows them.
QList<LinhaListaProduto> linhas_pelo_cursor(Cursor& c)
{
    QList<LinhaListaProduto> r;
    for (c.primeiro(); !c.fim(); c.proximo()) {
        auto t = [&c](const char* n) { return c.texto(QLatin1String(n)).trimmed(); };
        r << LinhaListaProduto{t("ref"),   t("descricao"), t("un"),     t("marca"), t("custo"), t("qtde"),
                               t("tcusto"), t("venda"),    t("tvenda"), t("falta"), t("barra"), t("similar")};
    }
    return r;
}
void confere_referencia(const Documento& doc, const QString& nome)
{
    // With CADASTROS_CAPTURAS naming a folder, the document goes there as a PDF.
    const QString capturas = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!capturas.isEmpty())
        grava_pdf(doc, capturas + u'/' + QString(nome).replace(QStringLiteral(".txt"), QStringLiteral(".pdf")), 150);
    const QString obtido = doc.textos().join(u'\n') + u'\n';
    if (qEnvironmentVariableIsSet("CADASTROS_GRAVA_REFERENCIAS")) {
        QFile saida(QStringLiteral(CADASTROS_FONTES_TESTE "/referencias/") + nome);
        QVERIFY(saida.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saida.write(obtido.toUtf8());
        return;
    }
    QFile ref(QStringLiteral(CADASTROS_FONTES_TESTE "/referencias/") + nome);
    QVERIFY2(ref.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("falta referencias/") + nome));
    QCOMPARE(obtido.split(u'\n'), QString::fromUtf8(ref.readAll()).split(u'\n'));
}
}  // namespace

class TstListasProdutos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totais_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<double>("itens");
        QTest::addColumn<double>("custo");
        QTest::addColumn<double>("venda");
        for (const char* motor : {"sqlite", "postgres"}) {
            const QString m = QLatin1String(motor);
            // Stocks 12, 5, 0, −2, 3 at cost 8,00; sale 10, 10, 13, 20, 20.
            QTest::newRow(qPrintable(m + "/todos")) << m << "" << 20.0 << 160.0 << 230.0;
            QTest::newRow(qPrintable(m + "/grupo 1 com estoque -2")) << m << "grupo" << 12.0 << 96.0 << 120.0;
            QTest::newRow(qPrintable(m + "/filtro vazio")) << m << "nada" << 0.0 << 0.0 << 0.0;
            QTest::newRow(qPrintable(m + "/busca por palavra")) << m << "palavra" << 17.0 << 136.0 << 170.0;
        }
    }
    void totais()
    {
        QFETCH(QString, motor);
        QFETCH(QString, filtro);
        QFETCH(double, itens);
        QFETCH(double, custo);
        QFETCH(double, venda);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        fx.banco().executa(QStringLiteral("update produtos set custo = 8, produto = descricao"));
        if (filtro == QLatin1String("grupo"))
            abre(Condicao::igual(QStringLiteral("codigo_grupo"), 1));
        else if (filtro == QLatin1String("nada"))
            abre(Condicao::igual(QStringLiteral("codigo_grupo"), 99));
        else
            abre();
        if (filtro == QLatin1String("palavra"))
            tblprod().setBuscaPalavras({QStringLiteral("produto")}, QStringLiteral("SEXTAVAD"));
        const TotaisEstoque t = totais_estoque(tblprod());
        const TotaisEstoque w = caminhada();
        // Block by block (two products each), as the stock list's notice
        // counts them: the same totals, the count advancing to the end.
        QList<int> feitos;
        int contagem = -1;
        const TotaisEstoque b = totais_estoque(tblprod(), [&](int n, int m) {
            feitos << n;
            contagem = m;
        }, 2);
        QCOMPARE(b.itens, t.itens);
        QCOMPARE(b.custo, t.custo);
        QCOMPARE(b.venda, t.venda);
        QCOMPARE(feitos.value(0), 0);
        QCOMPARE(feitos.last(), contagem);
        QCOMPARE(contagem, tblprod().quantidade());
        QCOMPARE(feitos.size(), 1 + (contagem + 1) / 2);
        QCOMPARE(t.itens, itens);
        QCOMPARE(t.custo, custo);
        QCOMPARE(t.venda, venda);
        QCOMPARE(t.itens, w.itens);
        QCOMPARE(t.custo, w.custo);
        QCOMPARE(t.venda, w.venda);
    }

    // Branch stock of every product, the current selection aside; a negative
    // branch row adds nothing; no rows: 0.
    void inventario_data() { BancoTeste::motores(); }
    void inventario()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        QCOMPARE(total_inventario(fx.banco()), 0.0);
        fx.banco().executa(QStringLiteral("update produtos set custo = 2.5 where codigo = 1"));
        fx.banco().executa(QStringLiteral("insert into prod2 (codigo, qtde, codigo_filial) values "
                                          "(1, 4, 1), (1, 2, 2), (3, 10, 1), (2, -3, 1)"));
        abre(Condicao::igual(QStringLiteral("codigo"), 2));
        // 6 × 2,50 + 10 × 10,00 (product 3's cost)
        QCOMPARE(total_inventario(fx.banco()), 15.0 + 100.0);
    }

    // Every list and both posters against their reference files; the same
    // texts on both engines.
    void documentos_data() { BancoTeste::motores(); }
    void documentos()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        fx.banco().executa(QStringLiteral("update produtos set custo = 8, marca = 'GERDAU', minimo = 4, medio = 10 "
                                          "where codigo = 4"));
        fx.banco().executa(QStringLiteral("insert into prod2 (codigo, qtde, codigo_filial) values (1, 4, 1)"));
        abre();
        const QList<LinhaListaProduto> linhas = linhas_lista_produtos(tblprod());
        QCOMPARE(linhas.size(), 5);
        const TotaisEstoque t = totais_estoque(tblprod());
        const double inv = total_inventario(fx.banco());
        const struct {
            ListaProdutos tipo;
            const char* arquivo;
        } listas[] = {{ListaProdutos::precos, "lista_precos.txt"},
                      {ListaProdutos::estoque, "lista_estoque.txt"},
                      {ListaProdutos::custos, "lista_custos.txt"},
                      {ListaProdutos::inventario, "lista_inventario.txt"}};
        for (const auto& l : listas) {
            const Documento d = documento_lista_produtos(l.tipo, empresa(), linhas, t, inv, opcoes());
            confere_referencia(d, QLatin1String(l.arquivo));
            // Laid out page by page from the cursor's selection: the same pages.
            const Documento sob = paginas_de(lista_produtos_sob_demanda(l.tipo, empresa(), tblprod(), t, inv, opcoes()));
            QCOMPARE(sob.despejo().split(u'\n'), d.despejo().split(u'\n'));
        }
        // The stock list prints −2 and totals without it.
        const Documento estoque = documento_lista_produtos(ListaProdutos::estoque, empresa(), linhas, t, inv, opcoes());
        QVERIFY(estoque.paisagem());
        QVERIFY(estoque.textos().contains(QStringLiteral("-2,000")));
        QVERIFY(estoque.textos().contains(QStringLiteral("20,00")));  // items: 12 + 5 + 3
        // An empty selection: no lines, totals 0,00.
        abre(Condicao::nenhuma());
        const Documento vazio = documento_lista_produtos(ListaProdutos::custos, empresa(),
                                                         linhas_lista_produtos(tblprod()), totais_estoque(tblprod()),
                                                         0, opcoes());
        confere_referencia(vazio, QStringLiteral("lista_custos_vazia.txt"));
        QCOMPARE(paginas_de(lista_produtos_sob_demanda(ListaProdutos::custos, empresa(), tblprod(),
                                                       totais_estoque(tblprod()), 0, opcoes()))
                     .despejo(),
                 vazio.despejo());
        // Posters of product 1 (no background picture in the folder).
        fx.posiciona(1);
        confere_referencia(documento_cartaz(dados_cartaz(tblprod()), false), QStringLiteral("cartaz_a4.txt"));
        confere_referencia(documento_cartaz(dados_cartaz(tblprod()), true), QStringLiteral("cartaz_meia_a4.txt"));
    }

    // A list of many pages (more rows than the reader takes at once, some
    // without a description, repeated descriptions) laid out on demand gives
    // the pages of the rows walked through the cursor, on a filter and in the
    // list's order; the product list stays on its row.
    void lista_longa_data() { BancoTeste::motores(); }
    void lista_longa()
    {
        QFETCH(QString, motor);
        FixtureExtras fx(motor);
        FIXTURE_OU_PULA(fx);
        {
            Transacao tr(fx.banco());
            for (int i = 10; i < 330; ++i)
                fx.banco().executa(QStringLiteral("insert into produtos (codigo, descricao, ref, qtde, venda, custo, "
                                                  "codigo_grupo) values (?, ?, ?, ?, ?, 2, ?)"),
                                   {i, i % 9 == 0 ? QVariant(QMetaType(QMetaType::QString))
                                                  : QVariant(QStringLiteral("ITEM %1").arg(i % 23)),
                                    QStringLiteral("R%1").arg(i), i % 6 - 1, 0.5 * i, i % 5 ? 1 : 2});
            tr.confirma();
        }
        abre(Condicao::igual(QStringLiteral("codigo_grupo"), 1));
        fx.posiciona(4);
        const TotaisEstoque t = totais_estoque(tblprod());
        const Documento esperado =
            documento_lista_produtos(ListaProdutos::estoque, empresa(), linhas_pelo_cursor(tblprod()), t, 0, opcoes());
        fx.posiciona(4);
        QVERIFY(esperado.paginas.size() > 5);
        const Documento sob =
            paginas_de(lista_produtos_sob_demanda(ListaProdutos::estoque, empresa(), tblprod(), t, 0, opcoes()));
        QCOMPARE(sob.despejo().split(u'\n'), esperado.despejo().split(u'\n'));
        QCOMPARE(tblprod().valor(QStringLiteral("codigo")).toInt(), 4);
    }

    // The utilities window: F10 opens the filter and closes the window; the
    // letter keys produce their reports (P always previewed).
    void janela()
    {
        FixtureExtras fx(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        registra_extras_produtos();
        abre();
        seam.ao_abrir([](QDialog* d) {
            auto* j = qobject_cast<Tfrmlista*>(d);
            QVERIFY(j);
            QCOMPARE(j->windowTitle(), QStringLiteral("Utilitários"));
            QTest::keyClick(j, Qt::Key_F10);
        });
        seam.ao_abrir([](QDialog*) {});  // the filter, closed with ESC
        ganchos_produtos().abre_utilitarios(nullptr);
        QCOMPARE(seam.modais, (QStringList{QStringLiteral("frmlista"), QStringLiteral("frmfiltraprod")}));

        // P: the price list in the preview, laid out from the list's
        // selection while the preview is open (one page for five products).
        seam.modais.clear();
        seam.ao_abrir([](QDialog* d) { QTest::keyClick(d, Qt::Key_P); });
        seam.ao_abrir([](QDialog* d) {
            auto* p = qobject_cast<Tfrmpreview*>(d);
            QVERIFY(p);
            QCOMPARE(p->windowTitle(), QStringLiteral("Visualização - Lista de preço"));
            QTRY_COMPARE(p->total_paginas(), 1);
        });
        ganchos_produtos().abre_utilitarios(nullptr);
        QCOMPARE(seam.modais, (QStringList{QStringLiteral("frmlista"), QStringLiteral("frmpreview")}));
    }
};

QTEST_MAIN(TstListasProdutos)
#include "tst_listas_produtos.moc"
