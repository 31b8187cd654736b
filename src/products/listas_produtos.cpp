// Product lists, posters and stock totals (see listas_produtos.h).
#include "products/listas_produtos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"
#include "data/leitor_cursor.h"
#include "data/udm.h"
#include "reports/registro.h"

#include <limits>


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

// The field of the product table each text of a line comes from.
struct CampoLinha {
    QString LinhaListaProduto::*membro;
    const char* campo;
};
const QList<CampoLinha>& todos_os_campos()
{
    static const QList<CampoLinha> todos = {
        {&L::ref, "ref"},     {&L::descricao, "descricao"}, {&L::un, "un"},         {&L::marca, "marca"},
        {&L::custo, "custo"}, {&L::qtde, "qtde"},           {&L::tcusto, "tcusto"}, {&L::venda, "venda"},
        {&L::tvenda, "tvenda"}, {&L::falta, "falta"},       {&L::barra, "barra"},   {&L::similar, "similar"}};
    return todos;
}
// Only the fields a list prints (the calculated ones cost a little each).
QList<CampoLinha> campos_das_colunas(const QList<Coluna>& cols)
{
    QList<CampoLinha> r;
    for (const CampoLinha& c : todos_os_campos())
        for (const Coluna& col : cols)
            if (col.campo == c.membro) {
                r << c;
                break;
            }
    return r;
}
LinhaListaProduto le_linha(const LeitorRegistro& produto, const QList<CampoLinha>& campos)
{
    LinhaListaProduto l;
    for (const CampoLinha& c : campos)
        l.*(c.membro) = produto.texto(QLatin1String(c.campo)).trimmed();
    return l;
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
    // Read forwards by one statement: the cursor stays where it is.
    QList<LinhaListaProduto> r;
    LeitorCursor leitor(tblprod);
    while (leitor.proximo())
        r << le_linha(leitor, todos_os_campos());
    return r;
}

TotaisEstoque totais_estoque(Cursor& tblprod, const std::function<void(int, int)>& progresso, int por_bloco)
{
    const Condicao selecao = condicao_da_selecao(tblprod);
    const QString onde = selecao.vazia() ? QString() : u'(' + selecao.sql + QStringLiteral(") and ");
    TotaisEstoque t;
    if (!progresso) {
        const QList<QVariantMap> r = tblprod.banco().consulta(
            QStringLiteral("select coalesce(sum(qtde), 0) as itens, coalesce(sum(qtde * coalesce(custo, 0)), 0) as "
                           "custo, coalesce(sum(qtde * coalesce(venda, 0)), 0) as venda from produtos where ") +
                onde + QStringLiteral("qtde > 0"),
            selecao.valores);
        if (!r.isEmpty()) {
            t.itens = r.first().value(QStringLiteral("itens")).toDouble();
            t.custo = r.first().value(QStringLiteral("custo")).toDouble();
            t.venda = r.first().value(QStringLiteral("venda")).toDouble();
        }
        return t;
    }
    // Block by block in code order: each statement sums the next products
    // of the selection and says up to which code it went.
    const int total = tblprod.banco()
                          .escalar(QStringLiteral("select count(*) from produtos") +
                                       (selecao.vazia() ? QString() : QStringLiteral(" where ") + selecao.sql),
                                   selecao.valores)
                          .toInt();
    progresso(0, total);
    const QString sql =
        QStringLiteral("select count(*) as n, max(codigo) as ate, coalesce(sum(case when qtde > 0 then qtde else 0 "
                       "end), 0) as itens, coalesce(sum(case when qtde > 0 then qtde * coalesce(custo, 0) else 0 "
                       "end), 0) as custo, coalesce(sum(case when qtde > 0 then qtde * coalesce(venda, 0) else 0 "
                       "end), 0) as venda from (select codigo, qtde, custo, venda from produtos where ") +
        onde + QStringLiteral("codigo > ? order by codigo limit %1) as bloco").arg(qMax(1, por_bloco));
    qint64 depois_de = std::numeric_limits<int>::min();
    int feitos = 0;
    for (;;) {
        QVariantList v = selecao.valores;
        v << depois_de;
        const QList<QVariantMap> r = tblprod.banco().consulta(sql, v);
        const int n = r.isEmpty() ? 0 : r.first().value(QStringLiteral("n")).toInt();
        if (n == 0)
            break;
        t.itens += r.first().value(QStringLiteral("itens")).toDouble();
        t.custo += r.first().value(QStringLiteral("custo")).toDouble();
        t.venda += r.first().value(QStringLiteral("venda")).toDouble();
        depois_de = r.first().value(QStringLiteral("ate")).toLongLong();
        feitos += n;
        progresso(feitos, qMax(total, feitos));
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

namespace {
// The list's bands; linha(i) gives the texts of row i when the detail band draws it.
Relatorio relatorio_lista(ListaProdutos tipo, const DadosEmpresa& empresa, const TotaisEstoque& totais,
                          double inventario, const OpcoesListaProdutos& opcoes,
                          std::function<const LinhaListaProduto&(int)> linha)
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
    r.detalhe.altura = 4.5;
    r.detalhe.desenha = [cols, linha](Quadro& q, int i, const ContextoPagina&) {
        const Fonte f = fonte(8);
        const LinhaListaProduto& l = linha(i);
        for (const Coluna& c : cols)
            q.texto({c.x, 0, c.largura, 4.2}, l.*(c.campo), f,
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
    return r;
}
}  // namespace

Documento documento_lista_produtos(ListaProdutos tipo, const DadosEmpresa& empresa,
                                   const QList<LinhaListaProduto>& linhas, const TotaisEstoque& totais,
                                   double inventario, const OpcoesListaProdutos& opcoes)
{
    Relatorio r = relatorio_lista(tipo, empresa, totais, inventario, opcoes,
                                  [&linhas](int i) -> const LinhaListaProduto& { return linhas[i]; });
    r.detalhe.linhas = int(linhas.size());
    return r.monta();
}

RelatorioSobDemanda lista_produtos_sob_demanda(ListaProdutos tipo, const DadosEmpresa& empresa,
                                               const Cursor& tblprod, const TotaisEstoque& totais,
                                               double inventario, const OpcoesListaProdutos& opcoes)
{
    // The selection as it is now: a later change of the product list's
    // filter does not change a list already on screen.
    Cursor::Visao visao = tblprod.salva_visao();
    visao.aberto = false;
    auto selecao = std::make_shared<Cursor>(tblprod.banco(), tblprod.definicao());
    selecao->restaura_visao(visao);
    const QList<CampoLinha> campos = campos_das_colunas(colunas(tipo));
    const Relatorio modelo = relatorio_lista(tipo, empresa, totais, inventario, opcoes, {});
    return sob_demanda(modelo.titulo, modelo.folha, [=](int primeira) {
        // Each layout reads the rows forwards from its first row, once.
        struct Origem {
            LeitorCursor leitor;
            LinhaListaProduto atual;
            Origem(const Cursor& c, int inicio) : leitor(c, inicio) {}
        };
        auto origem = std::make_shared<Origem>(*selecao, primeira);
        FonteRelatorio f;
        f.relatorio = relatorio_lista(tipo, empresa, totais, inventario, opcoes,
                                      [origem](int) -> const LinhaListaProduto& { return origem->atual; });
        f.ha_linha = [origem, campos, selecao](int) {
            if (!origem->leitor.proximo())
                return false;
            origem->atual = le_linha(origem->leitor, campos);
            return true;
        };
        return f;
    });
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
    // The whole catalogue in the order of descriptions.
    auto selecao = [] {
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        tblprod.fecha();
        tblprod.setFiltros(Condicao(), false);
        tblprod.setIndice(QStringLiteral("descricao"));
        tblprod.abre();
        return &tblprod;
    };
    for (const Item& i : itens) {
        const ListaProdutos tipo = i.tipo;
        RelatorioRegistrado r{QLatin1String(i.nome), QString::fromUtf8(i.descricao), true,
                              [tipo, selecao](const ParametrosRelatorio& p) {
                                  Cursor& tblprod = *selecao();
                                  OpcoesListaProdutos o;
                                  o.logo = arquivo_logo(p.pasta);
                                  return documento_lista_produtos(tipo, p.empresa, linhas_lista_produtos(tblprod),
                                                                  totais_estoque(tblprod),
                                                                  tipo == ListaProdutos::inventario
                                                                      ? total_inventario(dm().dbdados())
                                                                      : 0,
                                                                  o);
                              }};
        r.gera_sob_demanda = [tipo, selecao](const ParametrosRelatorio& p) {
            Cursor& tblprod = *selecao();
            OpcoesListaProdutos o;
            o.logo = arquivo_logo(p.pasta);
            return lista_produtos_sob_demanda(
                tipo, p.empresa, tblprod, totais_estoque(tblprod),
                tipo == ListaProdutos::inventario ? total_inventario(dm().dbdados()) : 0, o);
        };
        registra_relatorio(r);
    }
}
