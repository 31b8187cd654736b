#include "comum/funcoes.h"

#include "comum/erros.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <system_error>

namespace
{

// A number as decimal text: sign, integer digits and fraction digits.
// Rounding works on this text, never on binary products such as v*100, so a
// value typed as 2.675 is rounded as the 2.675 the person sees.
struct Decimal {
    bool negativo = false;
    QString inteiro; // at least one digit
    QString fracao;  // any number of digits
};

// Shortest text that reads back as the same double, in fixed notation.
Decimal decimal_de(double v)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    QString t = QString::fromLatin1(buf, r.ec == std::errc() ? int(r.ptr - buf) : 0);
    Decimal d;
    d.negativo = std::signbit(v);
    int ponto = t.indexOf(u'.');
    d.inteiro = ponto < 0 ? t : t.left(ponto);
    d.fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    if (d.inteiro.isEmpty())
        d.inteiro = QStringLiteral("0");
    return d;
}

// Adds one unit in the last place of the fraction (or of the integer when
// there is no fraction), carrying to the left.
void soma_unidade(Decimal& d)
{
    QString todos = d.inteiro + d.fracao;
    int i = todos.size() - 1;
    while (i >= 0 && todos[i] == u'9') {
        todos[i] = u'0';
        --i;
    }
    if (i < 0)
        todos.prepend(u'1');
    else
        todos[i] = QChar(todos[i].unicode() + 1);
    d.inteiro = todos.left(todos.size() - d.fracao.size());
    d.fracao = todos.right(d.fracao.size());
}

bool so_zeros(QStringView t)
{
    for (QChar c : t)
        if (c != u'0')
            return false;
    return true;
}

// ABNT NBR 5891: look at the two digits after the last kept one; above 50
// round up, below 50 down; exactly 50 rounds up when the kept digit is odd
// or when what follows the 50 exceeds the tolerance 0.00001 of a unit of the
// last kept place, and down otherwise.
Decimal arredonda_abnt_decimal(double v, int casas)
{
    Decimal d = decimal_de(v);
    QString resto = d.fracao.mid(casas);
    d.fracao = d.fracao.left(casas).leftJustified(casas, u'0');
    QString dois = resto.left(2).leftJustified(2, u'0');
    bool sobe;
    if (dois > QLatin1String("50"))
        sobe = true;
    else if (dois < QLatin1String("50"))
        sobe = false;
    else {
        // What follows "50", as a fraction of one unit, is 0.00<alem>; it
        // exceeds 0.00001 when 0.<alem> exceeds 0.001.
        QString alem = resto.mid(2);
        QString tres = alem.left(3).leftJustified(3, u'0');
        bool excede = tres > QLatin1String("001") || (tres == QLatin1String("001") && !so_zeros(alem.mid(3)));
        QChar ultimo = casas > 0 ? d.fracao.back() : d.inteiro.back();
        bool impar = (ultimo.unicode() - '0') % 2 == 1;
        sobe = impar || excede;
    }
    if (sobe)
        soma_unidade(d);
    return d;
}

// Plain half-up rounding on the decimal text (what the display formats do).
Decimal arredonda_meio_acima(const Decimal& origem, int casas)
{
    Decimal d = origem;
    QString resto = d.fracao.mid(casas);
    d.fracao = d.fracao.left(casas).leftJustified(casas, u'0');
    if (!resto.isEmpty() && resto[0] >= u'5')
        soma_unidade(d);
    return d;
}

// "1.234.567,89": grouped integer digits, comma, fraction; no "-" for zero.
QString texto_brasileiro(const Decimal& d)
{
    QString agrupado;
    const int n = d.inteiro.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            agrupado += u'.';
        agrupado += d.inteiro[i];
    }
    bool zero = so_zeros(d.inteiro) && so_zeros(d.fracao);
    QString t = (d.negativo && !zero ? QStringLiteral("-") : QString()) + agrupado;
    if (!d.fracao.isEmpty())
        t += u',' + d.fracao;
    return t;
}

// Right-aligns in 14 columns as the grids and reports expect; a text wider
// than that is returned whole, because cutting it would drop the sign or the
// leading digits of a large value.
QString alinha_14(const QString& t)
{
    return t.size() >= 14 ? t : alinha_direita(t, 14);
}

const QString nao_numero = QStringLiteral("***");

} // namespace

double arredonda_abnt(double valor, int casas)
{
    if (!std::isfinite(valor) || casas < 0)
        return valor;
    Decimal d = arredonda_abnt_decimal(valor, casas);
    QString t = (d.negativo ? QStringLiteral("-") : QString()) + d.inteiro + u'.' + d.fracao;
    QByteArray b = t.toLatin1();
    double r = 0;
    std::from_chars(b.constData(), b.constData() + b.size(), r);
    return r;
}

QString formata_valor(double valor)
{
    if (!std::isfinite(valor))
        return alinha_14(nao_numero);
    return alinha_14(texto_brasileiro(arredonda_abnt_decimal(valor, 2)));
}

QString formata_qtde(double valor)
{
    if (!std::isfinite(valor))
        return alinha_14(nao_numero);
    // Through the 15-significant-digit text first, so binary noise such as
    // 0.1+0.2 does not show up as a rounding difference.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15);
    double limpo = valor;
    std::from_chars(buf, r.ptr, limpo);
    return alinha_14(texto_brasileiro(arredonda_meio_acima(decimal_de(limpo), 3)));
}

QString formata_5casas(double valor)
{
    if (!std::isfinite(valor))
        return alinha_14(nao_numero);
    return alinha_14(texto_brasileiro(arredonda_abnt_decimal(valor, 5)));
}

double valor_do_texto(const QString& texto)
{
    if (texto.isEmpty())
        return 0.0;
    QString limpo;
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-')
            limpo += c;
    const QString erro = QStringLiteral("O valor \"%1\" não é um número válido !")
                             .arg(texto.size() > 40 ? texto.left(40) + QStringLiteral("...") : texto);
    // One optional leading "-", digits, at most one decimal comma, and at
    // least one digit somewhere.
    int i = limpo.startsWith(u'-') ? 1 : 0;
    if (limpo.indexOf(u'-', i) >= 0 || limpo.count(u',') > 1 || so_digitos(limpo).isEmpty())
        throw ErroConversao(erro);
    QByteArray b = limpo.toLatin1().replace(',', '.');
    double r = 0;
    auto res = std::from_chars(b.constData(), b.constData() + b.size(), r, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size() || !std::isfinite(r)) {
        // from_chars does not take "5." nor ",5" alike everywhere: retry with
        // an explicit zero before giving up.
        QByteArray c = b;
        if (c.endsWith('.'))
            c.chop(1);
        if (c.startsWith('.') || c.startsWith("-."))
            c.insert(c.indexOf('.'), '0');
        res = std::from_chars(c.constData(), c.constData() + c.size(), r, std::chars_format::fixed);
        if (res.ec != std::errc() || res.ptr != c.constData() + c.size() || !std::isfinite(r))
            throw ErroConversao(erro);
    }
    return r;
}

QString reformata_valor(const QString& texto)
{
    return formata_valor(valor_do_texto(texto));
}
QString reformata_qtde(const QString& texto)
{
    return formata_qtde(valor_do_texto(texto));
}

QString valor_sql(double valor)
{
    if (!std::isfinite(valor))
        throw ErroConversao(QStringLiteral("Valor numérico inválido para gravar !"));
    // Built from the rounded text itself, not from the 14-column display, so
    // a large value never loses its leading digits on its way to the database.
    Decimal d = arredonda_abnt_decimal(valor, 5);
    bool zero = so_zeros(d.inteiro) && so_zeros(d.fracao);
    return (d.negativo && !zero ? QStringLiteral("-") : QString()) + d.inteiro + u'.' + d.fracao;
}

QString so_digitos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

bool texto_numerico(const QString& texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString remove_acentos(const QString& texto)
{
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&");
    static const QString para = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCUE");
    static const QString brancos = QStringLiteral("%+'\"\u00B4`");
    QString r = texto;
    for (QChar& c : r) {
        int i = de.indexOf(c);
        if (i >= 0)
            c = para[i];
        else if (brancos.contains(c))
            c = u' ';
    }
    return r;
}

bool texto_verdadeiro(const QString& texto)
{
    return texto.toUpper() == QLatin1String("TRUE");
}

QString alinha_direita(const QString& texto, int n)
{
    if (n <= 0)
        return QString();
    return (espacos(n) + texto).right(n);
}

QString alinha_esquerda(const QString& texto, int n)
{
    if (n <= 0)
        return QString();
    return (texto + espacos(n)).left(n);
}

QString zeros_esquerda(qint64 numero, int n)
{
    if (n <= 0)
        return QString();
    return (QString(n, u'0') + QString::number(numero)).right(n);
}

QString espacos(int n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

QString digito_ean13(const QString& digitos)
{
    if (digitos.isEmpty() || !texto_numerico(digitos))
        return QString();
    // From the right: the digit next to the check digit weighs 3, then 1, 3...
    // For 12 digits this is "odd positions 1, even positions 3" from the left.
    int soma = 0;
    int peso = 3;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos[i].unicode() - '0') * peso;
        peso = peso == 3 ? 1 : 3;
    }
    return QString::number((10 - soma % 10) % 10);
}

bool data_valida(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"})
        if (QDate::fromString(t, QLatin1String(f)).isValid())
            return true;
    return false;
}

bool hora_valida(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"H:mm:ss", "H:mm", "H:m:s", "H:m"})
        if (QTime::fromString(t, QLatin1String(f)).isValid())
            return true;
    return false;
}

QString primeiro_dia_mes(const QDate& hoje)
{
    return hoje.toString(QStringLiteral("01/MM/yyyy"));
}

QString ultimo_dia_mes(const QDate& hoje)
{
    return QStringLiteral("%1/%2")
        .arg(hoje.daysInMonth(), 2, 10, QChar(u'0'))
        .arg(hoje.toString(QStringLiteral("MM/yyyy")));
}

QString versao_programa()
{
#ifdef CADASTROS_VERSAO
    return QStringLiteral(CADASTROS_VERSAO);
#else
    throw ErroCadastros(QStringLiteral("O programa não tem a versão gravada !"));
#endif
}

void libera_memoria()
{
    // Nothing to do on this platform. The original trimmed the process
    // working set every few seconds; Linux has no such call, its page cache
    // reclaims idle pages by itself, and forcing pages out would only make
    // the next keystroke slower. Pending window events are not run here
    // either: the Qt event loop already runs them.
}
