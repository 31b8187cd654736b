#include "comum/erros.h"
// The value rules every label writer shares and the program's own label
// dialect, compared byte for byte with reference files.
#include "fixture_etiquetas.h"
#include "labels/escritores_etiqueta.h"

#include <QDateTime>

using namespace fixture_etiquetas;

class TstEscritorProprio : public QObject {
    Q_OBJECT
private slots:
    void valores_data();
    void valores();
    void mascaras_numero_data();
    void mascaras_numero();
    void completo_polegadas();
    void vazios_e_padroes();
    void escolhe_escritor();
    void copias_alem_do_fluxo_data();
    void copias_alem_do_fluxo();
};

void TstEscritorProprio::valores_data()
{
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("fim");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("corte 3-8 de dez") << 0 << QVariant("ABCDEFGHIJ") << 0 << "" << 3 << 8 << "CDEFG";
    QTest::newRow("corte 3-8 de dois") << 0 << QVariant("AB") << 0 << "" << 3 << 8 << "     ";
    QTest::newRow("inicio igual ao fim: inteiro") << 0 << QVariant("ABCDEF") << 0 << "" << 4 << 4 << "ABCDEF";
    QTest::newRow("inicio depois do fim: inteiro") << 0 << QVariant("ABCDEF") << 0 << "" << 8 << 3 << "ABCDEF";
    QTest::newRow("corte não vale para barras") << 1 << QVariant("7891234567895") << 0 << "" << 1 << 4
                                                << "7891234567895";
    QTest::newRow("nulo: vazio") << 0 << QVariant() << 1 << "#,##0.00" << 0 << 0 << "";
    QTest::newRow("lógico verdadeiro, máscara ignorada") << 0 << QVariant(true) << 3 << "0.00" << 0 << 0 << "True";
    QTest::newRow("lógico falso") << 0 << QVariant(false) << 3 << "" << 0 << 0 << "False";
    QTest::newRow("lógico 1 do banco") << 0 << QVariant(1) << 3 << "" << 0 << 0 << "True";
    QTest::newRow("lógico 0 do banco") << 0 << QVariant(0) << 3 << "" << 0 << 0 << "False";
    QTest::newRow("número com máscara") << 0 << QVariant(1234.5) << 1 << "#,##0.00" << 0 << 0 << "1.234,50";
    QTest::newRow("número formato 2, prefixo") << 0 << QVariant(9.9) << 2 << "R$ 0.00" << 0 << 0 << "R$ 9,90";
    QTest::newRow("número em texto") << 0 << QVariant("12.345") << 1 << "0.0" << 0 << 0 << "12,3";
    QTest::newRow("data com máscara") << 0 << QVariant(QDate(2026, 3, 7)) << 4 << "dd/mm/yy" << 0 << 0
                                      << "07/03/26";
    QTest::newRow("data ISO do SQLite") << 0 << QVariant("2026-03-07") << 4 << "dd/mm/yyyy" << 0 << 0
                                        << "07/03/2026";
    QTest::newRow("data e hora, minutos depois da hora")
        << 0 << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5))) << 5 << "dd/mm hh:mm" << 0 << 0 << "07/03 09:05";
    QTest::newRow("data sem máscara") << 0 << QVariant(QDate(2026, 12, 1)) << 4 << "" << 0 << 0 << "01/12/2026";
    QTest::newRow("controles fora: um CR não abre outro comando")
        << 0 << QVariant(QString::fromLatin1("ARROZ\r\x02" "E\r\nQ9999\x1b")) << 0 << "" << 0 << 0 << "ARROZEQ9999";
    QTest::newRow("texto do número real") << 0 << QVariant(2.5) << 0 << "" << 0 << 0 << "2,5";
}

void TstEscritorProprio::valores()
{
    QFETCH(int, operacao);
    QFETCH(QVariant, valor);
    QFETCH(int, formato);
    QFETCH(QString, mascara);
    QFETCH(int, inicio);
    QFETCH(int, fim);
    QFETCH(QString, esperado);
    QVariantMap mais{{"dado_mascara", mascara}};
    if (inicio)
        mais.insert("dado_pinicio", inicio);
    if (fim)
        mais.insert("dado_pfim", fim);
    const ElementoEtiqueta e = do_produto(operacao, 0, 0, "campo", formato, mais);
    QCOMPARE(valor_elemento(e, produto({{"campo", valor}})), esperado);
}

void TstEscritorProprio::mascaras_numero_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("milhares") << 1234567.891 << "#,##0.00" << "1.234.567,89";
    QTest::newRow("arredonda meio para cima") << 2.005 << "0.00" << "2,01";
    QTest::newRow("casas opcionais") << 2.5 << "0.##" << "2,5";
    QTest::newRow("sem inteiros obrigatórios") << 0.5 << "#.00" << ",50";
    QTest::newRow("negativo") << -3.456 << "0.00" << "-3,46";
    QTest::newRow("quatro casas") << 1.23456 << "0.0000" << "1,2346";
    QTest::newRow("sufixo entre aspas") << 3.0 << "0 'kg'" << "3 kg";
}

void TstEscritorProprio::mascaras_numero()
{
    QFETCH(double, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    QCOMPARE(formata_numero_mascara(valor, mascara), esperado);
}

// Unit 2 (the inch line), vertical offset 100, every element kind, bar code
// letters F, E, A and the empty letter, a kind that writes nothing, 9999
// copies (the most its four digits hold).
void TstEscritorProprio::completo_polegadas()
{
    LayoutEtiqueta layout(QVariantMap{{"codigo", 1}, {"ETQ_Unidade", 2}, {"ETQ_Temperatura", 12}, {"ETQ_PY", 100},
                                      {"ETQ_PX", 5}, {"ETQ_Impressao_por_Script", true}});
    const QVariantMap corte{{"dado_pinicio", 3}, {"dado_pfim", 8}};
    QVariantMap fonte_grande{{"fonte", "2"}, {"MultiplicadorH", 2}, {"MultiplicadorV", 3}, {"SubFonte", 4},
                             {"Orientacao", 1}};
    const QList<ElementoEtiqueta> elementos{
        texto(12, 20, "ABCDEFGHIJ", corte),
        do_produto(0, 30, 20, "ref", 0, corte),
        do_produto(0, 40, 20, "descricao", 0, fonte_grande),
        do_produto(0, 50, 20, "balanca", 3, {{"dado_mascara", "0.00"}}),
        do_produto(0, 60, 20, "venda", 1, {{"dado_mascara", "#,##0.00"}}),
        do_produto(1, 70, 20, "barra", 0, {{"TipoBarras", 0}, {"LarguraBarraLarga", 3}, {"LarguraBarraFina", 2},
                                           {"AlturaCodBarras", 45}}),
        do_produto(1, 80, 20, "ref", 0, {{"TipoBarras", 4}}),
        do_produto(1, 90, 20, "ref", 0, {{"TipoBarras", 5}}),
        do_produto(1, 95, 20, "barra", 0, {{"TipoBarras", 7}}),
        elemento({{"operacao", 2}, {"Vertical", 1}, {"Horizontal", 2}, {"Largura", 300}, {"Altura", 150},
                  {"EspessuraHorizontal", 4}, {"EspessuraVertical", 5}}),
        elemento({{"operacao", 3}, {"Vertical", 10}, {"Horizontal", 2}, {"Largura", 12345}}),
        elemento({{"operacao", 9}, {"Vertical", 10}, {"Horizontal", 2}, {"dado_literal", "nada"}}),
    };
    const FonteValores valores = produto({{"ref", "XY"}, {"descricao", QString::fromUtf8("PÃO FRANCÊS")},
                                          {"balanca", true}, {"venda", 1234.5}, {"barra", "7891234567895"}});
    const QByteArray fluxo = escreve_etiqueta(layout, elementos, valores, 9999);

    QVERIFY(fluxo.startsWith("\x02L\r\r\n\x02n\r\r\nH12\r\nD11\r\n"));
    QVERIFY(fluxo.contains("\r\n111000" "0112" "0025" "CDEFG\r\r\n"));          // 100 + 12, cut 3..8
    QVERIFY(fluxo.contains("\r\n111000" "0130" "0025" "     \r\r\n"));          // two characters: blanks
    QVERIFY(fluxo.contains(QByteArray("2223004") + "0140" "0025" "P\xC3O FRANC\xCAS\r\r\n"));
    QVERIFY(fluxo.contains("True\r\r\n"));
    QVERIFY(fluxo.contains("1.234,50\r\r\n"));
    QVERIFY(fluxo.contains("1F32045" "0170" "00257891234567895\r\r\n"));
    QVERIFY(fluxo.contains("1E55090" "0180" "0025XY\r\r\n"));
    QVERIFY(fluxo.contains("1A55090" "0190" "0025XY\r\r\n"));
    QVERIFY(fluxo.contains("\r\n155090" "0195" "00257891234567895\r\r\n")); // no letter
    QVERIFY(fluxo.contains("1X11000" "0101" "0007B" "0300" "0150" "004" "005\r\r\n"));
    QVERIFY(fluxo.contains("1X11000" "0110" "0007L" "2345" "003\r\r\n"));
    QVERIFY(!fluxo.contains("nada"));
    QVERIFY(fluxo.endsWith("Q9999\r\r\nE\r\r\n\x02Q\r\r\n"));
    confere_referencia(fluxo, QStringLiteral("proprio_polegadas.txt"));
}

// Unit 7 writes no unit line; empty numbers take their defaults; a null
// field prints nothing; false prints "False".
void TstEscritorProprio::vazios_e_padroes()
{
    LayoutEtiqueta layout(QVariantMap{{"codigo", 2}, {"ETQ_Unidade", 7}, {"ETQ_Temperatura", QVariant()},
                                      {"ETQ_Impressao_por_Script", "True"}});
    const QList<ElementoEtiqueta> elementos{
        elemento({{"operacao", 0}, {"Vertical", "x"}, {"Horizontal", QVariant()}, {"fonte", "3"}, {"dado_fonte", 1},
                  {"dado", "sem_valor"}, {"DataType", 0}}),
        do_produto(0, 5, 6, "balanca", 3),
        do_produto(1, 7, 8, "barra", 0, {{"TipoBarras", QVariant()}}),
        elemento({{"operacao", 2}, {"Vertical", 1}, {"Horizontal", 1}}),
        elemento({{"operacao", 3}, {"Vertical", 2}, {"Horizontal", 2}}),
    };
    const QByteArray fluxo =
        escreve_etiqueta(layout, elementos, produto({{"balanca", false}, {"barra", "123"}}), 1);
    QVERIFY(fluxo.startsWith("\x02L\r\r\nH\r\nD11\r\n"));
    QVERIFY(fluxo.contains("\r\n1311000" "0000" "0000\r\r\n"));
    QVERIFY(fluxo.contains("False\r\r\n"));
    QVERIFY(fluxo.contains("\r\n155090" "0007" "0008123\r\r\n"));
    QVERIFY(fluxo.contains("1X11000" "0001" "0001B" "0010" "0010" "003" "003\r\r\n"));
    QVERIFY(fluxo.contains("1X11000" "0002" "0002L" "0010" "003\r\r\n"));
    QVERIFY(fluxo.endsWith("Q0001\r\r\nE\r\r\n\x02Q\r\r\n"));
    confere_referencia(fluxo, QStringLiteral("proprio_padroes.txt"));
}

// The layout's switch chooses the writer: own dialect or printer language;
// no language at all is refused with a message.
void TstEscritorProprio::escolhe_escritor()
{
    const QList<ElementoEtiqueta> elementos{texto(1, 1, "A")};
    LayoutEtiqueta zpl(QVariantMap{{"ETQ_Impressao_por_Script", false}, {"ETQ_Modelo", 3}});
    QVERIFY(escreve_etiqueta(zpl, elementos, {}, 1).startsWith("^XA"));
    LayoutEtiqueta nenhum(QVariantMap{{"ETQ_Impressao_por_Script", QVariant()}, {"ETQ_Modelo", 0}});
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, escreve_etiqueta(nenhum, elementos, {}, 1));
    LayoutEtiqueta proprio(QVariantMap{{"ETQ_Impressao_por_Script", 1}, {"ETQ_Modelo", 3}});
    QVERIFY(escreve_etiqueta(proprio, elementos, {}, 1).startsWith("\x02L\r"));
}

// A copy count the stream cannot carry is refused, not cut to its last
// digits (2,147,483,647 once printed "Q3647"); the largest one it holds is
// written whole.
void TstEscritorProprio::copias_alem_do_fluxo_data()
{
    QTest::addColumn<QVariant>("proprio");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QByteArray>("comando");
    QTest::newRow("próprio") << QVariant(true) << 0 << 9999 << QByteArray("Q9999\r");
    QTest::newRow("PPLA") << QVariant(false) << 1 << 9999 << QByteArray("Q9999\r\n");
    QTest::newRow("PPLB") << QVariant(false) << 2 << 65535 << QByteArray("P65535\r\n");
    QTest::newRow("ZPL II") << QVariant(false) << 3 << 99999999 << QByteArray("^PQ99999999\r\n");
    QTest::newRow("EPL2") << QVariant(false) << 4 << 65535 << QByteArray("P65535\r\n");
}

void TstEscritorProprio::copias_alem_do_fluxo()
{
    QFETCH(QVariant, proprio);
    QFETCH(int, modelo);
    QFETCH(int, maximo);
    QFETCH(QByteArray, comando);
    const LayoutEtiqueta layout(QVariantMap{{"ETQ_Impressao_por_Script", proprio}, {"ETQ_Modelo", modelo}});
    const QList<ElementoEtiqueta> elementos{texto(1, 1, "A")};
    QVERIFY(escreve_etiqueta(layout, elementos, {}, maximo).contains(comando));
    for (const int copias : {maximo + 1, 2147483647}) {
        try {
            escreve_etiqueta(layout, elementos, {}, copias);
            QFAIL(qPrintable(QStringLiteral("%1 cópias aceitas").arg(copias)));
        } catch (const ErroCadastros& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("no máximo")), qPrintable(e.mensagem()));
        }
    }
}

QTEST_GUILESS_MAIN(TstEscritorProprio)
#include "tst_escritor_proprio.moc"
