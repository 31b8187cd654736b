// The scale export on both engines: scale codes and internal bar codes given
// in one transaction with the product counter, a valid GTIN kept, only
// flagged products exported, the load files of all nine models against
// their references, values a model's fields cannot hold refused by name,
// the product list's filter and row restored, the closing message, the
// settings file.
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
    void valores_fora_do_campo();
    void preco_grande_data() { BancoTeste::motores(); }
    void preco_grande();
    void nada_a_exportar_data() { BancoTeste::motores(); }
    void nada_a_exportar();
    void configuracao();
};

// The fixture every model is written for: by weight ("KG"), by unit ("kg"
// and "UN"), validity 0, 365 and 3, scale codes 1 and 99999, a scale code
// taken from the bar code "123", a description longer than every model's
// field, an unflagged product and a flagged one without any code (left out).
//
// Each reference file under referencias/ was laid out by hand, field by
// field, from the record layouts the scale makers publish, as the public
// scale-load component writes them (Windows-1252, CR LF after every line):
//   filizola          CADTXT.TXT: code 6, P/U, description 22, price in
//                     cents 7 (cut after the cents), validity 3, 126 blanks,
//                     tare 4; SETORTXT.TXT: sector 12, code 6, position 4,
//                     key 3.
//   toledo            TXITENS.TXT: department 2, label 2, 0 weight/1 unit,
//                     code 6, price 6, validity 3, description 50, 250
//                     blanks of extra text.
//   urano             PRODUTOS.TXT: LF STX, code 5, P/U, description 20,
//                     price "000000.00", validity 4, "D", sum of the bytes
//                     from the LF on in 4 upper-case hex digits, ETX.
//   urano_s           PRODUTOS.TXT: DLE STX, code 6, P/U, description 30,
//                     price "000000.00", validity 4, "D0000", 28 blanks, sum
//                     of the bytes between STX and the sum in lower-case
//                     hex, ETX.
//   toledo_mgv5/mgv6  ITENSMGV.TXT, the item record with four-digit
//                     association codes (150 bytes): department 2, type 1,
//                     code 6, price 6, validity 3, description 50, extra
//                     information 6, image 4, nutrition 6, print validity
//                     date "1", print packing date "1", supplier 4, lot 12,
//                     special code 11, price version 1, sound 4, tare 4,
//                     fractioner 4, extra fields 4+4, conservation 4,
//                     supplier EAN 12; DEPTO.TXT: department 2, name 40.
//   urano_urf32       PRODUTOS.TXT: code 6 (blanks left), "*", 0 weight/6
//                     unit, description 20, price 9 ("1,234,50", blanks
//                     left), validity 5 (blanks left), "D";
//                     INFORMACOESNUTRICIONAIS.TXT: code 5 (blanks left) and
//                     52 zeros.
//   ramuza            RAMUZA_ORIGINAL.TXT: PLU 4, "A0", code 6, price 6,
//                     0 weight/1 unit, validity 3, bar code 13, tare 5,
//                     label 2, twelve nutrition groups of 10 (1 to 8
//                     numbered), "##" description 24 "####".
//   toledo_mgv5_ver1  ITENSMGV.TXT, version-1 item record (113 bytes):
//                     department 2, type 1, code 6, price 6, validity 3,
//                     description 50, extra information (the item's code) 6,
//                     image 3, nutrition 4, "1", "1", supplier 4, lot 12,
//                     special code 11, price version 1, "00"; DEPTO.TXT.
struct ReferenciaModelo {
    int modelo;
    QString prefixo;
    QStringList arquivos;
};

const QList<ReferenciaModelo>& referencias_modelos()
{
    static const QList<ReferenciaModelo> r{
        {0, "filizola", {"CADTXT.TXT", "SETORTXT.TXT"}},
        {1, "toledo", {"TXITENS.TXT"}},
        {2, "urano", {"PRODUTOS.TXT"}},
        {3, "urano_s", {"PRODUTOS.TXT"}},
        {4, "toledo_mgv5", {"ITENSMGV.TXT", "DEPTO.TXT"}},
        {5, "toledo_mgv6", {"ITENSMGV.TXT", "DEPTO.TXT"}},
        {6, "urano_urf32", {"PRODUTOS.TXT", "INFORMACOESNUTRICIONAIS.TXT"}},
        {7, "ramuza", {"RAMUZA_ORIGINAL.TXT"}},
        {8, "toledo_mgv5_ver1", {"ITENSMGV.TXT", "DEPTO.TXT"}},
    };
    return r;
}

void TstBalancas::exporta()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    Banco& b = f.banco();
    b.executa(QStringLiteral("update sistema set prod_numero_sequencial = 40"));
    produto_balanca(b, 10, QStringLiteral("PÃO FRANCÊS"), "KG", "", 12.99, true, 1, 0);
    produto_balanca(b, 11, QStringLiteral("QUEIJO MUSSARELA FATIADO ESPECIAL DA CASA EM PEÇAS DE MEIO"), "kg",
                    "", 39.9, true, 99999, 365);
    produto_balanca(b, 12, QStringLiteral("BOLO DE FUBÁ"), "UN", "123", 1234.5, true, 0, 3);
    produto_balanca(b, 13, QStringLiteral("ARROZ"), "UN", "", 5, false, 55, 0);
    produto_balanca(b, 14, QStringLiteral("DOCE CASEIRO"), "UN", "", 7.25, true, 0, QVariant());
    produto_balanca(b, 15, QStringLiteral("BISCOITO"), "UN", "7891234567895", 9.9, true, 0, 3);

    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.setFiltros(Condicao::texto(QStringLiteral("codigo >= ?"), {11}), true);
    prod.abre();
    QVERIFY(prod.localiza(QStringLiteral("codigo"), 13));
    const int linha = prod.numero_registro();

    for (const ReferenciaModelo& m : referencias_modelos()) {
        QTemporaryDir destino;
        QList<int> andamento;
        const ResultadoBalanca r = exporta_balanca(
            prod, b, m.modelo, destino.path(),
            [&](int feitos, int total) {
                QCOMPARE(total, 5);
                andamento << feitos;
            },
            2);
        // Progress by blocks of two: the start, then each block.
        QCOMPARE(andamento, (QList<int>{0, 2, 4, 5}));
        QCOMPARE(r.marcados, 5);
        QCOMPARE(r.exportados, 3);
        QCOMPARE(r.arquivos, m.arquivos);
        // Only the model's files, no temporary left behind.
        QStringList esperados = m.arquivos;
        esperados.sort();
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
        for (const QString& nome : m.arquivos) {
            QFile arquivo(QDir(destino.path()).filePath(nome));
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            fixture_etiquetas::confere_referencia(arquivo.readAll(), QStringLiteral("balanca_%1_%2").arg(m.prefixo, nome));
        }
        const QString msg = mensagem_exportacao_balanca(r, m.modelo, destino.path());
        QVERIFY2(msg.startsWith(QStringLiteral("3 produto(s) exportado(s) para a balança %1: %2 gravado(s) em ")
                                    .arg(modelos_balanca().at(m.modelo), m.arquivos.join(QStringLiteral(", ")))),
                 qPrintable(msg));
        QVERIFY2(msg.endsWith(QStringLiteral("; 2 produto(s) marcado(s) sem código de balança ficaram de fora !")),
                 qPrintable(msg));
    }

    // Bar code 123 became scale code 123; the product got the internal code
    // of the next product number (41), company 7, once.
    QCOMPARE(campo(b, 12, "codigo_balanca").toLongLong(), 123);
    QCOMPARE(campo(b, 12, "barra").toString(), QStringLiteral("500000700041") + digito_ean13("500000700041"));
    QCOMPARE(b.escalar(QStringLiteral("select prod_numero_sequencial from sistema")).toInt(), 41);
    // A valid GTIN is kept; no bar code changes nothing.
    QCOMPARE(campo(b, 15, "barra").toString(), QStringLiteral("7891234567895"));
    QCOMPARE(campo(b, 15, "codigo_balanca").toLongLong(), 0);
    QCOMPARE(campo(b, 14, "codigo_balanca").toLongLong(), 0);

    // Filter and row of the list as before.
    QVERIFY(prod.filtrado());
    QCOMPARE(prod.filtro().sql, QStringLiteral("codigo >= ?"));
    QCOMPARE(prod.valor("codigo").toInt(), 13);
    QCOMPARE(prod.numero_registro(), linha);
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

// What each model's fields hold, at the edge: the largest price, validity
// and scale code are written, one more is refused with a line naming the
// product, and no file is built. Filizola and Ramuza number the items in
// four digits.
void TstBalancas::valores_fora_do_campo()
{
    struct Caso {
        int modelo;
        double maior_preco;
        int maior_validade;
        qint64 maior_codigo;
    };
    const QList<Caso> casos{
        {0, 99999.99, 999, 999999},   {1, 9999.99, 999, 999999},  {2, 999999.99, 9999, 99999},
        {3, 999999.99, 9999, 999999}, {4, 9999.99, 999, 999999},  {5, 9999.99, 999, 999999},
        {6, 99999.99, 99999, 99999},  {7, 9999.99, 999, 999999},  {8, 9999.99, 999, 999999},
    };
    for (const Caso& c : casos) {
        const QString modelo = modelos_balanca().at(c.modelo);
        ItemBalanca cabe;
        cabe.produto = 7;
        cabe.codigo = c.maior_codigo;
        cabe.descricao = QStringLiteral("CABE");
        cabe.valor = c.maior_preco;
        cabe.validade = c.maior_validade;
        QVERIFY2(itens_fora_da_balanca(c.modelo, {cabe}).isEmpty(), qPrintable(modelo));
        QVERIFY(!arquivos_carga(c.modelo, {cabe}).isEmpty());

        ItemBalanca preco = cabe, validade = cabe, codigo = cabe;
        preco.produto = 8;
        preco.descricao = QStringLiteral("PREÇO GRANDE");
        preco.valor = c.maior_preco + 0.01;
        validade.produto = 9;
        validade.validade = c.maior_validade + 1;
        codigo.produto = 10;
        codigo.codigo = c.maior_codigo + 1;
        const QStringList problemas = itens_fora_da_balanca(c.modelo, {cabe, preco, validade, codigo});
        QCOMPARE(problemas.size(), 3);
        QVERIFY2(problemas[0].startsWith(QStringLiteral("Produto 8 \"PREÇO GRANDE\": preço R$ ")),
                 qPrintable(problemas[0]));
        QVERIFY(problemas[1].startsWith(QStringLiteral("Produto 9 ")));
        QVERIFY(problemas[2].startsWith(QStringLiteral("Produto 10 ")));
        try {
            arquivos_carga(c.modelo, {cabe, preco});
            QFAIL(qPrintable(modelo + QStringLiteral(": gravou um preço que não cabe")));
        } catch (const ErroCadastros& e) {
            QVERIFY(e.mensagem().contains(modelo));
            QVERIFY(e.mensagem().contains(QStringLiteral("Produto 8")));
            QVERIFY(!e.mensagem().contains(QStringLiteral("Produto 7")));
        }
    }
    // The price the layouts that round would round past the field.
    ItemBalanca quase;
    quase.produto = 3;
    quase.codigo = 1;
    quase.valor = 999999.995;
    QCOMPARE(itens_fora_da_balanca(2, {quase}).size(), 1);
    quase.valor = 9999.9999; // cut after the cents: 9.999,99 fits the six digits
    QVERIFY(itens_fora_da_balanca(5, {quase}).isEmpty());

    QList<ItemBalanca> muitos(10000);
    for (int i = 0; i < muitos.size(); ++i) {
        muitos[i].produto = i + 1;
        muitos[i].codigo = i + 1;
    }
    for (int modelo : {0, 7}) {
        const QStringList p = itens_fora_da_balanca(modelo, muitos);
        QCOMPARE(p.size(), 1);
        QVERIFY(p[0].contains(QStringLiteral("no máximo 9999 produtos")));
        QVERIFY(itens_fora_da_balanca(modelo, muitos.mid(1)).isEmpty());
    }
    QVERIFY(itens_fora_da_balanca(5, muitos).isEmpty());
}

// A price of 12.345,67 in a six-digit field would be written 1.234,56: the
// export refuses it naming the product, and the folder keeps the files of
// the last good export.
void TstBalancas::preco_grande()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    Banco& b = f.banco();
    produto_balanca(b, 10, QStringLiteral("PICANHA"), "KG", "", 89.9, true, 10, 3);
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QTemporaryDir destino;
    QCOMPARE(exporta_balanca(prod, b, 5, destino.path()).exportados, 1);
    QFile itens(QDir(destino.path()).filePath("ITENSMGV.TXT"));
    QVERIFY(itens.open(QIODevice::ReadOnly));
    const QByteArray antes = itens.readAll();
    itens.close();

    produto_balanca(b, 11, QStringLiteral("CAVIAR"), "KG", "", 12345.67, true, 11, 3);
    produto_balanca(b, 12, QStringLiteral("TRUFA"), "KG", "", 10000, true, 12, 3);
    try {
        exporta_balanca(prod, b, 5, destino.path());
        QFAIL("exportou um preço cortado");
    } catch (const ErroCadastros& e) {
        const QStringList linhas = e.mensagem().split(QLatin1Char('\n'));
        QCOMPARE(linhas.size(), 3);
        QVERIFY2(linhas[0].contains(QStringLiteral("Nenhum arquivo foi gravado")), qPrintable(linhas[0]));
        QCOMPARE(linhas[1], QStringLiteral("Produto 11 \"CAVIAR\": preço R$ 12.345,67 maior que o campo de preço da "
                                           "balança (até R$ 9.999,99)."));
        QVERIFY(linhas[2].startsWith(QStringLiteral("Produto 12 \"TRUFA\": preço R$ 10.000,00")));
    }
    QVERIFY(itens.open(QIODevice::ReadOnly));
    QCOMPARE(itens.readAll(), antes);
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"DEPTO.TXT", "ITENSMGV.TXT"}));
}

// No flagged product, or flagged products of which none has or can get a
// scale code: nothing is written (not even an empty file) and the message
// says why.
void TstBalancas::nada_a_exportar()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    Banco& b = f.banco();
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QTemporaryDir destino;
    ResultadoBalanca r = exporta_balanca(prod, b, 0, destino.path());
    QCOMPARE(r.marcados, 0);
    QCOMPARE(mensagem_exportacao_balanca(r, 0, destino.path()),
             QStringLiteral("Nenhum produto está marcado para a balança; nenhum arquivo foi gravado !"));
    produto_balanca(b, 10, QStringLiteral("SEM CÓDIGO"), "KG", "", 10, true, 0, 0);
    produto_balanca(b, 11, QStringLiteral("EAN"), "KG", "7891234567895", 10, true, 0, 0);
    r = exporta_balanca(prod, b, 5, destino.path());
    QCOMPARE(r.marcados, 2);
    QCOMPARE(r.exportados, 0);
    QVERIFY(r.arquivos.isEmpty());
    QCOMPARE(mensagem_exportacao_balanca(r, 5, destino.path()),
             QStringLiteral("Nenhum dos 2 produto(s) marcado(s) para a balança tem código de balança; nenhum arquivo "
                            "foi gravado !"));
    QVERIFY(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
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
