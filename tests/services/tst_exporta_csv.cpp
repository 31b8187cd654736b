// CSV export and the pickers: what the file holds, cancelling, the ".csv"
// always appended, the filters and the current directory restored.
#include "services/dialogos_arquivo.h"
#include "services/exporta_csv.h"
#include "services/exporta_csv_grade.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// A seam whose pickers browse elsewhere (they change the current directory,
// as a real dialog may) before answering.
class SeamPickers : public Interacao
{
public:
    QString resposta;
    QString outra_pasta;
    struct Pedido {
        Escolha tipo;
        QString titulo, pasta, filtro;
    };
    QList<Pedido> pedidos;
    QStringList mensagens;

    SeamPickers() { instala_interacao(this); }
    ~SeamPickers() override { instala_interacao(nullptr); }
    bool alerta(const QString& m, int) override
    {
        mensagens << m;
        return true;
    }
    bool alerta_lista(const QString& l1, const QString&, const QStringList*, int) override
    {
        mensagens << l1;
        return true;
    }
    void beep() override {}
    void aviso(const QString&, const QString&) override {}
    void fecha_aviso() override {}
    QString escolhe_impressora(const QString&) override { return {}; }
    QString escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta,
                            const QString& filtro) override
    {
        pedidos << Pedido{tipo, titulo, pasta, filtro};
        if (!outra_pasta.isEmpty())
            QDir::setCurrent(outra_pasta);
        return resposta;
    }
    int abre_modal(QDialog*) override { return 0; }
};

// A grid model that hands its rows over in batches, as the grids do.
class ModeloLotes : public QAbstractTableModel
{
public:
    int total = 0;
    int carregadas = 0;
    int rowCount(const QModelIndex& = {}) const override { return carregadas; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    bool canFetchMore(const QModelIndex&) const override { return carregadas < total; }
    void fetchMore(const QModelIndex&) override
    {
        const int n = std::min(2, total - carregadas);
        beginInsertRows({}, carregadas, carregadas + n - 1);
        carregadas += n;
        endInsertRows();
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel != Qt::DisplayRole)
            return {};
        static const QStringList nomes = {QStringLiteral("Café Açúcar"), QStringLiteral("Pão ★ doce"),
                                          QStringLiteral("Feijão"), QStringLiteral("Óleo"),
                                          QStringLiteral("Sal")};
        if (i.column() == 0)
            return QString::number(i.row() + 1);
        if (i.column() == 1)
            return nomes.value(i.row());
        return QStringLiteral("1.234,%1").arg(i.row(), 2, 10, QLatin1Char('0'));
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        return QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço")}
            .value(s);
    }
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
} // namespace

class TstExportaCsv : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QTemporaryDir outra_;
    QString inicial_;

private Q_SLOTS:
    void init()
    {
        inicial_ = dir_.path();
        QDir::setCurrent(inicial_);
    }

    void exporta_e_le_de_volta()
    {
        SeamPickers seam;
        seam.outra_pasta = outra_.path();
        seam.resposta = dir_.path() + QStringLiteral("/produtos");
        ModeloLotes m;
        m.total = 5;
        exporta_csv(m);
        QCOMPARE(QDir::currentPath(), inicial_);
        QCOMPARE(seam.pedidos.size(), 1);
        QCOMPARE(seam.pedidos[0].tipo, Interacao::Escolha::SalvarArquivo);
        QCOMPARE(seam.pedidos[0].filtro, QStringLiteral("Arquivos CSV (*.CSV)"));
        // Every row, fetched in batches; titles and display texts in Windows-1252.
        const QByteArray esperado = QByteArray("C\xf3"
                                               "digo;Descri\xe7\xe3o;Pre\xe7o;\r\n"
                                               "1;Caf\xe9 A\xe7\xfa"
                                               "car;1.234,00;\r\n"
                                               "2;P\xe3o ? doce;1.234,01;\r\n"
                                               "3;Feij\xe3o;1.234,02;\r\n"
                                               "4;\xd3leo;1.234,03;\r\n"
                                               "5;Sal;1.234,04;\r\n");
        QCOMPARE(le(dir_.path() + QStringLiteral("/produtos.csv")), esperado);
        QCOMPARE(seam.mensagens, QStringList{QStringLiteral("Os dados foram exportados para ") + dir_.path() +
                                             QStringLiteral("/produtos.csv")});
    }

    // What a cell becomes in the file: a text a spreadsheet program would run
    // as a formula gets an apostrophe before it (numbers, negative ones too,
    // stay numbers); the blanks that align a number on screen go.
    void valores_no_arquivo_data()
    {
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QByteArray>("gravado");
        QTest::newRow("fórmula") << "=1+1" << QByteArray("'=1+1");
        QTest::newRow("fórmula com blancos antes") << "  =HYPERLINK(\"x\")" << QByteArray("'  =HYPERLINK(\"x\")");
        QTest::newRow("mais") << "+55 11 99999" << QByteArray("'+55 11 99999");
        QTest::newRow("menos") << "-DESCONTO" << QByteArray("'-DESCONTO");
        QTest::newRow("arroba") << "@SOMA(A1)" << QByteArray("'@SOMA(A1)");
        QTest::newRow("número negativo") << "-12,50" << QByteArray("-12,50");
        QTest::newRow("número alinhado") << "     -1.234,50" << QByteArray("-1.234,50");
        QTest::newRow("igual no meio") << "A=B" << QByteArray("A=B");
        QTest::newRow("só o sinal") << "-" << QByteArray("'-");
        QTest::newRow("texto com blancos") << "  ARROZ  " << QByteArray("  ARROZ  ");
    }
    void valores_no_arquivo()
    {
        QFETCH(QString, exibido);
        QFETCH(QByteArray, gravado);
        QStandardItemModel m(0, 2);
        m.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
        m.appendRow({new QStandardItem(exibido), new QStandardItem(QStringLiteral("x"))});
        const QString arquivo = dir_.filePath(QStringLiteral("valores.csv"));
        grava_csv(m, {}, arquivo);
        QCOMPARE(le(arquivo), QByteArray("A;B;\r\n") + gravado + ";x;\r\n");
    }

    void colunas_escolhidas_e_nome_com_csv()
    {
        SeamPickers seam;
        seam.resposta = dir_.path() + QStringLiteral("/lista.csv");
        ModeloLotes m;
        m.total = 1;
        exporta_csv(m, {2, 0});
        QCOMPARE(le(dir_.path() + QStringLiteral("/lista.csv.csv")), QByteArray("Pre\xe7o;C\xf3"
                                                                                "digo;\r\n1.234,00;1;\r\n"));
    }

    // A grid: its visible columns in the order shown on screen.
    void grade_como_mostrada()
    {
        SeamPickers seam;
        seam.resposta = dir_.path() + QStringLiteral("/grade");
        ModeloLotes m;
        m.total = 1;
        QTableView grade;
        grade.setModel(&m);
        grade.horizontalHeader()->moveSection(2, 0); // Preço first
        grade.setColumnHidden(1, true);
        exporta_csv(grade);
        QCOMPARE(le(dir_.path() + QStringLiteral("/grade.csv")), QByteArray("Pre\xe7o;C\xf3"
                                                                            "digo;\r\n1.234,00;1;\r\n"));
    }

    void grade_vazia()
    {
        SeamPickers seam;
        seam.resposta = dir_.path() + QStringLiteral("/vazia");
        ModeloLotes m;
        exporta_csv(m);
        QCOMPARE(le(dir_.path() + QStringLiteral("/vazia.csv")),
                 QByteArray("C\xf3"
                            "digo;Descri\xe7\xe3o;Pre\xe7o;\r\n"));
    }

    void cancelar_nao_grava()
    {
        SeamPickers seam;
        seam.outra_pasta = outra_.path();
        ModeloLotes m;
        m.total = 3;
        const QStringList antes = QDir(dir_.path()).entryList(QDir::Files);
        exporta_csv(m);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), antes);
        QVERIFY(seam.mensagens.isEmpty());
        QCOMPARE(QDir::currentPath(), inicial_);
    }

    void pasta_inexistente_e_erro()
    {
        SeamPickers seam;
        seam.resposta = dir_.path() + QStringLiteral("/nao/existe/x");
        ModeloLotes m;
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, exporta_csv(m));
        QVERIFY(seam.mensagens.isEmpty());
    }

    void pickers()
    {
        SeamPickers seam;
        seam.outra_pasta = outra_.path();
        // Save: desktop when no name; filter kept until replaced; XML at start.
        QCOMPARE(escolhe_arquivo_salvar(QString(), QString()), QString());
        QCOMPARE(seam.pedidos.last().titulo, QStringLiteral("Salvar arquivo..."));
        QCOMPARE(seam.pedidos.last().pasta, pasta_desktop());
        QCOMPARE(seam.pedidos.last().filtro, QStringLiteral("Arquivos XML (*.XML)"));
        QCOMPARE(QDir::currentPath(), inicial_);
        seam.resposta = QStringLiteral("/tmp/foto.jpg");
        QCOMPARE(
            escolhe_arquivo_salvar(QStringLiteral("foto.jpg"), QStringLiteral("Imagens JPEG|*.jpg;*.jpeg")),
            QStringLiteral("/tmp/foto.jpg"));
        QCOMPARE(seam.pedidos.last().pasta, QStringLiteral("foto.jpg"));
        QCOMPARE(seam.pedidos.last().filtro, QStringLiteral("Imagens JPEG (*.jpg *.jpeg)"));
        escolhe_arquivo_salvar(QStringLiteral("b.jpg"), QString());
        QCOMPARE(seam.pedidos.last().filtro, QStringLiteral("Imagens JPEG (*.jpg *.jpeg)"));
        QCOMPARE(QDir::currentPath(), inicial_);

        // Picture: its own filter, no title.
        seam.resposta.clear();
        QCOMPARE(escolhe_imagem(QStringLiteral("a.bmp"), QString()), QString());
        QCOMPARE(seam.pedidos.last().tipo, Interacao::Escolha::Imagem);
        QCOMPARE(seam.pedidos.last().titulo, QString());
        QCOMPARE(seam.pedidos.last().filtro, QStringLiteral("Bitmaps (*.bmp) (*.bmp)"));
        QCOMPARE(QDir::currentPath(), inicial_);

        // Folder: the starting folder back when cancelled.
        QCOMPARE(escolhe_pasta(QStringLiteral("/srv/balanca")), QStringLiteral("/srv/balanca"));
        seam.resposta = QStringLiteral("/srv/outra");
        QCOMPARE(escolhe_pasta(QStringLiteral("/srv/balanca")), QStringLiteral("/srv/outra"));
        QCOMPARE(seam.pedidos.last().tipo, Interacao::Escolha::Pasta);
        QCOMPARE(QDir::currentPath(), inicial_);
    }
};

QTEST_MAIN(TstExportaCsv)
#include "tst_exporta_csv.moc"
