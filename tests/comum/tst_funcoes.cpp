// Number, text, date, file and network helpers.
#include "comum/arquivos.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/rede.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstFuncoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatos_de_numero_data();
    void formatos_de_numero();
    void formato_nao_depende_do_locale();
    void valor_do_texto_aceita_data();
    void valor_do_texto_aceita();
    void valor_do_texto_recusa_data();
    void valor_do_texto_recusa();
    void valor_sql_data();
    void valor_sql();
    void textos();
    void ean13_data();
    void ean13();
    void datas_e_horas();
    void entrada_ruim_nao_derruba();
    void arquivos();
    void rede();
};

void TstFuncoes::formatos_de_numero_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    auto l = [](const char* f, const char* nome, double v, const QString& e) {
        QTest::newRow(nome) << QString::fromLatin1(f) << v << e;
    };
    // ABNT NBR 5891: ties go to the even kept digit; the decimal text counts,
    // not the binary value (2.675 is stored as 2.67499999...).
    l("valor", "2.675 empate impar sobe", 2.675, QStringLiteral("          2,68"));
    l("valor", "2.665 empate par desce", 2.665, QStringLiteral("          2,66"));
    l("valor", "2.6651 acima sobe", 2.6651, QStringLiteral("          2,67"));
    l("valor", "2.66499 abaixo desce", 2.66499, QStringLiteral("          2,66"));
    l("valor", "empate com resto acima da tolerancia", 2.6650002, QStringLiteral("          2,67"));
    l("valor", "empate com resto dentro da tolerancia", 2.66500001, QStringLiteral("          2,66"));
    l("valor", "-1234.5", -1234.5, QStringLiteral("     -1.234,50"));
    l("valor", "-2.675 simetrico", -2.675, QStringLiteral("         -2,68"));
    l("valor", "9.995 vai ao inteiro", 9.995, QStringLiteral("         10,00"));
    l("valor", "zero", 0.0, QStringLiteral("          0,00"));
    l("valor", "negativo que vira zero sem sinal", -0.001, QStringLiteral("          0,00"));
    l("valor", "milhoes", 999999999.99, QStringLiteral("999.999.999,99"));
    // Wider than 14 columns: kept whole, sign and digits included.
    l("valor", "negativo largo mantem sinal", -999999999.99, QStringLiteral("-999.999.999,99"));
    l("valor", "bilhoes", 12345678901.5, QStringLiteral("12.345.678.901,50"));
    l("qtde", "tres casas", 1.5, QStringLiteral("         1,500"));
    l("qtde", "milhar", 1234.5678, QStringLiteral("     1.234,568"));
    l("qtde", "ruido binario", 0.1 + 0.2, QStringLiteral("         0,300"));
    l("qtde", "meio acima", 0.0005, QStringLiteral("         0,001"));
    l("qtde", "negativo", -12.25, QStringLiteral("       -12,250"));
    l("5casas", "cinco casas", 1.5, QStringLiteral("       1,50000"));
    l("5casas", "empate abnt", 0.123455, QStringLiteral("       0,12346"));
    l("5casas", "empate par", 0.123465, QStringLiteral("       0,12346"));
    l("5casas", "milhao inteiro", 1234567.5, QStringLiteral("1.234.567,50000"));
    l("valor", "nao numero", qQNaN(), QStringLiteral("           ***"));
}

void TstFuncoes::formatos_de_numero()
{
    QFETCH(QString, funcao);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QString r = funcao == u"valor"  ? formata_valor(valor)
                : funcao == u"qtde" ? formata_qtde(valor)
                                    : formata_5casas(valor);
    QCOMPARE(r, esperado);
}

void TstFuncoes::formato_nao_depende_do_locale()
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(formata_valor(1234.5), QStringLiteral("      1.234,50"));
    QCOMPARE(valor_do_texto(QStringLiteral("1.234,56")), 1234.56);
    QLocale::setDefault(antes);
}

void TstFuncoes::valor_do_texto_aceita_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("moeda") << QStringLiteral("R$ 1.234,56") << 1234.56;
    QTest::newRow("vazio") << QString() << 0.0;
    QTest::newRow("negativo") << QStringLiteral("-1.234,5") << -1234.5;
    QTest::newRow("formatado") << formata_valor(-1234.5) << -1234.5;
    QTest::newRow("ponto some") << QStringLiteral("1.5") << 15.0;
    QTest::newRow("virgula no fim") << QStringLiteral("12,") << 12.0;
    QTest::newRow("virgula no inicio") << QStringLiteral(",5") << 0.5;
    QTest::newRow("acentos e letras") << QStringLiteral("ção 7,25 kg") << 7.25;
}

void TstFuncoes::valor_do_texto_aceita()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QCOMPARE(valor_do_texto(texto), valor);
}

void TstFuncoes::valor_do_texto_recusa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("so sinal") << QStringLiteral("-");
    QTest::newRow("sem digitos") << QStringLiteral("abc");
    QTest::newRow("so virgula") << QStringLiteral(",");
    QTest::newRow("duas virgulas") << QStringLiteral("1,2,3");
    QTest::newRow("sinal no meio") << QStringLiteral("12-3");
    QTest::newRow("dois sinais") << QStringLiteral("--5");
    QTest::newRow("acima do double") << QString(10000, u'9');
    QTest::newRow("nao ascii") << QStringLiteral("€ ☃");
}

void TstFuncoes::valor_do_texto_recusa()
{
    QFETCH(QString, texto);
    try {
        valor_do_texto(texto);
        QFAIL("deveria recusar");
    } catch (const ErroConversao& e) {
        QVERIFY(e.mensagem().contains(QStringLiteral("não é um número válido")));
        QVERIFY(e.mensagem().size() < 100); // a 10,000-character text is not echoed whole
    }
}

void TstFuncoes::valor_sql_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("simples") << 1234.5 << QStringLiteral("1234.50000");
    QTest::newRow("negativo") << -0.5 << QStringLiteral("-0.50000");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00000");
    // Wider than the 14-column display: no digit may be lost on the way to SQL.
    QTest::newRow("milhoes") << 123456789.125 << QStringLiteral("123456789.12500");
    QTest::newRow("bilhoes negativo") << -98765432101.0 << QStringLiteral("-98765432101.00000");
}

void TstFuncoes::valor_sql()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(::valor_sql(valor), esperado);
    QCOMPARE(valor_do_texto(QString(esperado).replace(u'.', u',')), arredonda_abnt(valor, 5));
}

void TstFuncoes::textos()
{
    QCOMPARE(remove_acentos(QStringLiteral("Ação & Cia")), QStringLiteral("Acao E Cia"));
    QCOMPARE(remove_acentos(QStringLiteral("ÂÊÔÛÃÕÁÉÍÓÚÇÜàâêôûãõáéíóúçü")),
             QStringLiteral("AEOUAOAEIOUCUaaeouaoaeioucu"));
    QCOMPARE(remove_acentos(QStringLiteral("50% + 'a' \"b\" c\u00B4 `d` ñ")),
             QStringLiteral("50     a   b  c   d  ñ"));

    QVERIFY(texto_verdadeiro(QStringLiteral("true")));
    QVERIFY(texto_verdadeiro(QStringLiteral("TrUe")));
    QVERIFY(!texto_verdadeiro(QString()));
    QVERIFY(!texto_verdadeiro(QStringLiteral("1")));
    QVERIFY(!texto_verdadeiro(QStringLiteral(" true")));

    QCOMPARE(zeros_esquerda(123456, 5), QStringLiteral("23456"));
    QCOMPARE(zeros_esquerda(42, 5), QStringLiteral("00042"));
    QCOMPARE(zeros_esquerda(42, 0), QString());
    QCOMPARE(alinha_direita(QStringLiteral("abc"), 5), QStringLiteral("  abc"));
    QCOMPARE(alinha_direita(QStringLiteral("abcdef"), 3), QStringLiteral("def"));
    QCOMPARE(alinha_esquerda(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    QCOMPARE(alinha_esquerda(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    QCOMPARE(alinha_direita(QStringLiteral("abc"), -1), QString());
    QCOMPARE(espacos(3), QStringLiteral("   "));

    QCOMPARE(so_digitos(QStringLiteral("12.345-6/7a٣")), QStringLiteral("1234567"));
    QVERIFY(texto_numerico(QString()));
    QVERIFY(texto_numerico(QStringLiteral("0123")));
    QVERIFY(!texto_numerico(QStringLiteral("12 3")));
    QVERIFY(!texto_numerico(QStringLiteral("١٢"))); // Arabic-Indic digits are not "0" to "9"
}

void TstFuncoes::ean13_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("digito");
    QTest::newRow("exemplo") << QStringLiteral("789100000001") << QStringLiteral("4");
    QTest::newRow("zeros") << QStringLiteral("000000000000") << QStringLiteral("0");
    QTest::newRow("gtin real") << QStringLiteral("400638133393") << QStringLiteral("1");
    QTest::newRow("ean8") << QStringLiteral("9638507") << QStringLiteral("4");
    QTest::newRow("vazio") << QString() << QString();
    QTest::newRow("letras") << QStringLiteral("78910000000A") << QString();
}

void TstFuncoes::ean13()
{
    QFETCH(QString, digitos);
    QFETCH(QString, digito);
    QCOMPARE(::digito_ean13(digitos), digito);
}

void TstFuncoes::datas_e_horas()
{
    QVERIFY(data_valida(QStringLiteral("29/02/2024")));
    QVERIFY(data_valida(QStringLiteral("1/3/2024")));
    QVERIFY(!data_valida(QStringLiteral("29/02/2023")));
    QVERIFY(!data_valida(QStringLiteral("  /  /    ")));
    QVERIFY(!data_valida(QStringLiteral("2024-02-01")));
    QVERIFY(hora_valida(QStringLiteral("23:59")));
    QVERIFY(hora_valida(QStringLiteral("08:05:09")));
    QVERIFY(!hora_valida(QStringLiteral("24:00")));
    QVERIFY(!hora_valida(QStringLiteral("  :  ")));

    QCOMPARE(primeiro_dia_mes(QDate(2024, 2, 17)), QStringLiteral("01/02/2024"));
    QCOMPARE(ultimo_dia_mes(QDate(2024, 2, 17)), QStringLiteral("29/02/2024"));
    QCOMPARE(ultimo_dia_mes(QDate(2023, 2, 1)), QStringLiteral("28/02/2023"));
    QCOMPARE(ultimo_dia_mes(QDate(2023, 12, 31)), QStringLiteral("31/12/2023"));

    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(versao_programa())
                .hasMatch());
}

void TstFuncoes::entrada_ruim_nao_derruba()
{
    const QStringList ruins = {QString(),
                               QStringLiteral("abc"),
                               QString(10000, u'7'),
                               QString(10000, u'x'),
                               QStringLiteral("日本語 ção € \u0000"),
                               QStringLiteral("-,-,")};
    for (const QString& t : ruins) {
        so_digitos(t);
        texto_numerico(t);
        remove_acentos(t);
        texto_verdadeiro(t);
        alinha_direita(t, 14);
        alinha_esquerda(t, 14);
        digito_ean13(t);
        data_valida(t);
        hora_valida(t);
        try {
            reformata_valor(t);
            reformata_qtde(t);
        } catch (const ErroConversao&) {
        }
    }
    const QString enorme = formata_valor(1e300); // whole, grouped, no crash
    QVERIFY(enorme.startsWith(QStringLiteral("1.000.000")));
    QVERIFY(enorme.endsWith(QStringLiteral(",00")));
}

void TstFuncoes::arquivos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString f = dir.filePath(QStringLiteral("obscli_1.txt"));
    QCOMPARE(le_texto(f), QString());
    QVERIFY(grava_texto(QStringLiteral("Observação\nlinha 2"), f));
    QCOMPARE(le_texto(f), QStringLiteral("Observação\nlinha 2"));
    QCOMPARE(tamanho_arquivo(f), qint64(QStringLiteral("Observação\nlinha 2").toUtf8().size()));
    QVERIFY(grava_texto(QStringLiteral("x"), f)); // replaces
    QCOMPARE(le_texto(f), QStringLiteral("x"));

    // A notes file written by an older program in Windows-1252.
    const QString antigo = dir.filePath(QStringLiteral("antigo.txt"));
    QFile a(antigo);
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("Observa\xe7\xe3o \x80 5");
    a.close();
    QCOMPARE(le_texto(antigo), QStringLiteral("Observação € 5"));

    QVERIFY_THROWS_EXCEPTION(ErroArquivo, tamanho_arquivo(dir.filePath(QStringLiteral("nao_existe"))));
    QVERIFY_THROWS_EXCEPTION(ErroArquivo,
                             grava_texto(QStringLiteral("x"), dir.filePath(QStringLiteral("sem/pasta.txt"))));
}

void TstFuncoes::rede()
{
    QVERIFY(!nome_computador().isEmpty());
    QVERIFY(nome_computador().size() <= 15);
    QVERIFY(QHostAddress(ip_local()).protocol() == QAbstractSocket::IPv4Protocol);
    QCOMPARE(ip_do_host(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    QCOMPARE(ip_do_host(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    QCOMPARE(ip_do_host(QString()), ip_local());
    QCOMPARE(ip_do_host(QStringLiteral("nome-que-nao-existe.invalid")), QString());
    QCOMPARE(ip_do_host(QStringLiteral("::1")), QString());
    internet_conectada(); // answers without contacting anyone
}

QTEST_GUILESS_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
