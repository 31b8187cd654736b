#pragma once
// A small product register for the tests of the product list: a working
// folder with its data module, the company row and a handful of products
// chosen to show the search, the stock colours, the marks, the composition
// and the scale table, on either engine. hostis() adds products whose texts
// carry quotes, "%", "_", a backslash, accents, an emoji and SQL-shaped text.
#include "banco_teste.h"
#include "data/banco.h"

#include <QStringList>
#include <QVariant>

struct FixtureProdutos {
    PastaTeste pasta;

    explicit FixtureProdutos(const QString& motor) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, razao, filial, endereco, cidade, uf, telefone) "
                                 "values (?,?,?,?,?,?,?)"),
                  {QStringLiteral("LOJA MODELO"), QStringLiteral("LOJA MODELO LTDA"), 1,
                   QStringLiteral("RUA DAS FLORES"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                   QStringLiteral("(19) 3232-0000")});
        //        codigo ref        descricao                   marca     qtde minimo similar
        produto(1, QStringLiteral("PAR-001"), QStringLiteral("PARAFUSO SEXTAVADO 1/4"), QStringLiteral("GERDAU"), 10, 0,
                QStringLiteral("000045"));
        produto(2, QStringLiteral("PAR-002"), QStringLiteral("PARAFUSO FENDA 3/8"), QStringLiteral("GERDAU"), 5, 5);
        produto(3, QStringLiteral("POR-010"), QStringLiteral("PORCA SEXTAVADA 1/4"), QStringLiteral("CISER"), 0, 2);
        produto(4, QStringLiteral("ARR-100"), QStringLiteral("ARRUELA LISA"), QStringLiteral("CISER"), -3, 0,
                QStringLiteral("000045"));
        produto(5, QStringLiteral("COP-200"), QStringLiteral("COPO D'ÁGUA 200ML"), QStringLiteral("NADIR"), 20, 1);
        produto(6, QStringLiteral("ABC"), QStringLiteral("ABACAXI KG"), QStringLiteral("SITIO"), 3, 0);
        // Products 5 and 6 are sold on the scale.
        b.executa(QStringLiteral("update produtos set balanca = ?, codigo_balanca = 12 where codigo = 5"), {true});
        b.executa(QStringLiteral("update produtos set balanca = ?, codigo_balanca = 7 where codigo = 6"), {true});
        b.executa(QStringLiteral("update produtos set balanca = ? where codigo < 5"), {false});
        // Product 1 is made of product 3; product 2 has product 1 as a component.
        b.executa(QStringLiteral("insert into prod1 (produto, codigo, qtde) values (1, 3, 2)"));
        b.executa(QStringLiteral("insert into prod1 (produto, codigo, qtde) values (2, 1, 1)"));
        b.executa(QStringLiteral("insert into prod2 (codigo, qtde, codigo_filial) values (1, 4, 1)"));
        b.executa(QStringLiteral("insert into prod3 (codigo, produto, descricao) values (1, 1, 'EXTRA')"));
        b.executa(QStringLiteral("insert into prod4 (codigo, descricao, arquivo) values (1, 'FOTO', 'p1.jpg')"));
        b.executa(QStringLiteral("update sistema set PROD_Numero_sequencial = 6"));
    }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    // A product with its searchable text made of description, reference and brand.
    void produto(int codigo, const QString& ref, const QString& descricao, const QString& marca, double qtde,
                 double minimo, const QString& similar = {})
    {
        banco().executa(QStringLiteral("insert into produtos (codigo, ref, descricao, marca, un, qtde, minimo, "
                                       "%1, venda, custo, produto) values (?,?,?,?,?,?,?,?,?,?,?)")
                            .arg(QStringLiteral("\"similar\"")),
                        {codigo, ref, descricao, marca, QStringLiteral("UN"), qtde, minimo,
                         similar.isEmpty() ? QVariant() : QVariant(similar), 10.5 * codigo, 6.25 * codigo,
                         descricao + u' ' + ref + u' ' + marca});
    }

    // Texts a person may type or paste, each the description of a product,
    // with decoys that a "%" or "_" taken as a wildcard would also find.
    static QStringList textos_hostis()
    {
        return {QStringLiteral("O'BRIEN CHAVE"),
                QStringLiteral("TUBO 3/8\" PVC"),
                QStringLiteral("BARRA\\INV"),
                QStringLiteral("100% ALGODAO"),
                QStringLiteral("A_B PECA"),
                QStringLiteral("'; DROP TABLE produtos; --"),
                QStringLiteral("AÇÚCAR CRISTAL"),
                QStringLiteral("CAFÉ 😀 ESPECIAL")};
    }
    // Codes 10.. for textos_hostis(), then the decoys 30 "1000 PARAFUSOS" and
    // 31 "AXB PECA".
    void hostis()
    {
        const QStringList t = textos_hostis();
        for (int i = 0; i < t.size(); ++i)
            produto(10 + i, QStringLiteral("H%1").arg(i), t[i], QStringLiteral("MARCA"), 1, 0);
        produto(30, QStringLiteral("H30"), QStringLiteral("1000 PARAFUSOS"), QStringLiteral("MARCA"), 1, 0);
        produto(31, QStringLiteral("H31"), QStringLiteral("AXB PECA"), QStringLiteral("MARCA"), 1, 0);
    }

    int quantos(const QString& tabela, const QString& onde = {})
    {
        return banco()
            .escalar(QStringLiteral("select count(*) from %1%2")
                         .arg(tabela, onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde))
            .toInt();
    }
};

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo()));                                                                     \
    } while (0)
