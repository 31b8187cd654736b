// cadastros-admin "etiqueta" and "balanca" on a working folder: the same
// stream and load file the windows write, through the same library.
#include "data/cursor.h"
#include "data/udm.h"
#include "fixture_banco_etiquetas.h"
#include "labels/etiquetas.h"

#include <QDir>
#include <QProcess>
#include <QTest>

class TstAdminEtiquetas : public QObject {
    Q_OBJECT
private slots:
    void comandos();
    void modelo_inexistente();
};

void TstAdminEtiquetas::comandos()
{
    FixtureBancoEtiquetas f(QStringLiteral("sqlite"));
    PRONTO_OU_PULA(f.pasta);
    f.banco().executa(QStringLiteral("update produtos set balanca = ?, codigo_balanca = ? where codigo = 2"), {true, 0});
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QVERIFY(prod.localiza(QStringLiteral("codigo"), 1));
    const QByteArray esperado = fluxo_etiqueta(f.banco(), layout_na_posicao(f.banco(), 2),
                                               fonte_registros(&prod, nullptr, linha_sistema(f.banco())), 3);

    QProcess admin;
    admin.start(QStringLiteral(CADASTROS_ADMIN), {"etiqueta", "--pasta", f.pasta.pasta(), "--produto", "1",
                                                  "--modelo", "2", "--copias", "3", "--saida", "-"});
    QVERIFY(admin.waitForFinished(30000));
    QCOMPARE(admin.exitCode(), 0);
    QCOMPARE(admin.readAllStandardOutput(), esperado);

    admin.start(QStringLiteral(CADASTROS_ADMIN),
                {"etiqueta", "--pasta", f.pasta.pasta(), "--produto", "999", "--saida", "-"});
    QVERIFY(admin.waitForFinished(30000));
    QCOMPARE(admin.exitCode(), 1);
    QVERIFY(QString::fromUtf8(admin.readAllStandardError()).contains(QStringLiteral("Produto 999 não encontrado.")));

    const QString destino = QDir(f.pasta.pasta()).filePath("balanca");
    QDir().mkpath(destino);
    admin.start(QStringLiteral(CADASTROS_ADMIN),
                {"balanca", "--pasta", f.pasta.pasta(), "--modelo", "5", "--destino", destino});
    QVERIFY(admin.waitForFinished(30000));
    QCOMPARE(admin.exitCode(), 0);
    QFile carga(QDir(destino).filePath("ITENSMGV.TXT"));
    QVERIFY(carga.open(QIODevice::ReadOnly));
    QVERIFY(carga.readAll().startsWith("010000123004550000QUEIJO PRATO"));
    QCOMPARE(f.banco().escalar(QStringLiteral("select codigo_balanca from produtos where codigo = 2")).toInt(), 123);
}

// A layout number that does not exist is refused (exit 1, nothing written),
// whether beyond the list or below it.
void TstAdminEtiquetas::modelo_inexistente()
{
    FixtureBancoEtiquetas f(QStringLiteral("sqlite"));
    PRONTO_OU_PULA(f.pasta);
    const int quantos = int(layouts_etiqueta(f.banco()).size());
    QVERIFY(quantos >= 1);
    const QString saida = QDir(f.pasta.pasta()).filePath(QStringLiteral("etiqueta.prn"));
    for (const int modelo : {quantos + 1, 0}) {
        QProcess admin;
        admin.start(QStringLiteral(CADASTROS_ADMIN), {"etiqueta", "--pasta", f.pasta.pasta(), "--produto", "1",
                                                      "--modelo", QString::number(modelo), "--saida", saida});
        QVERIFY(admin.waitForFinished(30000));
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY2(QString::fromUtf8(admin.readAllStandardError())
                     .contains(QStringLiteral("Modelo de etiqueta %1 não existe: use de 1 a %2.").arg(modelo).arg(quantos)),
                 qPrintable(QString::number(modelo)));
        QVERIFY(!QFile::exists(saida));
    }
}

QTEST_GUILESS_MAIN(TstAdminEtiquetas)
#include "tst_admin_etiquetas.moc"
