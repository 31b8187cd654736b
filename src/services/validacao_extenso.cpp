// Amounts in words, in Reais and Centavos, for receipts and cheques.
#include "services/validacao.h"

#include "comum/erros.h"
#include "comum/funcoes.h"

#include <QStringList>
#include <cmath>

namespace
{

const char* const unidades[] = {"zero",     "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const dezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                               "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const centenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999: "cem", "cento e um", "duzentos e trinta e quatro".
QString ate_mil(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(centenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(dezenas[resto / 10]);
        if (resto % 10)
            partes << QString::fromUtf8(unidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(unidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// A whole number of up to 15 digits in words, masculine.
QString inteiro_por_extenso(qint64 n)
{
    struct Escala {
        const char* singular;
        const char* plural;
    };
    static const Escala escalas[] = {
        {"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};
    int grupos[5] = {};
    for (int i = 0; i < 5; ++i) {
        grupos[i] = int(n % 1000);
        n /= 1000;
    }
    int ultimo = 0; // lowest group that is not zero
    while (ultimo < 4 && grupos[ultimo] == 0)
        ++ultimo;
    QString r;
    for (int i = 4; i >= 0; --i) {
        const int g = grupos[i];
        if (g == 0)
            continue;
        QString palavra;
        if (i == 1 && g == 1)
            palavra = QStringLiteral("mil"); // "mil", not "um mil"
        else {
            palavra = ate_mil(g);
            if (i > 0)
                palavra += u' ' + QString::fromUtf8(g == 1 ? escalas[i].singular : escalas[i].plural);
        }
        if (!r.isEmpty()) {
            // "e" before the last group when it is below a hundred or whole
            // hundreds: "mil e cem", "um milhão e duzentos mil", but
            // "mil duzentos e trinta".
            const bool e = i == ultimo && (g < 100 || g % 100 == 0);
            r += e ? QStringLiteral(" e ") : QStringLiteral(" ");
        }
        r += palavra;
    }
    return r;
}

} // namespace

QString valor_extenso(double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e15)
        throw ErroConversao(QStringLiteral("Valor fora do limite para escrever por extenso !"));
    // Reais and cents come from the amount rounded to the cent as the
    // program shows it ("1.234,50"), not from binary arithmetic on it.
    const QString mostrado = formata_valor(std::fabs(valor)).trimmed();
    const qint64 reais = so_digitos(mostrado.chopped(3)).toLongLong();
    const int centavos = mostrado.right(2).toInt();

    QString r;
    if (reais > 0) {
        r = inteiro_por_extenso(reais);
        // "um milhão de reais", "dois bilhões de reais": exact millions and
        // above take "de".
        if (reais % 1000000 == 0)
            r += QStringLiteral(" de");
        r += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (centavos > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += inteiro_por_extenso(centavos) +
             (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    if (r.isEmpty())
        return QStringLiteral("zero reais");
    if (valor < 0)
        r.prepend(QStringLiteral("menos "));
    return r;
}
