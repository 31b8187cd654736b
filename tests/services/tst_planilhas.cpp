// Spreadsheets out and in: the typed cells of the .xlsx export, read back
// through the workbook reader; the reader on hand-made workbooks (shared and
// inline strings, formulas, merged cells, dates, gaps, several sheets); the
// refusals (a zip bomb, files that are not workbooks); CSV reading.
#include "services/exporta_csv_grade.h"
#include "services/le_planilha.h"
#include "services/planilha_xlsx.h"
#include "services/texto_1252.h"
#include "comum/erros.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "banco_teste.h"
#include "interacao_teste.h"
#include "fixturas_xlsx.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace
{
// Writes a zip package with the given parts (name → content).
void grava_zip(const QString& arquivo, const QList<QPair<QString, QByteArray>>& partes)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    QVERIFY(z);
    for (const auto& [nome, dados] : partes) {
        // The source borrows the bytes of dados without copying them (last argument 0), and libzip
        // reads them only inside zip_close, so the caller's list of parts must live until this
        // function returns, which it does.
        zip_source_t* s = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier part instead of failing; a
        // failed QVERIFY here leaves only this helper, not the calling test.
        QVERIFY(zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE) >= 0);
    }
    // zip_close is where the archive is actually written; a nonzero result means the file on disk
    // is incomplete.
    QCOMPARE(zip_close(z), 0);
}

// Returns the unpacked bytes of one part, or an empty array when the archive cannot be opened or
// has no part of that name, so callers can search the result without checking for failure first.
QByteArray parte_zip(const QString& arquivo, const QString& parte)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray dados;
    if (zip_file_t* f = zip_fopen(z, parte.toUtf8().constData(), 0)) {
        char b[4096];
        zip_int64_t n;
        // Reads in 4096-byte blocks until zip_fread returns 0 at the end or a negative value on
        // error; either way the bytes gathered so far are returned.
        while ((n = zip_fread(f, b, sizeof b)) > 0)
            dados.append(b, int(n));
        zip_fclose(f);
    }
    // zip_discard closes the archive opened read-only without writing anything back.
    zip_discard(z);
    return dados;
}

// A workbook of one sheet (and shared texts when given).
void grava_folha(const QString& arquivo, const QByteArray& folha, const QByteArray& textos = {})
{
    // The workbook lists a single sheet; the sheet part always sits at sheet1.xml, and no
    // relationships part is written.
    QList<QPair<QString, QByteArray>> partes = {
        {QStringLiteral("xl/workbook.xml"),
         QByteArray(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets>)"
                    R"(<sheet name="Folha1" sheetId="1"/></sheets></workbook>)")},
        {QStringLiteral("xl/worksheets/sheet1.xml"), folha}};
    // With the default empty texts the workbook has no sharedStrings.xml at all, so cells of type
    // "s" then point at texts that do not exist.
    if (!textos.isEmpty())
        partes << qMakePair(QStringLiteral("xl/sharedStrings.xml"), textos);
    grava_zip(arquivo, partes);
}

QByteArray folha(const QByteArray& linhas)
{
    // Wraps the given row XML in the worksheet and sheetData elements with the SpreadsheetML
    // namespace; linhas is inserted verbatim.
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + linhas +
           "</sheetData></worksheet>";
}

QByteArray texto_em_linha(const char* ref, const QByteArray& t)
{
    // An inline-string cell at reference ref; t is not escaped, so it must not hold XML markup
    // characters unless markup is meant.
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}

// The parts of a hostile workbook: each small once packed, each beyond one
// of the reader's limits.
QPair<QByteArray, QByteArray> hostil(const QByteArray& caso)
{
    // Each key must equal a data tag of hostis_data, which passes its tag here; an unknown key
    // falls through to an empty pair, and hostis then fails on the empty sheet.
    if (caso == "linha 1.048.577")
        return {folha("<row r=\"1048577\">" + texto_em_linha("A1048577", "x") + "</row>"), {}};
    if (caso == "linhas sem número além do limite")
        return {folha(QByteArray("<row/>").repeated(limite_linhas_planilha + 1)), {}};
    if (caso == "coluna além de XFD")
        return {folha("<row r=\"1\">" + texto_em_linha("XFE1", "x") + "</row>"), {}};
    if (caso == "textos compartilhados demais")
        return {folha("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                "<sst>" + QByteArray("<si/>").repeated(limite_quantidade_textos + 1) + "</sst>"};
    if (caso == "caracteres compartilhados demais") {
        const QByteArray um = "<si><t>" + QByteArray(limite_texto_celula, 'A') + "</t></si>";
        return {folha("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                "<sst>" + um.repeated(int(limite_caracteres_textos / limite_texto_celula) + 2) + "</sst>"};
    }
    if (caso == "célula grande demais")
        return {folha("<row r=\"1\">" + texto_em_linha("A1", QByteArray(limite_texto_celula + 1, 'A')) + "</row>"),
                {}};
    if (caso == "texto compartilhado em pedaços")
        return {folha("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                "<sst><si>" + QByteArray("<r><t>AAAAAAAAAA</t></r>").repeated(3277) + "</si></sst>"};
    if (caso == "valor sem fim")
        return {folha("<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(8 * 1024 * 1024, '9') + "</v></c></row>"), {}};
    if (caso == "atributo sem fim")
        return {folha("<row r=\"1\"><c r=\"A1\" x=\"" + QByteArray(8 * 1024 * 1024, 'x') + "\"/></row>"), {}};
    if (caso == "aninhamento")
        return {folha(QByteArray("<x>").repeated(10000) + QByteArray("</x>").repeated(10000)), {}};
    if (caso == "entidades declaradas")
        return {R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]>)"
                R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)",
                {}};
    return {};
}

} // namespace

// Every file goes into dir_, a temporary directory that QTemporaryDir removes when the test object
// is destroyed; data-driven tests reuse one name per row, and grava_zip truncates on each write.
class TstPlanilhas : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

    QString arquivo(const QString& nome) const { return dir_.filePath(nome); }

private Q_SLOTS:
    void celulas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("conteudo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("formato");
        // The enum values travel as ints because the data columns are int; celulas casts them
        // back.
        const int D = int(ConteudoColuna::Desconhecido), T = int(ConteudoColuna::Texto),
                  I = int(ConteudoColuna::Inteiro), R = int(ConteudoColuna::Real);
        const int tT = int(TipoCelula::Texto), tN = int(TipoCelula::Numero), tD = int(TipoCelula::Data);
        QTest::newRow("valor com milhar") << "1.234,50" << R << tN << 1234.5 << "#,##0.00";
        QTest::newRow("negativo sem milhar") << "-12,5" << D << tN << -12.5 << "#,##0.0";
        QTest::newRow("valor abaixo de mil") << "500,00" << R << tN << 500.0 << "#,##0.00";
        QTest::newRow("valor alinhado") << "      1.234,50" << R << tN << 1234.5 << "#,##0.00";
        // An integer column with an integer text yields a number with format "0".
        QTest::newRow("código inteiro") << "42" << I << tN << 42.0 << "0";
        // A leading zero would be lost as a number, so even in an integer column the text is kept
        // as it is.
        QTest::newRow("zero à esquerda fica texto") << "00123" << I << tT << 0.0 << "";
        QTest::newRow("campo de texto com dígitos") << "42" << T << tT << 0.0 << "";
        // Long digit strings in a column of unknown content are expected to stay text, whether
        // bare or masked.
        QTest::newRow("CPF sem máscara") << "12345678909" << D << tT << 0.0 << "";
        QTest::newRow("GTIN") << "7891234567895" << D << tT << 0.0 << "";
        QTest::newRow("CPF com máscara") << "123.456.789-09" << D << tT << 0.0 << "";
        QTest::newRow("CNPJ com máscara") << "12.345.678/0001-95" << D << tT << 0.0 << "";
        // 45366 is the serial day number spreadsheets use for 15/03/2024; the next row adds
        // 0.4375, which is 10:30 as 630 of the day's 1440 minutes.
        QTest::newRow("data") << "15/03/2024" << D << tD << 45366.0 << "dd/mm/yyyy";
        QTest::newRow("data e hora") << "15/03/2024 10:30:00" << D << int(TipoCelula::DataHora) << 45366.4375
                                     << "dd/mm/yyyy hh:mm:ss";
        // 31 February does not exist, so the text is expected to stay text rather than be rolled
        // over to March.
        QTest::newRow("data impossível") << "31/02/2024" << D << tT << 0.0 << "";
        QTest::newRow("texto em coluna de valor") << "abc" << R << tT << 0.0 << "";
        // "1.23,4" has a group of two digits after the thousands point, so it is not read as a
        // number.
        QTest::newRow("milhar mal formado") << "1.23,4" << D << tT << 0.0 << "";
    }
    void celulas()
    {
        QFETCH(QString, texto);
        QFETCH(int, conteudo);
        QFETCH(int, tipo);
        // celula_de_texto takes the text and the column's content kind and returns the typed cell.
        const CelulaPlanilha c = celula_de_texto(texto, ConteudoColuna(conteudo));
        QCOMPARE(int(c.tipo), tipo);
        // For text cells only the text matters, and it must come back unchanged; numbers and
        // formats are checked only for typed cells, against the row's own columns via QTEST.
        if (c.tipo == TipoCelula::Texto) {
            QCOMPARE(c.texto, texto);
        } else {
            QTEST(c.numero, "numero");
            QTEST(c.formato, "formato");
        }
    }

    // The grid export: ".xlsx" chosen in the picker gives a typed workbook
    // with the visible columns in screen order and the grid's widths.
    void grade_em_xlsx()
    {
        QStandardItemModel m(0, 4);
        m.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Oculta"),
                                     QStringLiteral("Valor")});
        m.appendRow({new QStandardItem(QStringLiteral("0042")), new QStandardItem(QStringLiteral("Pão d'Água")),
                     new QStandardItem(QStringLiteral("x")), new QStandardItem(QStringLiteral("1.234,56"))});
        m.appendRow({new QStandardItem(QStringLiteral("7")), new QStandardItem(QString()),
                     new QStandardItem(QStringLiteral("y")), new QStandardItem(QStringLiteral("-0,10"))});
        QTableView grade;
        grade.setModel(&m);
        // The hidden column must not reach the workbook.
        grade.setColumnHidden(2, true);
        // Moving logical section 3 to visual position 0 gives the screen order Valor, Código,
        // Nome, which the first read-back row expects.
        grade.horizontalHeader()->moveSection(3, 0);
        // Width is set through the logical index, so it belongs to Valor, the first column on
        // screen.
        grade.setColumnWidth(3, 145);
        InteracaoTeste seam;
        const QString nome = arquivo(QStringLiteral("grade.xlsx"));
        // The seam answers the export's path request with nome; the next lines check that exactly
        // one request was made and that it offered both CSV and xlsx filters.
        seam.caminho(nome);
        exporta_csv(grade);
        QCOMPARE(seam.caminhos_pedidos.size(), 1);
        QCOMPARE(seam.caminhos_pedidos[0].filtro, QStringLiteral("Arquivos CSV (*.CSV);;Planilha do Excel (*.xlsx)"));
        QVERIFY(seam.mostrou(QStringLiteral("Os dados foram exportados para ") + nome));
        // Choosing .xlsx writes only the workbook; no CSV is written beside it under an appended
        // extension.
        QVERIFY(!QFile::exists(nome + QStringLiteral(".csv")));
        const QList<LinhaPlanilha> l = le_xlsx(nome);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0], (LinhaPlanilha{QStringLiteral("Valor"), QStringLiteral("Código"), QStringLiteral("Nome")}));
        // "0042" stays text because of its leading zero, while "1.234,56" comes back as the number
        // 1234.56.
        QCOMPARE(l[1], (LinhaPlanilha{1234.56, QStringLiteral("0042"), QStringLiteral("Pão d'Água")}));
        QCOMPARE(l[2].mid(0, 2), (LinhaPlanilha{-0.1, 7.0}));
        // The empty Nome of the second row may either shorten the row or leave an invalid value;
        // both are accepted.
        QVERIFY(l[2].size() == 2 || !l[2][2].isValid());
        const QByteArray folha = parte_zip(nome, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Looking for the prefix "20." accepts whatever fractional part the width is written with.
        QVERIFY2(folha.contains("width=\"20."), folha.left(600).constData());  // (145 - 5) / 7 = 20
        const QByteArray estilos = parte_zip(nome, QStringLiteral("xl/styles.xml"));
        // One format for the column: 1.234,56 and -0,10 alike.
        QVERIFY(estilos.contains("formatCode=\"#,##0.00\""));
        QVERIFY(!estilos.contains("formatCode=\"0.00\""));
    }

    // Texts that look like formulas are written as text cells, which a
    // spreadsheet program shows and never computes; they read back as typed.
    void formulas_ficam_texto()
    {
        QStandardItemModel m(0, 1);
        m.setHorizontalHeaderLabels({QStringLiteral("Descrição")});
        const QStringList textos = {QStringLiteral("=1+1"), QStringLiteral("+55 11"), QStringLiteral("-DESCONTO"),
                                    QStringLiteral("@SOMA(A1)"), QStringLiteral("=HYPERLINK(\"http://x\")")};
        for (const QString& t : textos)
            m.appendRow(new QStandardItem(t));
        const QString nome = arquivo(QStringLiteral("formulas.xlsx"));
        // The empty braces are the other two arguments of grava_xlsx, left at their empty values.
        grava_xlsx(m, {}, {}, nome);
        const QByteArray folha = parte_zip(nome, QStringLiteral("xl/worksheets/sheet1.xml"));
        // No formula element, with or without attributes, may appear in the sheet.
        QVERIFY(!folha.contains("<f>") && !folha.contains("<f "));
        const QList<LinhaPlanilha> l = le_xlsx(nome);
        // One extra row for the header "Descrição".
        QCOMPARE(l.size(), textos.size() + 1);
        for (int i = 0; i < textos.size(); ++i)
            QCOMPARE(l[i + 1], LinhaPlanilha{textos[i]});
    }

    // A grid over a real table: the field kinds decide (a bar code with a
    // leading zero and a text field of digits stay text, the code and the
    // price are numbers, the date is a date).
    void grade_de_tabela_data() { BancoTeste::motores(); }
    void grade_de_tabela()
    {
        QFETCH(QString, motor);
        BancoTeste b(motor);
        // The rest of the test runs only when the database for this engine is ready.
        PRONTO_OU_PULA(b);
        b.banco().executa(QStringLiteral("insert into produtos (codigo, descricao, barra, ref, venda, "
                                         "data_ultima_compra) values (?, ?, ?, ?, ?, ?)"),
                          {7, QStringLiteral("Açúcar D'Ouro"), QStringLiteral("0789123456789"),
                           QStringLiteral("123"), 1234.5, QDate(2024, 3, 15)});
        // The cursor is opened before the model is built over it.
        Cursor c(b.banco(), QStringLiteral("produtos"));
        c.abre();
        ModeloGrade m(&c, {{QStringLiteral("codigo")}, {QStringLiteral("descricao")}, {QStringLiteral("barra")},
                           {QStringLiteral("ref")}, {QStringLiteral("venda")},
                           {QStringLiteral("data_ultima_compra")}});
        QTableView grade;
        grade.setModel(&m);
        const QString nome = arquivo(motor + QStringLiteral(".xlsx"));
        grava_xlsx_grade(grade, nome);
        const QList<LinhaPlanilha> l = le_xlsx(nome);
        QCOMPARE(l.size(), 2);
        // Number cells read back as doubles, so the integer code 7 compares as 7.0.
        QCOMPARE(l[1].value(0), QVariant(7.0));
        QCOMPARE(l[1].value(1), QVariant(QStringLiteral("Açúcar D'Ouro")));
        // The bar code keeps its leading zero because it comes back as text.
        QCOMPARE(l[1].value(2), QVariant(QStringLiteral("0789123456789")));
        // ref is a text field, so "123" stays text although it is all digits.
        QCOMPARE(l[1].value(3), QVariant(QStringLiteral("123")));
        QCOMPARE(l[1].value(4).toDouble(), 1234.5);
        // The date column reads back as a QDate, not as a serial number.
        QCOMPARE(l[1].value(5), QVariant(QDate(2024, 3, 15)));
    }

    // A workbook as other programs write it.
    void le_pasta_de_trabalho()
    {
        const QString nome = arquivo(QStringLiteral("feita.xlsx"));
        // The sheets live at capa.xml and outra.xml, not at sheetN.xml, so the reader has to
        // locate them through the workbook's relationships part.
        grava_zip(nome, {{QStringLiteral("xl/workbook.xml"), workbook_duas_folhas},
                         {QStringLiteral("xl/_rels/workbook.xml.rels"), rels_duas_folhas},
                         {QStringLiteral("xl/styles.xml"), estilos},
                         {QStringLiteral("xl/sharedStrings.xml"), textos},
                         {QStringLiteral("xl/worksheets/capa.xml"), folha_capa},
                         {QStringLiteral("xl/worksheets/outra.xml"), folha_clientes}});
        QCOMPARE(folhas_xlsx(nome), (QStringList{QStringLiteral("Capa"), QStringLiteral("Clientes")}));
        // Index 0 is the first sheet named in the workbook.
        QCOMPARE(le_xlsx(nome, 0), (QList<LinhaPlanilha>{{QStringLiteral("capa")}}));
        const QList<LinhaPlanilha> l = le_xlsx(nome, 1);
        QCOMPARE(l.size(), 4);
        // An empty cell between filled ones reads back as an invalid QVariant, keeping later
        // columns in place.
        QCOMPARE(l[0], (LinhaPlanilha{QStringLiteral("Nome"), QVariant(), QStringLiteral("Preço"),
                                      QStringLiteral("Nascimento")}));
        QCOMPARE(l[1], (LinhaPlanilha{QStringLiteral("José D'Ávila"), QStringLiteral("00123"), 1234.5,
                                      QDate(2024, 3, 15), QDate(2000, 1, 1), QStringLiteral("Sim")}));
        // A row with no values comes back as an empty list, not as a list of invalid values.
        QVERIFY(l[2].isEmpty());
        QCOMPARE(l[3], (LinhaPlanilha{1234.5, QStringLiteral("José D'Ávilax")}));
        // The third argument limits how many rows are read.
        QCOMPARE(le_xlsx(nome, 1, 2).size(), 2);
        // There are only two sheets, so index 2 is refused with ErroArquivo.
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, le_xlsx(nome, 2));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // Each case name picks the file built in recusas; the message is a fragment searched for
        // in the error text.
        QTest::newRow("texto com nome de planilha") << "texto" << "não é uma planilha do Excel";
        QTest::newRow("zip sem pasta de trabalho") << "zip" << "não é uma planilha do Excel";
        QTest::newRow("xml quebrado") << "quebrado" << "não é uma planilha do Excel";
        QTest::newRow("bomba") << "bomba" << "grande demais";
        // Nothing is written for this case, so the file does not exist.
        QTest::newRow("ausente") << "ausente" << "não foi encontrado";
    }
    void recusas()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        const QString nome = arquivo(caso + QStringLiteral(".xlsx"));
        if (caso == "texto") {
            QFile f(nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A CSV written under an .xlsx name must be refused as not a workbook.
            f.write("Codigo;Nome\r\n1;Ana\r\n");
        } else if (caso == "zip") {
            grava_zip(nome, {{QStringLiteral("leia.txt"), QByteArray("olá")}});
        } else if (caso == "quebrado") {
            grava_zip(nome, {{QStringLiteral("xl/workbook.xml"), QByteArray("<workbook><sheets><sheet")}});
        } else if (caso == "bomba") {
            // A few hundred kilobytes that unpack past the limit (elements
            // and blanks, as a sheet has, not one endless value).
            const QByteArray pedaco = "<a/>" + QByteArray(1020, ' ');
            const QByteArray bomba = "<worksheet><sheetData>" +
                                     pedaco.repeated(int(limite_parte_xlsx / pedaco.size()) + 2) +
                                     "</sheetData></worksheet>";
            grava_zip(nome, {{QStringLiteral("xl/workbook.xml"), workbook_duas_folhas},
                             {QStringLiteral("xl/_rels/workbook.xml.rels"), rels_duas_folhas},
                             {QStringLiteral("xl/worksheets/outra.xml"), bomba}});
            // Spaces compress well, so the packed file stays under 2 MiB although it unpacks past
            // the limit.
            QVERIFY(QFileInfo(nome).size() < 2 * 1024 * 1024);
        }
        try {
            // Sheet 1 is the bomba part in the bomba case; in the others the file is refused
            // before any sheet is read.
            le_xlsx(nome, 1);
            QFAIL("lido");
        } catch (const ErroArquivo& e) {
            QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
        }
    }

    // Workbooks built to exhaust the reader (a few kilobytes each once
    // packed): each is refused with a message as soon as it passes a limit,
    // never by filling the memory.
    void hostis_data()
    {
        // The row tags are the keys hostil looks up; the column holds a fragment of the expected
        // error text.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("linha 1.048.577") << "passa de 1.048.576 linhas";
        QTest::newRow("linhas sem número além do limite") << "passa de 1.048.576 linhas";
        QTest::newRow("coluna além de XFD") << "não é uma planilha";
        QTest::newRow("textos compartilhados demais") << "textos demais";
        QTest::newRow("caracteres compartilhados demais") << "textos demais";
        QTest::newRow("célula grande demais") << "mais de 32.767 caracteres";
        QTest::newRow("texto compartilhado em pedaços") << "mais de 32.767 caracteres";
        QTest::newRow("valor sem fim") << "mais de 32.767 caracteres";
        QTest::newRow("atributo sem fim") << "mais de 32.767 caracteres";
        QTest::newRow("aninhamento") << "não é uma planilha";
        QTest::newRow("entidades declaradas") << "não é uma planilha";
    }
    void hostis()
    {
        QFETCH(QString, mensagem);
        const QString nome = arquivo(QStringLiteral("hostil.xlsx"));
        // currentDataTag names the row, so each row builds its own hostile workbook.
        const auto [parte_folha, parte_textos] = hostil(QByteArray(QTest::currentDataTag()));
        QVERIFY(!parte_folha.isEmpty());
        grava_folha(nome, parte_folha, parte_textos);
        // Under 1 MiB packed, so a refusal shows the reader limiting what it unpacks, not the file
        // being large.
        QVERIFY(QFileInfo(nome).size() < 1024 * 1024);
        try {
            LeitorPlanilha leitor(nome);
            LinhaPlanilha linha;
            int numero = 0;
            // Rows are drained one at a time; the refusal may come from the constructor or from
            // any call to proxima, and both lie inside the try.
            while (leitor.proxima(linha, numero))
                ;
            QFAIL("lida até o fim");
        } catch (const ErroArquivo& e) {
            QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
        }
    }

    // The last row and column of the format are read; a row that reaches
    // column XFD costs nothing beyond the columns the reader was told to
    // keep, which says that it left filled cells out.
    void linha_e_coluna_no_limite()
    {
        const QString nome = arquivo(QStringLiteral("limite.xlsx"));
        grava_folha(nome, folha("<row r=\"1\">" + texto_em_linha("A1", "Nome") + texto_em_linha("B1", "Preço") +
                                "</row><row r=\"2\">" + texto_em_linha("A2", "Ana") + "<c r=\"B2\"><v>2.5</v></c>" +
                                texto_em_linha("XFD2", "longe") + "</row><row r=\"1048576\">" +
                                texto_em_linha("XFD1048576", "fim") + "<c r=\"A1048576\"><v>7</v></c></row>"));
        {
            LeitorPlanilha leitor(nome);
            // Only the first two columns, A and B, are kept in each row.
            leitor.limita_colunas(2);
            LinhaPlanilha l;
            int n = 0;
            QVERIFY(leitor.proxima(l, n));
            QCOMPARE(n, 1);
            QCOMPARE(l, (LinhaPlanilha{QStringLiteral("Nome"), QStringLiteral("Preço")}));
            // Row 1 has nothing past B, so no filled cell was left out.
            QVERIFY(!leitor.colunas_deixadas());
            QVERIFY(leitor.proxima(l, n));
            QCOMPARE(n, 2);
            QCOMPARE(l, (LinhaPlanilha{QStringLiteral("Ana"), 2.5}));
            // Row 2's cell at XFD was dropped by the limit, and the reader reports it.
            QVERIFY(leitor.colunas_deixadas());
            QVERIFY(leitor.proxima(l, n));
            // The third call returns the row numbered 1048576; n carries the sheet's row number,
            // not a count of rows returned.
            QCOMPARE(n, limite_linhas_planilha);
            // A1048576 is written after XFD1048576 in the XML yet is kept, while XFD is dropped.
            QCOMPARE(l, (LinhaPlanilha{7.0}));
            QVERIFY(!leitor.proxima(l, n));
        }
        LeitorPlanilha inteiro(nome);
        LinhaPlanilha l;
        int n = 0;
        // After two calls l holds row 2, which without a column limit spans A through XFD.
        QVERIFY(inteiro.proxima(l, n) && inteiro.proxima(l, n));
        // A row reaching XFD has exactly limite_colunas_planilha values, gaps filled in.
        QCOMPARE(l.size(), limite_colunas_planilha);
        QCOMPARE(l.last(), QVariant(QStringLiteral("longe")));
    }

    // A CSV is read a piece at a time: a line break, a doubled quote and a
    // multi-byte letter cut by the end of a piece come out whole; the code
    // page is told by the whole file (a Windows-1252 letter past the first
    // megabyte); the last line of the format is read, one more is refused;
    // so are a value longer than a cell and a NUL byte.
    void csv_em_pedacos()
    {
        const QString nome = arquivo(QStringLiteral("pedacos.csv"));
        // Each cut below falls at a multiple of this size.
        const int pedaco = 256 * 1024;  // what the reader takes at a time
        QByteArray b = "nome;obs\r\n";
        // Short lines up to a little before a position.
        const auto enche = [&b](int ate) {
            // Each line is 100 'c' plus ";f\r\n", 104 bytes; the loop stops with 105 to 208 bytes
            // left before ate, enough room for the padded line that follows.
            while (b.size() + 2 * 104 < ate)
                b += QByteArray(100, 'c') + ";f\r\n";
        };
        // "\r" is the last byte of the first piece, "\n" the first of the next.
        enche(pedaco);
        // The padded line ends at pedaco + 1, so its "\r" sits at pedaco - 1 and its "\n" at
        // pedaco.
        b += QByteArray(pedaco - 3 - int(b.size()), 'a') + ";x\r\n";
        QCOMPARE(b.indexOf("x\r\n") + 1, pedaco - 1);
        // A doubled quote inside quotes, one quote each side of the second cut.
        enche(2 * pedaco);
        // Five bytes of opening quote and "diz ", then padding, put the doubled quote at 2 *
        // pedaco - 1 and 2 * pedaco.
        b += "\"diz " + QByteArray(2 * pedaco - 6 - int(b.size()), 'z') + "\"\" fim\";2\r\n";
        QCOMPARE(b.indexOf("\"\""), 2 * pedaco - 1);
        // The two bytes of "á" each side of the third cut.
        enche(3 * pedaco);
        // ";" lands at 3 * pedaco - 2, the first byte of "á" at 3 * pedaco - 1, the second at 3 *
        // pedaco.
        b += QByteArray(3 * pedaco - 2 - int(b.size()), 'w') + ";\xC3\xA1\r\n";
        QCOMPARE(b.indexOf('\xC3'), 3 * pedaco - 1);
        const auto grava_csv_bruto = [&] {
            QFile f(nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        const auto linha_que_comeca = [](const QList<LinhaPlanilha>& l, char letra) {
            for (const LinhaPlanilha& x : l)
                if (x.value(0).toString().startsWith(QLatin1Char(letra)))
                    return x;
            return LinhaPlanilha();
        };
        grava_csv_bruto();
        const QList<LinhaPlanilha> l = le_csv(nome);
        // No value holds a line break, so there is one row per CRLF, header included.
        QCOMPARE(l.size(), b.count("\r\n"));
        QCOMPARE(linha_que_comeca(l, 'a').value(1), QVariant(QStringLiteral("x")));
        const LinhaPlanilha citada = linha_que_comeca(l, 'd');
        // The doubled quote reads back as one quote.
        QVERIFY(citada.value(0).toString().endsWith(QStringLiteral("zz\" fim")));
        QCOMPARE(citada.value(1), QVariant(QStringLiteral("2")));
        QCOMPARE(linha_que_comeca(l, 'w').value(1), QVariant(QStringLiteral("á")));

        // One byte of Windows-1252 past the first megabyte: the whole file is 1252.
        enche(4 * pedaco + 1024 * 1024);
        // "\xE3" alone is not valid UTF-8; in Windows-1252 it is "ã".
        b += "P\xE3o;5\r\n";
        grava_csv_bruto();
        const QList<LinhaPlanilha> w = le_csv(nome);
        // With the file read as Windows-1252, the two UTF-8 bytes of "á" written earlier read as
        // two letters.
        QCOMPARE(linha_que_comeca(w, 'w').value(1), QVariant(QStringLiteral("Ã¡")));
        QCOMPARE(w.last(), (LinhaPlanilha{QStringLiteral("Pão"), QStringLiteral("5")}));
    }

    void csv_limites_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        // An empty message means the content must be read to the end without error.
        QTest::addColumn<QString>("mensagem");  // empty: read
        // Exactly the row limit, one "x" per line.
        const QByteArray linhas = QByteArray("x\n").repeated(limite_linhas_planilha);
        QTest::newRow("1.048.576 linhas") << linhas << "";
        QTest::newRow("1.048.577 linhas") << linhas + "x\n" << "passa de 1.048.576 linhas";
        QTest::newRow("valor no limite") << "a;" + QByteArray(limite_texto_celula, 'b') + "\n" << "";
        QTest::newRow("valor grande demais") << "a;" + QByteArray(limite_texto_celula + 1, 'b') + "\n"
                                             << "linha 1 do arquivo";
        QTest::newRow("aspas sem fim") << "a;\"" + QByteArray(4 * limite_texto_celula, 'b') << "linha 1 do arquivo";
        // The explicit length 6 builds the prefix; the NUL is appended separately so it is not
        // taken as the end of a C string.
        QTest::newRow("byte nulo") << QByteArray("a;b\n1;", 6) + '\0' + "\n" << "não é um arquivo de texto";
    }
    void csv_limites()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        const QString nome = arquivo(QStringLiteral("limites.csv"));
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        try {
            LeitorPlanilha leitor(nome);
            LinhaPlanilha l;
            int n = 0, linhas = 0;
            while (leitor.proxima(l, n))
                ++linhas;
            QVERIFY2(mensagem.isEmpty(), "lido até o fim");
            // After the last row n equals the rows counted, so no line was skipped or merged.
            QCOMPARE(n, linhas);
        } catch (const ErroArquivo& e) {
            // Receiving an error passes only when one was expected; the fragment is matched
            // ignoring case.
            QVERIFY2(!mensagem.isEmpty() && e.mensagem().contains(mensagem, Qt::CaseInsensitive),
                     qPrintable(e.mensagem()));
        }
    }

    // The system's own CSV (Windows-1252, every value followed by ";") and a
    // UTF-8 one with quotes, commas and a line break inside a value.
    void csv()
    {
        const QString proprio = arquivo(QStringLiteral("proprio.csv"));
        {
            QFile f(proprio);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Every value is followed by ";", yet rows read back with three values, so the
            // trailing separator adds no empty column.
            f.write(para_1252(QStringLiteral("Código;Nome;Preço;\r\n1;Pão d'Água;1.234,50;\r\n2;;3;\r\n")));
        }
        // The empty Nome in the last row reads back as an invalid QVariant.
        QCOMPARE(le_planilha(proprio),
                 (QList<LinhaPlanilha>{{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Preço")},
                                       {QStringLiteral("1"), QStringLiteral("Pão d'Água"), QStringLiteral("1.234,50")},
                                       {QStringLiteral("2"), QVariant(), QStringLiteral("3")}}));
        const QString utf8 = arquivo(QStringLiteral("utf8.csv"));
        {
            QFile f(utf8);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Starts with the UTF-8 byte-order mark; the separator here is a comma, and the quoted
            // obs value holds doubled quotes and a line break.
            f.write("\xEF\xBB\xBFnome,obs\n\"Silva, Jo\xC3\xA3o\",\"diz \"\"oi\"\"\nfim\"\n");
        }
        // The byte-order mark does not reach the first header, and the quoted comma and line break
        // stay inside their values.
        QCOMPARE(le_planilha(utf8),
                 (QList<LinhaPlanilha>{{QStringLiteral("nome"), QStringLiteral("obs")},
                                       {QStringLiteral("Silva, João"), QStringLiteral("diz \"oi\"\nfim")}}));
    }
};

QTEST_MAIN(TstPlanilhas)
#include "tst_planilhas.moc"
