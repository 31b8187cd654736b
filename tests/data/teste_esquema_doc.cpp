// The schema reference of docs/esquema.md is regenerated from the
// declarations and must match the file: a change of a table without the
// document (or the other way round) fails here.
#include "esquema_doc.h"

#include <QFile>
#include <QTest>

class TesteEsquemaDoc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documento_em_dia()
    {
        QFile f(QStringLiteral(CADASTROS_FONTES "/docs/esquema.md"));
        QVERIFY2(f.open(QIODevice::ReadOnly), "docs/esquema.md ausente");
        const QString gravado = QString::fromUtf8(f.readAll());
        const QString gerado = documento_esquema() + u'\n';
        if (gravado != gerado) {
            const QStringList a = gravado.split(u'\n'), b = gerado.split(u'\n');
            int i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            QFAIL(qPrintable(QStringLiteral("docs/esquema.md difere na linha %1 (gere-o de novo com "
                                            "\"cadastros-admin esquema > docs/esquema.md\"):\n  arquivo: %2\n  gerado:  %3")
                                 .arg(i + 1)
                                 .arg(a.value(i), b.value(i))));
        }
        // What an outside writer needs is in it.
        QVERIFY(gerado.contains(QStringLiteral("### `produtos`")));
        QVERIFY(gerado.contains(QStringLiteral("outro programa")));
    }
};

QTEST_GUILESS_MAIN(TesteEsquemaDoc)
#include "teste_esquema_doc.moc"
