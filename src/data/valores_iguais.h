#pragma once
// Whether a save that writes a value over a stored one changes the field,
// as the person reading the record sees it. Saves compare the stored row
// with what they are about to write and leave out the columns that do not
// change, so a record opened and saved untouched stays as it was and the
// record of changes names only what changed.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cmath>

// A column of a row read with consulta, whatever case the engine gave it.
inline QVariant valor_da_linha(const QVariantMap& linha, const QString& coluna)
{
    const auto it = linha.constFind(coluna);
    if (it != linha.cend())
        return it.value();
    for (auto i = linha.cbegin(); i != linha.cend(); ++i)
        if (i.key().compare(coluna, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

// Whether writing `novo` over the stored `antes` leaves the field as it
// was: a null and an empty text (or a 0, or false) mean the same in the
// editor's boxes; numbers are equal to the statement's five places.
inline bool mesmo_valor(const QVariant& antes, const QVariant& novo)
{
    const auto vazio = [](const QVariant& v) {
        if (v.isNull())
            return true;
        switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString().trimmed().isEmpty();
        case QMetaType::Bool:
            return !v.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return v.toDouble() == 0;
        default:
            return false;
        }
    };
    if (antes.isNull() || novo.isNull())
        return vazio(antes) && vazio(novo);
    const auto numero = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Bool ||
               t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (numero(novo)) {
        bool ok = false;
        const double a = antes.typeId() == QMetaType::Bool ? double(antes.toBool()) : antes.toDouble(&ok);
        if (antes.typeId() != QMetaType::Bool && !ok) {
            // SQLite may hand a boolean back as text ("true").
            const QString t = antes.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("false"))
                return (t == QLatin1String("true")) == novo.toBool();
            return false;
        }
        return std::fabs(a - novo.toDouble()) < 0.000005;
    }
    // Fixed-size text columns come back padded with blanks.
    const auto sem_brancos_finais = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    return sem_brancos_finais(antes.toString()) == sem_brancos_finais(novo.toString());
}

