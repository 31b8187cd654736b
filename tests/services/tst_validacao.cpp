// Document checks and formats, and amounts in words.
#include "services/validacao.h"
#include "comum/erros.h"

#include <QtTest>

class TstValidacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documento_data();
    void documento();
    void formatos_cpf_cnpj();
    void ie_data();
    void ie();
    void ie_formatos_data();
    void ie_formatos();
    void gtin_e_cep_data();
    void gtin_e_cep();
    void extenso_data();
    void extenso();
    void extenso_fora_do_limite();
    void entrada_ruim_nao_derruba();
};

void TstValidacao::documento_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("cpf com pontuacao") << QStringLiteral("529.982.247-25") << true;
    QTest::newRow("cpf so digitos") << QStringLiteral("52998224725") << true;
    QTest::newRow("cpf digito trocado") << QStringLiteral("529.982.247-26") << false;
    QTest::newRow("cpf digitos iguais") << QStringLiteral("111.111.111-11") << false;
    QTest::newRow("cnpj") << QStringLiteral("11.222.333/0001-81") << true;
    QTest::newRow("cnpj digito trocado") << QStringLiteral("11.222.333/0001-82") << false;
    QTest::newRow("cnpj zeros") << QStringLiteral("00.000.000/0000-00") << false;
    // Alphanumeric CNPJ: letters count as their ASCII code minus 48.
    QTest::newRow("cnpj alfanumerico") << QStringLiteral("12.ABC.345/01DE-35") << true;
    QTest::newRow("cnpj alfanumerico minusculo") << QStringLiteral("12abc34501de35") << true;
    QTest::newRow("cnpj alfanumerico digito trocado") << QStringLiteral("12.ABC.345/01DE-36") << false;
    QTest::newRow("cnpj alfanumerico letra trocada") << QStringLiteral("12.ABD.345/01DE-35") << false;
    QTest::newRow("cnpj letra no digito") << QStringLiteral("12.ABC.345/01DE-3A") << false;
    QTest::newRow("12 digitos") << QStringLiteral("123456789012") << false;
    QTest::newRow("vazio") << QString() << true;
    QTest::newRow("sem digitos") << QStringLiteral("não informado") << true;
    QTest::newRow("cpf com texto em volta") << QStringLiteral("CPF: 529.982.247-25") << true;
}

void TstValidacao::documento()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(valida_documento(texto), valido);
}

void TstValidacao::formatos_cpf_cnpj()
{
    QCOMPARE(formata_cpf(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    QCOMPARE(formata_cpf(QStringLiteral("1234567890")),
             QStringLiteral("012.345.678-90")); // leading zero back
    QCOMPARE(formata_cnpj(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(formata_cnpj(QStringLiteral("12abc34501de35")), QStringLiteral("12.ABC.345/01DE-35"));
    QCOMPARE(formata_cnpj(QStringLiteral("191000100")), QStringLiteral("00.000.191/0001-00"));
    QCOMPARE(formata_cnpj(QStringLiteral("ABC")), QStringLiteral("ABC"));
    QCOMPARE(formata_cnpj(QString()), QString());
    QVERIFY(valida_documento(TipoDocumento::CNPJ, QStringLiteral("12.ABC.345/01DE-35")));
    QVERIFY(!valida_documento(TipoDocumento::CNPJ, QString())); // the typed checks want a document
    QVERIFY(!valida_documento(TipoDocumento::CPF, QStringLiteral("11222333000181")));
    QVERIFY(valida_documento(TipoDocumento::IE, QStringLiteral("110.042.490.114"), QStringLiteral("SP")));
}

void TstValidacao::ie_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("valida");
    // Registrations of real companies published by each state, and the same
    // numbers with one digit changed.
    struct Caso {
        const char* uf;
        const char* boa;
        const char* ruim;
    };
    const Caso casos[] = {
        {"AC", "01.004.823/001-12", "0100482300113"},
        {"AC", "0102190200165", "0102190200161"},
        {"AL", "241065550", "241065551"},
        {"AL", "248429981", "248429982"},
        {"AP", "030123459", "030123458"}, // first range: p=5, d=0
        {"AP", "030131818", "030132818"},
        {"AP", "030170071", "030170070"}, // middle range: 11 becomes 1
        {"AP", "030170011", "030170012"},
        {"AP", "030380340", "030380341"}, // last range
        {"AM", "042933684", "042933681"},
        {"BA", "123456-63", "123456-64"},   // 8 digits, modulo 10
        {"BA", "612345-57", "612345-58"},   // 8 digits, modulo 11
        {"BA", "1000003-06", "1000003-07"}, // 9 digits, second digit 0: modulo 10
        {"BA", "41902653", "41902652"},
        {"BA", "09874624", "09874625"},
        {"CE", "06000001-5", "06000001-6"},
        {"CE", "069108595", "069108591"},
        {"DF", "07300001001-09", "0730000100108"},
        {"DF", "0824761500136", "0824761500137"},
        {"ES", "082376123", "082376121"},
        {"GO", "10.987.654-7", "109876548"},
        {"GO", "103450599", "103450591"},
        {"GO", "101031051", "101031050"}, // remainder 1 inside 10103105..10119997 gives 1
        {"GO", "101200030", "101200031"}, // remainder 1 outside the range gives 0
        {"GO", "110944020", "110944022"}, // published exception: 0 or 1
        {"GO", "110944021", "120944021"}, // prefix 12 is no Goiás registration
        {"MA", "120000385", "120000386"},
        {"MA", "121498298", "121498291"},
        {"MT", "0013000001-9", "0013000001-8"},
        {"MT", "00133337413", "00133337411"},
        {"MS", "283370645", "283370641"},
        {"MS", "283352124", "383352124"},
        {"MG", "062.307.904/0081", "062.307.904/0082"},
        {"MG", "0620297160299", "0620297160291"},
        {"MG", "7000547460067", "7000547460061"},
        {"PA", "15-999999-5", "15-999999-6"},
        {"PA", "151925941", "151925940"},
        {"PA", "751234567", "741234564"},
        {"PB", "06000001-5", "06000001-6"},
        {"PB", "161435947", "161435941"},
        {"PR", "123.45678-50", "123.45678-51"},
        {"PR", "4100161414", "4100161411"},
        {"PE", "0321418-40", "0321418-41"},
        {"PE", "027693368", "027693361"},
        {"PE", "18.1.001.0000004-9", "18.1.001.0000004-8"}, // older 14-digit form
        {"PE", "18171203059328", "18171203059321"},
        {"PI", "012345679", "012345678"},
        {"PI", "169609154", "169609151"},
        {"RJ", "99.999.99-3", "99.999.99-4"},
        {"RJ", "78890169", "78890161"},
        {"RN", "20.040.040-1", "20.040.040-2"},
        {"RN", "20.0.040.040-0", "20.0.040.040-1"}, // 10 digits
        {"RN", "2074337760", "2074337761"},
        {"RS", "224/3658792", "224/3658793"},
        {"RS", "0963376217", "0963376211"},
        {"RO", "0000000062521-3", "0000000062521-4"},
        {"RO", "00000001656554", "00000001656551"},
        {"RO", "101.62521-3", "101.62521-4"}, // before 2000
        {"RR", "24006628-1", "24006628-2"},
        {"RR", "240151303", "240151301"},
        {"SC", "251.040.852", "251.040.853"},
        {"SC", "255830696", "255830691"},
        {"SP", "110.042.490.114", "110.042.490.115"},
        {"SP", "692015742119", "692015742111"},
        {"SP", "P-01100424.3/002", "P-01100424.4/002"}, // rural producer
        {"SP", "P045274182118", "P645098352111"},       // digit right, but the first digit must be 0
        {"SE", "27123456-3", "27123456-4"},
        {"SE", "271126973", "271126971"},
        {"TO", "29.01.022783-6", "29.04.022783-6"}, // 11 digits: kind 01 kept out of the digit
        {"TO", "29.99.022783-6", "29.01.022783-7"},
        {"TO", "290021014", "290921014"}, // 9 digits
        {"TO", "293799490", "293799491"},
    };
    for (const Caso& c : casos) {
        QTest::addRow("%s %s", c.uf, c.boa)
            << QString::fromLatin1(c.uf) << QString::fromLatin1(c.boa) << true;
        QTest::addRow("%s %s", c.uf, c.ruim)
            << QString::fromLatin1(c.uf) << QString::fromLatin1(c.ruim) << false;
    }
    // Every state takes "ISENTO"; a registration of another state's shape,
    // letters, an unknown state and a P outside SP do not pass.
    QTest::newRow("isento") << QStringLiteral("rs") << QStringLiteral("Isento") << true;
    QTest::newRow("vazio") << QStringLiteral("MG") << QString() << true;
    QTest::newRow("sp no formato de mg") << QStringLiteral("SP") << QStringLiteral("0620297160299") << false;
    QTest::newRow("letras") << QStringLiteral("SC") << QStringLiteral("25104085A") << false;
    QTest::newRow("uf desconhecida") << QStringLiteral("XX") << QStringLiteral("251040852") << false;
    QTest::newRow("uf vazia") << QString() << QStringLiteral("251040852") << false;
    QTest::newRow("P fora de SP") << QStringLiteral("MG") << QStringLiteral("P011004243002") << false;
    QTest::newRow("uf minuscula") << QStringLiteral("sc") << QStringLiteral("251.040.852") << true;
}

void TstValidacao::ie()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(bool, valida);
    QCOMPARE(valida_ie(ie, uf), valida);
}

void TstValidacao::ie_formatos_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("formatada");
    QTest::newRow("SP") << "SP"
                        << "110042490114"
                        << "110.042.490.114";
    QTest::newRow("SP rural") << "SP"
                              << "p011004243002"
                              << "P-01100424.3/002";
    QTest::newRow("MG") << "MG"
                        << "0623079040081"
                        << "062.307.904/0081";
    QTest::newRow("BA 8") << "BA"
                          << "12345663"
                          << "123456-63";
    QTest::newRow("BA 9") << "BA"
                          << "100000306"
                          << "1000003-06";
    QTest::newRow("AC") << "AC"
                        << "0100482300112"
                        << "01.004.823/001-12";
    QTest::newRow("RS") << "RS"
                        << "2243658792"
                        << "224/3658792";
    QTest::newRow("RN 10") << "RN"
                           << "2000400400"
                           << "20.0.040.040-0";
    QTest::newRow("PE 14") << "PE"
                           << "18100100000049"
                           << "18.1.001.0000004-9";
    QTest::newRow("TO 11") << "TO"
                           << "29010227836"
                           << "29.01.022783-6";
    QTest::newRow("MT sem zeros") << "MT"
                                  << "130000019"
                                  << "0013000001-9";
    QTest::newRow("ja formatada") << "PR"
                                  << "123.45678-50"
                                  << "12345678-50";
    QTest::newRow("isento") << "GO"
                            << "isento"
                            << "ISENTO";
    QTest::newRow("tamanho errado fica") << "SC"
                                         << "12345"
                                         << "12345";
    QTest::newRow("uf desconhecida fica") << "ZZ"
                                          << "12345"
                                          << "12345";
}

void TstValidacao::ie_formatos()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(QString, formatada);
    QCOMPARE(formata_ie(ie, uf), formatada);
    if (formatada != ie && formatada != u"ISENTO")
        QCOMPARE(formata_ie(formatada, uf), formatada); // formatting twice changes nothing
}

void TstValidacao::gtin_e_cep_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("gtin-13") << "gtin"
                             << "7891000100103" << true;
    QTest::newRow("gtin-13 trocado") << "gtin"
                                     << "7891000100104" << false;
    QTest::newRow("gtin-8") << "gtin"
                            << "96385074" << true;
    QTest::newRow("gtin-8 trocado") << "gtin"
                                    << "96385075" << false;
    QTest::newRow("gtin-12") << "gtin"
                             << "036000291452" << true;
    QTest::newRow("gtin-12 trocado") << "gtin"
                                     << "036000291453" << false;
    QTest::newRow("gtin-14") << "gtin"
                             << "17891000100100" << true;
    QTest::newRow("gtin-14 trocado") << "gtin"
                                     << "17891000100101" << false;
    QTest::newRow("gtin tamanho 11") << "gtin"
                                     << "78910001001" << false;
    QTest::newRow("gtin letra") << "gtin"
                                << "789100010010X" << false;
    QTest::newRow("gtin vazio") << "gtin"
                                << "" << false;
    QTest::newRow("cep com hifen") << "cep"
                                   << "01310-100" << true;
    QTest::newRow("cep sem hifen") << "cep"
                                   << "01310100" << true;
    QTest::newRow("cep curto") << "cep"
                               << "1310-100" << false;
    QTest::newRow("cep hifen fora do lugar") << "cep"
                                             << "0131-0100" << false;
    QTest::newRow("cep letras") << "cep"
                                << "0131O-100" << false;
    QTest::newRow("cep vazio") << "cep"
                               << "" << false;
}

void TstValidacao::gtin_e_cep()
{
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(tipo == u"gtin" ? valida_gtin(texto) : valida_cep(texto), valido);
    if (tipo == u"cep" && valido)
        QCOMPARE(formata_cep(texto), QStringLiteral("01310-100"));
}

void TstValidacao::extenso_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1") << 1.0 << "um real";
    QTest::newRow("2,50") << 2.5 << "dois reais e cinquenta centavos";
    QTest::newRow("1 milhao") << 1e6 << "um milhão de reais";
    QTest::newRow("1,2 milhao") << 1.2e6 << "um milhão e duzentos mil reais";
    QTest::newRow("100") << 100.0 << "cem reais";
    QTest::newRow("101") << 101.0 << "cento e um reais";
    QTest::newRow("0,01") << 0.01 << "um centavo";
    QTest::newRow("0") << 0.0 << "zero reais";
    QTest::newRow("0,001 arredonda a zero") << 0.001 << "zero reais";
    QTest::newRow("1000") << 1000.0 << "mil reais";
    QTest::newRow("1001") << 1001.0 << "mil e um reais";
    QTest::newRow("1100") << 1100.0 << "mil e cem reais";
    QTest::newRow("1234,56") << 1234.56 << "mil duzentos e trinta e quatro reais e cinquenta e seis centavos";
    QTest::newRow("2000000") << 2e6 << "dois milhões de reais";
    QTest::newRow("1000001") << 1000001.0 << "um milhão e um reais";
    QTest::newRow("1 bilhao") << 1e9 << "um bilhão de reais";
    QTest::newRow("2,1 bilhoes") << 2.1e9 << "dois bilhões e cem milhões de reais";
    QTest::newRow("bilhoes com tudo")
        << 3456789012.99
        << "três bilhões quatrocentos e cinquenta e seis milhões setecentos e oitenta e nove mil "
           "e doze reais e noventa e nove centavos";
    QTest::newRow("14 e 19") << 14.19 << "quatorze reais e dezenove centavos";
    QTest::newRow("arredonda ao real") << 0.995 << "um real";
    QTest::newRow("negativo") << -2.0 << "menos dois reais";
}

void TstValidacao::extenso()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(valor_extenso(valor), texto);
}

void TstValidacao::extenso_fora_do_limite()
{
    QVERIFY_THROWS_EXCEPTION(ErroConversao, valor_extenso(1e15));
    QVERIFY_THROWS_EXCEPTION(ErroConversao, valor_extenso(qQNaN()));
    QCOMPARE(valor_extenso(999999999999999.0).left(30), QStringLiteral("novecentos e noventa e nove tr"));
}

void TstValidacao::entrada_ruim_nao_derruba()
{
    const QStringList ruins = {QString(),
                               QStringLiteral("abc"),
                               QString(10000, u'7'),
                               QString(10000, u'P'),
                               QStringLiteral("日本語 ção € \u0000"),
                               QStringLiteral("P"),
                               QStringLiteral("-./")};
    const QStringList ufs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                             "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                             "RS", "RO", "RR", "SC", "SP", "SE", "TO", ""};
    for (const QString& t : ruins) {
        valida_documento(t);
        valida_cpf(t);
        valida_cnpj(t);
        valida_gtin(t);
        valida_cep(t);
        formata_cpf(t);
        formata_cnpj(t);
        formata_cep(t);
        for (const QString& uf : ufs) {
            QVERIFY(!valida_ie(t, uf) || t.isEmpty() || t == u"-./");
            formata_ie(t, uf);
        }
    }
}

QTEST_GUILESS_MAIN(TstValidacao)
#include "tst_validacao.moc"
