// The scale export on both engines: scale codes and internal bar codes given
// in one transaction with the product counter, a valid GTIN kept, only
// flagged products exported, the load file against its reference, the
// product list's filter and row restored, the settings file.
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "fixture_banco_etiquetas.h"
#include "fixture_etiquetas.h"
#include "labels/balancas.h"
#include "products/codigo_barras_interno.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

void produto_balanca(Banco& b, int codigo, const QString& descricao, const QString& un, const QString& barra,
                     double venda, bool balanca, int codigo_balanca, const QVariant& validade)
{
    b.executa(QStringLiteral("insert into produtos (codigo, descricao, un, barra, venda, balanca, codigo_balanca, "
                             "validade) values (?,?,?,?,?,?,?,?)"),
              {codigo, descricao, un, barra, venda, balanca, codigo_balanca, validade});
}

QVariant campo(Banco& b, int codigo, const QString& nome)
{
    return b.consulta(QStringLiteral("select %1 from produtos where codigo = ?").arg(nome), {codigo})
        .value(0)
        .value(nome);
}

} // namespace

class TstBalancas : public QObject {
    Q_OBJECT
private slots:
    void exporta_data() { BancoTeste::motores(); }
    void exporta();
    void falha_no_lote_data() { BancoTeste::motores(); }
    void falha_no_lote();
    void modelo_sem_formato_data() { BancoTeste::motores(); }
    void modelo_sem_formato();
    void configuracao();
};

void TstBalancas::exporta()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    Banco& b = f.banco();
    b.executa(QStringLiteral("update sistema set prod_numero_sequencial = 40"));
    produto_balanca(b, 10, QStringLiteral("QUEIJO PRATO FATIADO KG"), "KG", "123", 45.5, true, 0, 10);
    produto_balanca(b, 11, QStringLiteral("PÃO DE QUEIJO"), "kg", "", 12.3456, true, 77, QVariant());
    produto_balanca(b, 12, QStringLiteral("BOLO DE FUBÁ"), "UN", "7891234567895", 9.9, true, 0, 3);
    produto_balanca(b, 13, QStringLiteral("ARROZ"), "UN", "", 5, false, 55, 0);
    produto_balanca(b, 14, QStringLiteral("DOCE CASEIRO COM NOME MUITO LONGO QUE PASSA"), "UN", "ABC", 7.25, true, 0, 0);
    produto_balanca(b, 15, QStringLiteral("LINGUIÇA"), "KG", "", 19.99, true, 990001, 2);

    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.setFiltros(Condicao::texto(QStringLiteral("codigo >= ?"), {11}), true);
    prod.abre();
    QVERIFY(prod.localiza(QStringLiteral("codigo"), 13));
    const int linha = prod.numero_registro();

    QTemporaryDir destino;
    QList<int> andamento;
    const int n = exporta_balanca(prod, b, 5, destino.path(), [&](int feitos, int total) {
        QCOMPARE(total, 5);
        andamento << feitos;
    });
    QCOMPARE(n, 3);
    QCOMPARE(andamento, (QList<int>{1, 2, 3, 4, 5}));

    // Barcode 123 became scale code 123; the product got the internal code
    // of the next product number (41), company 7.
    QCOMPARE(campo(b, 10, "codigo_balanca").toLongLong(), 123);
    QCOMPARE(campo(b, 10, "barra").toString(), QStringLiteral("500000700041") + digito_ean13("500000700041"));
    QCOMPARE(b.escalar(QStringLiteral("select prod_numero_sequencial from sistema")).toInt(), 41);
    // A valid GTIN is kept; a bar code that is no number changes nothing.
    QCOMPARE(campo(b, 12, "barra").toString(), QStringLiteral("7891234567895"));
    QCOMPARE(campo(b, 12, "codigo_balanca").toLongLong(), 0);
    QCOMPARE(campo(b, 14, "barra").toString(), QStringLiteral("ABC"));
    QCOMPARE(campo(b, 14, "codigo_balanca").toLongLong(), 0);

    // Filter and row of the list as before.
    QVERIFY(prod.filtrado());
    QCOMPARE(prod.filtro().sql, QStringLiteral("codigo >= ?"));
    QCOMPARE(prod.valor("codigo").toInt(), 13);
    QCOMPARE(prod.numero_registro(), linha);

    QFile arquivo(QDir(destino.path()).filePath("ITENSMGV.TXT"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray carga = arquivo.readAll();
    const QList<QByteArray> linhas = carga.split('\n');
    QCOMPARE(linhas.size(), 4); // three records and the empty rest after the last CR LF
    // By weight (KG), code 123, R$ 45,50, 10 days.
    QVERIFY(linhas[0].startsWith("010000123004550010QUEIJO PRATO FATIADO KG   "));
    // "kg" is by unit; the price keeps its fourth decimal until the cents.
    QVERIFY(linhas[1].startsWith("011000077001235000PAO DE QUEIJO"));
    QVERIFY(linhas[2].startsWith("010990001001999002LINGUICA"));
    QVERIFY(!carga.contains("ARROZ") && !carga.contains("BOLO") && !carga.contains("DOCE"));
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList{"ITENSMGV.TXT"});
    fixture_etiquetas::confere_referencia(carga, QStringLiteral("toledo_mgv6_itensmgv.txt"));
}

// Codes are given block by block, each block in one transaction: when the
// second block fails (its internal bar code would need a product number past
// what 13 digits hold), the first keeps its codes, no product of the failed
// block changes (not even the one whose GTIN needs no number), the counter
// is where the first block left it and no load file is written.
void TstBalancas::falha_no_lote()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    Banco& b = f.banco();
    b.executa(QStringLiteral("update sistema set prod_numero_sequencial = 99999997"));
    produto_balanca(b, 10, QStringLiteral("QUEIJO"), "KG", "101", 45.5, true, 0, 0);
    produto_balanca(b, 11, QStringLiteral("PRESUNTO"), "KG", "102", 30, true, 0, 0);
    produto_balanca(b, 12, QStringLiteral("BOLO"), "UN", "7891234567895", 9.9, true, 0, 0);
    produto_balanca(b, 13, QStringLiteral("MORTADELA"), "KG", "103", 20, true, 0, 0);
    produto_balanca(b, 14, QStringLiteral("SALAME"), "KG", "104", 50, true, 0, 0);
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QTemporaryDir destino;
    try {
        exporta_balanca(prod, b, 5, destino.path(), {}, 2);
        QFAIL("exportou");
    } catch (const ErroCadastros& e) {
        QVERIFY2(e.mensagem().contains(QStringLiteral("produtos 12 a 13")), qPrintable(e.mensagem()));
        QVERIFY2(e.mensagem().contains(QStringLiteral("nenhum deles foi alterado")), qPrintable(e.mensagem()));
    }
    QCOMPARE(campo(b, 10, "codigo_balanca").toLongLong(), 101);
    QCOMPARE(campo(b, 10, "barra").toString(), barra_interna(7, 99999998));
    QCOMPARE(campo(b, 11, "codigo_balanca").toLongLong(), 102);
    QCOMPARE(campo(b, 11, "barra").toString(), barra_interna(7, 99999999));
    QCOMPARE(b.escalar(QStringLiteral("select prod_numero_sequencial from sistema")).toLongLong(), 99999999);
    for (int p : {12, 13, 14})
        QCOMPARE(campo(b, p, "codigo_balanca").toLongLong(), 0);
    QCOMPARE(campo(b, 12, "barra").toString(), QStringLiteral("7891234567895"));
    QCOMPARE(campo(b, 13, "barra").toString(), QStringLiteral("103"));
    QVERIFY(QDir(destino.path()).entryList(QDir::Files).isEmpty());
}

// A model whose load file this program does not write is refused before any
// product changes.
void TstBalancas::modelo_sem_formato()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    produto_balanca(f.banco(), 10, QStringLiteral("QUEIJO"), "KG", "123", 45.5, true, 0, 0);
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QTemporaryDir destino;
    try {
        exporta_balanca(prod, f.banco(), 0, destino.path());
        QFAIL("exportou");
    } catch (const ErroCadastros& e) {
        QVERIFY(e.mensagem().contains(QStringLiteral("Filizola")));
    }
    QCOMPARE(campo(f.banco(), 10, "codigo_balanca").toLongLong(), 0);
    QCOMPARE(campo(f.banco(), 10, "barra").toString(), QStringLiteral("123"));
    QVERIFY(QDir(destino.path()).entryList(QDir::Files).isEmpty());
}

void TstBalancas::configuracao()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("confbal.xml");
    ConfigBalanca c;
    QVERIFY(!le_config_balanca(c, "/pasta/de/trabalho", arquivo));
    QCOMPARE(c.pasta, QStringLiteral("/pasta/de/trabalho"));
    QCOMPARE(c.modelo, 0);
    QCOMPARE(c.codigo_setor, QStringLiteral("1"));
    QCOMPARE(c.descricao_setor, QStringLiteral("GERAL"));
    QCOMPARE(modelos_balanca().value(c.modelo), QStringLiteral("Filizola"));
    QCOMPARE(modelos_balanca().size(), 9);
    c.pasta = QStringLiteral("/balanças");
    c.modelo = 5;
    c.codigo_setor = QStringLiteral("3");
    c.descricao_setor = QStringLiteral("AÇOUGUE");
    grava_config_balanca(c, arquivo);
    ConfigBalanca lida;
    QVERIFY(le_config_balanca(lida, "x", arquivo));
    QCOMPARE(lida.pasta, c.pasta);
    QCOMPARE(lida.modelo, 5);
    QCOMPARE(lida.descricao_setor, c.descricao_setor);
}

QTEST_MAIN(TstBalancas)
#include "tst_balancas.moc"
