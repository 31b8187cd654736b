#pragma once
// Layouts, elements and product values for the label tests, built in memory
// (the same rows the `etiquetas`/`etiq1`/`etiq2` tables hold).
#include "labels/valores_etiqueta.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace fixture_etiquetas {

inline ElementoEtiqueta elemento(const QVariantMap& campos)
{
    return ElementoEtiqueta(campos);
}

// A literal text element.
inline ElementoEtiqueta texto(int v, int h, const QString& literal, const QVariantMap& mais = {})
{
    QVariantMap c{{"operacao", 0}, {"Vertical", v}, {"Horizontal", h}, {"dado_fonte", 0}, {"dado_literal", literal}};
    for (auto it = mais.begin(); it != mais.end(); ++it)
        c.insert(it.key(), it.value());
    return ElementoEtiqueta(c);
}

// An element whose value comes from a product field.
inline ElementoEtiqueta do_produto(int operacao, int v, int h, const QString& campo, int formato,
                                   const QVariantMap& mais = {})
{
    QVariantMap c{{"operacao", operacao}, {"Vertical", v}, {"Horizontal", h}, {"dado_fonte", 1},
                  {"dado", campo}, {"DataType", formato}};
    for (auto it = mais.begin(); it != mais.end(); ++it)
        c.insert(it.key(), it.value());
    return ElementoEtiqueta(c);
}

inline FonteValores produto(const QVariantMap& campos)
{
    return [campos](int fonte, const QString& campo) -> QVariant {
        return fonte == 1 ? campos.value(campo) : QVariant();
    };
}

// Compares the bytes with the reference file; CADASTROS_GRAVA_REFERENCIAS=1
// writes the file instead (review the diff before committing).
inline void confere_referencia(const QByteArray& obtido, const QString& nome)
{
    const QString arquivo = QStringLiteral(CADASTROS_FONTES_TESTE "/referencias/") + nome;
    if (qEnvironmentVariableIntValue("CADASTROS_GRAVA_REFERENCIAS") == 1) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(obtido);
        return;
    }
    QFile f(arquivo);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("falta a referência ") + arquivo));
    const QByteArray esperado = f.readAll();
    if (obtido != esperado) {
        int i = 0;
        while (i < obtido.size() && i < esperado.size() && obtido.at(i) == esperado.at(i))
            ++i;
        QFAIL(qPrintable(QStringLiteral("%1 difere no byte %2: obtido \"%3\", esperado \"%4\"")
                             .arg(nome)
                             .arg(i)
                             .arg(QString::fromLatin1(obtido.mid(i, 40).toPercentEncoding(" ")),
                                  QString::fromLatin1(esperado.mid(i, 40).toPercentEncoding(" ")))));
    }
}

} // namespace fixture_etiquetas
