#pragma once
// Test helper: reads an EAN-13 back from a painted page, as a scanner would.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Reads an EAN-13 back from a picture: one scan line across the bars, run
// lengths turned into modules, digits decoded with the published tables.
// Empty when the bars do not decode. x0..x1 limit the scan.
inline QString le_ean13(const QImage& img, int y, int x0 = 0, int x1 = -1)
{
    QList<int> corridas;
    bool preto = false;
    int inicio = -1, n = 0;
    for (int x = x0; x < (x1 < 0 ? img.width() : x1); ++x) {
        const bool p = qGray(img.pixel(x, y)) < 128;
        if (inicio < 0) {
            if (!p)
                continue;
            inicio = x;
            preto = true;
            n = 0;
        }
        if (p == preto) {
            ++n;
        } else {
            corridas << n;
            preto = p;
            n = 1;
        }
    }
    if (preto && n > 0)
        corridas << n;
    // 3 + 24 + 5 + 24 + 3 runs of bars and spaces, the last space is margin.
    if (corridas.size() < 59)
        return {};
    corridas = corridas.mid(0, 59);
    int total = 0;
    for (int c : corridas)
        total += c;
    const double modulo = total / 95.0;
    QString modulos;
    bool barra = true;
    for (int c : corridas) {
        const int m = qMax(1, int(c / modulo + 0.5));
        modulos += QString(m, barra ? QLatin1Char('1') : QLatin1Char('0'));
        barra = !barra;
    }
    if (modulos.size() != 95)
        return {};
    static const QStringList L = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                  "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const QStringList paridades = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    auto G = [](const QString& l) { // G codes: L codes inverted and reversed
        QString g;
        for (int i = l.size() - 1; i >= 0; --i)
            g += l[i] == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
        return g;
    };
    auto R = [](const QString& l) { // R codes: L codes inverted
        QString r;
        for (QChar c : l)
            r += c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
        return r;
    };
    QString digitos, paridade;
    for (int i = 0; i < 6; ++i) {
        const QString s = modulos.mid(3 + i * 7, 7);
        int d = -1;
        for (int k = 0; k < 10; ++k) {
            if (s == L[k]) {
                d = k;
                paridade += QLatin1Char('L');
            } else if (s == G(L[k])) {
                d = k;
                paridade += QLatin1Char('G');
            }
        }
        if (d < 0)
            return {};
        digitos += QString::number(d);
    }
    for (int i = 0; i < 6; ++i) {
        const QString s = modulos.mid(50 + i * 7, 7);
        int d = -1;
        for (int k = 0; k < 10; ++k)
            if (s == R(L[k]))
                d = k;
        if (d < 0)
            return {};
        digitos += QString::number(d);
    }
    const int primeiro = int(paridades.indexOf(paridade));
    if (primeiro < 0)
        return {};
    return QString::number(primeiro) + digitos;
}
