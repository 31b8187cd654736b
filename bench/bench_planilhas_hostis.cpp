// Peak memory and time of the spreadsheet import on hostile files: the dry
// run of the product import (it reads the whole file and checks every line)
// on files made to exhaust the reader, each in a process of its own so each
// peak is its own.
//   bench_planilhas_hostis [--pasta DIR] [--xfd] [--xfd-grande] [--textos] [--textos-demais]
//                          [--linhas] [--csv]
// Without a case flag every case runs, one child process each. The files
// are made once in the folder and kept. The bound: 500 MB for any file.
#include "banco_bench.h"

#include "data/auditoria.h"
#include "planilhas/importa_produtos.h"
#include "services/le_planilha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include <zip.h>

namespace
{
const QStringList casos = {QStringLiteral("--xfd"),    QStringLiteral("--xfd-grande"), QStringLiteral("--textos"),
                           QStringLiteral("--textos-demais"), QStringLiteral("--linhas"), QStringLiteral("--csv")};

// A workbook of one sheet from its parts, packed.
void grava_xlsx_bruto(const QString& arquivo, const QByteArray& folha, const QByteArray& textos)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        throw ErroArquivo(QStringLiteral("não foi possível criar %1").arg(arquivo));
    static const QByteArray livro =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets>)"
        R"(<sheet name="Produtos" sheetId="1"/></sheets></workbook>)";
    QList<QPair<const char*, const QByteArray*>> partes = {{"xl/workbook.xml", &livro},
                                                           {"xl/worksheets/sheet1.xml", &folha}};
    if (!textos.isEmpty())
        partes.append({"xl/sharedStrings.xml", &textos});
    for (const auto& [nome, dados] : partes)
        zip_file_add(z, nome, zip_source_buffer(z, dados->constData(), zip_uint64_t(dados->size()), 0),
                     ZIP_FL_OVERWRITE);
    zip_close(z);
}

QByteArray celula(const QByteArray& ref, const QByteArray& texto)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + texto + "</t></is></c>";
}

// Rows of a product sheet that reach column XFD: the title "Descrição" in A,
// a description in A and a stray value at XFD on every row.
QByteArray folha_xfd(int linhas)
{
    QByteArray f = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    f += "<row r=\"1\">" + celula("A1", "Descri\xC3\xA7\xC3\xA3o") + "</row>";
    for (int r = 2; r <= linhas + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        f += "<row r=\"" + n + "\">" + celula("A" + n, "PRODUTO " + n) + "<c r=\"XFD" + n + "\"><v>1</v></c></row>";
    }
    return f + "</sheetData></worksheet>";
}

// Shared texts just under the reader's limits (or just over them), each
// row of the sheet taking one.
QPair<QByteArray, QByteArray> bomba_textos(bool alem)
{
    const int n = alem ? limite_quantidade_textos + 1 : 4000000;
    QByteArray t = "<sst>";
    t.reserve(qsizetype(n) * 20);
    for (int i = 0; i < n; ++i)
        t += "<si><t>" + QByteArray::number(10000000 + i) + "</t></si>";
    t += "</sst>";
    QByteArray f = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    f += "<row r=\"1\">" + celula("A1", "Descri\xC3\xA7\xC3\xA3o") + "</row>";
    for (int r = 2; r <= 1001; ++r) {
        const QByteArray x = QByteArray::number(r);
        f += "<row r=\"" + x + "\"><c r=\"A" + x + "\" t=\"s\"><v>" + QByteArray::number(r * 997) + "</v></c></row>";
    }
    return {f + "</sheetData></worksheet>", t};
}

QByteArray folha_linhas_demais()
{
    QByteArray f = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    f += "<row>" + celula("A1", "Descri\xC3\xA7\xC3\xA3o") + "</row>";
    f += QByteArray("<row><c t=\"inlineStr\"><is><t>X</t></is></c></row>").repeated(limite_linhas_planilha);
    return f + "</sheetData></worksheet>";
}

// A 50 MB CSV of products with a long note column that the import does not tie.
void grava_csv_grande(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(QStringLiteral("não foi possível criar %1").arg(arquivo));
    f.write("Descricao;Venda;Observacao\r\n");
    const QByteArray obs(220, 'o');
    QByteArray bloco;
    for (int i = 1; f.size() + bloco.size() < 50LL * 1024 * 1024; ++i) {
        bloco += "PRODUTO " + QByteArray::number(i) + ";" + QByteArray::number(i % 97) + ",90;" + obs + "\r\n";
        if (bloco.size() > 1024 * 1024) {
            f.write(bloco);
            bloco.clear();
        }
    }
    f.write(bloco);
}

QString arquivo_do_caso(const QString& pasta, const QString& caso)
{
    const QString base = pasta + u'/' + caso.mid(2);
    if (caso == QLatin1String("--csv"))
        return base + QStringLiteral(".csv");
    const QString xlsx = base + QStringLiteral(".xlsx");
    if (QFileInfo::exists(xlsx))
        return xlsx;
    if (caso == QLatin1String("--xfd"))
        grava_xlsx_bruto(xlsx, folha_xfd(1000), {});
    else if (caso == QLatin1String("--xfd-grande"))
        grava_xlsx_bruto(xlsx, folha_xfd(100000), {});
    else if (caso == QLatin1String("--textos") || caso == QLatin1String("--textos-demais")) {
        const auto [folha, textos] = bomba_textos(caso == QLatin1String("--textos-demais"));
        grava_xlsx_bruto(xlsx, folha, textos);
    } else if (caso == QLatin1String("--linhas"))
        grava_xlsx_bruto(xlsx, folha_linhas_demais(), {});
    return xlsx;
}

QString carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

int roda_caso(const QString& pasta, const QString& caso)
{
    QString arquivo = arquivo_do_caso(pasta, caso);
    if (caso == QLatin1String("--csv") && !QFileInfo::exists(arquivo))
        grava_csv_grande(arquivo);
    const long antes = memoria_pico_mb();
    bool novo = false;
    const QString nome = QStringLiteral("planilhas_hostis");
    for (const char* fim : {".db", ".db-wal", ".db-shm"})
        QFile::remove(pasta + u'/' + nome + QLatin1String(fim));
    auto b = abre_banco_bench(QStringLiteral("sqlite"), nome, pasta, novo);
    prepara_banco_bench(*b, QStringLiteral("produtos"), [](Banco& banco) {
        banco.executa(QStringLiteral("insert into sistema (codigo, fantasia, filial) values (1, 'Loja', 1)"));
    });
    define_sessao_auditoria(QStringLiteral("BENCH"), QStringLiteral("1 - BENCH"));
    OpcoesImportacao op;
    op.arquivo = arquivo;
    QElapsedTimer t;
    t.start();
    QString resultado;
    try {
        const ResultadoImportacao r = importa_produtos(*b, op, true);
        resultado = QStringLiteral("lida: %1 a incluir, %2 recusada(s)").arg(r.incluidos).arg(r.recusados);
    } catch (const ErroCadastros& e) {
        resultado = QStringLiteral("recusada: ") + e.mensagem();
    }
    std::printf("%-16s %8lld KB  %7.1f s  pico %4ld MB (antes da leitura %ld MB)  carga %s\n  %s\n",
                qPrintable(caso.mid(2)), QFileInfo(arquivo).size() / 1024, t.elapsed() / 1000.0,
                memoria_pico_mb(), antes, qPrintable(carga()), qPrintable(resultado));
    return memoria_pico_mb() <= 500 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench op =
        le_opcoes(app.arguments(), QStringLiteral("--produtos"), 1,
                  QStringLiteral("Importação (simulação) de planilhas hostis: tempo e memória de pico de cada uma.\n"
                                 "Casos: --xfd, --xfd-grande, --textos, --textos-demais, --linhas, --csv "
                                 "(sem caso: todos, cada um num processo)."),
                  casos);
    const QString pasta = op.pasta.isEmpty() ? QDir::tempPath() + QStringLiteral("/cad_bench_hostis") : op.pasta;
    QDir().mkpath(pasta);
    for (const QString& caso : casos)
        if (op.sinais.contains(caso))
            return roda_caso(pasta, caso);
    int falhas = 0;
    for (const QString& caso : casos) {
        QProcess filho;
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(app.applicationFilePath(), {QStringLiteral("--pasta"), pasta, caso});
        filho.waitForFinished(-1);
        falhas += filho.exitCode() != 0;
    }
    std::printf("%s\n", falhas ? "FALHOU: algum caso passou de 500 MB" : "todos os casos abaixo de 500 MB");
    return falhas ? 1 : 0;
}
