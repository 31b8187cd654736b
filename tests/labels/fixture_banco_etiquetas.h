#pragma once
// A working folder with the label tables filled: two layouts (the program's
// own dialect and ZPL II), their elements, the catalogue rows they use, the
// company row and a few products, on either engine.
#include "banco_teste.h"
#include "data/banco.h"
#include "data/cursor.h"

struct FixtureBancoEtiquetas {
    PastaTeste pasta;

    explicit FixtureBancoEtiquetas(const QString& motor) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, razao, codigo) values (?,?,?)"),
                  {QStringLiteral("MERCADO BOM PREÇO"), QStringLiteral("BOM PRECO LTDA"), 7});
        b.executa(QStringLiteral("insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values "
                                 "(?,?,?,?,?)"),
                  {1, 1, QStringLiteral("Descrição"), QStringLiteral("descricao"), 0});
        b.executa(QStringLiteral("insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values "
                                 "(?,?,?,?,?)"),
                  {2, 1, QStringLiteral("Preço"), QStringLiteral("venda"), 1});
        b.executa(QStringLiteral("insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values "
                                 "(?,?,?,?,?)"),
                  {3, 1, QStringLiteral("Barras"), QStringLiteral("barra"), 0});
        b.executa(QStringLiteral("insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values "
                                 "(?,?,?,?,?)"),
                  {4, 3, QStringLiteral("Loja"), QStringLiteral("fantasia"), 0});
        layout(1, QStringLiteral("GONDOLA"), true, 0);
        layout(2, QStringLiteral("ZEBRA 40X25"), false, 3);
        for (int numero : {1, 2}) {
            elemento(numero, 0, 10, 20, 1, {}, {}, QStringLiteral("2"));
            elemento(numero, 0, 40, 20, 2, {}, QStringLiteral("#,##0.00"), QStringLiteral("3"));
            elemento(numero, 1, 70, 20, 3, {}, {}, {});
            elemento(numero, 0, 5, 200, 4, {}, {}, QStringLiteral("1"));
            elemento(numero, 0, 5, 5, 0, QStringLiteral("PROMO"), {}, QStringLiteral("1"));
        }
        produto(1, QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("7891234567895"), 21.9, QStringLiteral("UN"));
        produto(2, QStringLiteral("QUEIJO PRATO"), QStringLiteral("123"), 45.5, QStringLiteral("KG"));
    }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    void layout(int codigo, const QString& descricao, bool proprio, int modelo)
    {
        banco().executa(QStringLiteral("insert into etiquetas (codigo, descricao, ETQ_Impressao_por_Script, "
                                       "ETQ_Modelo, ETQ_Unidade, ETQ_Temperatura, ETQ_DPI, ETQ_PY, ETQ_PX) "
                                       "values (?,?,?,?,?,?,?,?,?)"),
                        {codigo, descricao, proprio, modelo, proprio ? 3 : 2, 10, 0, 0, 0});
    }
    void elemento(int numero, int operacao, int v, int h, int campo, const QString& literal, const QString& mascara,
                  const QString& fonte)
    {
        banco().executa(QStringLiteral("insert into etiq1 (numero, operacao, Vertical, Horizontal, dado_fonte, "
                                       "dado_campo, dado_literal, dado_mascara, fonte, TipoBarras, ExibeCodigo) "
                                       "values (?,?,?,?,?,?,?,?,?,?,?)"),
                        {numero, operacao, v, h, campo == 0 ? 0 : (campo == 4 ? 3 : 1), campo, literal, mascara,
                         fonte, 0, 1});
    }
    void produto(int codigo, const QString& descricao, const QString& barra, double venda, const QString& un)
    {
        banco().executa(QStringLiteral("insert into produtos (codigo, descricao, barra, venda, un) values (?,?,?,?,?)"),
                        {codigo, descricao, barra, venda, un});
    }
};
