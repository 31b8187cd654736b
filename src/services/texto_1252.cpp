#include "services/texto_1252.h"

#include <QStringDecoder>

namespace
{
// Code points of bytes 0x80-0x9F; 0 marks the bytes the code page leaves undefined.
constexpr char16_t tabela_80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byte_de(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (tabela_80[i] != 0 && tabela_80[i] == c)
            return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray para_1252(const QString& texto)
{
    QByteArray saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A surrogate pair is one character outside the code page: one '?'.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i, saida.append('?');
        else
            saida.append(byte_de(c.unicode()));
    }
    return saida;
}

QString de_1252(const QByteArray& bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0)
            saida.append(QChar(tabela_80[u - 0x80] ? tabela_80[u - 0x80] : char16_t(0xFFFD)));
        else
            saida.append(QChar(char16_t(u)));
    }
    return saida;
}

QString em_1252(const QString& texto)
{
    return de_1252(para_1252(texto));
}

QString decodifica_resposta(const QByteArray& corpo, const QByteArray& charset)
{
    const QByteArray nome = charset.trimmed().toLower();
    if (nome == "utf-8" || nome == "utf8") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(corpo); // invalid sequences become U+FFFD, never an error
    }
    return de_1252(corpo);
}
