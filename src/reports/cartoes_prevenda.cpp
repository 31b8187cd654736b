#include "reports/cartoes_prevenda.h"

#include "reports/codigo_barras.h"
#include "reports/udmr.h"
#include "comum/funcoes.h"

const char* const frase_cartao_prevenda =
    "Apresente no caixa para a liberação. Na perda avise imediatamente.";
const char* const credito_cartao_prevenda = "Cadastros Básicos - cartão de pré-venda";

QString codigo_cartao_prevenda(int numero)
{
    const QString doze = QStringLiteral("520000") + zeros_esquerda(numero, 6);
    return doze + digito_ean13(doze);
}

QString numero_cartao_prevenda(const QString& codigo_barras)
{
    return codigo_barras.mid(8, 4);
}

void preenche_cartoes_prevenda(TabelaMemoria& cartoes, int quantidade)
{
    cartoes.esvazia();
    for (int i = 1; i <= quantidade; ++i)
        cartoes.adiciona(
            {{QStringLiteral("numero"), i}, {QStringLiteral("codigo_barras"), codigo_cartao_prevenda(i)}});
}

namespace
{
constexpr double altura_cartao = 44; // six cards and their gaps fill an A4 sheet
constexpr double espaco_cartoes = 2;
} // namespace

Documento relatorio_cartoes_prevenda(const DadosEmpresa& empresa, const TabelaMemoria& cartoes,
                                     const QString& pasta)
{
    Relatorio r;
    r.titulo = QStringLiteral("Cartões de pré-venda");
    r.folha = Documento::a4();
    r.margens = QMarginsF(10, 10, 10, 10);
    r.detalhe.linhas = cartoes.quantidade();
    r.detalhe.altura = altura_cartao;
    r.detalhe.espaco_linhas = espaco_cartoes;
    const QString figura = arquivo_da_pasta(QStringLiteral("pre.bmp"), pasta);
    const QString fantasia = empresa.fantasia;
    r.detalhe.desenha = [&cartoes, figura, fantasia](Quadro& q, int i, const ContextoPagina&) {
        const double w = q.largura();
        const double meio = w / 2;
        const QString codigo = cartoes.valor(i, QStringLiteral("codigo_barras")).toString();
        q.caixa({0, 0, w, q.altura()}, 0.2); // cutting outline

        // Left half: company, picture, sentence.
        q.texto({2, 2, meio - 4, 7}, fantasia, Fonte{QStringLiteral("Arial"), 12, true}, Alinhamento::Centro);
        q.figura({(meio - 60) / 2, 10, 60, 21}, figura, true);
        q.texto({3, 33, meio - 6, 10}, QString::fromUtf8(frase_cartao_prevenda),
                Fonte{QStringLiteral("Arial"), 8}, Alinhamento::Centro, false, true);

        // Right half: bar code stretched to 203 x 70 pixels of the design,
        // the full code under it, the card number in large type, the credit.
        const double lb = pixels_mm(203), ab = pixels_mm(70);
        ItemCodigoBarras barras = codigo_barras().item(codigo, {meio + (meio - lb) / 2, 2, lb, ab});
        barras.digitos = false; // the full code is printed under the bars
        q.barras(barras);
        q.texto({meio, 2 + ab + 0.5, meio, 4}, codigo, Fonte{QStringLiteral("Arial"), 9},
                Alinhamento::Centro);
        q.texto({meio, 25.5, meio, 11}, numero_cartao_prevenda(codigo),
                Fonte{QStringLiteral("Arial"), 24, true}, Alinhamento::Centro);
        q.texto({meio, q.altura() - 4, meio - 2, 3}, QString::fromUtf8(credito_cartao_prevenda),
                Fonte{QStringLiteral("Arial"), 5}, Alinhamento::Direita);
    };
    return r.monta();
}
