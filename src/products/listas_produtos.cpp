// Product lists, posters and stock totals (see listas_produtos.h).
#include "products/listas_produtos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"
#include "data/udm.h"
#include "reports/registro.h"

#include <QSignalBlocker>

namespace {
Fonte fonte(double pontos, bool negrito = false)
{
    Fonte f;
    f.pontos = pontos;
    f.negrito = negrito;
    return f;
}

// One column of a list: title, field of the line, x and width in mm, right-aligned.
struct Coluna {
    const char* titulo;
    QString LinhaListaProduto::*campo;
    double x, largura;
    bool direita;
};
using L = LinhaListaProduto;

QList<Coluna> colunas(ListaProdutos tipo)
{
    switch (tipo) {
    case ListaProdutos::precos:
        return {{"Referência", &L::ref, 0, 30, false},    {"Descrição do Produto", &L::descricao, 32, 95, false},
                {"UN", &L::un, 129, 8, false},            {"Marca", &L::marca, 139, 28, false},
                {"Preço", &L::venda, 168, 22, true}};
    case ListaProdutos::estoque:
        return {{"Referência", &L::ref, 0, 26, false},      {"Descrição do Produto", &L::descricao, 27, 70, false},
                {"UN", &L::un, 98, 7, false},               {"Custo R$", &L::custo, 105, 18, true},
                {"Estoque", &L::qtde, 124, 18, true},       {"Tot.custo R$", &L::tcusto, 143, 22, true},
                {"Marca / Fábrica", &L::marca, 167, 26, false}, {"Preço R$", &L::venda, 193, 18, true},
                {"Tot.Venda R$", &L::tvenda, 212, 22, true}, {"Falta", &L::falta, 235, 14, true},
                {"Cod. Barras", &L::barra, 251, 26, false}};
    case ListaProdutos::custos:
        return {{"Referência", &L::ref, 0, 26, false},    {"Descrição do Produto", &L::descricao, 27, 68, false},
                {"UN", &L::un, 96, 7, false},             {"Custo R$", &L::custo, 104, 18, true},
                {"Estoque", &L::qtde, 123, 18, true},     {"Tot.custo R$", &L::tcusto, 142, 22, true},
                {"Cod. Barras", &L::barra, 166, 24, false}};
    case ListaProdutos::inventario:
        return {{"Referência", &L::ref, 0, 24, false},    {"Descrição do Produto", &L::descricao, 25, 60, false},
                {"UN", &L::un, 86, 7, false},             {"Custo R$", &L::custo, 94, 17, true},
                {"Estoque", &L::qtde, 112, 17, true},     {"Total R$", &L::tcusto, 130, 20, true},
                {"Similar", &L::similar, 152, 14, false}, {"Cd.Barras", &L::barra, 167, 23, false}};
    }
    return {};
}

QString titulo_lista(ListaProdutos tipo)
{
    switch (tipo) {
    case ListaProdutos::precos: return QStringLiteral("Lista de preço");
    case ListaProdutos::estoque:
    case ListaProdutos::custos: return QStringLiteral("Lista de Estoque");
    case ListaProdutos::inventario: return QStringLiteral("Lista de Estoque / para inventário");
    }
    return {};
}
}  // namespace

QList<LinhaListaProduto> linhas_lista_produtos(Cursor& tblprod)
{
    QList<LinhaListaProduto> r;
    const Cursor::Visao visao = tblprod.salva_visao();
    const QSignalBlocker bloqueio(tblprod);
    try {
        if (!tblprod.aberto())
            tblprod.abre();
        for (tblprod.primeiro(); !tblprod.fim(); tblprod.proximo()) {
            LinhaListaProduto l;
            auto t = [&tblprod](const char* c) { return tblprod.texto(QLatin1String(c)).trimmed(); };
            l.ref = t("ref");
            l.descricao = t("descricao");
            l.un = t("un");
            l.marca = t("marca");
            l.custo = t("custo");
            l.qtde = t("qtde");
            l.tcusto = t("tcusto");
            l.venda = t("venda");
            l.tvenda = t("tvenda");
            l.falta = t("falta");
            l.barra = t("barra");
            l.similar = t("similar");
            r << l;
        }
    } catch (...) {
        tblprod.restaura_visao(visao);
        throw;
    }
    tblprod.restaura_visao(visao);
    return r;
}

TotaisEstoque totais_estoque(Cursor& tblprod)
{
    const Condicao selecao = condicao_da_selecao(tblprod);
    QString sql = QStringLiteral("select coalesce(sum(qtde), 0) as itens, coalesce(sum(qtde * coalesce(custo, 0)), 0) "
                                 "as custo, coalesce(sum(qtde * coalesce(venda, 0)), 0) as venda from produtos where ");
    if (!selecao.vazia())
        sql += u'(' + selecao.sql + QStringLiteral(") and ");
    sql += QStringLiteral("qtde > 0");
    const QList<QVariantMap> r = tblprod.banco().consulta(sql, selecao.valores);
    TotaisEstoque t;
    if (!r.isEmpty()) {
        t.itens = r.first().value(QStringLiteral("itens")).toDouble();
        t.custo = r.first().value(QStringLiteral("custo")).toDouble();
        t.venda = r.first().value(QStringLiteral("venda")).toDouble();
    }
    return t;
}

double total_inventario(Banco& dados)
{
    // The branch rows' own stock decides which rows count.
    return dados
        .escalar(QStringLiteral("select sum(prod2.qtde * produtos.custo) as total from produtos join prod2 on "
                                "prod2.codigo = produtos.codigo where prod2.qtde > 0"))
        .toDouble();
}

Documento documento_lista_produtos(ListaProdutos tipo, const DadosEmpresa& empresa,
                                   const QList<LinhaListaProduto>& linhas, const TotaisEstoque& totais,
                                   double inventario, const OpcoesListaProdutos& opcoes)
{
    Relatorio r;
    r.titulo = titulo_lista(tipo);
    r.folha = tipo == ListaProdutos::estoque ? Documento::a4_paisagem() : Documento::a4();
    r.data = opcoes.data;
    r.hora = opcoes.hora;
    r.cabecalho_pagina = cabecalho_empresa(empresa, {r.titulo, opcoes.logo, true, true});
    const QList<Coluna> cols = colunas(tipo);
    r.cabecalho_colunas.altura = 6;
    r.cabecalho_colunas.desenha = [cols](Quadro& q, const ContextoPagina&) {
        const Fonte f = fonte(8, true);
        for (const Coluna& c : cols)
            q.texto({c.x, 0, c.largura, 5}, QString::fromUtf8(c.titulo), f,
                    c.direita ? Alinhamento::Direita : Alinhamento::Esquerda);
        q.linha_horizontal(5.5, 0.2);
    };
    r.detalhe.linhas = int(linhas.size());
    r.detalhe.altura = 4.5;
    r.detalhe.desenha = [cols, linhas](Quadro& q, int i, const ContextoPagina&) {
        const Fonte f = fonte(8);
        for (const Coluna& c : cols)
            q.texto({c.x, 0, c.largura, 4.2}, linhas[i].*(c.campo), f,
                    c.direita ? Alinhamento::Direita : Alinhamento::Esquerda);
    };
    // The totals under the last line.
    QList<QPair<QString, QString>> somas;
    switch (tipo) {
    case ListaProdutos::precos: break;
    case ListaProdutos::estoque:
        somas = {{QStringLiteral("Quantidade de ítens"), formata_valor(totais.itens).trimmed()},
                 {QStringLiteral("Total do custo R$"), formata_valor(totais.custo).trimmed()},
                 {QStringLiteral("Total da venda R$"), formata_valor(totais.venda).trimmed()}};
        break;
    case ListaProdutos::custos:
        somas = {{QStringLiteral("Total do custo R$"), formata_valor(totais.custo).trimmed()},
                 {QStringLiteral("Quantidade de ítens"), formata_valor(totais.itens).trimmed()}};
        break;
    case ListaProdutos::inventario:
        somas = {{QStringLiteral("Total do custo R$"), formata_valor(inventario).trimmed()}};
        break;
    }
    if (!somas.isEmpty()) {
        r.sumario.altura = 6 + 5.0 * somas.size();
        r.sumario.desenha = [somas](Quadro& q, const ContextoPagina&) {
            q.linha_horizontal(1, 0.2);
            double y = 2;
            for (const auto& [rotulo, valor] : somas) {
                q.texto({q.largura() - 110, y, 70, 4.5}, rotulo, fonte(9, true), Alinhamento::Direita);
                q.texto({q.largura() - 38, y, 38, 4.5}, valor, fonte(9, true), Alinhamento::Direita);
                y += 5;
            }
        };
    }
    return r.monta();
}

DadosCartaz dados_cartaz(const Cursor& tblprod)
{
    DadosCartaz d;
    if (!tblprod.aberto() || tblprod.vazio())
        return d;
    d.descricao = tblprod.texto(QStringLiteral("descricao")).trimmed();
    d.marca = tblprod.texto(QStringLiteral("marca")).trimmed();
    // Money on a poster: two decimals, whatever the list shows.
    d.venda = formata_valor(tblprod.valor(QStringLiteral("venda")).toDouble()).trimmed();
    d.barra = tblprod.texto(QStringLiteral("barra")).trimmed();
    d.ref = tblprod.texto(QStringLiteral("ref")).trimmed();
    return d;
}

Documento documento_cartaz(const DadosCartaz& p, bool meia_pagina, const QString& pasta)
{
    Documento doc;
    doc.titulo = meia_pagina ? QStringLiteral("Cartaz 1/2 A4") : QStringLiteral("Cartaz A4");
    doc.tamanho = Documento::a4();
    Pagina pagina;
    const double altura = meia_pagina ? 148.5 : 297;
    Quadro q(pagina, {0, 0}, 210, altura);
    q.figura({0, 0, 210, altura}, arquivo_da_pasta(meia_pagina ? QStringLiteral("promocao2.bmp")
                                                                : QStringLiteral("promocao1.bmp"),
                                                    pasta));
    const double k = meia_pagina ? 0.5 : 1.0;  // the half page keeps the proportions
    Fonte descricao = fonte(meia_pagina ? 26 : 40, true);
    Fonte marca = fonte(meia_pagina ? 14 : 20);
    Fonte preco = fonte(meia_pagina ? 60 : 96, true);
    Fonte pequena = fonte(meia_pagina ? 9 : 12);
    q.texto({10, 40 * k, 190, 70 * k}, p.descricao, descricao, Alinhamento::Centro, false, true);
    q.texto({10, 112 * k, 190, 12 * k}, p.marca, marca, Alinhamento::Centro);
    q.texto({10, 140 * k, 40, 30 * k}, QStringLiteral("R$"), fonte(meia_pagina ? 24 : 36, true));
    q.texto({40, 130 * k, 160, 60 * k}, p.venda, preco, Alinhamento::Direita);
    q.texto({10, 250 * k, 90, 8 * k}, QStringLiteral("Código de Barras"), pequena);
    q.texto({10, 258 * k, 90, 8 * k}, p.barra, pequena);
    q.texto({110, 250 * k, 90, 8 * k}, QStringLiteral("Referência"), pequena, Alinhamento::Direita);
    q.texto({110, 258 * k, 90, 8 * k}, p.ref, pequena, Alinhamento::Direita);
    doc.paginas << pagina;
    return doc;
}

void registra_relatorios_produtos()
{
    struct Item {
        const char* nome;
        const char* descricao;
        ListaProdutos tipo;
    };
    static const Item itens[] = {
        {"lista-precos-produtos", "Lista de preço dos produtos", ListaProdutos::precos},
        {"lista-estoque-produtos", "Lista de estoque dos produtos, com os totais", ListaProdutos::estoque},
        {"lista-custos-produtos", "Lista de custos dos produtos, com os totais", ListaProdutos::custos},
        {"inventario-produtos", "Lista de estoque para inventário", ListaProdutos::inventario},
    };
    for (const Item& i : itens) {
        const ListaProdutos tipo = i.tipo;
        registra_relatorio({QLatin1String(i.nome), QString::fromUtf8(i.descricao), true,
                            [tipo](const ParametrosRelatorio& p) {
                                Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
                                tblprod.fecha();
                                tblprod.setFiltros(Condicao(), false);
                                tblprod.setIndice(QStringLiteral("descricao"));
                                tblprod.abre();
                                OpcoesListaProdutos o;
                                o.logo = arquivo_logo(p.pasta);
                                return documento_lista_produtos(tipo, p.empresa, linhas_lista_produtos(tblprod),
                                                                totais_estoque(tblprod),
                                                                tipo == ListaProdutos::inventario
                                                                    ? total_inventario(dm().dbdados())
                                                                    : 0,
                                                                o);
                            }});
    }
}
