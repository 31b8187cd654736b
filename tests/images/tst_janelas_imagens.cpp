// The picture windows offscreen through the scripted seam: the capture
// window with a file and with the camera peer (frames, garbage, a camera
// that never answers), and the "Imagens" pages of the three places.
#include "data/cursor.h"
#include "data/udm.h"
#include "fixture_imagens.h"
#include "clients/servicos_clientes.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "images/pagina_imagens.h"
#include "images/ucaptura.h"
#include "images/uedtfoto.h"
#include "images/visor_imagem.h"
#include "interacao_teste.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// With CADASTROS_CAPTURAS naming a folder, the window's picture goes there
// (the screenshots of the documentation).
void captura(QWidget& janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela.grab().save(pasta + QLatin1Char('/') + nome);
}

// Loads a picture file into the capture window and presses "&Ok".
InteracaoTeste::Roteiro captura_de_arquivo(InteracaoTeste& seam, const QString& arquivo)
{
    return [&seam, arquivo](QDialog* d) {
        seam.caminho(arquivo);
        QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("btok")), Qt::Key_F3);
        d->findChild<QPushButton*>(QStringLiteral("btok"))->click();
    };
}
}  // namespace

class TstJanelasImagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captura_cancelada_e_de_arquivo()
    {
        FixtureImagens f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        {
            Tfrmcaptura c;
            seam.ao_abrir([](QDialog* d) { QTest::keyClick(d->findChild<QPushButton*>("btok"), Qt::Key_Escape); });
            seam.abre_modal(&c);
        }
        QVERIFY(!QFileInfo::exists(QStringLiteral("foto.jpg")));

        // Nothing loaded and no camera: both refusals.
        {
            Tfrmcaptura c;
            c.show();
            QTest::keyClick(c.btok, Qt::Key_F2);
            QVERIFY(seam.recusou(QStringLiteral("Imagem não disponivel para captura. Câmera não conectada !")));
            c.btok->click();
            QVERIFY(seam.recusou(QStringLiteral("Camera não conectada e imagem não capturada !")));
        }
        QVERIFY(!QFileInfo::exists(QStringLiteral("foto.jpg")));

        // A file whose name is upper case with the extension JPEG.
        const QString origem = QDir(f.pasta.pasta()).filePath(QStringLiteral("ORIGEM.JPEG"));
        QVERIFY(FixtureImagens::grava_figura(origem, Qt::blue));
        {
            Tfrmcaptura c;
            seam.ao_abrir(captura_de_arquivo(seam, origem));
            seam.abre_modal(&c);
            QVERIFY(c.capturou);
        }
        QVERIFY(QFileInfo::exists(QStringLiteral("foto.jpg")));
        QVERIFY(qBlue(QImage(QStringLiteral("foto.jpg")).pixel(4, 4)) > 200);

        // A file that is no picture loads nothing and says so.
        QFile::remove(QStringLiteral("foto.jpg"));
        const QString texto = QDir(f.pasta.pasta()).filePath(QStringLiteral("leia.txt"));
        QFile t(texto);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("nada");
        t.close();
        {
            Tfrmcaptura c;
            c.show();
            seam.caminho(texto);
            c.carregar_do_arquivo();
            QVERIFY(!c.capturou);
            QVERIFY(seam.mostrou(QStringLiteral("Não foi possível carregar a imagem do arquivo %1 !").arg(texto)));
        }
    }

    void camera_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("painel");
        QTest::addColumn<bool>("ativa");
        QTest::newRow("quadros") << "jpeg" << "CAPTURA DE IMAGEM - LENDO" << true;
        QTest::newRow("lixo") << "lixo" << "CÂMERA NÃO ACESSÍVEL" << false;
        QTest::newRow("muda") << "mudo" << "CÂMERA NÃO ACESSÍVEL" << false;
    }
    void camera()
    {
        QFETCH(QString, modo);
        QFETCH(QString, painel);
        QFETCH(bool, ativa);
        FixtureImagens f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        ParTeste camera({QStringLiteral("camera"), QStringLiteral("--modo"), modo});
        QVERIFY(camera.ativo());
        dm().dblocal().executa(QStringLiteral("update path set CAMERA_Host_IP = ?, CAMERA_qualidade = 90"),
                               {QStringLiteral("http://127.0.0.1:%1/foto.jpg").arg(camera.porta())});
        InteracaoTeste seam;
        Tfrmcaptura c;
        // The window keeps answering while a frame is fetched: the largest gap
        // between the ticks of a 20 ms timer stays small.
        QElapsedTimer relogio;
        qint64 ultimo = 0, maior_pausa = 0;
        QTimer tique;
        QObject::connect(&tique, &QTimer::timeout, [&] {
            maior_pausa = qMax(maior_pausa, relogio.elapsed() - ultimo);
            ultimo = relogio.elapsed();
        });
        relogio.start();
        tique.start(20);
        c.show();
        QTRY_COMPARE_WITH_TIMEOUT(c.painel_camera->text(), painel, 6000);
        QCOMPARE(c.camera_ativa, ativa);
        QVERIFY2(maior_pausa < 500, qPrintable(QString::number(maior_pausa)));
        if (!ativa) {
            QVERIFY(c.foto_camera->imagem().isNull());
            return;
        }
        QVERIFY(!c.foto_camera->imagem().isNull());
        QVERIFY(QFileInfo::exists(QStringLiteral("imagem.tmp")));
        c.btcaptura->click();
        QVERIFY(!c.foto->imagem().isNull());
        captura(c, QStringLiteral("captura_imagem.png"));
        c.foto->setImagem(QImage());
        // "&Ok" captures the frame first when nothing was captured.
        c.btok->click();
        QVERIFY(QFileInfo::exists(QStringLiteral("foto.jpg")));
        QCOMPARE(QImage(QStringLiteral("foto.jpg")).size(), QSize(320, 240));
    }

    void pagina_da_lista_de_clientes()
    {
        FixtureImagens f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Cursor& cli = dm().tabela(QStringLiteral("tblcli"));
        Cursor& fotos = dm().tabela(QStringLiteral("tblcli2"));
        cli.abre();
        fotos.abre();
        QVERIFY(cli.localiza(QStringLiteral("codigo"), 7));
        PaginaImagens p(LugarImagem::lista_clientes, fotos, [&] { return cli.valor(QStringLiteral("codigo")); });
        QCOMPARE(p.grade->objectName(), QStringLiteral("dbgridimagens"));
        p.show();

        // New picture from a file, then its description typed in the editor.
        const QString origem = QDir(f.pasta.pasta()).filePath(QStringLiteral("origem.png"));
        QVERIFY(FixtureImagens::grava_figura(origem, Qt::red, "PNG"));
        seam.ao_abrir(captura_de_arquivo(seam, origem));
        seam.ao_abrir([](QDialog* d) {
            auto* e = d->findChild<QLineEdit*>(QStringLiteral("edtdescricao"));
            QVERIFY(e->text().startsWith(QStringLiteral("FOTO CAPTURADA EM ")));
            QVERIFY(!d->findChild<VisorImagem*>(QStringLiteral("foto"))->imagem().isNull());
            e->setText(QStringLiteral("FACHADA D'ÁGUA \"2\" 100%"));
            QTest::keyClick(e, Qt::Key_Return);
        });
        p.btnova_imagem->click();
        QCOMPARE(seam.modais, (QStringList{QStringLiteral("frmcaptura"), QStringLiteral("frmedtfoto")}));
        QCOMPARE(f.banco().escalar(QStringLiteral("select descricao from cliente2 where codigo = 7")).toString(),
                 QStringLiteral("FACHADA D'ÁGUA \"2\" 100%"));
        const QString arquivo = f.banco().escalar(QStringLiteral("select arquivo from cliente2")).toString();
        QVERIFY(QFileInfo::exists(f.imagens() + QLatin1Char('/') + arquivo));

        // Export to a chosen file; the temp copy does not stay behind.
        const QString alvo = QDir(f.pasta.pasta()).filePath(QStringLiteral("exportada.jpg"));
        seam.caminho(alvo);
        p.btexporta_imagem->click();
        QVERIFY(QFileInfo::exists(alvo));
        QVERIFY(!QFileInfo::exists(QStringLiteral("temp/") + arquivo));

        // A row whose file is missing, then one whose file is no picture, then
        // one that names a file outside the pictures folder.
        seam.limpa();
        f.banco().executa(QStringLiteral("update cliente2 set arquivo = 'sumiu.jpg'"));
        fotos.atualiza();
        const QPoint celula = p.grade->visualRect(p.grade->model()->index(0, 0)).center();
        QTest::mouseClick(p.grade->viewport(), Qt::LeftButton, {}, celula);
        QTest::mouseDClick(p.grade->viewport(), Qt::LeftButton, {}, celula);
        QVERIFY(seam.recusou(QStringLiteral("A imagem sumiu.jpg não foi encontrada !")));
        QFile lixo(f.imagens() + QStringLiteral("/lixo.jpg"));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("nao e imagem");
        lixo.close();
        f.banco().executa(QStringLiteral("update cliente2 set arquivo = 'lixo.jpg'"));
        fotos.atualiza();
        p.ver_imagem();
        QVERIFY(seam.recusou(QStringLiteral("Foto inexistente ou corrompida !")));
        f.banco().executa(QStringLiteral("update cliente2 set arquivo = '../cadastros.db'"));
        fotos.atualiza();
        p.ver_imagem();
        QVERIFY(seam.recusou(QStringLiteral("Nome de arquivo de imagem inválido: ../cadastros.db !")));
        QVERIFY(!seam.modais.contains(QStringLiteral("frmimagem")));

        // Delete asks first; "no" keeps the row, "yes" removes it.
        seam.responde({false, true});
        p.btapaga_imagem->click();
        QCOMPARE(f.linhas(QStringLiteral("cliente2")), 1);
        p.btapaga_imagem->click();
        QCOMPARE(f.linhas(QStringLiteral("cliente2")), 0);
        p.btapaga_imagem->click();
        QVERIFY(seam.recusou(QStringLiteral("Não existe imagem para excluir !")));
        p.ver_imagem();
        QVERIFY(seam.recusou(QStringLiteral("Não existe imagem para visualizar !")));
    }

    // The real client list and editor with the pages the program installs:
    // the list's picture grid is the page's, the editor's page adds pictures
    // to the client being edited.
    void paginas_nas_janelas_de_clientes()
    {
        FixtureImagens f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        servicos_clientes().cria_pagina_imagens = cria_pagina_imagens_cliente;
        {
            Tfrmcli lista;
            lista.show();
            auto* pagina = lista.findChild<PaginaImagens*>();
            QVERIFY(pagina);
            QCOMPARE(lista.dbgridimagens, pagina->grade);
            QCOMPARE(pagina->btnova_imagem->text(), QStringLiteral("Nova imagem"));
        }
        Cursor& cli = dm().tabela(QStringLiteral("tblcli"));
        cli.abre();
        QVERIFY(cli.localiza(QStringLiteral("codigo"), 7));
        {
            Tfrmcadcli editor;
            editor.show();
            auto* pagina = editor.findChild<PaginaImagens*>();
            QVERIFY(pagina);
            QCOMPARE(pagina->btnova_imagem->text(), QStringLiteral("INS - Nova imagem"));
            QCOMPARE(editor.caixa(QStringLiteral("edtcodigo"))->text().trimmed(), QStringLiteral("7"));
            const QString origem = QDir(f.pasta.pasta()).filePath(QStringLiteral("doc.jpg"));
            QVERIFY(FixtureImagens::grava_figura(origem));
            seam.ao_abrir(captura_de_arquivo(seam, origem));
            seam.ao_abrir([](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("edtdescricao"), Qt::Key_Return); });
            pagina->btnova_imagem->click();
            QCOMPARE(f.banco().escalar(QStringLiteral("select codigo from cliente2")).toInt(), 7);
            // The editor's names carry milliseconds.
            QVERIFY(QRegularExpression(QStringLiteral("^cli\\d{17}\\.jpg$"))
                        .match(f.banco().escalar(QStringLiteral("select arquivo from cliente2")).toString())
                        .hasMatch());
        }
        servicos_clientes().cria_pagina_imagens = nullptr;
    }

    void pagina_do_editor_e_dos_produtos()
    {
        FixtureImagens f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        // The client editor: a client not saved yet cannot get pictures.
        {
            QDialog editor;
            auto* l = new QVBoxLayout(&editor);
            auto* codigo = new QLineEdit(&editor);
            codigo->setObjectName(QStringLiteral("edtcodigo"));
            l->addWidget(codigo);
            auto* p = new PaginaImagens(LugarImagem::editor_cliente, dm().tabela(QStringLiteral("tblcli2")),
                                        [codigo] { return QVariant(codigo->text()); }, &editor);
            l->addWidget(p);
            editor.show();
            QTest::keyClick(p->grade, Qt::Key_Insert);
            QVERIFY(seam.recusou(QStringLiteral("Salve o cadastro antes de incluir imagens !")));
            QVERIFY(seam.modais.isEmpty());
            // ESC in the editor's picture grid cancels the editor.
            QTest::keyClick(p->grade, Qt::Key_Escape);
            QVERIFY(!editor.isVisible());
        }
        // The product list: Ins adds, Enter edits the description, ESC goes
        // back to the product grid.
        Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
        prod.abre();
        QVERIFY(prod.localiza(QStringLiteral("codigo"), 12));
        QWidget lista;
        auto* l = new QVBoxLayout(&lista);
        auto* grade_prod = new QTableView(&lista);
        grade_prod->setObjectName(QStringLiteral("dbgridprod"));
        l->addWidget(grade_prod);
        auto* p = new PaginaImagens(LugarImagem::lista_produtos, dm().tabela(QStringLiteral("tblprod4")),
                                    [&] { return prod.valor(QStringLiteral("codigo")); }, &lista);
        l->addWidget(p);
        lista.show();
        QCOMPARE(p->grade->objectName(), QStringLiteral("DBGridprod4"));
        const QString origem = QDir(f.pasta.pasta()).filePath(QStringLiteral("caixa.bmp"));
        QVERIFY(FixtureImagens::grava_figura(origem, Qt::green, "BMP"));
        seam.ao_abrir(captura_de_arquivo(seam, origem));
        seam.ao_abrir([](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("edtdescricao"), Qt::Key_Escape); });
        QTest::keyClick(p->grade, Qt::Key_Insert);
        QCOMPARE(f.banco().escalar(QStringLiteral("select codigo from prod4")).toInt(), 12);
        seam.ao_abrir([](QDialog* d) {
            auto* e = d->findChild<QLineEdit*>(QStringLiteral("edtdescricao"));
            QCOMPARE(e->maxLength(), 40);
            e->setText(QStringLiteral("CAIXA"));
            QTest::keyClick(e, Qt::Key_Return);
        });
        QTest::keyClick(p->grade, Qt::Key_Return);
        QCOMPARE(f.banco().escalar(QStringLiteral("select descricao from prod4")).toString(), QStringLiteral("CAIXA"));
        p->grade->setFocus();
        QTest::keyClick(p->grade, Qt::Key_Escape);
        QCOMPARE(lista.focusWidget(), grade_prod);
    }
};

QTEST_MAIN(TstJanelasImagens)
#include "tst_janelas_imagens.moc"
