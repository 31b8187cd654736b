// State registration (inscrição estadual): each state publishes its own
// length, prefix, weights and check-digit rule. The rules below follow the
// states' published conference rules; one function per state, chosen by the
// state abbreviation.
#include "services/validacao.h"

#include "comum/funcoes.h"

#include <QHash>
#include <functional>
#include <vector>

namespace
{

int dig(QChar c)
{
    return c.unicode() - '0';
}

// Weighted sum with the weights given from the left.
int soma(QStringView d, const std::vector<int>& pesos)
{
    int s = 0;
    for (size_t i = 0; i < pesos.size() && int(i) < d.size(); ++i)
        s += dig(d[int(i)]) * pesos[i];
    return s;
}

// Weights n+1, n, ..., 2 for n digits (9..2 for 8 digits).
std::vector<int> decrescentes(int n)
{
    std::vector<int> p;
    for (int i = 0; i < n; ++i)
        p.push_back(n + 1 - i);
    return p;
}

// Weights 2, 3, ... maximo from the right, starting again at 2.
std::vector<int> ciclicos(int n, int maximo)
{
    std::vector<int> p(n);
    int peso = 2;
    for (int i = n - 1; i >= 0; --i) {
        p[i] = peso;
        peso = peso == maximo ? 2 : peso + 1;
    }
    return p;
}

// The most common rule: remainder 0 or 1 gives 0, otherwise 11 - remainder.
int mod11(int s)
{
    int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// Remainder of (sum x 10) by 11, 10 counting as 0 (AL, RN).
int mod11_vezes10(int s)
{
    int r = (s * 10) % 11;
    return r == 10 ? 0 : r;
}

// 11 - remainder, minus 10 when two digits (RO, old PE).
int mod11_menos10(int s)
{
    int d = 11 - s % 11;
    return d >= 10 ? d - 10 : d;
}

bool comeca(const QString& d, std::initializer_list<const char*> prefixos)
{
    for (const char* p : prefixos)
        if (d.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// One check digit at position `pos` over the digits before it.
bool confere(const QString& d, int pos, const std::vector<int>& pesos, int (*regra)(int))
{
    return regra(soma(QStringView(d).left(pos), pesos)) == dig(d[pos]);
}

bool padrao9(const QString& d)
{
    return d.size() == 9 && confere(d, 8, decrescentes(8), mod11);
}

bool ie_ac(const QString& d)
{
    return d.size() == 13 && d.startsWith(QLatin1String("01")) && confere(d, 11, ciclicos(11, 9), mod11) &&
           confere(d, 12, ciclicos(12, 9), mod11);
}

bool ie_al(const QString& d)
{
    return d.size() == 9 && d.startsWith(QLatin1String("24")) &&
           confere(d, 8, decrescentes(8), mod11_vezes10);
}

bool ie_ap(const QString& d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("03")))
        return false;
    // The range of the first eight digits gives an addend p and the digit
    // used when 11 - remainder is 11.
    const qint64 n = d.left(8).toLongLong();
    int p = 0, dd = 0;
    if (n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n <= 3019022) {
        p = 9;
        dd = 1;
    }
    int x = 11 - (p + soma(QStringView(d).left(8), decrescentes(8))) % 11;
    if (x == 10)
        x = 0;
    else if (x == 11)
        x = dd;
    return x == dig(d[8]);
}

bool ie_ba(const QString& d)
{
    // 8 digits: the first digit chooses modulo 10 or 11; 9 digits: the second.
    // The last digit is computed first, and takes part in the other one.
    const int n = d.size();
    if (n != 8 && n != 9)
        return false;
    const QChar teste = n == 8 ? d[0] : d[1];
    const bool modulo10 = QStringLiteral("0123458").contains(teste);
    auto regra = [modulo10](int s) {
        if (modulo10) {
            int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return mod11(s);
    };
    const int base = n - 2;
    const QStringView corpo = QStringView(d).left(base);
    if (regra(soma(corpo, decrescentes(base))) != dig(d[n - 1]))
        return false;
    const QString com_segundo = corpo.toString() + d[n - 1];
    return regra(soma(com_segundo, decrescentes(base + 1))) == dig(d[n - 2]);
}

bool ie_df(const QString& d)
{
    return d.size() == 13 && comeca(d, {"07", "08"}) && confere(d, 11, ciclicos(11, 9), mod11) &&
           confere(d, 12, ciclicos(12, 9), mod11);
}

bool ie_go(const QString& d)
{
    if (d.size() != 9 || !(comeca(d, {"10", "11", "15"}) || (d[0] == u'2')))
        return false;
    const qint64 n = d.left(8).toLongLong();
    if (n == 11094402) // published exception: both 0 and 1 are accepted
        return d[8] == u'0' || d[8] == u'1';
    const int r = soma(QStringView(d).left(8), decrescentes(8)) % 11;
    int x;
    if (r == 0)
        x = 0;
    else if (r == 1)
        x = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        x = 11 - r;
    return x == dig(d[8]);
}

bool ie_ma(const QString& d)
{
    return d.startsWith(QLatin1String("12")) && padrao9(d);
}

bool ie_mt(const QString& t)
{
    // Eleven digits; shorter registrations are written without leading zeros.
    if (t.isEmpty() || t.size() > 11)
        return false;
    const QString d = t.rightJustified(11, u'0');
    return confere(d, 10, ciclicos(10, 9), mod11);
}

bool ie_ms(const QString& d)
{
    return comeca(d, {"28", "50"}) && padrao9(d);
}

bool ie_mg(const QString& d)
{
    if (d.size() != 13)
        return false;
    // First digit: a "0" goes after the municipality code; weights 1 and 2
    // alternate from the left and the digits of each product are added.
    const QString base = d.left(3) + u'0' + d.mid(3, 8);
    int s = 0;
    for (int i = 0; i < base.size(); ++i) {
        int p = dig(base[i]) * (i % 2 == 0 ? 1 : 2);
        s += p / 10 + p % 10;
    }
    if ((10 - s % 10) % 10 != dig(d[11]))
        return false;
    return confere(d, 12, ciclicos(12, 11), mod11);
}

bool ie_pa(const QString& d)
{
    return comeca(d, {"15", "75", "76", "77", "78", "79"}) && padrao9(d);
}

bool ie_pr(const QString& d)
{
    return d.size() == 10 && confere(d, 8, ciclicos(8, 7), mod11) && confere(d, 9, ciclicos(9, 7), mod11);
}

bool ie_pe(const QString& d)
{
    if (d.size() == 9) // e-Fisco
        return confere(d, 7, decrescentes(7), mod11) && confere(d, 8, decrescentes(8), mod11);
    if (d.size() == 14) // older CACEPE registrations
        return confere(d, 13, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}, mod11_menos10);
    return false;
}

bool ie_rj(const QString& d)
{
    return d.size() == 8 && confere(d, 7, ciclicos(7, 7), mod11);
}

bool ie_rn(const QString& d)
{
    if (!d.startsWith(QLatin1String("20")) || (d.size() != 9 && d.size() != 10))
        return false;
    return confere(d, d.size() - 1, decrescentes(d.size() - 1), mod11_vezes10);
}

bool ie_rs(const QString& d)
{
    return d.size() == 10 && confere(d, 9, ciclicos(9, 9), mod11);
}

bool ie_ro(const QString& d)
{
    if (d.size() == 14)
        return confere(d, 13, ciclicos(13, 9), mod11_menos10);
    if (d.size() == 9) // before 2000: municipality (3), company (5), digit
        return mod11_menos10(soma(QStringView(d).mid(3, 5), decrescentes(5))) == dig(d[8]);
    return false;
}

bool ie_rr(const QString& d)
{
    return d.size() == 9 && d.startsWith(QLatin1String("24")) &&
           soma(QStringView(d).left(8), {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == dig(d[8]);
}

bool ie_sp(const QString& d)
{
    auto regra = [](int s) { return (s % 11) % 10; };
    const std::vector<int> pesos1 = {1, 3, 4, 5, 6, 7, 8, 10};
    if (d.size() == 13 && d[0] == u'P') {
        // Rural producer: P, eight digits of which the first is 0, check
        // digit, three digits.
        const QString n = d.mid(1);
        return texto_numerico(n) && n[0] == u'0' && regra(soma(n, pesos1)) == dig(n[8]);
    }
    if (d.size() != 12 || !texto_numerico(d))
        return false;
    return regra(soma(d, pesos1)) == dig(d[8]) &&
           regra(soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(d[11]);
}

bool ie_to(const QString& d)
{
    if (d.size() == 9)
        return padrao9(d);
    if (d.size() != 11)
        return false;
    // Older form: digits 3 and 4 give the kind of company and stay out of
    // the check digit.
    if (!QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("99")}
             .contains(d.mid(2, 2)))
        return false;
    const QString base = d.left(2) + d.mid(4);
    return confere(base, 8, decrescentes(8), mod11);
}

struct RegraUf {
    std::function<bool(const QString&)> valida;
    QStringList mascaras; // one per accepted length; "P" and "9" take characters
};

const QHash<QString, RegraUf>& regras()
{
    static const QHash<QString, RegraUf> r = {
        {"AC", {ie_ac, {"99.999.999/999-99"}}},
        {"AL", {ie_al, {"999999999"}}},
        {"AP", {ie_ap, {"999999999"}}},
        {"AM", {padrao9, {"99.999.999-9"}}},
        {"BA", {ie_ba, {"999999-99", "9999999-99"}}},
        {"CE", {padrao9, {"99999999-9"}}},
        {"DF", {ie_df, {"99999999999-99"}}},
        {"ES", {padrao9, {"999.999.99-9"}}},
        {"GO", {ie_go, {"99.999.999-9"}}},
        {"MA", {ie_ma, {"999999999"}}},
        {"MT", {ie_mt, {"9999999999-9"}}},
        {"MS", {ie_ms, {"99999999-9"}}},
        {"MG", {ie_mg, {"999.999.999/9999"}}},
        {"PA", {ie_pa, {"99-999999-9"}}},
        {"PB", {padrao9, {"99999999-9"}}},
        {"PR", {ie_pr, {"99999999-99"}}},
        {"PE", {ie_pe, {"9999999-99", "99.9.999.9999999-9"}}},
        {"PI", {padrao9, {"99999999-9"}}},
        {"RJ", {ie_rj, {"99.999.99-9"}}},
        {"RN", {ie_rn, {"99.999.999-9", "99.9.999.999-9"}}},
        {"RS", {ie_rs, {"999/9999999"}}},
        {"RO", {ie_ro, {"999.99999-9", "9999999999999-9"}}},
        {"RR", {ie_rr, {"99999999-9"}}},
        {"SC", {padrao9, {"999.999.999"}}},
        {"SP", {ie_sp, {"999.999.999.999", "P-99999999.9/999"}}},
        {"SE", {padrao9, {"99999999-9"}}},
        {"TO", {ie_to, {"99999999-9", "99.99.999999-9"}}},
    };
    return r;
}

// Upper-cased, without the separators people type ("." "-" "/" blanks).
QString limpa(const QString& ie)
{
    QString r;
    for (QChar c : ie.toUpper())
        if (c != u'.' && c != u'-' && c != u'/' && !c.isSpace())
            r += c;
    return r;
}

bool isento(const QString& limpo)
{
    return limpo == QLatin1String("ISENTO");
}

} // namespace

bool valida_ie(const QString& ie, const QString& uf)
{
    const QString d = limpa(ie);
    if (d.isEmpty() || isento(d))
        return true;
    auto it = regras().constFind(uf.trimmed().toUpper());
    if (it == regras().constEnd())
        return false;
    // Only digits, except the "P" of SP rural producers.
    const QString numeros = d.startsWith(u'P') ? d.mid(1) : d;
    if (!texto_numerico(numeros))
        return false;
    if (d.startsWith(u'P') && it.key() != QLatin1String("SP"))
        return false;
    return it->valida(d);
}

QString formata_ie(const QString& ie, const QString& uf)
{
    const QString d = limpa(ie);
    if (isento(d))
        return d;
    auto it = regras().constFind(uf.trimmed().toUpper());
    if (it == regras().constEnd() || d.isEmpty())
        return ie;
    const QString numeros = d.startsWith(u'P') ? d.mid(1) : d;
    if (!texto_numerico(numeros))
        return ie;
    for (const QString& m : it->mascaras) {
        const int lugares = m.count(u'9') + m.count(u'P');
        if (lugares != d.size() || m.startsWith(u'P') != d.startsWith(u'P'))
            continue;
        QString r;
        int i = 0;
        for (QChar c : m)
            r += (c == u'9' || c == u'P') ? d[i++] : c;
        return r;
    }
    // Mato Grosso registrations are often written without leading zeros.
    if (it.key() == QLatin1String("MT") && d.size() < 11 && !d.startsWith(u'P'))
        return formata_ie(d.rightJustified(11, u'0'), uf);
    return ie;
}
