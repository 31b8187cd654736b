#include "labels/etiquetas_graficas.h"

namespace {
constexpr double margem = 5.0;
constexpr double largura_banda = 100.0;
constexpr double altura_banda = 30.7;
} // namespace

Documento relatorio_etiquetas_graficas(const QList<EtiquetaGrafica>& etiquetas)
{
    Documento doc;
    doc.titulo = QStringLiteral("Etiquetas");
    doc.tamanho = Documento::a4();
    const int linhas = int((doc.tamanho.height() - 2 * margem) / altura_banda);
    const int por_pagina = linhas * 2;
    for (int i = 0; i < etiquetas.size(); ++i) {
        if (i % por_pagina == 0)
            doc.paginas << Pagina();
        const int n = i % por_pagina;
        const double x = margem + (n % 2) * largura_banda;
        const double y = margem + (n / 2) * altura_banda;
        const EtiquetaGrafica& e = etiquetas.at(i);
        QList<ItemPagina>& itens = doc.paginas.last().itens;
        itens << ItemCaixa{QRectF(x + 1.3, y + 1.3, largura_banda - 2.6, altura_banda - 2.6), 0.3, false};
        ItemTexto descricao{QRectF(x + 2.9, y + 3.4, 93.4, 9.0), e.descricao,
                            Fonte{QStringLiteral("Arial"), 16, true, false}, Alinhamento::Esquerda, true, false};
        ItemTexto barra{QRectF(x + 3.4, y + 21.2, 42.9, 5.0), e.barra, Fonte{QStringLiteral("Arial"), 12, false, false},
                        Alinhamento::Esquerda, false, false};
        ItemTexto preco{QRectF(x + 47.9, y + 17.2, 49.7, 10.1), e.preco, Fonte{QStringLiteral("Arial"), 24, true, false},
                        Alinhamento::Direita, false, false};
        ItemTexto rs{QRectF(x + 86.8, y + 11.1, 10.0, 4.5), QStringLiteral("R$"),
                     Fonte{QStringLiteral("Arial"), 10, true, false}, Alinhamento::Direita, false, false};
        itens << descricao << barra << preco << rs;
    }
    if (doc.paginas.isEmpty())
        doc.paginas << Pagina();
    return doc;
}
