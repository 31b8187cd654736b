// The four label printer languages, written from their makers' programming
// manuals:
//  - PPLA: records "a b c d eee ffff gggg data" (rotation, font or bar code
//    letter, width/wide-bar, height/narrow-bar, sub-font or bar height, row,
//    column), framed by STX L ... E, positions in tenths of a millimetre
//    (STX m) or hundredths of an inch (STX n).
//  - PPLB and EPL2: comma-separated commands (N, q, S, D, A, B, X, LO, P),
//    positions in dots.
//  - ZPL II: ^XA ... ^XZ with ^FO fields, positions in dots.
// Bar code types a language lacks are left out of the stream (the rest of
// the label still prints).
#include "labels/escritores_etiqueta.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "labels/paginas_codigo.h"

#include <cmath>

int dpi_layout(const LayoutEtiqueta& layout)
{
    switch (layout.numero(QStringLiteral("ETQ_DPI"), 0)) {
    case 1: return 300;
    case 2: return 600;
    default: return 203;
    }
}

int em_pontos(const LayoutEtiqueta& layout, int medida)
{
    const double dpi = dpi_layout(layout);
    switch (layout.numero(QStringLiteral("ETQ_Unidade"), 0)) {
    case 1: return int(std::lround(medida * dpi / 100.0));
    case 2: return medida;
    case 3: return int(std::lround(medida * dpi / 254.0));
    default: return int(std::lround(medida * dpi / 25.4));
    }
}

namespace {

// Element values the languages share.
struct Campos {
    int v = 0, h = 0, orientacao = 0;
    QString valor;
};

Campos campos(const LayoutEtiqueta& l, const ElementoEtiqueta& e, const FonteValores& f)
{
    Campos c;
    c.v = vertical_elemento(l, e);
    c.h = horizontal_elemento(l, e);
    c.orientacao = e.numero(QStringLiteral("Orientacao"), 0);
    c.valor = valor_elemento(e, f);
    return c;
}

int no_minimo(int valor, int minimo) { return valor < minimo ? minimo : valor; }

// --- PPLA ---------------------------------------------------------------

// Rotation 1 = 0°, 2 = 90°, 3 = 180°, 4 = 270°; the layout's orientation is
// 0 normal, 1 270°, 2 180°, 3 90°.
char rotacao_ppla(int orientacao)
{
    switch (orientacao) {
    case 1: return '4';
    case 2: return '3';
    case 3: return '2';
    default: return '1';
    }
}

// One character for a multiplier or bar width: 1-9, then A-O for 10-24.
char digito_ppla(int n)
{
    n = qBound(1, n, 24);
    return n < 10 ? char('0' + n) : char('A' + n - 10);
}

QString letra_barras_ppla(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("F"); // EAN-13
    case 1: return QStringLiteral("G"); // EAN-8
    case 3: return QStringLiteral("D"); // Interleaved 2 of 5
    case 4: return QStringLiteral("E"); // Code 128
    case 5: return QStringLiteral("A"); // Code 39
    case 6: return QStringLiteral("O"); // Code 93
    case 7: return QStringLiteral("B"); // UPC-A
    case 8: return QStringLiteral("I"); // Codabar
    case 9: return QStringLiteral("K"); // Plessey (MSI family)
    default: return QString();          // Standard 2 of 5, Code 11: none
    }
}

// PPLA measures: tenths of a millimetre in metric mode, hundredths of an
// inch in inch mode; a layout in dots is converted to tenths of a millimetre.
int medida_ppla(const LayoutEtiqueta& l, int n)
{
    switch (l.numero(QStringLiteral("ETQ_Unidade"), 0)) {
    case 0: return n * 10;
    case 1:
    case 3: return n;
    default: return int(std::lround(n * 254.0 / dpi_layout(l)));
    }
}

// A size in printer dots in the PPLA stream's unit (tenths of a millimetre
// or hundredths of an inch).
int medida_ppla_pontos(const LayoutEtiqueta& l, int pontos)
{
    const double dpi = dpi_layout(l);
    return l.numero(QStringLiteral("ETQ_Unidade"), 0) == 1 ? int(std::lround(pontos * 100.0 / dpi))
                                                           : int(std::lround(pontos * 254.0 / dpi));
}

QByteArray ppla(const LayoutEtiqueta& l, const QList<ElementoEtiqueta>& elementos, const FonteValores& f,
                int copias)
{
    confere_copias(copias, 9999);
    QByteArray s;
    // Text in the layout's code page; the printer's symbol set is chosen on
    // the printer (this language's manual gives no code-page command).
    const int pagina = pagina_de_codigo(l.numero(QStringLiteral("ETQ_PaginaDeCodigo"), 0));
    auto linha = [&s, pagina](const QString& t) {
        s += para_pagina_codigo(t, pagina);
        s += "\r\n";
    };
    const QChar stx(0x02);
    const bool polegadas = l.numero(QStringLiteral("ETQ_Unidade"), 0) == 1;
    linha(QString(stx) + (polegadas ? QStringLiteral("n") : QStringLiteral("m")));
    const int velocidade = l.numero(QStringLiteral("ETQ_Velocidade"), -1);
    if (l.numero(QStringLiteral("ETQ_Avanco"), 0) > 0)
        linha(QString(stx) + QStringLiteral("f") + zeros_esquerda(l.numero(QStringLiteral("ETQ_Avanco"), 0), 3));
    linha(QString(stx) + QStringLiteral("L"));
    linha(QStringLiteral("D11"));
    const int temperatura = l.numero(QStringLiteral("ETQ_Temperatura"), 0);
    if (temperatura > 0)
        linha(QStringLiteral("H") + zeros_esquerda(qMin(temperatura, 20), 2));
    if (velocidade >= 0)
        linha(QStringLiteral("P") + QChar(char('A' + qBound(0, velocidade, 25))));
    for (const ElementoEtiqueta& e : elementos) {
        const Campos c = campos(l, e, f);
        const QString pos = zeros_esquerda(medida_ppla(l, c.v), 4) + zeros_esquerda(medida_ppla(l, c.h), 4);
        switch (e.numero(QStringLiteral("operacao"), -1)) {
        case elemento_texto: {
            // The font as a number, 1 when empty.
            const int fonte = e.numero(QStringLiteral("fonte"), 1);
            const bool reverso = texto_verdadeiro(e.texto(QStringLiteral("ImprimirReverso"))) ||
                                 e.texto(QStringLiteral("ImprimirReverso")) == QLatin1String("1");
            if (reverso)
                linha(QStringLiteral("A5"));
            linha(QChar(rotacao_ppla(c.orientacao)) + QString::number(qBound(0, fonte, 9)) +
                  QChar(digito_ppla(e.numero(QStringLiteral("MultiplicadorH"), 0))) +
                  QChar(digito_ppla(e.numero(QStringLiteral("MultiplicadorV"), 0))) +
                  zeros_esquerda(e.numero(QStringLiteral("SubFonte"), 0), 3) + pos + c.valor);
            if (reverso)
                linha(QStringLiteral("A2"));
            break;
        }
        case elemento_barras: {
            const QString letra = letra_barras_ppla(e.numero(QStringLiteral("TipoBarras"), -1));
            if (letra.isEmpty())
                break;
            // Upper-case letter: digits printed; lower case: bars only.
            const bool digitos = e.numero(QStringLiteral("ExibeCodigo"), 0) != 0;
            linha(QChar(rotacao_ppla(c.orientacao)) + (digitos ? letra : letra.toLower()) +
                  QChar(digito_ppla(no_minimo(e.numero(QStringLiteral("LarguraBarraLarga"), 0), 1))) +
                  QChar(digito_ppla(no_minimo(e.numero(QStringLiteral("LarguraBarraFina"), 0), 1))) +
                  zeros_esquerda(e.numero(QStringLiteral("AlturaCodBarras"), 90), 3) + pos + c.valor);
            break;
        }
        case elemento_caixa:
            linha(QStringLiteral("1X11000") + pos + QStringLiteral("b") +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("Largura"), 0)), 4) +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("Altura"), 0)), 4) +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 4) +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("EspessuraVertical"), 0)), 4));
            break;
        case elemento_linha:
            linha(QStringLiteral("1X11000") + pos + QStringLiteral("l") +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("Largura"), 0)), 4) +
                  zeros_esquerda(medida_ppla(l, e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 4));
            break;
        case elemento_qrcode: {
            // "W1d": QR code in automatic format (model 2, level M, automatic
            // mask and input); the cell size in the unit of the stream, the
            // data ended by two CRs. The manual's automatic format has no
            // place for another error-correction level.
            const QChar cel(digito_ppla(no_minimo(medida_ppla_pontos(l, modulo_qrcode(e)), 1)));
            linha(QChar(rotacao_ppla(c.orientacao)) + QStringLiteral("W1d") + cel + cel + QStringLiteral("000") + pos +
                  c.valor + QLatin1Char('\r'));
            break;
        }
        default:
            break;
        }
    }
    linha(QStringLiteral("Q") + zeros_esquerda(copias, 4));
    linha(QStringLiteral("E"));
    return s;
}

// --- PPLB and EPL2 ------------------------------------------------------

// Rotation 0 normal, 1 90°, 2 180°, 3 270° (clockwise).
int rotacao_epl(int orientacao)
{
    switch (orientacao) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
    }
}

QString selecao_barras_epl(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("E30");  // EAN-13
    case 1: return QStringLiteral("E80");  // EAN-8
    case 3: return QStringLiteral("2");    // Interleaved 2 of 5
    case 4: return QStringLiteral("1");    // Code 128, subsets chosen by the printer
    case 5: return QStringLiteral("3");    // Code 39
    case 6: return QStringLiteral("9");    // Code 93
    case 7: return QStringLiteral("UA0");  // UPC-A
    case 8: return QStringLiteral("K");    // Codabar
    case 9: return QStringLiteral("M");    // MSI
    default: return QString();             // Standard 2 of 5, Code 11: none
    }
}

// Text between quotes: a quote or backslash is escaped with a backslash.
QString entre_aspas(const QString& t)
{
    QString s = t;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString pagina_codigo_epl(int codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("I8,0,001"); // 437
    case 2: return QStringLiteral("I8,1,001"); // 850
    case 3: return QStringLiteral("I8,2,001"); // 852
    case 4: return QStringLiteral("I8,3,001"); // 860
    case 5: return QStringLiteral("I8,B,001"); // 1250
    case 6: return QStringLiteral("I8,A,001"); // 1252
    default: return QString();
    }
}

QByteArray epl(const LayoutEtiqueta& l, const QList<ElementoEtiqueta>& elementos, const FonteValores& f, int copias,
               bool epl2)
{
    confere_copias(copias, 65535);
    QByteArray s;
    // Text in the layout's code page, which the "I" command selects.
    const int pagina = pagina_de_codigo(l.numero(QStringLiteral("ETQ_PaginaDeCodigo"), 0));
    auto linha = [&s, pagina](const QString& t) {
        s += para_pagina_codigo(t, pagina);
        s += "\r\n";
    };
    auto pt = [&l](int n) { return em_pontos(l, n); };
    linha(QString()); // a blank line first ends any command left open
    linha(QStringLiteral("N"));
    const QString comando_pagina = pagina_codigo_epl(l.numero(QStringLiteral("ETQ_PaginaDeCodigo"), 0));
    if (!comando_pagina.isEmpty())
        linha(comando_pagina);
    linha(l.texto(QStringLiteral("ETQ_BackFeed")).isEmpty() ||
                  !(texto_verdadeiro(l.texto(QStringLiteral("ETQ_BackFeed"))) ||
                    l.texto(QStringLiteral("ETQ_BackFeed")) == QLatin1String("1"))
              ? QStringLiteral("JB")
              : QStringLiteral("JF"));
    const int origem = l.numero(QStringLiteral("ETQ_Origem"), 0);
    if (origem == 1)
        linha(QStringLiteral("ZT"));
    else if (origem == 2)
        linha(QStringLiteral("ZB"));
    if (l.numero(QStringLiteral("ETQ_Largura"), 0) > 0)
        linha(QStringLiteral("q") + QString::number(pt(l.numero(QStringLiteral("ETQ_Largura"), 0))));
    if (l.numero(QStringLiteral("ETQ_Altura"), 0) > 0)
        linha(QStringLiteral("Q") + QString::number(pt(l.numero(QStringLiteral("ETQ_Altura"), 0))) + QStringLiteral(",24"));
    const int velocidade = l.numero(QStringLiteral("ETQ_Velocidade"), -1);
    if (velocidade >= 0)
        linha(QStringLiteral("S") + QString::number(velocidade));
    const int temperatura = l.numero(QStringLiteral("ETQ_Temperatura"), 0);
    if (temperatura > 0)
        linha(QStringLiteral("D") + QString::number(qMin(temperatura, 15)));
    const int margem = l.numero(QStringLiteral("ETQ_MargemEsquerda"), 0);
    if (margem > 0)
        linha(QStringLiteral("R") + QString::number(pt(margem)) + QStringLiteral(",0"));
    for (const ElementoEtiqueta& e : elementos) {
        const Campos c = campos(l, e, f);
        const QString xy = QString::number(pt(c.h)) + QLatin1Char(',') + QString::number(pt(c.v));
        switch (e.numero(QStringLiteral("operacao"), -1)) {
        case elemento_texto: {
            const bool reverso = texto_verdadeiro(e.texto(QStringLiteral("ImprimirReverso"))) ||
                                 e.texto(QStringLiteral("ImprimirReverso")) == QLatin1String("1");
            linha(QStringLiteral("A") + xy + QLatin1Char(',') + QString::number(rotacao_epl(c.orientacao)) +
                  QLatin1Char(',') + QString::number(qBound(1, e.numero(QStringLiteral("fonte"), 1), 5)) +
                  QLatin1Char(',') + QString::number(qBound(1, e.numero(QStringLiteral("MultiplicadorH"), 0), 6)) +
                  QLatin1Char(',') + QString::number(qBound(1, e.numero(QStringLiteral("MultiplicadorV"), 0), 9)) +
                  QLatin1Char(',') + (reverso ? QStringLiteral("R") : QStringLiteral("N")) + QLatin1Char(',') +
                  entre_aspas(c.valor));
            break;
        }
        case elemento_barras: {
            const QString sel = selecao_barras_epl(e.numero(QStringLiteral("TipoBarras"), -1));
            if (sel.isEmpty())
                break;
            const int fina = no_minimo(e.numero(QStringLiteral("LarguraBarraFina"), 0), 1);
            const int larga = no_minimo(e.numero(QStringLiteral("LarguraBarraLarga"), 0), 2);
            linha(QStringLiteral("B") + xy + QLatin1Char(',') + QString::number(rotacao_epl(c.orientacao)) +
                  QLatin1Char(',') + sel + QLatin1Char(',') + QString::number(fina) + QLatin1Char(',') +
                  QString::number(larga) + QLatin1Char(',') +
                  QString::number(pt(e.numero(QStringLiteral("AlturaCodBarras"), 90))) + QLatin1Char(',') +
                  (e.numero(QStringLiteral("ExibeCodigo"), 0) != 0 ? QStringLiteral("B") : QStringLiteral("N")) +
                  QLatin1Char(',') + entre_aspas(c.valor));
            break;
        }
        case elemento_caixa: {
            const int esp = no_minimo(qMax(e.numero(QStringLiteral("EspessuraVertical"), 0),
                                           e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 1);
            linha(QStringLiteral("X") + xy + QLatin1Char(',') + QString::number(pt(esp)) + QLatin1Char(',') +
                  QString::number(pt(c.h + e.numero(QStringLiteral("Largura"), 0))) + QLatin1Char(',') +
                  QString::number(pt(c.v + e.numero(QStringLiteral("Altura"), 0))));
            break;
        }
        case elemento_linha:
            linha(QStringLiteral("LO") + xy + QLatin1Char(',') +
                  QString::number(pt(e.numero(QStringLiteral("Largura"), 0))) + QLatin1Char(',') +
                  QString::number(no_minimo(pt(e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 1)));
            break;
        case elemento_qrcode:
            // EPL2's "b" command with "Q": model 2, scale (module in dots),
            // error level, automatic input. The PPLB writer knows no QR
            // command, so there the element is left out, as bar codes a
            // language lacks are.
            if (epl2)
                linha(QStringLiteral("b") + xy + QStringLiteral(",Q,m2,s") + QString::number(modulo_qrcode(e)) +
                      QStringLiteral(",e") + nivel_qrcode(e) + QStringLiteral(",iA,") + entre_aspas(c.valor));
            break;
        default:
            break;
        }
    }
    linha(QStringLiteral("P") + QString::number(no_minimo(copias, 1)));
    return s;
}

// --- ZPL II -------------------------------------------------------------

QChar rotacao_zpl(int orientacao)
{
    switch (orientacao) {
    case 1: return QLatin1Char('B'); // 270°
    case 2: return QLatin1Char('I'); // 180°
    case 3: return QLatin1Char('R'); // 90°
    default: return QLatin1Char('N');
    }
}

QString comando_barras_zpl(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("^BE");  // EAN-13
    case 1: return QStringLiteral("^B8");  // EAN-8
    case 2: return QStringLiteral("^BJ");  // Standard 2 of 5
    case 3: return QStringLiteral("^B2");  // Interleaved 2 of 5
    case 4: return QStringLiteral("^BC");  // Code 128
    case 5: return QStringLiteral("^B3");  // Code 39
    case 6: return QStringLiteral("^BA");  // Code 93
    case 7: return QStringLiteral("^BU");  // UPC-A
    case 8: return QStringLiteral("^BK");  // Codabar
    case 9: return QStringLiteral("^BM");  // MSI
    case 10: return QStringLiteral("^B1"); // Code 11
    default: return QString();
    }
}

// Matrix of the built-in bitmap fonts (height, width in dots at 203 dpi).
void matriz_fonte_zpl(const QString& fonte, int* altura, int* largura)
{
    static const struct { char f; int a, l; } fontes[] = {
        {'A', 9, 5}, {'B', 11, 7}, {'C', 18, 10}, {'D', 18, 10}, {'E', 28, 15}, {'F', 26, 13}, {'G', 60, 40},
        {'H', 21, 13}};
    *altura = 15;
    *largura = 12; // scalable font 0
    if (fonte.size() == 1)
        for (const auto& x : fontes)
            if (fonte.at(0).toUpper() == QLatin1Char(x.f)) {
                *altura = x.a;
                *largura = x.l;
            }
}

// Field data: "^" and "~" would start commands, so they are sent as hex
// escapes (^FH) when present.
QString dados_zpl(const QString& valor)
{
    if (!valor.contains(QLatin1Char('^')) && !valor.contains(QLatin1Char('~')) && !valor.contains(QLatin1Char('_')))
        return QStringLiteral("^FD") + valor;
    QString t;
    for (const QChar c : valor) {
        if (c == QLatin1Char('^') || c == QLatin1Char('~') || c == QLatin1Char('_'))
            t += QStringLiteral("_%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            t += c;
    }
    return QStringLiteral("^FH^FD") + t;
}

QByteArray zpl(const LayoutEtiqueta& l, const QList<ElementoEtiqueta>& elementos, const FonteValores& f, int copias)
{
    confere_copias(copias, 99999999);
    QByteArray s;
    // ZPL II has single-byte sets for 850 (^CI13; ^CI0, its U.S.A. form,
    // for 437, whose letters sit at the same bytes) and 1252 (^CI27). For
    // 852, 860 and 1250, which it lacks, the text goes as UTF-8 (^CI28), so
    // the letters still print as typed.
    const int pagina = pagina_de_codigo(l.numero(QStringLiteral("ETQ_PaginaDeCodigo"), 0));
    const bool utf8 = pagina == 852 || pagina == 860 || pagina == 1250;
    auto linha = [&s, pagina, utf8](const QString& t) {
        s += utf8 ? t.toUtf8() : para_pagina_codigo(t, pagina);
        s += "\r\n";
    };
    auto pt = [&l](int n) { return em_pontos(l, n); };
    linha(QStringLiteral("^XA"));
    switch (pagina) {
    case 437: linha(QStringLiteral("^CI0")); break;
    case 850: linha(QStringLiteral("^CI13")); break;
    case 1252: linha(QStringLiteral("^CI27")); break;
    case 852:
    case 860:
    case 1250: linha(QStringLiteral("^CI28")); break;
    default: break;
    }
    const int velocidade = l.numero(QStringLiteral("ETQ_Velocidade"), -1);
    if (velocidade >= 0)
        linha(QStringLiteral("^PR") + QString::number(qBound(1, velocidade, 14)));
    const int temperatura = l.numero(QStringLiteral("ETQ_Temperatura"), 0);
    if (temperatura > 0)
        linha(QStringLiteral("~SD") + zeros_esquerda(qMin(temperatura, 30), 2));
    const int origem = l.numero(QStringLiteral("ETQ_Origem"), 0);
    if (origem == 1)
        linha(QStringLiteral("^PON"));
    else if (origem == 2)
        linha(QStringLiteral("^POI"));
    if (l.numero(QStringLiteral("ETQ_Largura"), 0) > 0)
        linha(QStringLiteral("^PW") + QString::number(pt(l.numero(QStringLiteral("ETQ_Largura"), 0))));
    if (l.numero(QStringLiteral("ETQ_Altura"), 0) > 0)
        linha(QStringLiteral("^LL") + QString::number(pt(l.numero(QStringLiteral("ETQ_Altura"), 0))));
    linha(QStringLiteral("^LH") + QString::number(pt(l.numero(QStringLiteral("ETQ_MargemEsquerda"), 0))) +
          QStringLiteral(",0"));
    const bool backfeed = texto_verdadeiro(l.texto(QStringLiteral("ETQ_BackFeed"))) ||
                          l.texto(QStringLiteral("ETQ_BackFeed")) == QLatin1String("1");
    // Back-feed: N the normal backfeed after each label, O none.
    linha(backfeed ? QStringLiteral("~JSN") : QStringLiteral("~JSO"));
    for (const ElementoEtiqueta& e : elementos) {
        const Campos c = campos(l, e, f);
        const QString fo = QStringLiteral("^FO") + QString::number(pt(c.h)) + QLatin1Char(',') + QString::number(pt(c.v));
        switch (e.numero(QStringLiteral("operacao"), -1)) {
        case elemento_texto: {
            // The font is passed as its text ("0", "A" ... "H").
            QString fonte = e.texto(QStringLiteral("fonte")).trimmed();
            if (fonte.isEmpty())
                fonte = QStringLiteral("0");
            int a = 0, w = 0;
            matriz_fonte_zpl(fonte, &a, &w);
            const int mh = no_minimo(e.numero(QStringLiteral("MultiplicadorH"), 0), 1);
            const int mv = no_minimo(e.numero(QStringLiteral("MultiplicadorV"), 0), 1);
            const bool reverso = texto_verdadeiro(e.texto(QStringLiteral("ImprimirReverso"))) ||
                                 e.texto(QStringLiteral("ImprimirReverso")) == QLatin1String("1");
            linha(fo + QStringLiteral("^A") + fonte + rotacao_zpl(c.orientacao) + QLatin1Char(',') +
                  QString::number(a * mv) + QLatin1Char(',') + QString::number(w * mh) +
                  (reverso ? QStringLiteral("^FR") : QString()) + dados_zpl(c.valor) + QStringLiteral("^FS"));
            break;
        }
        case elemento_barras: {
            const QString cmd = comando_barras_zpl(e.numero(QStringLiteral("TipoBarras"), -1));
            if (cmd.isEmpty())
                break;
            const int fina = no_minimo(e.numero(QStringLiteral("LarguraBarraFina"), 0), 1);
            const int larga = no_minimo(e.numero(QStringLiteral("LarguraBarraLarga"), 0), 2 * fina);
            const double razao = qBound(2.0, double(larga) / fina, 3.0);
            const int altura = pt(e.numero(QStringLiteral("AlturaCodBarras"), 90));
            const QString digitos = e.numero(QStringLiteral("ExibeCodigo"), 0) != 0 ? QStringLiteral("Y")
                                                                                    : QStringLiteral("N");
            QString parametros = QString(rotacao_zpl(c.orientacao));
            if (cmd == QLatin1String("^B3") || cmd == QLatin1String("^B1"))
                parametros += QStringLiteral(",N");   // no check digit
            parametros += QLatin1Char(',') + QString::number(altura) + QLatin1Char(',') + digitos +
                          QStringLiteral(",N");
            linha(fo + QStringLiteral("^BY") + QString::number(fina) + QLatin1Char(',') +
                  QString::number(razao, 'f', 1) + QLatin1Char(',') + QString::number(altura) + cmd + parametros +
                  dados_zpl(c.valor) + QStringLiteral("^FS"));
            break;
        }
        case elemento_caixa: {
            const int esp = no_minimo(qMax(e.numero(QStringLiteral("EspessuraVertical"), 0),
                                           e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 1);
            linha(fo + QStringLiteral("^GB") + QString::number(pt(e.numero(QStringLiteral("Largura"), 0))) +
                  QLatin1Char(',') + QString::number(pt(e.numero(QStringLiteral("Altura"), 0))) + QLatin1Char(',') +
                  QString::number(no_minimo(pt(esp), 1)) + QStringLiteral("^FS"));
            break;
        }
        case elemento_linha: {
            const int esp = no_minimo(pt(e.numero(QStringLiteral("EspessuraHorizontal"), 0)), 1);
            linha(fo + QStringLiteral("^GB") + QString::number(pt(e.numero(QStringLiteral("Largura"), 0))) +
                  QLatin1Char(',') + QString::number(esp) + QLatin1Char(',') + QString::number(esp) +
                  QStringLiteral("^FS"));
            break;
        }
        case elemento_qrcode:
            // ^BQ: normal orientation, model 2, magnification = module in
            // dots; the field data starts with the error level and "A"
            // (automatic input) and a comma.
            linha(fo + QStringLiteral("^BQN,2,") + QString::number(modulo_qrcode(e)) +
                  dados_zpl(QString(nivel_qrcode(e)) + QStringLiteral("A,") + c.valor) + QStringLiteral("^FS"));
            break;
        default:
            break;
        }
    }
    linha(QStringLiteral("^PQ") + QString::number(no_minimo(copias, 1)));
    linha(QStringLiteral("^XZ"));
    return s;
}

} // namespace

QByteArray escreve_etiqueta_linguagem(const LayoutEtiqueta& layout, const QList<ElementoEtiqueta>& elementos,
                                      const FonteValores& fonte, int copias)
{
    switch (LinguagemEtiqueta(layout.numero(QStringLiteral("ETQ_Modelo"), 0))) {
    case LinguagemEtiqueta::ppla: return ppla(layout, elementos, fonte, copias);
    case LinguagemEtiqueta::pplb: return epl(layout, elementos, fonte, copias, false);
    case LinguagemEtiqueta::zpl: return zpl(layout, elementos, fonte, copias);
    case LinguagemEtiqueta::epl2: return epl(layout, elementos, fonte, copias, true);
    default:
        throw ErroCadastros(QStringLiteral("O modelo de etiqueta não informa a linguagem da impressora "
                                           "(PPLA, PPLB, ZPL II ou EPL2)."));
    }
}
