// The scale price table (see relatorio_tabela_balanca.h).
#include "products/relatorio_tabela_balanca.h"

#include "data/cursor.h"

#include <QSignalBlocker>

namespace {
Fonte fonte(double pontos, bool negrito = false)
{
    Fonte f;
    f.pontos = pontos;
    f.negrito = negrito;
    return f;
}

// Columns in mm from the left margin: code, description, unit, price.
constexpr double x_codigo = 0, l_codigo = 22;
constexpr double x_descricao = 24, l_descricao = 120;
constexpr double x_un = 146, l_un = 10;
constexpr double x_preco = 158, l_preco = 32;
} // namespace

QList<ProdutoBalanca> produtos_da_balanca(Cursor& tblprod)
{
    QList<ProdutoBalanca> r;
    const Cursor::Visao visao = tblprod.salva_visao();
    {
        const QSignalBlocker bloqueio(tblprod);
        try {
            if (!tblprod.aberto())
                tblprod.abre();
            tblprod.setFiltros(Condicao::igual(QStringLiteral("balanca"), true), true);
            for (tblprod.primeiro(); !tblprod.fim(); tblprod.proximo()) {
                ProdutoBalanca p;
                p.codigo_balanca = tblprod.texto(QStringLiteral("codigo_balanca")).trimmed();
                p.descricao = tblprod.texto(QStringLiteral("descricao"));
                p.un = tblprod.texto(QStringLiteral("un"));
                p.venda = tblprod.texto(QStringLiteral("venda"));
                r << p;
            }
        } catch (...) {
            tblprod.restaura_visao(visao);
            throw;
        }
        tblprod.restaura_visao(visao);
    }
    return r;
}

Documento documento_tabela_balanca(const DadosEmpresa& empresa, const QList<ProdutoBalanca>& produtos,
                                   const OpcoesTabelaBalanca& opcoes)
{
    Relatorio r;
    r.titulo = QStringLiteral("Tabela de produtos da balança");
    r.folha = Documento::a4();
    r.data = opcoes.data;
    r.hora = opcoes.hora;
    r.cabecalho_pagina = cabecalho_empresa(empresa, {r.titulo, opcoes.logo, true, true});
    r.cabecalho_colunas.altura = 6;
    r.cabecalho_colunas.desenha = [](Quadro& q, const ContextoPagina&) {
        const Fonte f = fonte(9, true);
        q.texto({x_codigo, 0, l_codigo, 5}, QStringLiteral("Código"), f);
        q.texto({x_descricao, 0, l_descricao, 5}, QStringLiteral("Descrição do Produto"), f);
        q.texto({x_un, 0, l_un, 5}, QStringLiteral("UN"), f);
        q.texto({x_preco, 0, l_preco, 5}, QStringLiteral("Preço"), f, Alinhamento::Direita);
        q.linha_horizontal(5.5, 0.2);
    };
    r.detalhe.linhas = int(produtos.size());
    r.detalhe.altura = 5;
    r.detalhe.desenha = [produtos](Quadro& q, int i, const ContextoPagina&) {
        const ProdutoBalanca& p = produtos[i];
        const Fonte f = fonte(9);
        q.texto({x_codigo, 0, l_codigo, 4.5}, p.codigo_balanca, f);
        q.texto({x_descricao, 0, l_descricao, 4.5}, p.descricao, f);
        q.texto({x_un, 0, l_un, 4.5}, p.un, f);
        q.texto({x_preco, 0, l_preco, 4.5}, p.venda, f, Alinhamento::Direita);
    };
    return r.monta();
}
