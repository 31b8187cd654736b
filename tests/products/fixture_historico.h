#pragma once
// Movements of products 1 and 2 for the history (dates count back from today;
// the start date is today − 180):
//   sale 100    today−10   product 2: 2 × 10,00 less 10 %, client 7, attendant 3, seller 4
//   sale 101    today−400  product 2: 1 × 10,00 (before the start)
//   sale 102    today−5    product 1: 3 × 12,00
//   purchase 50 (NF-123)   product 2: 10 at real cost 6,00, bought today−300, given into stock today−299
//                          product 2: 4 at 6,50 bought today−20 (in stock), 5 bought today−15 (not given in)
//   return 30   today−3    product 2: 1 at 9,00, from sale 100, client 7
//   loss 40     today−2    product 2: 1 at 10,00; loss 41 of product 2 comes from return 30
//   count 60    today−1    product 2: counted 7, stock was 5, 10,00
// Product 1 is composed of product 2; both share the similar code 000045.
#include "fixture_extras.h"

struct FixtureHistorico : FixtureExtras {
    QDate hoje = QDate::currentDate();

    explicit FixtureHistorico(const QString& motor) : FixtureExtras(motor)
    {
        if (!pronto())
            return;
        Banco& b = banco();
        auto d = [&](int dias) {
            const QDate x = hoje.addDays(-dias);
            return b.motor() == Banco::Motor::SQLite ? QVariant(x.toString(Qt::ISODate)) : QVariant(x);
        };
        auto h = [&](const char* t) {
            return b.motor() == Banco::Motor::SQLite ? QVariant(QLatin1String(t)) : QVariant(QTime::fromString(QLatin1String(t)));
        };
        b.executa(QStringLiteral("insert into cliente (codigo, nome) values (7, 'MARIA CLIENTE'), (8, 'FORNECEDORA LTDA')"));
        b.executa(QStringLiteral("insert into funcion (codigo, nome) values (3, 'ANA'), (4, 'JOAO'), (5, 'PEDRO')"));
        b.executa(QStringLiteral("insert into cupom (numero, data, hora, codigo, vendedor, atendente) values (?,?,?,?,?,?)"),
                  {100, d(10), h("10:15:00"), 7, 4, 3});
        b.executa(QStringLiteral("insert into cupom (numero, data, hora, codigo) values (?,?,?,?)"), {101, d(400), h("09:00:00"), 7});
        b.executa(QStringLiteral("insert into cupom (numero, data, hora) values (?,?,?)"), {102, d(5), h("11:00:00")});
        b.executa(QStringLiteral("insert into cupom1 (numero, codigo, qtde, valor, desconto) values "
                                 "(100, 2, 2, 10, 10), (101, 2, 1, 10, 0), (102, 1, 3, 12, 0)"));
        b.executa(QStringLiteral("insert into compra (numero, documento) values (50, 'NF-123')"));
        b.executa(QStringLiteral("insert into compra1 (numero, codigo, qtde, custoreal, venda, data_compra, data_entrada, "
                                 "codigo_fornecedor, baixado) values (?,?,?,?,?,?,?,?,?)"),
                  {50, 2, 10, 6.0, 10.0, d(300), d(299), 8, true});
        b.executa(QStringLiteral("insert into compra1 (numero, codigo, qtde, custoreal, venda, data_compra, data_entrada, "
                                 "hora_entrada, codigo_fornecedor, baixado) values (?,?,?,?,?,?,?,?,?,?)"),
                  {51, 2, 4, 6.5, 10.0, d(20), d(20), h("08:30:00"), 8, true});
        b.executa(QStringLiteral("insert into compra1 (numero, codigo, qtde, custoreal, venda, data_compra, "
                                 "codigo_fornecedor, baixado) values (?,?,?,?,?,?,?,?)"),
                  {52, 2, 5, 6.5, 10.0, d(15), 8, false});
        b.executa(QStringLiteral("insert into devolve (numero, codigo, qtde, venda, custo, dt_lcto, data, hora, cliente, "
                                 "nrvenda, funcion, codigo_atendente, codigo_vendedor, ref, descricao) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {30, 2, 1, 9.0, 8.0, d(3), d(3), h("15:00:00"), 7, 100, 5, 3, 4, QStringLiteral("PC-10"),
                   QStringLiteral("PORCA SEXTAVADA")});
        b.executa(QStringLiteral("insert into perdas (numero, codigo, qtde, venda, custo, data, hora, funcion) "
                                 "values (?,?,?,?,?,?,?,?)"),
                  {40, 2, 1, 10.0, 8.0, d(2), h("16:00:00"), 5});
        b.executa(QStringLiteral("insert into perdas (numero, codigo, qtde, venda, custo, data, devolucao) "
                                 "values (?,?,?,?,?,?,?)"),
                  {41, 2, 1, 10.0, 8.0, d(3), 30});
        b.executa(QStringLiteral("insert into estoque (numero, codigo, contagem, estoque, venda, custo, data, hora, "
                                 "atendente, obs) values (?,?,?,?,?,?,?,?,?,?)"),
                  {60, 2, 7, 5, 10.0, 8.0, d(1), h("17:00:00"), 5, QStringLiteral("CONTAGEM DE FIM DE MES")});
    }
    QDate inicio() const { return hoje.addDays(-180); }
    Banco& local() { return dm().dblocal(); }
};
