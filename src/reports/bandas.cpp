#include "reports/bandas.h"

#include <QFileInfo>
#include <QImageReader>

void Quadro::texto(const QRectF& caixa, const QString& texto, const Fonte& fonte, Alinhamento alinhamento,
                   bool moldura, bool quebra)
{
    ItemTexto t;
    t.caixa = desloca(caixa);
    t.texto = texto;
    t.fonte = fonte;
    t.alinhamento = alinhamento;
    t.moldura = moldura;
    t.quebra = quebra;
    pagina_.itens << t;
}

void Quadro::linha(QPointF de, QPointF ate, double espessura)
{
    pagina_.itens << ItemLinha{de + origem_, ate + origem_, espessura};
}

void Quadro::linha_horizontal(double y, double espessura)
{
    linha({0, y}, {largura_, y}, espessura);
}

void Quadro::caixa(const QRectF& caixa, double espessura, bool preenchida)
{
    pagina_.itens << ItemCaixa{desloca(caixa), espessura, preenchida};
}

void Quadro::figura(const QRectF& caixa, const QString& arquivo, bool esticar)
{
    QImage imagem;
    if (QFileInfo(arquivo).isFile()) {
        QImageReader leitor(arquivo);
        leitor.setAutoTransform(true);
        imagem = leitor.read(); // an unreadable file gives a null picture: the place stays empty
    }
    figura(caixa, imagem, QFileInfo(arquivo).fileName(), esticar);
}

void Quadro::figura(const QRectF& caixa, const QImage& imagem, const QString& origem, bool esticar)
{
    ItemFigura f;
    f.caixa = desloca(caixa);
    f.imagem = imagem;
    f.origem = origem;
    f.esticar = esticar;
    pagina_.itens << f;
}

void Quadro::barras(const ItemCodigoBarras& item)
{
    ItemCodigoBarras i = item;
    i.caixa = desloca(item.caixa);
    pagina_.itens << i;
}

void Quadro::barras(const QRectF& caixa, Simbologia tipo, const QString& dados, bool digitos)
{
    barras(ItemCodigoBarras{caixa, tipo, dados, digitos});
}

QString texto_data(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}
QString texto_hora(const QTime& hora)
{
    return hora.toString(QStringLiteral("HH:mm:ss"));
}

namespace
{
// Where the bands of one page went; headings and feet are drawn once the
// number of pages is known.
struct Folha {
    Pagina corpo;
};
} // namespace

Documento Relatorio::monta() const
{
    const double esquerda = margens.left();
    const double largura = largura_util();
    const double topo_corpo_base = margens.top() + (cabecalho_pagina.existe() ? cabecalho_pagina.altura : 0);
    const double limite =
        folha.height() - margens.bottom() - (rodape_pagina.existe() ? rodape_pagina.altura : 0);

    QList<Folha> folhas;
    double y = 0;
    double inicio_detalhe = 0;

    auto ctx_provisorio = [&]() {
        ContextoPagina c;
        c.numero = int(folhas.size());
        c.total = 0; // unknown while laying out
        c.data = data;
        c.hora = hora;
        return c;
    };
    auto poe = [&](const Banda& b) {
        Quadro q(folhas.last().corpo, {esquerda, y}, largura, b.altura);
        b.desenha(q, ctx_provisorio());
        y += b.altura;
    };
    auto nova_folha = [&]() {
        folhas.append(Folha{});
        y = topo_corpo_base;
        if (folhas.size() == 1 && titulo_relatorio.existe())
            poe(titulo_relatorio);
        if (cabecalho_colunas.existe())
            poe(cabecalho_colunas);
        inicio_detalhe = y;
    };

    nova_folha();

    const int colunas = qMax(1, detalhe.colunas);
    const double largura_coluna = (largura - (colunas - 1) * detalhe.espaco_colunas) / colunas;
    if (detalhe.desenha) {
        for (int i = 0; i < detalhe.linhas; ++i) {
            const int coluna = i % colunas;
            const double altura = (colunas == 1 && detalhe.altura_de) ? detalhe.altura_de(i) : detalhe.altura;
            if (coluna == 0) {
                // A row that does not fit goes to the next page, unless the page holds no row yet.
                if (y + altura > limite + 1e-9 && y > inicio_detalhe + 1e-9)
                    nova_folha();
            }
            const double x = esquerda + coluna * (largura_coluna + detalhe.espaco_colunas);
            Quadro q(folhas.last().corpo, {x, y}, largura_coluna, altura);
            detalhe.desenha(q, i, ctx_provisorio());
            if (coluna == colunas - 1 || i == detalhe.linhas - 1)
                y += altura + detalhe.espaco_linhas;
        }
    }
    if (sumario.existe()) {
        if (y + sumario.altura > limite + 1e-9 && y > inicio_detalhe + 1e-9)
            nova_folha();
        poe(sumario);
    }

    Documento doc;
    doc.titulo = titulo;
    doc.tamanho = folha;
    const int total = int(folhas.size());
    for (int n = 0; n < total; ++n) {
        Pagina pagina;
        ContextoPagina ctx;
        ctx.numero = n + 1;
        ctx.total = total;
        ctx.data = data;
        ctx.hora = hora;
        if (cabecalho_pagina.existe()) {
            Quadro q(pagina, {esquerda, margens.top()}, largura, cabecalho_pagina.altura);
            cabecalho_pagina.desenha(q, ctx);
        }
        pagina.itens << folhas[n].corpo.itens;
        if (rodape_pagina.existe()) {
            Quadro q(pagina, {esquerda, limite}, largura, rodape_pagina.altura);
            rodape_pagina.desenha(q, ctx);
        }
        doc.paginas << pagina;
    }
    return doc;
}
