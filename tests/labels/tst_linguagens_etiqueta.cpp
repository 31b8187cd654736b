// The four printer languages: one layout with text, EAN-13, Code 128, a box
// and a line, written to a reference file and read back by a small parser of
// each language (written from its programming manual) that checks positions,
// fonts and bar code values.
#include "comum/erros.h"
#include "fixture_etiquetas.h"
#include "labels/escritores_etiqueta.h"
#include "labels/previa_etiqueta.h"

#include <QImage>
#include <QRegularExpression>


using namespace fixture_etiquetas;

namespace {

// What a parser found: one entry per printed field.
struct Campo {
    QString tipo; // "texto", "barras", "caixa", "linha"
    int x = 0, y = 0;
    QString fonte, simbologia, dados;
    int largura = 0, altura = 0, espessura = 0;
};

QList<ElementoEtiqueta> layout_padrao(const QString& fonte)
{
    return {
        do_produto(0, 20, 30, "descricao", 0, {{"fonte", fonte}, {"MultiplicadorH", 2}, {"MultiplicadorV", 1}}),
        do_produto(1, 60, 30, "barra", 0, {{"TipoBarras", 0}, {"LarguraBarraFina", 2}, {"LarguraBarraLarga", 4},
                                           {"AlturaCodBarras", 50}, {"ExibeCodigo", 1}}),
        do_produto(1, 140, 30, "ref", 0, {{"TipoBarras", 4}, {"LarguraBarraFina", 2}, {"LarguraBarraLarga", 4},
                                          {"AlturaCodBarras", 40}}),
        elemento({{"operacao", 2}, {"Vertical", 5}, {"Horizontal", 5}, {"Largura", 400}, {"Altura", 200},
                  {"EspessuraVertical", 3}, {"EspessuraHorizontal", 3}}),
        elemento({{"operacao", 3}, {"Vertical", 120}, {"Horizontal", 10}, {"Largura", 380}, {"EspessuraHorizontal", 2}}),
    };
}

FonteValores valores_padrao()
{
    return produto({{"descricao", QStringLiteral("ARROZ \"TIPO 1\" 5^KG")}, {"barra", "7891234567895"},
                    {"ref", "ABC-123"}});
}

// --- ZPL II: ^FO x,y then ^A/^BY+^Bx/^GB, data in ^FD (hex escapes after
// ^FH), field closed by ^FS.
QList<Campo> le_zpl(const QByteArray& fluxo)
{
    QList<Campo> campos;
    const QString t = QString::fromLatin1(fluxo).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    Campo atual;
    bool hex = false;
    for (const QString& cmd : t.split(QLatin1Char('^'), Qt::SkipEmptyParts)) {
        if (cmd.startsWith(QLatin1String("FO"))) {
            atual = Campo();
            hex = false;
            const QStringList p = cmd.mid(2).split(QLatin1Char(','));
            atual.x = p.value(0).toInt();
            atual.y = p.value(1).toInt();
        } else if (cmd.startsWith(QLatin1Char('A')) && cmd.size() >= 2) {
            atual.tipo = QStringLiteral("texto");
            atual.fonte = cmd.mid(1, 1);
            const QStringList p = cmd.mid(2).split(QLatin1Char(','));
            atual.altura = p.value(1).toInt();
            atual.largura = p.value(2).toInt();
        } else if (cmd.startsWith(QLatin1String("BY"))) {
            atual.largura = cmd.mid(2).split(QLatin1Char(',')).value(0).toInt();
        } else if (cmd.startsWith(QLatin1String("BE")) || cmd.startsWith(QLatin1String("BC"))) {
            atual.tipo = QStringLiteral("barras");
            atual.simbologia = cmd.left(2);
            atual.altura = cmd.mid(2).split(QLatin1Char(',')).value(1).toInt();
        } else if (cmd.startsWith(QLatin1String("GB"))) {
            const QStringList p = cmd.mid(2).split(QLatin1Char(','));
            atual.largura = p.value(0).toInt();
            atual.altura = p.value(1).toInt();
            atual.espessura = p.value(2).toInt();
            atual.tipo = atual.altura == atual.espessura ? QStringLiteral("linha") : QStringLiteral("caixa");
        } else if (cmd == QLatin1String("FH")) {
            hex = true;
        } else if (cmd.startsWith(QLatin1String("FD"))) {
            QString d = cmd.mid(2);
            if (hex) {
                QString lido;
                for (int i = 0; i < d.size(); ++i) {
                    if (d.at(i) == QLatin1Char('_') && i + 2 < d.size()) {
                        lido += QChar(d.mid(i + 1, 2).toInt(nullptr, 16));
                        i += 2;
                    } else {
                        lido += d.at(i);
                    }
                }
                d = lido;
            }
            atual.dados = d;
        } else if (cmd == QLatin1String("FS")) {
            campos << atual;
        }
    }
    return campos;
}

// --- EPL2 / PPLB: one command per line, parameters separated by commas, the
// data between quotes with \" and \\ escaped.
QStringList parametros_epl(const QString& linha)
{
    QStringList p;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas && c == QLatin1Char('\\') && i + 1 < linha.size()) {
            atual += linha.at(++i);
        } else if (c == QLatin1Char('"')) {
            aspas = !aspas;
        } else if (c == QLatin1Char(',') && !aspas) {
            p << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    p << atual;
    return p;
}

QList<Campo> le_epl(const QByteArray& fluxo)
{
    QList<Campo> campos;
    for (QString linha : QString::fromLatin1(fluxo).split(QStringLiteral("\r\n"))) {
        Campo c;
        if (linha.startsWith(QLatin1String("LO"))) {
            const QStringList p = parametros_epl(linha.mid(2));
            c.tipo = QStringLiteral("linha");
            c.x = p.value(0).toInt();
            c.y = p.value(1).toInt();
            c.largura = p.value(2).toInt();
            c.espessura = p.value(3).toInt();
        } else if (linha.startsWith(QLatin1Char('A'))) {
            const QStringList p = parametros_epl(linha.mid(1));
            if (p.size() != 8) qWarning("A com %d parâmetros", int(p.size()));
            c.tipo = QStringLiteral("texto");
            c.x = p.value(0).toInt();
            c.y = p.value(1).toInt();
            c.fonte = p.value(3);
            c.largura = p.value(4).toInt();
            c.altura = p.value(5).toInt();
            c.dados = p.value(7);
        } else if (linha.startsWith(QLatin1Char('B'))) {
            const QStringList p = parametros_epl(linha.mid(1));
            c.tipo = QStringLiteral("barras");
            c.x = p.value(0).toInt();
            c.y = p.value(1).toInt();
            c.simbologia = p.value(3);
            c.largura = p.value(4).toInt();
            c.altura = p.value(6).toInt();
            c.dados = p.value(8);
        } else if (linha.startsWith(QLatin1Char('X'))) {
            const QStringList p = parametros_epl(linha.mid(1));
            c.tipo = QStringLiteral("caixa");
            c.x = p.value(0).toInt();
            c.y = p.value(1).toInt();
            c.espessura = p.value(2).toInt();
            c.largura = p.value(3).toInt() - c.x;
            c.altura = p.value(4).toInt() - c.y;
        } else {
            continue;
        }
        campos << c;
    }
    return campos;
}

// --- PPLA: records "a b c d eee ffff gggg data"; graphics are "1X11000"
// records with "b" (box) or "l" (line) and their sizes.
QList<Campo> le_ppla(const QByteArray& fluxo)
{
    QList<Campo> campos;
    for (const QString& linha : QString::fromLatin1(fluxo).split(QStringLiteral("\r\n"))) {
        if (linha.size() < 15 || !linha.at(0).isDigit() || linha.startsWith(QLatin1String("D1")))
            continue;
        Campo c;
        c.y = linha.mid(7, 4).toInt();
        c.x = linha.mid(11, 4).toInt();
        const QString resto = linha.mid(15);
        if (linha.at(1) == QLatin1Char('X')) {
            c.tipo = resto.startsWith(QLatin1Char('b')) ? QStringLiteral("caixa") : QStringLiteral("linha");
            c.largura = resto.mid(1, 4).toInt();
            if (c.tipo == QLatin1String("caixa")) {
                c.altura = resto.mid(5, 4).toInt();
                c.espessura = resto.mid(9, 4).toInt();
            } else {
                c.espessura = resto.mid(5, 4).toInt();
            }
        } else if (linha.at(1).isDigit()) {
            c.tipo = QStringLiteral("texto");
            c.fonte = linha.mid(1, 1);
            c.largura = linha.mid(2, 1).toInt();
            c.altura = linha.mid(3, 1).toInt();
            c.dados = resto;
        } else {
            c.tipo = QStringLiteral("barras");
            c.simbologia = linha.mid(1, 1);
            c.largura = linha.mid(3, 1).toInt();
            c.altura = linha.mid(4, 3).toInt();
            c.dados = resto;
        }
        campos << c;
    }
    return campos;
}

void confere(const QList<Campo>& c, const QStringList& simbologias, const QString& fonte, const QString& descricao)
{
    QCOMPARE(c.size(), 5);
    QCOMPARE(c[0].tipo, QStringLiteral("texto"));
    QCOMPARE(c[0].x, 30);
    QCOMPARE(c[0].y, 20);
    QCOMPARE(c[0].fonte, fonte);
    QCOMPARE(c[0].dados, descricao);
    QCOMPARE(c[1].tipo, QStringLiteral("barras"));
    QCOMPARE(c[1].simbologia, simbologias.at(0));
    QCOMPARE(c[1].dados, QStringLiteral("7891234567895"));
    QCOMPARE(c[1].x, 30);
    QCOMPARE(c[1].y, 60);
    QCOMPARE(c[2].tipo, QStringLiteral("barras"));
    QCOMPARE(c[2].simbologia, simbologias.at(1));
    QCOMPARE(c[2].dados, QStringLiteral("ABC-123"));
    QCOMPARE(c[2].y, 140);
    QCOMPARE(c[3].tipo, QStringLiteral("caixa"));
    QCOMPARE(c[3].x, 5);
    QCOMPARE(c[3].y, 5);
    QCOMPARE(c[3].largura, 400);
    QCOMPARE(c[3].altura, 200);
    QCOMPARE(c[3].espessura, 3);
    QCOMPARE(c[4].tipo, QStringLiteral("linha"));
    QCOMPARE(c[4].x, 10);
    QCOMPARE(c[4].y, 120);
    QCOMPARE(c[4].largura, 380);
    QCOMPARE(c[4].espessura, 2);
}

LayoutEtiqueta layout(int modelo, int unidade)
{
    return LayoutEtiqueta(QVariantMap{{"codigo", 1}, {"ETQ_Modelo", modelo}, {"ETQ_Unidade", unidade},
                                      {"ETQ_Impressao_por_Script", false}, {"ETQ_Temperatura", 10},
                                      {"ETQ_Velocidade", 3}, {"ETQ_DPI", 0}});
}

} // namespace

class TstLinguagensEtiqueta : public QObject {
    Q_OBJECT
private slots:
    void zpl();
    void epl2();
    void pplb();
    void ppla();
    void unidades_em_pontos();
    void tipos_sem_equivalente();
    void paginas_de_codigo_data();
    void paginas_de_codigo();
    void qrcode();
    void previa_qrcode();
};

void TstLinguagensEtiqueta::zpl()
{
    // ZPL II takes the font as its text.
    const QByteArray fluxo = escreve_etiqueta(layout(3, 2), layout_padrao("D"), valores_padrao(), 3);
    QVERIFY(fluxo.startsWith("^XA\r\n"));
    QVERIFY(fluxo.contains("^PQ3\r\n^XZ\r\n"));
    QVERIFY(fluxo.contains("^BY2,2.0,50^BEN,50,Y,N^FD7891234567895^FS"));
    const QList<Campo> c = le_zpl(fluxo);
    confere(c, {"BE", "BC"}, "D", QStringLiteral("ARROZ \"TIPO 1\" 5^KG"));
    QCOMPARE(c[0].altura, 18);  // font D, vertical multiplier 1
    QCOMPARE(c[0].largura, 20); // horizontal multiplier 2
    confere_referencia(fluxo, QStringLiteral("zpl.txt"));
}

void TstLinguagensEtiqueta::epl2()
{
    const QByteArray fluxo = escreve_etiqueta(layout(4, 2), layout_padrao("4"), valores_padrao(), 2);
    QVERIFY(fluxo.contains("\r\nN\r\n"));
    QVERIFY(fluxo.endsWith("P2\r\n"));
    const QList<Campo> c = le_epl(fluxo);
    confere(c, {"E30", "1"}, "4", QStringLiteral("ARROZ \"TIPO 1\" 5^KG"));
    QCOMPARE(c[0].largura, 2);
    QCOMPARE(c[1].altura, 50);
    confere_referencia(fluxo, QStringLiteral("epl2.txt"));
}

void TstLinguagensEtiqueta::pplb()
{
    const QByteArray fluxo = escreve_etiqueta(layout(2, 2), layout_padrao("3"), valores_padrao(), 1);
    const QList<Campo> c = le_epl(fluxo);
    confere(c, {"E30", "1"}, "3", QStringLiteral("ARROZ \"TIPO 1\" 5^KG"));
    confere_referencia(fluxo, QStringLiteral("pplb.txt"));
}

void TstLinguagensEtiqueta::ppla()
{
    // Tenths of a millimetre: the layout's numbers go out unchanged.
    const QByteArray fluxo = escreve_etiqueta(layout(1, 3), layout_padrao("2"), valores_padrao(), 12);
    QVERIFY(fluxo.startsWith("\x02m\r\n"));
    QVERIFY(fluxo.contains("\x02L\r\nD11\r\n"));
    QVERIFY(fluxo.endsWith("Q0012\r\nE\r\n"));
    confere(le_ppla(fluxo), {"F", "e"}, "2", QStringLiteral("ARROZ \"TIPO 1\" 5^KG"));
    confere_referencia(fluxo, QStringLiteral("ppla.txt"));

    // PPLA takes the font as a number: 1 when the field is empty.
    const QList<Campo> vazio = le_ppla(escreve_etiqueta(layout(1, 3), layout_padrao(""), valores_padrao(), 1));
    QCOMPARE(vazio.value(0).fonte, QStringLiteral("1"));
}

void TstLinguagensEtiqueta::unidades_em_pontos()
{
    // 10 mm at 203 dpi is 80 dots; at 300 dpi 118.
    QList<ElementoEtiqueta> um{texto(10, 25, "X")};
    QList<Campo> c = le_zpl(escreve_etiqueta(layout(3, 0), um, {}, 1));
    QCOMPARE(c.value(0).y, 80);
    QCOMPARE(c.value(0).x, 200);
    LayoutEtiqueta l300 = layout(4, 0);
    l300.define("ETQ_DPI", 1);
    c = le_epl(escreve_etiqueta(l300, um, {}, 1));
    QCOMPARE(c.value(0).y, 118);
    // PPLA in millimetres: tenths of a millimetre.
    c = le_ppla(escreve_etiqueta(layout(1, 0), um, {}, 1));
    QCOMPARE(c.value(0).y, 100);
    QCOMPARE(c.value(0).x, 250);
}

void TstLinguagensEtiqueta::tipos_sem_equivalente()
{
    // Code 11 has no EPL2 selector: the element is left out, the rest prints.
    QList<ElementoEtiqueta> e{do_produto(1, 1, 1, "ref", 0, {{"TipoBarras", 10}}), texto(2, 2, "OK")};
    const QList<Campo> c = le_epl(escreve_etiqueta(layout(4, 2), e, produto({{"ref", "123"}}), 1));
    QCOMPARE(c.size(), 1);
    QCOMPARE(c[0].dados, QStringLiteral("OK"));
    // ZPL has it (^B1).
    QVERIFY(escreve_etiqueta(layout(3, 2), e, produto({{"ref", "123"}}), 1).contains("^B1N,N,"));
}

// Text in the code page the layout selects, and each language's command for
// it. The expected bytes are the published tables' (a letter the code page
// lacks goes without its accent, any other character as "?"); ZPL II, which
// has no 852, 860 or 1250, is given UTF-8.
void TstLinguagensEtiqueta::paginas_de_codigo_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("comando_epl");
    QTest::addColumn<QByteArray>("comando_zpl");
    QTest::addColumn<bool>("zpl_utf8");
    // The text: Ç ã Á é € ő
    QTest::newRow("nenhuma") << 0 << QByteArray("\xC7\xE3\xC1\xE9\x80o") << QByteArray() << QByteArray() << false;
    QTest::newRow("437") << 1 << QByteArray("\x80" "aA\x82?o") << QByteArray("I8,0,001") << QByteArray("^CI0") << false;
    QTest::newRow("850") << 2 << QByteArray("\x80\xC6\xB5\x82?o") << QByteArray("I8,1,001") << QByteArray("^CI13")
                         << false;
    QTest::newRow("852") << 3 << QByteArray("\x80" "a\xB5\x82?\x8B") << QByteArray("I8,2,001") << QByteArray("^CI28")
                         << true;
    QTest::newRow("860") << 4 << QByteArray("\x80\x84\x86\x82?o") << QByteArray("I8,3,001") << QByteArray("^CI28")
                         << true;
    QTest::newRow("1250") << 5 << QByteArray("\xC7" "a\xC1\xE9\x80\xF5") << QByteArray("I8,B,001")
                          << QByteArray("^CI28") << true;
    QTest::newRow("1252") << 6 << QByteArray("\xC7\xE3\xC1\xE9\x80o") << QByteArray("I8,A,001")
                          << QByteArray("^CI27") << false;
}

void TstLinguagensEtiqueta::paginas_de_codigo()
{
    QFETCH(int, codigo);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, comando_epl);
    QFETCH(QByteArray, comando_zpl);
    QFETCH(bool, zpl_utf8);
    const QString acentos = QStringLiteral("\u00C7\u00E3\u00C1\u00E9\u20AC\u0151");
    const QList<ElementoEtiqueta> um{texto(10, 10, QStringLiteral("P") + acentos)};
    for (int modelo : {1, 2, 3, 4}) {
        LayoutEtiqueta l = layout(modelo, 2);
        l.define("ETQ_PaginaDeCodigo", codigo);
        const QByteArray fluxo = escreve_etiqueta(l, um, {}, 1);
        const QByteArray esperado = modelo == 3 && zpl_utf8 ? (QStringLiteral("P") + acentos).toUtf8() : "P" + bytes;
        QVERIFY2(fluxo.contains(esperado), qPrintable(QStringLiteral("modelo %1: %2").arg(modelo).arg(
                                               QString::fromLatin1(fluxo.toPercentEncoding(" \r\n,^\"")))));
        if (modelo == 2 || modelo == 4) {
            if (comando_epl.isEmpty())
                QVERIFY(!fluxo.contains("\r\nI8,"));
            else
                QVERIFY(fluxo.contains("\r\n" + comando_epl + "\r\n"));
        } else if (modelo == 3) {
            if (comando_zpl.isEmpty())
                QVERIFY(!fluxo.contains("^CI"));
            else
                QVERIFY(fluxo.contains("^XA\r\n" + comando_zpl + "\r\n"));
        }
    }
}

// The QR element (kind 4): ZPL II ^BQ, EPL2 "b ... Q", PPLA "W1d"; PPLB has
// no QR command and leaves it out. Module size and error level as stored,
// the value as the field data.
void TstLinguagensEtiqueta::qrcode()
{
    const QList<ElementoEtiqueta> e{
        do_produto(4, 20, 30, "url", 0, {{"LarguraModulo", 4}, {"ErrorLevel", 3}, {"Tipo", 1}}),
        texto(200, 30, "FIM")};
    const FonteValores v = produto({{"url", QStringLiteral("https://loja.example/p?c=12&d=\"x\"")}});

    const QByteArray zpl = escreve_etiqueta(layout(3, 2), e, v, 1);
    QVERIFY(zpl.contains("^FO30,20^BQN,2,4^FDHA,https://loja.example/p?c=12&d=\"x\"^FS\r\n"));
    confere_referencia(zpl, QStringLiteral("zpl_qrcode.txt"));

    const QByteArray epl2 = escreve_etiqueta(layout(4, 2), e, v, 1);
    QVERIFY(epl2.contains("\r\nb30,20,Q,m2,s4,eH,iA,\"https://loja.example/p?c=12&d=\\\"x\\\"\"\r\n"));
    const QString linha_qr = QString::fromLatin1(epl2).split(QStringLiteral("\r\n")).filter(QRegularExpression("^b")).value(0);
    const QStringList p = parametros_epl(linha_qr.mid(1));
    QCOMPARE(p, (QStringList{"30", "20", "Q", "m2", "s4", "eH", "iA", "https://loja.example/p?c=12&d=\"x\""}));
    confere_referencia(epl2, QStringLiteral("epl2_qrcode.txt"));

    const QByteArray pplb = escreve_etiqueta(layout(2, 2), e, v, 1);
    QVERIFY(!pplb.contains("loja.example"));
    QVERIFY(pplb.contains("\"FIM\""));

    // PPLA in tenths of a millimetre: module 4 dots at 203 dpi = 5 tenths.
    const QByteArray ppla = escreve_etiqueta(layout(1, 3), e, v, 1);
    QVERIFY(ppla.contains("\r\n1W1d55000" "00200030https://loja.example/p?c=12&d=\"x\"\r\r\n"));
    confere_referencia(ppla, QStringLiteral("ppla_qrcode.txt"));

    // Defaults: module 1, level M.
    const QByteArray padrao = escreve_etiqueta(layout(3, 2), {do_produto(4, 1, 1, "url", 0)}, v, 1);
    QVERIFY(padrao.contains("^BQN,2,1^FDMA,"));
}

// The preview draws the QR code at the printer's size: a version-1 symbol
// (21 modules) with module 3 covers 63 dots from the element's position.
void TstLinguagensEtiqueta::previa_qrcode()
{
    LayoutEtiqueta l = layout(3, 2);
    l.define("ETQ_Largura", 200);
    l.define("ETQ_Altura", 120);
    const QImage img = previa_etiqueta(l, {texto(10, 20, "1", {{"operacao", 4}, {"LarguraModulo", 3}})}, {});
    auto preto = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    QVERIFY(preto(20, 10));
    QVERIFY(preto(20 + 62, 10));
    QVERIFY(preto(20, 10 + 62));
    QVERIFY(!preto(20 + 64, 10));
    QVERIFY(!preto(19, 10));
    // The finder's rings, 3 dots a module: black edge, white ring, black
    // centre, then the white separator.
    QVERIFY(preto(20 + 6 * 3 + 1, 10 + 1));
    QVERIFY(!preto(20 + 3 + 1, 10 + 3 + 1));
    QVERIFY(preto(20 + 3 * 3 + 1, 10 + 3 * 3 + 1));
    QVERIFY(!preto(20 + 7 * 3 + 1, 10 + 1));

    // For the guide: a shelf label with a QR code, with CADASTROS_CAPTURAS.
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty()) {
        LayoutEtiqueta g = layout(3, 2);
        g.define("ETQ_Largura", 400);
        g.define("ETQ_Altura", 200);
        const QList<ElementoEtiqueta> e{
            texto(15, 15, QStringLiteral("PÃO DE QUEIJO 1KG"), {{"MultiplicadorV", 2}, {"MultiplicadorH", 1}}),
            texto(70, 15, QStringLiteral("R$ 24,90"), {{"MultiplicadorV", 3}, {"MultiplicadorH", 2}}),
            texto(60, 290, QStringLiteral("https://loja.example/p/123"), {{"operacao", 4}, {"LarguraModulo", 4},
                                                                          {"ErrorLevel", 1}}),
            elemento({{"operacao", 2}, {"Vertical", 5}, {"Horizontal", 5}, {"Largura", 390}, {"Altura", 190},
                      {"EspessuraVertical", 2}, {"EspessuraHorizontal", 2}})};
        QVERIFY(previa_etiqueta(g, e, {}).save(pasta + QStringLiteral("/previa_etiqueta_qrcode.png")));
    }
}

QTEST_MAIN(TstLinguagensEtiqueta)
#include "tst_linguagens_etiqueta.moc"
