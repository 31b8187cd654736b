#pragma once
// The editor's small register plus what the list's extra windows work on:
// stock levels of every kind, shelves and boxes with "%" and "_" in them,
// a composition row, marks of two workstations, label models.
//
//   code  descricao            qtde  minimo venda  group  balanca  prateleira  box
//   1     PARAFUSO SEXTAVADO    12     0    10,00   1     true     A1          B%1
//   2     PORCA SEXTAVADA        5     8    10,00   2     false    A_1         B1
//   3     ARRUELA LISA           0     0    13,00   -     null     AX1         -
//   4     ROSCA 100% ACO        -2     0    20,00   1     false    -           -
//   5     BUCHA INATIVA          3     0    20,00   -     false    -           -   (cadastro_ativo false)
// Product 1 is composed of product 2 (qtde 4).
#include "fixture_editor.h"

#include "comum/rede.h"

struct FixtureExtras : FixtureEditor {
    QList<int> etiquetas_impressas;  // copies asked of the label writer
    QList<qint64> produtos_etiqueta; // tblprod's product at each label request

    explicit FixtureExtras(const QString& motor) : FixtureEditor(motor)
    {
        if (!pronto())
            return;
        Banco& b = banco();
        produto(4, QStringLiteral("ROSCA 100% ACO"), QString(), QStringLiteral("RS_4"), QString(), -2);
        produto(5, QStringLiteral("BUCHA INATIVA"), QString(), QStringLiteral("BU-5"), QString(), 3);
        auto upd = [&b](const char* sql, const QVariantList& v) { b.executa(QLatin1String(sql), v); };
        upd("update produtos set venda = ?, codigo_grupo = 1, balanca = ?, prateleira = 'A1', box = 'B%1', "
            "marca = 'GERDAU' where codigo = 1", {10.0, true});
        upd("update produtos set minimo = 8, codigo_grupo = 2, balanca = ?, prateleira = 'A_1', box = 'B1', "
            "marca = 'CISER' where codigo = 2", {false});
        upd("update produtos set prateleira = 'AX1' where codigo = 3", {});
        upd("update produtos set venda = 20, codigo_grupo = 1, balanca = ? where codigo = 4", {false});
        upd("update produtos set venda = 20, balanca = ?, cadastro_ativo = ? where codigo = 5", {false, false});
        upd("insert into prod1 (produto, codigo, qtde) values (1, 2, 4)", {});
        upd("insert into etiquetas (codigo, descricao) values (1, 'GONDOLA 3 COLUNAS')", {});
        upd("insert into etiquetas (codigo, descricao) values (2, 'PRECO GRANDE')", {});
        ganchos_produtos().imprime_etiqueta = [this](int copias) {
            etiquetas_impressas << copias;
            produtos_etiqueta << dm().tabela(QStringLiteral("tblprod")).valor(QStringLiteral("codigo")).toLongLong();
            return true;
        };
    }

    void marca(qint64 codigo, const QString& terminal = nome_computador())
    {
        banco().executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (?,?)"), {codigo, terminal});
    }
    // Every row of a table as text, to see that nothing else changed.
    QString conteudo(const QString& tabela)
    {
        QStringList linhas;
        for (const QVariantMap& r : banco().consulta(QStringLiteral("select * from %1 order by rowkey").arg(tabela))) {
            QStringList campos;
            for (auto it = r.begin(); it != r.end(); ++it)
                campos << it.key() + u'=' + it.value().toString();
            linhas << campos.join(u'|');
        }
        return linhas.join(u'\n');
    }
    // The codes `tblprod` shows, in code order.
    QList<qint64> codigos_tblprod()
    {
        Cursor& c = dm().tabela(QStringLiteral("tblprod"));
        QList<qint64> r;
        for (c.primeiro(); !c.fim(); c.proximo())
            r << c.valor(QStringLiteral("codigo")).toLongLong();
        std::sort(r.begin(), r.end());
        return r;
    }
};
