// Label streams and scale load files: time to write 10,000 labels in each
// writer (own dialect, PPLA, PPLB, ZPL II, EPL2) and the Toledo item file of
// 20,000 products. Targets: each writer 10,000 labels <= 1 s; each load file
// <= 2 s.
//   bench_etiquetas [--etiquetas N] [--itens N]
#include "labels/balancas.h"
#include "labels/escritores_etiqueta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int etiquetas = 10000, itens = 20000;
    const QStringList a = app.arguments();
    for (int i = 1; i + 1 < a.size(); ++i) {
        if (a[i] == QLatin1String("--etiquetas"))
            etiquetas = a[i + 1].toInt();
        if (a[i] == QLatin1String("--itens"))
            itens = a[i + 1].toInt();
    }
    // A typical shelf label: description cut to 30, price with mask, EAN-13,
    // reference in Code 128, box and line.
    QList<ElementoEtiqueta> elementos{
        ElementoEtiqueta(QVariantMap{{"operacao", 0}, {"Vertical", 10}, {"Horizontal", 10}, {"dado_fonte", 1},
                                     {"dado", "descricao"}, {"DataType", 0}, {"dado_pinicio", 1}, {"dado_pfim", 31},
                                     {"fonte", "2"}}),
        ElementoEtiqueta(QVariantMap{{"operacao", 0}, {"Vertical", 40}, {"Horizontal", 10}, {"dado_fonte", 1},
                                     {"dado", "venda"}, {"DataType", 1}, {"dado_mascara", "#,##0.00"}, {"fonte", "4"}}),
        ElementoEtiqueta(QVariantMap{{"operacao", 1}, {"Vertical", 70}, {"Horizontal", 10}, {"dado_fonte", 1},
                                     {"dado", "barra"}, {"DataType", 0}, {"TipoBarras", 0}}),
        ElementoEtiqueta(QVariantMap{{"operacao", 1}, {"Vertical", 150}, {"Horizontal", 10}, {"dado_fonte", 1},
                                     {"dado", "ref"}, {"DataType", 0}, {"TipoBarras", 4}}),
        ElementoEtiqueta(QVariantMap{{"operacao", 2}, {"Vertical", 2}, {"Horizontal", 2}, {"Largura", 380},
                                     {"Altura", 220}}),
        ElementoEtiqueta(QVariantMap{{"operacao", 3}, {"Vertical", 60}, {"Horizontal", 2}, {"Largura", 380}}),
    };
    QList<QVariantMap> produtos;
    for (int i = 0; i < etiquetas; ++i)
        produtos << QVariantMap{{"descricao", QStringLiteral("PRODUTO DE TESTE NUMERO %1 COM DESCRICAO").arg(i)},
                                {"venda", 10.0 + i * 0.01},
                                {"barra", QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))},
                                {"ref", QStringLiteral("REF-%1").arg(i)}};
    const struct { const char* nome; bool proprio; int modelo; } escritores[] = {
        {"proprio", true, 0}, {"PPLA", false, 1}, {"PPLB", false, 2}, {"ZPL II", false, 3}, {"EPL2", false, 4}};
    for (const auto& e : escritores) {
        LayoutEtiqueta layout(QVariantMap{{"ETQ_Impressao_por_Script", e.proprio}, {"ETQ_Modelo", e.modelo},
                                          {"ETQ_Unidade", 2}, {"ETQ_Temperatura", 10}});
        QElapsedTimer t;
        t.start();
        qint64 bytes = 0;
        for (const QVariantMap& p : produtos) {
            const FonteValores fonte = [&p](int, const QString& campo) { return p.value(campo); };
            bytes += escreve_etiqueta(layout, elementos, fonte, 1).size();
        }
        std::printf("%-8s %d etiquetas: %lld ms (%lld bytes)\n", e.nome, etiquetas, t.elapsed(), bytes);
    }
    QList<ItemBalanca> lista;
    for (int i = 0; i < itens; ++i) {
        ItemBalanca item;
        item.codigo = i + 1;
        item.descricao = QStringLiteral("ITEM DE BALANCA %1").arg(i);
        item.valor = 12.3456;
        item.por_peso = i % 2;
        item.validade = 5;
        lista << item;
    }
    QElapsedTimer t;
    t.start();
    const QList<ArquivoCarga> arquivos = arquivos_carga(5, lista);
    std::printf("Toledo MGV6 %d itens: %lld ms (%lld bytes)\n", itens, t.elapsed(),
                qint64(arquivos.value(0).conteudo.size()));
    return 0;
}
