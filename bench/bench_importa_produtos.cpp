// Import of a large product sheet: the dry run and the real run of an .xlsx
// of made-up products (the product list's columns, as its export writes
// them) into an empty database, with the process's peak memory.
//   bench_importa_produtos [--motor sqlite|postgres] [--produtos 100000] [--pasta DIR]
// The workbook is written once into the folder and kept; the database is
// made empty at every run.
#include "banco_bench.h"
#include "demo.h"

#include "comum/funcoes.h"
#include "data/auditoria.h"
#include "planilhas/importa_produtos.h"
#include "services/planilha_xlsx.h"

#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <random>

namespace
{
// The rows of the sheet, made as they are asked for (the writer fetches row
// by row), so writing a large sheet holds no catalogue in memory.
class ModeloProdutos : public QAbstractTableModel
{
public:
    explicit ModeloProdutos(int n) : n_(n), gerador_(2024) {}
    int rowCount(const QModelIndex& = {}) const override { return n_; }
    int columnCount(const QModelIndex& = {}) const override { return int(titulos().size()); }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal)
            return {};
        if (papel == Qt::DisplayRole)
            return titulos().value(secao);
        if (papel == Qt::UserRole)
            return int(secao >= 4 && secao <= 6 ? ConteudoColuna::Real : ConteudoColuna::Texto);
        return {};
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel != Qt::DisplayRole)
            return {};
        const QStringList& l = linha(i.row());
        return l.value(i.column());
    }

private:
    static const QStringList& titulos()
    {
        static const QStringList t = {QStringLiteral("Descrição"), QStringLiteral("Cód.Barras"),
                                      QStringLiteral("Referência"), QStringLiteral("UN"),
                                      QStringLiteral("Estoque"),   QStringLiteral("Venda"),
                                      QStringLiteral("Custo"),     QStringLiteral("Marca / Fábrica"),
                                      QStringLiteral("Prateleira")};
        return t;
    }
    const QStringList& linha(int r) const
    {
        if (r != atual_) {
            // Rows are asked in order; one made-up product per row.
            while (feitas_ <= r) {
                const ProdutoDemo p = gerador_.proximo();
                const QString doze = QStringLiteral("78") + zeros_esquerda((qint64(feitas_ + 1) * 7919) % 10000000000LL, 10);
                linha_ = {p.descricao,
                          doze + digito_ean13(doze),
                          p.marca.left(3) + u'-' + zeros_esquerda(feitas_ + 1, 6),
                          p.un,
                          formata_qtde(double((feitas_ * 37) % 300)).trimmed(),
                          formata_qtde(p.venda).trimmed(),
                          formata_qtde(p.custo).trimmed(),
                          p.marca,
                          QStringLiteral("P%1").arg(feitas_ % 30)};
                ++feitas_;
            }
            atual_ = r;
        }
        return linha_;
    }

    int n_;
    mutable GeradorProdutos gerador_;
    mutable int feitas_ = 0;
    mutable int atual_ = -1;
    mutable QStringList linha_;
};

QString carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// The PostgreSQL database of the benchmark is made again at every run.
void apaga_banco_pg(const QString& nome)
{
    QHash<QString, QString> c;
    for (const QString& par : qEnvironmentVariable("CADASTROS_PG").split(u' ', Qt::SkipEmptyParts))
        c.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    if (c.isEmpty())
        return;
    Banco adm(QString(), Banco::Motor::PostgreSQL);
    adm.abre_postgres(c.value("host"), c.value("port").toInt(), c.value("dbname"), c.value("user"),
                      c.value("password"));
    adm.executa(QStringLiteral("drop database if exists cad_bench_%1").arg(nome));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench op = le_opcoes(app.arguments(), QStringLiteral("--produtos"), 100000,
                                     QStringLiteral("Importa N produtos de uma planilha .xlsx num banco vazio: "
                                                    "simulação e gravação, tempo e memória."));
    const QString pasta = op.pasta.isEmpty() ? QDir::tempPath() + QStringLiteral("/cad_bench_importa") : op.pasta;
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/produtos_%1.xlsx").arg(op.linhas);
    if (!QFileInfo::exists(arquivo)) {
        QElapsedTimer t;
        t.start();
        ModeloProdutos m(op.linhas);
        grava_xlsx(m, {}, {}, arquivo);
        std::printf("planilha de %d produtos gravada em %.1f s (%lld KB)\n", op.linhas, t.elapsed() / 1000.0,
                    QFileInfo(arquivo).size() / 1024);
    }

    const QString nome = QStringLiteral("importa_produtos");
    if (op.motor == QLatin1String("sqlite")) {
        for (const char* fim : {".db", ".db-wal", ".db-shm"})
            QFile::remove(pasta + u'/' + nome + QLatin1String(fim));
    } else {
        apaga_banco_pg(nome);
    }
    bool novo = false;
    auto b = abre_banco_bench(op.motor, nome, pasta, novo);
    prepara_banco_bench(*b, QStringLiteral("produtos"), [](Banco& banco) {
        banco.executa(QStringLiteral("insert into sistema (codigo, fantasia, filial) values (1, 'Loja', 1)"));
    });
    define_sessao_auditoria(QStringLiteral("BENCH"), QStringLiteral("1 - BENCH"));

    OpcoesImportacao opcoes;
    opcoes.arquivo = arquivo;
    opcoes.por_produto = IdentificaProduto::Barra;
    int ultimo = -1, avisos = 0;
    const auto progresso = [&](int feitas, int total) {
        // The window's bar moves with each call: count them.
        if (feitas != ultimo)
            ++avisos;
        ultimo = feitas;
        Q_UNUSED(total);
    };
    std::printf("carga antes: %s\n", qPrintable(carga()));
    QElapsedTimer t;
    t.start();
    const ResultadoImportacao simulada = importa_produtos(*b, opcoes, true, progresso);
    const double ms_simulacao = t.elapsed();
    std::printf("simulação: %.1f s  (%d a incluir, %d recusadas, %d avisos de progresso)  carga %s  memória de pico %ld MB\n",
                ms_simulacao / 1000, simulada.incluidos, simulada.recusados, avisos, qPrintable(carga()),
                memoria_pico_mb());
    std::fflush(stdout);
    avisos = 0;
    t.restart();
    const ResultadoImportacao real = importa_produtos(*b, opcoes, false, progresso);
    const double ms_real = t.elapsed();
    const int gravados = b->escalar(QStringLiteral("select count(*) from produtos")).toInt();
    std::printf("gravação: %.1f s  (%d incluídos, %d no banco, %d avisos de progresso)  carga %s\n", ms_real / 1000,
                real.incluidos, gravados, avisos, qPrintable(carga()));
    std::printf("memória de pico: %ld MB (SQLite: %lld MB agora, %lld MB no máximo)\n", memoria_pico_mb(),
                sqlite3_memory_used() / 1048576, sqlite3_memory_highwater(0) / 1048576);
    const bool ok = real.gravou && gravados == op.linhas;
    if (!ok)
        std::printf("FALHOU: a gravação não incluiu todos os produtos\n");
    return ok ? 0 : 1;
}
