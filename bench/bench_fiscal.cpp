// The fiscal tables' speed: the IBPT update of a national-size table (first
// load and a second run that updates every row), the CEST list, the per-state
// ICMS file, and the NCM list's search keystroke with the full table.
//
//   bench_fiscal [--motor sqlite|postgres] [--itens 13000] [--pasta DIR]
//
// The files are generated in the published formats in a temporary folder;
// the database (SQLite: DIR/fiscal.db; PostgreSQL: cad_bench_fiscal from
// CADASTROS_PG) is kept, its `cf` and `cest` rows replaced at each run.
#include "banco_bench.h"
#include "comum/erros.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/modelo_grade.h"
#include "fiscal/ibpt.h"
#include "fiscal/ncm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const char* const palavras[] = {
    "CAVALOS", "REPRODUTORES", "RACA", "PURA", "LEITE", "CREME", "CONCENTRADOS", "ACUCAR", "CERVEJAS", "MALTE",
    "MAQUINAS", "AUTOMATICAS", "PROCESSAMENTO", "DADOS", "PORTATEIS", "PARTES", "ACESSORIOS", "VEICULOS",
    "AUTOMOVEIS", "TECIDOS", "ALGODAO", "FIOS", "FIBRAS", "SINTETICAS", "CALCADOS", "SOLA", "BORRACHA",
    "PLASTICO", "MOVEIS", "MADEIRA", "METAL", "FERRO", "ACO", "LAMINADOS", "PLANOS", "PREPARACOES",
    "ALIMENTICIAS", "BEBIDAS", "SUCOS", "FRUTAS", "PRODUTOS", "HORTICOLAS", "FRESCOS", "REFRIGERADOS",
    "CONGELADOS", "OUTROS", "OUTRAS", "EXCETO", "INSTRUMENTOS", "APARELHOS", "MEDICINA", "CIRURGIA"};
const int n_palavras = int(sizeof(palavras) / sizeof(*palavras));

QByteArray descricao(QRandomGenerator& r)
{
    QByteArray d;
    const int n = 3 + int(r.bounded(6));
    for (int i = 0; i < n; ++i)
        d += QByteArray(i ? " " : "") + QByteArray(palavras[r.bounded(n_palavras)]).toLower();
    return d;
}

double mede(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(app.arguments(), QStringLiteral("--itens"), 13000);
    const int n = o.linhas;
    QTemporaryDir dir;
    try {
        bool novo = false;
        std::unique_ptr<Banco> b = abre_banco_bench(o.motor, QStringLiteral("fiscal"), o.pasta, novo);
        Banco& banco = *b;
        if (novo)
            prepara_banco_bench(banco, QStringLiteral("cf"), [](Banco&) {});
        banco.executa(QStringLiteral("delete from cf"));
        banco.executa(QStringLiteral("delete from cest"));
        std::printf("motor %s\n", qPrintable(banco.dialeto().nome()));

        // The national table: n NCM items in the published format.
        QRandomGenerator r(20260101);
        QByteArray ibpt = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                          "vigenciainicio;vigenciafim;chave;versao;fonte\r\n";
        QStringList codigos;
        int codigo = 1010000;
        for (int i = 0; i < n; ++i) {
            codigo += 1 + int(r.bounded(14000));  // spread over chapters 01 to 97
            const QByteArray c = QByteArray::number(codigo).rightJustified(8, '0');
            codigos << QString::fromLatin1(c);
            ibpt += c + ";;0;\"" + descricao(r) + "\";" + QByteArray::number(r.bounded(3000) / 100.0, 'f', 2) + ";" +
                    QByteArray::number(r.bounded(3000) / 100.0, 'f', 2) + ";" +
                    QByteArray::number(r.bounded(2500) / 100.0, 'f', 2) + ";0.00;01/01/2026;30/06/2026;"
                                                                           "A1B2C3;26.1.A;IBPT/empresometro\r\n";
        }
        // The next semester's table: every rate and every description changed.
        QByteArray outra = ibpt;
        outra.replace(";0.00;01/01/2026", ";0.50;01/07/2026").replace("\";", " novo\";");
        const QByteArray ibpt_bytes = ibpt;
        for (const auto& [vez, bytes] : {std::pair{"primeira carga (inclui)", ibpt_bytes},
                                         std::pair{"mesma tabela de novo (nada muda)", ibpt_bytes},
                                         std::pair{"tabela nova (todas as taxas e descrições mudam)", outra}}) {
            int passos = 0;
            ResultadoCarga res;
            const double s = mede([&] {
                const TabelaIbpt t = le_tabela_ibpt(bytes);
                res = aplica_ibpt(banco, t, QStringLiteral("RS"), [&](int, int) { ++passos; });
            });
            std::printf("IBPT %d itens, %s: %.2f s (%d gravados, %d passos de progresso)\n", n, vez, s, res.gravadas,
                        passos);
        }

        // The CEST list: about 1,000 lines with dots.
        QByteArray cest;
        for (int i = 0; i < 1000; ++i) {
            const QString c = codigos[(i * 7) % codigos.size()];
            cest += QStringLiteral("%1.%2.00;%3.%4.%5;%6\r\n")
                        .arg(i / 100 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i % 100, 3, 10, QLatin1Char('0'))
                        .arg(c.left(4), c.mid(4, 2), c.mid(6, 2), QString::fromLatin1(descricao(r)))
                        .toLatin1();
        }
        QFile fc(dir.filePath(QStringLiteral("tabela_cest.txt")));
        fc.open(QIODevice::WriteOnly);
        fc.write(cest);
        fc.close();
        ResultadoCarga rc;
        const double s_cest = mede([&] { rc = carrega_cest(banco, fc.fileName()); });
        std::printf("CEST 1000 linhas: %.3f s (%d gravadas)\n", s_cest, rc.gravadas);

        // The ICMS file: 27 states for 10,000 NCMs.
        const int n_icms = std::min<int>(10000, int(codigos.size()));
        QByteArray icms = "NCM;UF;ALIQUOTA;\r\n";
        for (int i = 0; i < n_icms; ++i)
            for (const QString& uf : ufs_ncm())
                icms += codigos[i].toLatin1() + ";" + uf.toLatin1() + ";" + QByteArray::number(7 + r.bounded(13)) +
                        ",00;\r\n";
        QFile fi(dir.filePath(QStringLiteral("icms.csv")));
        fi.open(QIODevice::WriteOnly);
        fi.write(icms);
        fi.close();
        ResultadoCarga ri;
        int titulos = 0;
        const double s_icms =
            mede([&] { ri = atualiza_icms(banco, fi.fileName(), [&](const QString&, const QString&) { ++titulos; }); });
        std::printf("ICMS %d linhas: %.2f s (%d NCMs gravadas)\n", n_icms * 27, s_icms, ri.gravadas);

        // The NCM list: each keystroke's search and the first screen of the grid.
        Cursor tblcf(banco, QStringLiteral("cf"));
        tblcf.setIndice(QStringLiteral("cf"));
        tblcf.abre();
        QList<ColunaGrade> colunas;
        for (const char* c : {"cf", "descricao", "IBPT_Trib_Total"}) {
            ColunaGrade col;
            col.campo = QLatin1String(c);
            colunas << col;
        }
        ModeloGrade modelo(&tblcf, colunas);
        const QStringList textos = {QStringLiteral("CAVALOS"), QStringLiteral("LEITE CREME"),
                                    QStringLiteral("MAQUINAS PORT"), QStringLiteral("0101"),
                                    QStringLiteral("PARTES ACESS"), QStringLiteral("XYZ"),
                                    QStringLiteral("OUTROS PRODUTOS"), QStringLiteral("BEBIDAS SUCOS")};
        Medidas tempos;
        for (const QString& texto : textos) {
            for (int i = 1; i <= texto.size(); ++i) {
                QElapsedTimer t;
                t.start();
                procura_ncm(tblcf, texto.left(i));
                const int linhas = std::min(30, modelo.rowCount());
                for (int l = 0; l < linhas; ++l)
                    for (int c = 0; c < colunas.size(); ++c)
                        modelo.data(modelo.index(l, c));
                tempos.add(t.nsecsElapsed() / 1e6);
                if (qEnvironmentVariableIsSet("CADASTROS_DETALHE"))
                    std::printf("%s: %.1f ms\n", qPrintable(texto.left(i)), tempos.ms.back());
            }
            procura_ncm(tblcf, QString());
        }
        std::printf("lista de NCM, %zu teclas: p50 %.1f ms  p95 %.1f ms  máx %.1f ms  memória de pico %ld MB\n",
                    tempos.ms.size(), tempos.pct(0.5), tempos.pct(0.95), tempos.pct(1.0), memoria_pico_mb());
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
