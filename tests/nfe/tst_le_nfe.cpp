// The NF-e reader: the two invoices of the fixtures (an authorised, signed
// `nfeProc` in UTF-8 and a bare, unsigned `NFe` declared ISO-8859-1), every
// field the catalogue uses, and the files it must refuse with a plain
// message: entities of any kind, a file over the cap, an NFC-e, events,
// cancellations, other XML, another namespace, a broken key.
#include "nfe/le_nfe.h"
#include "comum/erros.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Reads a fixture from the directory given by CADASTROS_FIXTURES and returns its raw bytes without
// decoding them, so the reader sees the file's own encoding declaration. A fixture that cannot be
// opened stops the whole run with qFatal, because no test in the file can go on without it.
QByteArray le(const char* nome)
{
    QFile f(QStringLiteral(CADASTROS_FIXTURES "/") + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s", nome);
    return f.readAll();
}

// The message of the refusal, or "" when the text was read.
QString recusa(const QByteArray& xml)
{
    // Only ErroArquivo is caught. Any other exception leaves the test function and fails it, so a
    // row cannot pass by failing in some other way.
    try {
        le_nfe(xml);
    } catch (const ErroArquivo& e) {
        return e.mensagem();
    }
    // An empty string means le_nfe returned normally; recusados then reports "(lida sem erro)".
    return {};
}

// This is the fixtures' default namespace. It is used to build the event and cancellation
// documents, and as the text replaced to move the invoice into another namespace.
const char* const ns = "http://www.portalfiscal.inf.br/nfe";
} // namespace

class TstLeNfe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nota_autorizada_assinada()
    {
        // The invoice is parsed from bytes with le_nfe rather than from a path, so only content is
        // checked here; the size cap on the path is checked in arquivo_grande.
        const NotaNfe n = le_nfe(le("nfe_autorizada.xml"));
        QCOMPARE(n.chave, QStringLiteral("35261211222333000181550010000045211123456786"));
        QCOMPARE(n.modelo, QStringLiteral("55"));
        QCOMPARE(n.numero, QStringLiteral("4521"));
        QCOMPARE(n.serie, QStringLiteral("1"));
        // Only the date part is compared, so the time and offset of the emission do not affect
        // this check.
        QCOMPARE(n.emissao.date(), QDate(2026, 12, 10));
        QVERIFY(n.assinada);
        QCOMPARE(n.protocolo, QStringLiteral("135260000004521"));
        // QCOMPARE on doubles uses a fuzzy comparison, so a value parsed from decimal text meets
        // the literal 373.5 without needing exact binary equality.
        QCOMPARE(n.valor_nota, 373.5);
        QCOMPARE(n.valor_produtos, 362.4);
        // Supplier and recipient.
        QCOMPARE(n.emitente.cnpj, QStringLiteral("11222333000181"));
        QCOMPARE(n.emitente.nome, QStringLiteral("DISTRIBUIDORA EXEMPLO DE ALIMENTOS LTDA"));
        QCOMPARE(n.emitente.fantasia, QStringLiteral("DISTRIBUIDORA EXEMPLO"));
        QCOMPARE(n.emitente.ie, QStringLiteral("110042490114"));
        // Accented letters from the UTF-8 fixture must come out as the same QString characters as
        // these literals.
        QCOMPARE(n.emitente.logradouro, QStringLiteral("RUA DAS INDÚSTRIAS"));
        QCOMPARE(n.emitente.complemento, QStringLiteral("GALPÃO 3"));
        QCOMPARE(n.emitente.codigo_municipio, QStringLiteral("3509502"));
        QCOMPARE(n.emitente.municipio, QStringLiteral("CAMPINAS"));
        QCOMPARE(n.emitente.uf, QStringLiteral("SP"));
        QCOMPARE(n.emitente.cep, QStringLiteral("13050000"));
        QCOMPARE(n.destinatario.cnpj, QStringLiteral("77888999000181"));
        QCOMPARE(n.destinatario.municipio, QStringLiteral("SÃO PAULO"));
        QCOMPARE(n.destinatario.email, QStringLiteral("compras@mercadinho.example"));

        // Five items are read, in file order, and the first four are inspected here.
        QCOMPARE(n.itens.size(), 5);
        const ItemNfe& a = n.itens[0];
        QCOMPARE(a.numero, 1);
        QCOMPARE(a.codigo, QStringLiteral("A-100"));
        QCOMPARE(a.gtin, QStringLiteral("7891000100103"));
        QCOMPARE(a.descricao, QStringLiteral("CAFÉ TORRADO E MOÍDO 500G"));
        QCOMPARE(a.ncm, QStringLiteral("09012100"));
        QCOMPARE(a.cest, QStringLiteral("1709600"));
        QCOMPARE(a.cfop, QStringLiteral("5102"));
        QCOMPARE(a.unidade, QStringLiteral("UN"));
        QCOMPARE(a.quantidade, 10.0);
        QCOMPARE(a.valor_unitario, 15.5);
        QCOMPARE(a.valor_produto, 155.0);
        QCOMPARE(a.desconto, 5.0);
        QCOMPARE(a.origem, QStringLiteral("0"));
        QCOMPARE(a.cst_icms, QStringLiteral("00"));
        QCOMPARE(a.cst_ipi, QStringLiteral("53"));
        QCOMPARE(a.cst_pis, QStringLiteral("01"));
        QCOMPARE(a.valor_pis, 2.48);
        QCOMPARE(a.cst_cofins, QStringLiteral("01"));
        QCOMPARE(a.valor_cofins, 11.4);
        const ItemNfe& b = n.itens[1];
        QCOMPARE(b.gtin, QStringLiteral("SEM GTIN"));
        QCOMPARE(b.gtin_tributavel, QStringLiteral("SEM GTIN"));
        // A three-digit CSOSN lands in cst_icms too, so that field holds either a two-digit CST or
        // a three-digit code.
        QCOMPARE(b.cst_icms, QStringLiteral("102"));  // CSOSN
        QCOMPARE(b.frete, 3.5);
        QCOMPARE(b.cst_pis, QStringLiteral("99"));
        const ItemNfe& c = n.itens[2];
        QCOMPARE(c.unidade, QStringLiteral("CX"));
        QCOMPARE(c.quantidade, 2.0);
        // Commercial and taxable data differ on this item: 2 boxes under one GTIN and 24 units
        // under another, each kept in its own field.
        QCOMPARE(c.gtin, QStringLiteral("17891000300302"));
        QCOMPARE(c.gtin_tributavel, QStringLiteral("7891000300305"));
        QCOMPARE(c.unidade_tributavel, QStringLiteral("UN"));
        QCOMPARE(c.quantidade_tributavel, 24.0);
        QCOMPARE(c.cst_icms, QStringLiteral("10"));
        QCOMPARE(c.valor_icms_st, 4.8);
        QCOMPARE(c.cst_ipi, QStringLiteral("50"));
        QCOMPARE(c.aliquota_ipi, 10.0);
        QCOMPARE(c.valor_ipi, 7.2);
        QCOMPARE(n.itens[3].origem, QStringLiteral("2"));
        QCOMPARE(n.itens[3].outras, 0.6);
        // An item without CEST reads as an empty string, not as a refusal.
        QVERIFY(n.itens[3].cest.isEmpty());
    }

    // The same invoice declared in ISO-8859-1 and re-encoded in UTF-8 reads
    // the same accented texts.
    void codificacoes_data()
    {
        // The single column holds the raw bytes handed to le_nfe.
        QTest::addColumn<QByteArray>("xml");
        const QByteArray latin1 = le("nfe_sem_protocolo_latin1.xml");
        // fromLatin1 maps each byte to the character of the same value, and toUtf8 re-encodes it,
        // so each accented letter becomes a two-byte sequence.
        QByteArray utf8 = QString::fromLatin1(latin1).toUtf8();
        // The declaration must change along with the bytes; left as ISO-8859-1, each UTF-8 pair
        // would read as two Latin-1 letters and the accented comparisons would fail. The replace
        // is an exact text match, so it only works while the fixture writes the declaration with
        // double quotes and this capitalisation.
        utf8.replace("encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"");
        QTest::newRow("ISO-8859-1") << latin1;
        QTest::newRow("UTF-8") << utf8;
    }
    void codificacoes()
    {
        QFETCH(QByteArray, xml);
        const NotaNfe n = le_nfe(xml);
        QCOMPARE(n.chave, QStringLiteral("41261244555666000181550020000000771876543213"));
        // A missing signature and a missing protocol are not refusals; they show as assinada false
        // and an empty protocolo.
        QVERIFY(!n.assinada);
        QVERIFY(n.protocolo.isEmpty());
        QCOMPARE(n.emitente.nome, QStringLiteral("HORTIFRÚTI SÃO JOÃO LTDA"));
        QCOMPARE(n.emitente.municipio, QStringLiteral("CURITIBA"));
        QCOMPARE(n.itens.size(), 1);
        QCOMPARE(n.itens[0].descricao, QStringLiteral("MAÇÃ FUJI CATEGORIA 1 KG"));
        QCOMPARE(n.itens[0].cst_icms, QStringLiteral("400"));
        QCOMPARE(n.itens[0].cst_pis, QStringLiteral("06"));
        QCOMPARE(n.itens[0].quantidade, 5.0);
    }

    // What is refused, and the words of the message that tell why.
    void recusados_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("mensagem");
        // Each row below is built from this authorised fixture, so only the changed detail can
        // cause the refusal.
        const QByteArray boa = le("nfe_autorizada.xml");
        // corpo starts at the root element and drops the fixture's XML declaration, so a new
        // declaration carrying a DOCTYPE can be put in front of it.
        const QByteArray corpo = boa.mid(boa.indexOf("<nfeProc"));
        // troca works on a fresh copy of boa each time, and QByteArray::replace changes every
        // occurrence, so a pattern must be unique in the fixture to change only one place.
        auto troca = [&](const char* de, const char* para) {
            QByteArray x = boa;
            x.replace(de, para);
            return x;
        };
        // Each entity multiplies the one before: a is 10 characters, b is five of them (50), and c
        // is five of b (250). This row and the next two all expect DOCTYPE, so the declaration
        // itself is refused, whatever its entities hold and even when it has none.
        QTest::newRow("entidades em cascata")
            << ("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                "<!ENTITY c \"&b;&b;&b;&b;&b;\">]>" + QByteArray(corpo).replace("PEDIDO 987", "&c;"))
            << QStringLiteral("DOCTYPE");
        QTest::newRow("entidade externa")
            << ("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                + QByteArray(corpo).replace("PEDIDO 987", "&x;"))
            << QStringLiteral("DOCTYPE");
        QTest::newRow("DTD externa")
            << ("<?xml version=\"1.0\"?><!DOCTYPE nfeProc SYSTEM \"http://127.0.0.1:9/nfe.dtd\">" + corpo)
            << QStringLiteral("DOCTYPE");
        // Without a DOCTYPE, an undefined reference is plain malformed XML and gets that message
        // instead.
        QTest::newRow("entidade não declarada") << troca("PEDIDO 987", "&x;") << QStringLiteral("malformado");
        // Model 65 has its own message; any other model is named in the message with its value in
        // quotes.
        QTest::newRow("NFC-e") << troca("<mod>55</mod>", "<mod>65</mod>") << QStringLiteral("NFC-e");
        QTest::newRow("outro modelo") << troca("<mod>55</mod>", "<mod>57</mod>") << QStringLiteral("modelo \"57\"");
        // The fixture's authorised status is replaced, and the message carries the status found,
        // so each of these two rows looks for its own code.
        QTest::newRow("cancelada") << troca("<cStat>100</cStat>", "<cStat>101</cStat>")
                                   << QStringLiteral("não está autorizada (situação 101");
        QTest::newRow("denegada") << troca("<cStat>100</cStat>", "<cStat>302</cStat>") << QStringLiteral("situação 302");
        // This document is built from scratch in the national namespace, so the only thing left to
        // refuse is that its root is an event.
        QTest::newRow("evento")
            << QByteArray("<?xml version=\"1.0\"?><procEventoNFe xmlns=\"") + ns
                   + "\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento><tpEvento>110111</tpEvento></infEvento>"
                     "</evento></procEventoNFe>"
            << QStringLiteral("evento da NF-e");
        // This document has no XML declaration at all; its root is still recognised and refused by
        // its kind.
        QTest::newRow("protocolo de cancelamento")
            << QByteArray("<procCancNFe xmlns=\"") + ns + "\" versao=\"2.00\"><cancNFe/></procCancNFe>"
            << QStringLiteral("protocolo de cancelamento");
        // The message names the root element that was found.
        QTest::newRow("outro XML") << QByteArray("<?xml version=\"1.0\"?><planilha><linha>1</linha></planilha>")
                                   << QStringLiteral("não é uma NF-e (o XML começa por <planilha>)");
        // This row moves every use of the namespace elsewhere, and the next one strips the xmlns
        // attribute; both must give the same message about the national standard.
        QTest::newRow("outro espaço de nomes") << troca(ns, "http://example.com/nfe") << QStringLiteral("padrão nacional");
        QTest::newRow("sem espaço de nomes")
            << QByteArray(boa).replace(QByteArray(" xmlns=\"") + ns + "\"", "") << QStringLiteral("padrão nacional");
        QTest::newRow("não é XML") << QByteArray("CHAVE;NUMERO\n123;456\n") << QStringLiteral("não é um XML");
        QTest::newRow("vazio") << QByteArray() << QStringLiteral("não é um XML");
        // Keeping half the bytes, by integer division, ends the document mid-element. Truncation
        // has its own message, separate from malformed text.
        QTest::newRow("cortado") << boa.left(boa.size() / 2) << QStringLiteral("incompleto");
        // The replaced text is the key without its check digit, anchored on the Id attribute.
        // Raising its last digit from 8 to 9 leaves the old check digit in place, and it no longer
        // fits.
        QTest::newRow("chave errada") << troca("Id=\"NFe3526121122233300018155001000004521112345678",
                                               "Id=\"NFe3526121122233300018155001000004521112345679")
                                      << QStringLiteral("chave de acesso");
        // The other fixture's key is swapped in; it is valid on its own, so the refusal can only
        // come from comparing the protocol's key with the invoice's.
        QTest::newRow("protocolo de outra nota")
            << troca("<chNFe>35261211222333000181550010000045211123456786</chNFe>",
                     "<chNFe>41261244555666000181550020000000771876543213</chNFe>")
            << QStringLiteral("protocolo de autorização é de outra nota");
        // The pattern ties the version to the element followed by a newline and ide, leaving every
        // other versao attribute untouched, so it depends on the fixture's line breaks.
        QTest::newRow("leiaute 3.10") << troca("versao=\"4.00\">\n<ide>", "versao=\"3.10\">\n<ide>") << QStringLiteral("leiaute 3.10");
        // The message names the tag and the item's number, which is 1 here.
        QTest::newRow("número que não é número") << troca("<qCom>10.0000</qCom>", "<qCom>dez</qCom>")
                                                 << QStringLiteral("Valor inválido em qCom do item 1");
    }
    void recusados()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, mensagem);
        const QString m = recusa(xml);
        // The row's text only has to occur somewhere in the message. On failure the actual message
        // is shown, or "(lida sem erro)" when nothing was refused.
        QVERIFY2(m.contains(mensagem), qPrintable(m.isEmpty() ? QStringLiteral("(lida sem erro)") : m));
    }

    // A file over the cap is refused before it is read: 50 MB of an invoice
    // padded with items.
    void arquivo_grande()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("grande.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray boa = le("nfe_autorizada.xml");
        // The whole item block, from the first det up to the totals, is repeated. Items and totals
        // then disagree, which does not matter because size must be refused first.
        const int det = boa.indexOf("<det ");
        const int fim = boa.indexOf("<total>");
        f.write(boa.left(fim));
        const QByteArray itens = boa.mid(det, fim - det);
        // The loop runs until the file reaches 50 × 1024 × 1024 = 52,428,800 bytes, five times the
        // 10 MB the message states.
        while (f.size() < 50LL * 1024 * 1024)
            f.write(itens);
        // The tail, from the totals on, closes the document so that size is its only fault.
        f.write(boa.mid(fim));
        f.close();
        try {
            le_arquivo_nfe(arquivo);
            QFAIL("um arquivo de 50 MB foi lido");
        } catch (const ErroArquivo& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("no máximo 10 MB")), qPrintable(e.mensagem()));
        }
        // The same bytes handed straight to le_nfe must also be refused for size, so reading from
        // memory does not get past the cap.
        QFile g(arquivo);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QVERIFY(recusa(g.readAll()).contains(QStringLiteral("no máximo 10 MB")));
    }

    // The predefined entities and character references are text, not
    // expansions.
    void referencias_de_caractere()
    {
        // The trade name is replaced with one holding a numeric character reference and three
        // predefined entities; the expected text shows each one resolved to a single character.
        QByteArray x = le("nfe_autorizada.xml");
        x.replace("<xFant>DISTRIBUIDORA EXEMPLO</xFant>", "<xFant>IRM&#195;OS &amp; CIA &lt;SP&gt;</xFant>");
        QCOMPARE(le_nfe(x).emitente.fantasia, QStringLiteral("IRMÃOS & CIA <SP>"));
    }

    void arquivo_que_nao_existe()
    {
        // A missing path throws ErroArquivo, the same type thrown for refused content.
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, le_arquivo_nfe(QStringLiteral("/nao/existe/nota.xml")));
    }

    void chaves_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<bool>("valida");
        // Both fixture keys pass. A changed last digit, a 43-digit key, a letter in place of the
        // check digit and the empty string all fail.
        QTest::newRow("certa") << "35261211222333000181550010000045211123456786" << true;
        QTest::newRow("outra certa") << "41261244555666000181550020000000771876543213" << true;
        QTest::newRow("dígito errado") << "35261211222333000181550010000045211123456787" << false;
        QTest::newRow("curta") << "3526121122233300018155001000004521112345678" << false;
        QTest::newRow("letra") << "3526121122233300018155001000004521112345678X" << false;
        QTest::newRow("vazia") << "" << false;
    }
    void chaves()
    {
        QFETCH(QString, chave);
        QFETCH(bool, valida);
        QCOMPARE(chave_nfe_valida(chave), valida);
    }
};

QTEST_GUILESS_MAIN(TstLeNfe)
#include "tst_le_nfe.moc"
