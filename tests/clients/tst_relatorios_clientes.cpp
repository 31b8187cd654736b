// The client reports as page descriptions: the relation by salesman (its
// lines from the register), the client list, the address label and the
// loyalty cards, each for the small client register of the fixture.
#include "fixture_clientes.h"

#include "clients/relatorios_clientes.h"
#include "data/cursor.h"
#include "comum/erros.h"

#include <QTest>

namespace {

const CarimboRelatorio carimbo{QDate(2025, 6, 15), QTime(10, 30, 0), QString()};

// Client 2 and 4 with the full address and their identifiers, as the save
// would have written them for branch 1.
void completa_clientes(FixtureClientes& f)
{
    Banco& b = f.banco();
    b.executa(QStringLiteral("update cliente set endereco = ?, numero = ?, bairro = ?, cep = ?, uf = ?, fone = ?, "
                             "email = ?, ie = ?, im = ?, pagina = ?, id = ? where codigo = 2"),
              {QStringLiteral("AV. BRASIL"), QStringLiteral("1500"), QStringLiteral("JARDIM AURÉLIA"),
               QStringLiteral("13071-000"), QStringLiteral("SP"), QStringLiteral("(19) 3333-4444"),
               QStringLiteral("joao@exemplo.com.br"), QStringLiteral("12.345.678-9"), QStringLiteral("998877"),
               QStringLiteral("www.joao.com.br"), QStringLiteral("5401000000024")});
    b.executa(QStringLiteral("update cliente set endereco = ?, numero = ?, uf = ?, cep = ?, id = ? where codigo = 4"),
              {QStringLiteral("RUA D'ÁGUA"), QStringLiteral("7"), QStringLiteral("SP"), QStringLiteral("01001-000"),
               QStringLiteral("5401000000048")});
}

ClienteImpresso impresso(FixtureClientes& f, int codigo)
{
    Cursor c(f.banco(), QStringLiteral("cliente"));
    c.abre();
    if (!c.localiza(QStringLiteral("codigo"), codigo))
        return {};
    return cliente_atual(c);
}

// The text items of the document that lie on one baseline band, left to
// right: how a person reads one printed line of a block.
QStringList linha_em(const Documento& d, int pagina, double y)
{
    QList<ItemTexto> achados;
    for (const ItemPagina& item : d.paginas.at(pagina).itens)
        if (const auto* t = std::get_if<ItemTexto>(&item))
            if (qAbs(t->caixa.top() - y) < 0.01)
                achados << *t;
    std::sort(achados.begin(), achados.end(),
              [](const ItemTexto& a, const ItemTexto& b) { return a.caixa.left() < b.caixa.left(); });
    QStringList r;
    for (const ItemTexto& t : achados)
        r << t.texto;
    return r;
}

QList<ItemCodigoBarras> barras(const Documento& d)
{
    QList<ItemCodigoBarras> r;
    for (const Pagina& p : d.paginas)
        for (const ItemPagina& item : p.itens)
            if (const auto* b = std::get_if<ItemCodigoBarras>(&item))
                r << *b;
    return r;
}

} // namespace

class TstRelatoriosClientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Employees by name, each followed by the clients he represents in the
    // order asked; an employee without clients still has his line, and a
    // client without a representative appears nowhere.
    void relacao_vendedor_data()
    {
        BancoTeste::motores();
    }
    void relacao_vendedor()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        QStringList por_codigo, por_nome;
        try {
            Banco& b = f.banco();
            b.executa(QStringLiteral("insert into funcion (codigo, nome) values (12, 'PEDRO VENDAS')"));
            b.executa(QStringLiteral("insert into funcion (codigo, nome) values (3, 'ANA BALCAO')"));
            b.executa(QStringLiteral("insert into funcion (codigo, nome) values (7, 'BRUNO SEM CLIENTES')"));
            b.executa(QStringLiteral("update cliente set codigo_representante = 12 where codigo in (2, 4, 5)"));
            b.executa(QStringLiteral("update cliente set codigo_representante = 3 where codigo = 3"));
            por_codigo = linhas_relacao_vendedor(b);
            por_nome = linhas_relacao_vendedor(b, QStringLiteral("nome"));
        } catch (const ErroCadastros& e) {
            QFAIL(qPrintable(e.mensagem()));
        }
        const QStringList esperado{
            QStringLiteral("3   ANA BALCAO"),
            QStringLiteral("   - 3                           MARIA SOUZA"),
            QStringLiteral("7   BRUNO SEM CLIENTES"),
            QStringLiteral("12  PEDRO VENDAS"),
            QStringLiteral("   - 2      111.444.777-35       JOAO SILVA"),
            QStringLiteral("   - 4      11.222.333/0001-81   DISTRIBUIDORA JOAQUIM"),
            QStringLiteral("   - 5                           JOSE DA SILVA"),
        };
        QCOMPARE(por_codigo, esperado);
        // By name the salesman's clients come DISTRIBUIDORA, JOAO, JOSE.
        QStringList esperado_nome = esperado;
        esperado_nome.swapItemsAt(4, 5);
        QCOMPARE(por_nome, esperado_nome);

        const Documento doc = documento_relacao_vendedor(le_dados_empresa(f.banco()), por_codigo, carimbo);
        const QStringList textos = doc.textos();
        QVERIFY(textos.contains(QStringLiteral("Relação de clientes por vendedor")));
        QVERIFY(textos.contains(QStringLiteral("LOJA MODELO")));
        for (const QString& l : esperado)
            QVERIFY2(textos.contains(l), qPrintable(l));
        QCOMPARE(doc.tamanho, Documento::a4());
    }

    // The list prints the clients as the cursor filters and orders them, one
    // block each with its labels beside the values, and leaves the cursor on
    // the row it was on.
    void lista_clientes_data()
    {
        BancoTeste::motores();
    }
    void lista_clientes()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        completa_clientes(f);
        Cursor c(f.banco(), QStringLiteral("cliente"));
        c.setIndice(QStringLiteral("nome"));
        c.setFiltro(Condicao::igual(QStringLiteral("cidade"), QStringLiteral("CAMPINAS")));
        c.setFiltrado(true);
        c.abre();
        QVERIFY(c.localiza(QStringLiteral("codigo"), 5));
        const int onde = c.numero_registro();
        const QList<ClienteImpresso> clientes = clientes_do_cursor(c);
        QCOMPARE(c.valor(QStringLiteral("codigo")).toInt(), 5);
        QCOMPARE(c.numero_registro(), onde);
        QStringList nomes;
        for (const ClienteImpresso& ci : clientes)
            nomes << ci.nome;
        QCOMPARE(nomes, (QStringList{QStringLiteral("JOAO SILVA"), QStringLiteral("JOSE DA SILVA")}));

        const Documento doc = documento_lista_clientes(le_dados_empresa(f.banco()), clientes, carimbo);
        QCOMPARE(doc.tamanho, Documento::carta());
        QVERIFY(doc.textos().contains(QStringLiteral("Lista de clientes cadastrados")));
        QVERIFY(doc.textos().contains(QStringLiteral("LOJA MODELO")));
        // The first block: find where its code is printed and read its lines.
        double topo = -1;
        for (const ItemPagina& item : doc.paginas.at(0).itens)
            if (const auto* t = std::get_if<ItemTexto>(&item); t && t->texto == QStringLiteral("2"))
                topo = t->caixa.top();
        QVERIFY(topo >= 0);
        QCOMPARE(linha_em(doc, 0, topo), (QStringList{QStringLiteral("2"), QStringLiteral("Cliente:"),
                                                      QStringLiteral("JOAO SILVA")}));
        QCOMPARE(linha_em(doc, 0, topo + 4), (QStringList{QStringLiteral("Endereço:"), QStringLiteral("AV. BRASIL"),
                                                          QStringLiteral("Bairro:"),
                                                          QStringLiteral("JARDIM AURÉLIA")}));
        QCOMPARE(linha_em(doc, 0, topo + 8),
                 (QStringList{QStringLiteral("CEP:"), QStringLiteral("13071-000"), QStringLiteral("Cidade:"),
                              QStringLiteral("CAMPINAS"), QStringLiteral("UF:"), QStringLiteral("SP"),
                              QStringLiteral("Fone(s):"), QStringLiteral("(19) 3333-4444")}));
        QCOMPARE(linha_em(doc, 0, topo + 12),
                 (QStringList{QStringLiteral("E-mail"), QStringLiteral("joao@exemplo.com.br"),
                              QStringLiteral("CIC/CNPJ:"), QStringLiteral("111.444.777-35")}));
        QCOMPARE(linha_em(doc, 0, topo + 16),
                 (QStringList{QStringLiteral("RG/Insc.Estadual:"), QStringLiteral("12.345.678-9"),
                              QStringLiteral("Insc.Mun.:"), QStringLiteral("998877"), QStringLiteral("Página.:"),
                              QStringLiteral("www.joao.com.br")}));
        // The filtered-out clients are not printed.
        QVERIFY(!doc.textos().contains(QStringLiteral("MARIA SOUZA")));
        QVERIFY(doc.textos().contains(QStringLiteral("JOSE DA SILVA")));
    }

    // Enough clients to fill more than one Letter page: every one printed
    // once, in order, and none lost at a page break.
    void lista_clientes_varias_paginas()
    {
        QList<ClienteImpresso> clientes;
        for (int i = 1; i <= 40; ++i) {
            ClienteImpresso c;
            c.codigo = QString::number(i);
            c.nome = QStringLiteral("CLIENTE %1").arg(i, 3, 10, QLatin1Char('0'));
            clientes << c;
        }
        DadosEmpresa empresa;
        empresa.fantasia = QStringLiteral("LOJA MODELO");
        const Documento doc = documento_lista_clientes(empresa, clientes, carimbo);
        QVERIFY(doc.paginas.size() > 1);
        QStringList impressos;
        for (const QString& t : doc.textos())
            if (t.startsWith(QStringLiteral("CLIENTE ")))
                impressos << t;
        QCOMPARE(impressos.size(), 40);
        QCOMPARE(impressos.first(), QStringLiteral("CLIENTE 001"));
        QCOMPARE(impressos.last(), QStringLiteral("CLIENTE 040"));
        QVERIFY(std::is_sorted(impressos.begin(), impressos.end()));
    }

    // Sender from the company row, recipient from the current client, in
    // the order they are read on the label.
    void etiqueta_endereco_data()
    {
        BancoTeste::motores();
    }
    void etiqueta_endereco()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        completa_clientes(f);
        const Remetente rem = le_remetente(f.banco());
        QCOMPARE(rem.nro, QStringLiteral("100"));
        const Documento doc =
            documento_endereco(le_dados_empresa(f.banco()), rem, impresso(f, 4), carimbo);
        QCOMPARE(doc.tamanho, Documento::carta());
        QCOMPARE(doc.paginas.size(), 1);
        const QStringList esperado{
            QStringLiteral("LOJA MODELO"),
            QStringLiteral("Remetente:"),
            QStringLiteral("RUA DAS FLORES, 100 - CENTRO"),
            QStringLiteral("CAMPINAS - SP"),
            QStringLiteral("CEP: 13010-000"),
            QStringLiteral("Destinatário:"),
            QStringLiteral("DISTRIBUIDORA JOAQUIM"),
            QStringLiteral("RUA D'ÁGUA, 7"),
            QStringLiteral("SAO PAULO - SP"),
            QStringLiteral("CEP:"),
            QStringLiteral("01001-000"),
        };
        QStringList textos = doc.textos();
        textos.removeAll(QString());
        QCOMPARE(textos, esperado);
    }

    // One card per client, two across: the client's identifier as EAN-13
    // bars and as digits, the name, and the company's data. A client saved
    // before identifiers existed (empty or malformed id) gets its card
    // without bars rather than a broken symbol.
    void cartoes_data()
    {
        BancoTeste::motores();
    }
    void cartoes()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        completa_clientes(f);
        f.banco().executa(QStringLiteral("update cliente set id = '5401000000041' where codigo = 3")); // bad digit
        Cursor c(f.banco(), QStringLiteral("cliente"));
        c.setFiltro(Condicao::texto(QStringLiteral("codigo between 2 and 4")));
        c.setFiltrado(true);
        c.abre();
        DadosEmpresa empresa = le_dados_empresa(f.banco());
        const QList<ClienteImpresso> clientes = clientes_do_cursor(c);
        QCOMPARE(clientes.size(), 3);
        const Documento doc = documento_cartoes(empresa, clientes);
        QCOMPARE(doc.titulo, QStringLiteral("Cartão Fidelidade"));

        const QList<ItemCodigoBarras> b = barras(doc);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0].tipo, Simbologia::Ean13);
        QCOMPARE(b[0].dados, QStringLiteral("5401000000024"));
        QCOMPARE(b[1].dados, QStringLiteral("5401000000048"));
        // Two cards across: the first two side by side, the third below the
        // first (the middle card has no bars, so these are cards 1 and 3).
        QList<QRectF> cartoes;
        for (const ItemPagina& item : doc.paginas.at(0).itens)
            if (const auto* cx = std::get_if<ItemCaixa>(&item))
                cartoes << cx->caixa;
        QCOMPARE(cartoes.size(), 3);
        QCOMPARE(cartoes[0].top(), cartoes[1].top());
        QVERIFY(cartoes[1].left() >= cartoes[0].right());
        QCOMPARE(cartoes[2].left(), cartoes[0].left());
        QVERIFY(cartoes[2].top() >= cartoes[0].bottom());
        QCOMPARE(b[1].caixa.left(), b[0].caixa.left());
        QVERIFY(b[1].caixa.top() >= cartoes[2].top());

        QStringList textos = doc.textos();
        const QStringList cartao_joao{
            QStringLiteral("LOJA MODELO"),      QStringLiteral("5401000000024"),    QStringLiteral("JOAO SILVA"),
            QStringLiteral("LOJA MODELO"),      QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("(19) 3232-0000"),
        };
        QCOMPARE(textos.mid(0, 6), cartao_joao);
        QVERIFY(textos.contains(QStringLiteral("MARIA SOUZA")));
        QVERIFY(textos.contains(QStringLiteral("5401000000041"))); // digits still printed
        QCOMPARE(textos.count(QStringLiteral("LOJA MODELO LTDA")), 3);
    }
};

QTEST_GUILESS_MAIN(TstRelatoriosClientes)
#include "tst_relatorios_clientes.moc"
