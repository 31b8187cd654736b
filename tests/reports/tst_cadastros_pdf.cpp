// The cadastros-pdf command as a person runs it: list, write a report to a
// PDF without a display, and refuse clearly what it cannot do.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
struct Resultado {
    int codigo = -1;
    QString saida, erro;
};

Resultado roda(const QStringList& args, const QString& pasta = {})
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command must manage without a display by itself
    amb.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(amb);
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(QStringLiteral(CADASTROS_PDF), args);
    Resultado r;
    if (!p.waitForFinished(120000))
        return r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString texto_pdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TesteCadastrosPdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lista_os_relatorios();
    void cartoes_sem_banco_em_pdf();
    void recusa_o_que_nao_pode_data();
    void recusa_o_que_nao_pode();
};

void TesteCadastrosPdf::lista_os_relatorios()
{
    const Resultado r = roda({QStringLiteral("--lista")});
    QCOMPARE(r.codigo, 0);
    QVERIFY(r.saida.contains(QStringLiteral("cartoes-prevenda\t")));
}

void TesteCadastrosPdf::cartoes_sem_banco_em_pdf()
{
    QTemporaryDir trabalho;
    QImage pre(60, 20, QImage::Format_RGB32);
    pre.fill(Qt::gray);
    QVERIFY(pre.save(trabalho.filePath(QStringLiteral("pre.bmp")), "BMP"));
    // A relative output name is taken from where the command was started,
    // not from the working folder given.
    QTemporaryDir chamada;
    const Resultado r =
        roda({QStringLiteral("cartoes-prevenda"), QStringLiteral("--pasta"), trabalho.path(),
              QStringLiteral("--saida"), QStringLiteral("cartoes.pdf"), QStringLiteral("--sem-banco"),
              QStringLiteral("--opcao"), QStringLiteral("fantasia=LOJA DO ZÉ")},
             chamada.path());
    QCOMPARE(r.codigo, 0);
    const QString arquivo = chamada.filePath(QStringLiteral("cartoes.pdf"));
    QVERIFY2(QFile::exists(arquivo), qPrintable(r.erro));
    QVERIFY(!QFile::exists(trabalho.filePath(QStringLiteral("cartoes.pdf"))));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    const QString texto = texto_pdf(arquivo);
    for (const char* t : {"0001", "5200000000016", "0300", "LOJA DO ZÉ"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
}

void TesteCadastrosPdf::recusa_o_que_nao_pode_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("relatório desconhecido")
        << QStringList{"nao-existe", "--saida", "x.pdf", "--sem-banco"} << 1 << "relatório desconhecido";
    QTest::newRow("sem saída") << QStringList{"cartoes-prevenda", "--sem-banco"} << 1 << "Uso:";
    QTest::newRow("opção sem valor") << QStringList{"cartoes-prevenda", "--saida", "x.pdf", "--opcao",
                                                    "fantasia"}
                                     << 1 << "Uso:";
    QTest::newRow("pasta inexistente")
        << QStringList{"cartoes-prevenda", "--saida", "x.pdf", "--sem-banco", "--pasta", "/nao/existe"} << 2
        << "não existe";
    QTest::newRow("saída impossível")
        << QStringList{"cartoes-prevenda", "--saida", "/nao/existe/x.pdf", "--sem-banco"} << 2
        << "Não foi possível gravar";
}

void TesteCadastrosPdf::recusa_o_que_nao_pode()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const Resultado r = roda(args, pasta.path());
    QCOMPARE(r.codigo, codigo);
    QVERIFY2(r.erro.contains(mensagem), qPrintable(r.erro));
    QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty()); // nothing half-written
}

QTEST_GUILESS_MAIN(TesteCadastrosPdf)
#include "tst_cadastros_pdf.moc"
