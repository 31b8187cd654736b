#include "reports/bandas.h"
#include "reports/paginador.h"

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

Documento Relatorio::monta() const
{
    // The bodies first; headings and feet once the number of pages is known.
    Paginador paginador(*this);
    QList<Pagina> corpos;
    Pagina corpo;
    while (paginador.proximo_corpo(corpo))
        corpos << corpo;
    Documento doc;
    doc.titulo = titulo;
    doc.tamanho = folha;
    const int total = int(corpos.size());
    for (int n = 0; n < total; ++n)
        doc.paginas << paginador.emoldura(corpos[n], n + 1, total);
    return doc;
}
