// The client list's two maintenance buttons (documents punctuated, old notes
// memos moved into notes files), the notes window for clients and products,
// and the list coming back from the editor: "Quantidade" follows, the list
// keeps its filter and order and stays on the saved client.
#include "fixture_clientes.h"

#include "clients/controles.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "clients/uedtobs.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "comum/erros.h"
#include "suporte/interacao_teste.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace
{

// Notes nobody should lose a character of: quotes, accents, emoji, line
// breaks, tabs and a length far beyond any box. (The memo holds line breaks
// as "\n", so that is what a person's notes contain.)
QString texto_hostil()
{
    QString t =
        QStringLiteral("Cliente d'Ávila disse: \"não entregar às 6ª\"; 50% \\ / , 😀\nlinha 2\n\ttab ");
    while (t.size() < 10000)
        t += QStringLiteral("ção😀'\"");
    return t;
}

void produto(Banco& b)
{
    b.executa(
        QStringLiteral("insert into produtos (codigo, ref, descricao, barra, marca, linha, ref1, ref2, ref3, "
                       "ref4) values (7, 'R/7', 'COPO, VIDRO', '789', 'MARCA \"X\"', 'CASA\\MESA', 'A', "
                       "'B', NULL, 'D')"));
}

} // namespace

class TstManutencaoObs : public QObject
{
    Q_OBJECT

    // The current row of the client cursor at this code.
    static void posiciona_cliente(int codigo)
    {
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.abre();
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), codigo));
    }

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    // SpeedButton1 over the suppliers shown, ordered by document (so the
    // rewritten rows move while the button walks them): 11 digits become a
    // CPF, 14 a CNPJ, other lengths lose their punctuation; rows outside the
    // filter are not touched.
    void reformata_documentos_data() { BancoTeste::motores(); }
    void reformata_documentos()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        struct Caso {
            int codigo;
            const char* antes;
            const char* depois;
        };
        const Caso casos[] = {
            {10, "52998224725", "529.982.247-25"},
            {11, "11444777000161", "11.444.777/0001-61"},
            {12, "529.982.247-25", "529.982.247-25"},
            {13, "11.444.777/0001-61", "11.444.777/0001-61"},
            {14, "529.98224725", "529.982.247-25"},
            {15, "11444777/000161", "11.444.777/0001-61"},
            {16, "12.3-4/5", "12345"},
            {17, "1234567890123", "1234567890123"},
            {18, "123456789012345", "123456789012345"},
            {19, "", ""},
            {20, "0000000000", "0000000000"},
        };
        for (const Caso& c : casos)
            f.cliente(c.codigo, QStringLiteral("FORNECEDOR %1").arg(c.codigo), false, true,
                      QLatin1String(c.antes));
        f.cliente(30, QStringLiteral("SO CLIENTE"), true, false, QStringLiteral("52998224725"));

        Tfrmcli janela;
        janela.show();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6); // suppliers
        QTest::keyClick(janela.dbgridcli, Qt::Key_F9); // by document
        janela.SpeedButton1->click();
        QVERIFY(seam.mensagens.isEmpty());
        for (const Caso& c : casos)
            QCOMPARE(f.campo(c.codigo, "cnpj").toString(), QLatin1String(c.depois));
        QCOMPARE(f.campo(30, "cnpj").toString(), QStringLiteral("52998224725"));
        QCOMPARE(f.campo(2, "cnpj").toString(), QStringLiteral("111.444.777-35"));
        QVERIFY(dm().tabela(QStringLiteral("tblcli")).filtrado());
    }

    // SpeedButton2 over the suppliers shown: a memo shorter than 3
    // characters is just cleared; a longer one goes into "obscli_<code>.txt",
    // or "obscli_<code>(2).txt" when the first is already in the data
    // folder, and is cleared; a memo whose file cannot be written stays.
    void move_memo_data() { BancoTeste::motores(); }
    void move_memo()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        const QString hostil = texto_hostil();
        const QList<QPair<int, QString>> memos = {
            {10, QStringLiteral("ab")},          {11, QStringLiteral("abc")},         {12, hostil},
            {13, QStringLiteral("tem arquivo")}, {14, QStringLiteral("disco cheio")}, {15, QString()},
        };
        for (const auto& [codigo, obs] : memos) {
            f.cliente(codigo, QStringLiteral("FORNECEDOR %1").arg(codigo), false, true);
            f.banco().executa(QStringLiteral("update cliente set obs = ? where codigo = ?"), {obs, codigo});
        }
        // First in the name order, its file write throws: the others still move.
        f.cliente(16, QStringLiteral("AAA PASTA SEM PERMISSAO"), false, true);
        f.banco().executa(QStringLiteral("update cliente set obs = 'sem permissao' where codigo = 16"));
        f.cliente(30, QStringLiteral("SO CLIENTE"), true, false);
        f.banco().executa(QStringLiteral("update cliente set obs = 'fora do filtro' where codigo = 30"));
        const QString documentos = f.pasta.pasta_dados() + QStringLiteral("/documentos");
        QDir().mkpath(documentos);
        {
            QFile existente(documentos + QStringLiteral("/obscli_13.txt"));
            QVERIFY(existente.open(QIODevice::WriteOnly));
            existente.write("nota de antes");
        }
        servicos_clientes().grava_obs = [&f](const QString& texto, const QString& arquivo) {
            if (arquivo == QLatin1String("obscli_14.txt"))
                return false;
            if (arquivo == QLatin1String("obscli_16.txt"))
                throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo obscli_16.txt !"));
            f.arquivos_obs.insert(arquivo, texto);
            return true;
        };

        Tfrmcli janela;
        janela.show();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6);
        janela.SpeedButton2->click();

        QCOMPARE(f.arquivos_obs.keys(),
                 (QStringList{QStringLiteral("obscli_11.txt"), QStringLiteral("obscli_12.txt"),
                              QStringLiteral("obscli_13(2).txt")}));
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_11.txt")), QStringLiteral("abc"));
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_12.txt")), hostil);
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_13(2).txt")), QStringLiteral("tem arquivo"));
        for (int codigo : {10, 11, 12, 13, 15})
            QVERIFY2(f.campo(codigo, "obs").toString().isEmpty(), qPrintable(QString::number(codigo)));
        QCOMPARE(f.campo(14, "obs").toString(), QStringLiteral("disco cheio"));
        QCOMPARE(f.campo(16, "obs").toString(), QStringLiteral("sem permissao"));
        QCOMPARE(f.campo(30, "obs").toString(), QStringLiteral("fora do filtro"));
        // One notice for both memos that stayed.
        QCOMPARE(seam.beeps, 1);
        QCOMPARE(seam.mensagens.size(), 1);
        QVERIFY(seam.mensagens[0].texto.startsWith(QLatin1String("2 ")));
    }

    // A filter on the notes themselves: every row leaves the filter as its
    // memo is moved, and still every row is moved.
    void move_memo_filtrado_pela_nota()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        for (int codigo = 10; codigo < 16; ++codigo) {
            f.cliente(codigo, QStringLiteral("CLIENTE %1").arg(codigo), true, false);
            f.banco().executa(QStringLiteral("update cliente set obs = ? where codigo = ?"),
                              {QStringLiteral("NOTA ANTIGA %1").arg(codigo), codigo});
        }
        Tfrmcli janela;
        janela.show();
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.setFiltro(Condicao::contem(QStringLiteral("obs"), QStringLiteral("NOTA")));
        tblcli.setFiltrado(true);
        QCOMPARE(tblcli.quantidade(), 6);
        janela.SpeedButton2->click();
        QCOMPARE(f.arquivos_obs.size(), 6);
        QCOMPARE(
            f.banco()
                .escalar(QStringLiteral("select count(*) from cliente where obs is not null and obs <> ''"))
                .toInt(),
            0);
        QVERIFY(seam.mensagens.isEmpty());
    }

    // The notes window on a client and on a product: the right file is
    // read and written, the title follows the kind, and saving product
    // notes rewrites the product's search text.
    void janela_notas_data() { BancoTeste::motores(); }
    void janela_notas()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        produto(f.banco());
        f.arquivos_obs.insert(QStringLiteral("obscli_3.txt"), QStringLiteral("nota da Maria"));
        f.arquivos_obs.insert(QStringLiteral("obsprod_7.txt"), QStringLiteral("nota do copo"));
        f.arquivos_obs.insert(QStringLiteral("obscli_7.txt"), QStringLiteral("cliente 7, não o produto"));
        posiciona_cliente(3);
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        tblprod.abre();
        QVERIFY(tblprod.localiza(QStringLiteral("codigo"), 7));
        const QString hostil = texto_hostil();
        {
            Tfrmobsprod janela;
            janela.tipo_de_registro = 1;
            janela.show();
            QCOMPARE(janela.titulo->text(), QStringLiteral("Observações - Cliente / Fornecedor"));
            QCOMPARE(janela.edtobs->toPlainText(), QStringLiteral("nota da Maria"));
            janela.edtobs->setPlainText(hostil);
            janela.btsalva->click();
            QCOMPARE(janela.result(), int(QDialog::Accepted));
            QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_3.txt")), hostil);
        }
        {
            Tfrmobsprod janela;
            janela.tipo_de_registro = 0;
            janela.show();
            QCOMPARE(janela.titulo->text(), QStringLiteral("Informações complementares - Produto"));
            QCOMPARE(janela.edtobs->toPlainText(), QStringLiteral("nota do copo"));
            janela.edtobs->setPlainText(QStringLiteral("Vai \"bem\", com gelo/limão 😀"));
            janela.btsalva->click();
            QCOMPARE(janela.result(), int(QDialog::Accepted));
            QCOMPARE(f.arquivos_obs.value(QStringLiteral("obsprod_7.txt")),
                     QStringLiteral("Vai \"bem\", com gelo/limão 😀"));
            // The fields joined by blanks (an empty ref3 leaves two), in the
            // 8-bit code page, "/", "\", "," and the double quote blanked.
            QCOMPARE(
                f.banco().escalar(QStringLiteral("select produto from produtos where codigo = 7")).toString(),
                QStringLiteral("R 7 COPO  VIDRO 789 MARCA  X  CASA MESA A B  D Vai  bem   com gelo limão ?"));
        }
        {
            // ESC in the memo leaves without saving.
            Tfrmobsprod janela;
            janela.tipo_de_registro = 1;
            janela.show();
            janela.edtobs->setPlainText(QStringLiteral("descartar"));
            QTest::keyClick(janela.edtobs, Qt::Key_Escape);
            QCOMPARE(janela.result(), int(QDialog::Rejected));
            QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_3.txt")), hostil);
        }
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_7.txt")),
                 QStringLiteral("cliente 7, não o produto"));
        QVERIFY(seam.mensagens.isEmpty());
    }

    // A file server that does not answer: the notes window says the notes
    // could not be read (an empty memo would pass for no notes), and a save
    // whose notes file cannot be written leaves the product's search text
    // as it was stored.
    void notas_sem_servidor_data() { BancoTeste::motores(); }
    void notas_sem_servidor()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        produto(f.banco());
        const QString guardado =
            f.banco().escalar(QStringLiteral("select produto from produtos where codigo = 7")).toString();
        const QString falha = QStringLiteral("As observações não puderam ser lidas: o servidor de arquivos não respondeu !");
        servicos_clientes().le_obs = [&](const QString&) -> QString { throw ErroArquivo(falha); };
        servicos_clientes().grava_obs = [](const QString&, const QString&) { return false; };
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        tblprod.abre();
        QVERIFY(tblprod.localiza(QStringLiteral("codigo"), 7));
        Tfrmobsprod janela;
        janela.tipo_de_registro = 0;
        janela.show();
        QVERIFY(seam.recusou(falha));
        QVERIFY(janela.edtobs->toPlainText().isEmpty());
        janela.edtobs->setPlainText(QStringLiteral("nota que não foi gravada"));
        janela.btsalva->click();
        QVERIFY(seam.recusou(QStringLiteral("Não foi possível gravar as observações !")));
        QVERIFY(janela.isVisible());
        QCOMPARE(f.banco().escalar(QStringLiteral("select produto from produtos where codigo = 7")).toString(),
                 guardado);
        QCOMPARE(tblprod.valor(QStringLiteral("produto")).toString(), guardado);
    }

    // With the program's own notes files: hostile text written and read
    // back exactly; a file that cannot be written (or read) gives a message,
    // the window stays open, and nothing claims success.
    void notas_em_disco()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        restaura_servicos_clientes();
        InteracaoTeste seam;
        const QString documentos = f.pasta.pasta_dados() + QStringLiteral("/documentos");
        QDir().mkpath(documentos);
        posiciona_cliente(2);
        const QString hostil = texto_hostil();
        {
            Tfrmobsprod janela;
            janela.tipo_de_registro = 1;
            janela.show();
            QVERIFY(janela.edtobs->toPlainText().isEmpty());
            janela.edtobs->setPlainText(hostil);
            janela.btsalva->click();
            QCOMPARE(janela.result(), int(QDialog::Accepted));
        }
        QVERIFY(QFile::exists(documentos + QStringLiteral("/obscli_2.txt")));
        {
            Tfrmobsprod janela;
            janela.tipo_de_registro = 1;
            janela.show();
            QCOMPARE(janela.edtobs->toPlainText(), hostil);
        }
        QVERIFY(seam.mensagens.isEmpty());

        // The notes file's place is taken by a folder: neither read nor written.
        posiciona_cliente(3);
        QVERIFY(QDir().mkpath(documentos + QStringLiteral("/obscli_3.txt")));
        Tfrmobsprod janela;
        janela.tipo_de_registro = 1;
        janela.show();
        QVERIFY(janela.edtobs->toPlainText().isEmpty());
        janela.edtobs->setPlainText(QStringLiteral("perderia isto"));
        // Opening said the notes could not be read; the save says it failed.
        QCOMPARE(seam.beeps, 1);
        QCOMPARE(seam.mensagens.size(), 1);
        janela.btsalva->click();
        QCOMPARE(seam.beeps, 2);
        QCOMPARE(seam.mensagens.size(), 2);
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.edtobs->toPlainText(), QStringLiteral("perderia isto"));
        QVERIFY(janela.result() != int(QDialog::Accepted));

        // The editor opens that client all the same, with an empty memo.
        Tfrmcadcli editor;
        editor.novo = false;
        editor.show();
        QCOMPARE(editor.caixa(QStringLiteral("edtnome"))->text(), QStringLiteral("MARIA SOUZA"));
        QVERIFY(editor.edtobs->toPlainText().isEmpty());
    }

    // Coming back from the editor: after a new client is saved "Quantidade"
    // counts it and the list stays on it, under the filter and order it
    // had; after an edit that moves the client in the order, the list
    // follows it; the contacts shown are the current client's.
    void volta_do_editor_data() { BancoTeste::motores(); }
    void volta_do_editor()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        Tfrmcli janela;
        janela.show();
        QTest::keyClick(janela.dbgridcli, Qt::Key_F6); // suppliers: 3 and 4
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("2"));
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 4));

        seam.ao_abrir([](QDialog* d) {
            auto* editor = qobject_cast<Tfrmcadcli*>(d);
            QVERIFY(editor && editor->novo);
            editor->caixa(QStringLiteral("edtnome"))->setText(QStringLiteral("NOVO FORNECEDOR"));
            editor->btsalva->click(); // the first save keeps the window open on the contacts
            editor->btnovocontato->click();
            editor->caixa(QStringLiteral("edtnomecontato"))->setText(QStringLiteral("PEDRO"));
            editor->btsalvacontato->click();
            editor->btsalva->click();
        });
        QTest::keyClick(janela.dbgridcli, Qt::Key_Insert);
        QCOMPARE(seam.modais, QStringList{QStringLiteral("frmcadcli")});
        QCOMPARE(f.quantos(), 6);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("3"));
        QCOMPARE(janela.rgtipo->item(), 1);
        QCOMPARE(tblcli.quantidade(), 3);
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 6);
        QCOMPARE(janela.dbgridcli->currentIndex().row(), tblcli.numero_registro() - 1);
        QCOMPARE(janela.dbgridcontatos->model()->rowCount(), 1);
        QCOMPARE(janela.dbgridcontatos->model()->index(0, 0).data().toString().trimmed(),
                 QStringLiteral("PEDRO"));

        // Left without saving: the list is where it was.
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 4));
        seam.ao_abrir([](QDialog* d) { qobject_cast<Tfrmcadcli*>(d)->btcancela->click(); });
        QTest::keyClick(janela.dbgridcli, Qt::Key_Insert);
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 4);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("3"));

        // Renamed to the front of the name order: the list follows the client.
        QTest::keyClick(janela.dbgridcli, Qt::Key_F10);
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 3));
        seam.ao_abrir([](QDialog* d) {
            auto* editor = qobject_cast<Tfrmcadcli*>(d);
            editor->caixa(QStringLiteral("edtnome"))->setText(QStringLiteral("AAA MARIA"));
            editor->btsalva->click();
        });
        QTest::keyClick(janela.dbgridcli, Qt::Key_Return);
        QCOMPARE(f.campo(3, "nome").toString(), QStringLiteral("AAA MARIA"));
        QCOMPARE(tblcli.valor(QStringLiteral("codigo")).toInt(), 3);
        QCOMPARE(tblcli.numero_registro(), 1);
        QCOMPARE(janela.edtqtde->text(), QStringLiteral("6"));
        QCOMPARE(janela.dbgridcontatos->model()->rowCount(), 0);
        QVERIFY(seam.textos().isEmpty());
    }
};

QTEST_MAIN(TstManutencaoObs)
#include "tst_manutencao_obs.moc"
