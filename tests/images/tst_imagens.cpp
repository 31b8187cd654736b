// Pictures of clients and products without windows: names, the new picture
// from "foto.jpg", fetch and decode, export, on a local data folder and
// through the file-server peer, on both engines.
#include "data/cursor.h"
#include "data/udm.h"
#include "fixture_imagens.h"
#include "images/imagens.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
// The rows "sqlite/local", "sqlite/remoto", "postgres/local", "postgres/remoto".
void motores_e_pastas()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("remoto");
    for (const char* m : {"sqlite", "postgres"})
        for (bool r : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(m), r ? "remoto" : "local")))
                << QString::fromLatin1(m) << r;
}
}  // namespace

class TstImagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nomes_por_lugar()
    {
        const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        QCOMPARE(nome_nova_imagem(LugarImagem::editor_cliente, t), QStringLiteral("cli20260304050607089.jpg"));
        QCOMPARE(nome_nova_imagem(LugarImagem::lista_clientes, t), QStringLiteral("cli20260304-050607.jpg"));
        QCOMPARE(nome_nova_imagem(LugarImagem::lista_produtos, t), QStringLiteral("prod20260304-050607.jpg"));
        // Taken names get a counter, and the names still fit the 30-character column.
        QStringList tomados{QStringLiteral("prod20260304-050607.jpg"), QStringLiteral("prod20260304-050607-2.jpg")};
        const QString n = nome_nova_imagem(LugarImagem::lista_produtos, t,
                                           [&](const QString& nome) { return tomados.contains(nome); });
        QCOMPARE(n, QStringLiteral("prod20260304-050607-3.jpg"));
        QVERIFY(n.size() <= 30);
    }

    void nomes_seguros_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("seguro");
        QTest::newRow("lista") << "cli20260304-050607.jpg" << true;
        QTest::newRow("com contador") << "prod20260304-050607-2.jpg" << true;
        QTest::newRow("subindo") << "../segredo.jpg" << false;
        QTest::newRow("subindo windows") << "..\\segredo.jpg" << false;
        QTest::newRow("absoluto") << "/etc/passwd" << false;
        QTest::newRow("unidade") << "C:foto.jpg" << false;
        QTest::newRow("subpasta") << "a/b.jpg" << false;
        QTest::newRow("dispositivo") << "CON.jpg" << false;
        QTest::newRow("dispositivo minúsculo") << "lpt1" << false;
        QTest::newRow("controle") << QStringLiteral("a\nb.jpg") << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("brancos") << "   " << false;
    }
    void nomes_seguros()
    {
        QFETCH(QString, nome);
        QFETCH(bool, seguro);
        QCOMPARE(nome_imagem_seguro(nome), seguro);
    }

    void figura_pelo_nome_do_arquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<bool>("carrega");
        QTest::newRow("JPEG maiúsculo") << "FOTO.JPEG" << QByteArray("JPEG") << true;
        QTest::newRow("jpg") << "foto.jpg" << QByteArray("JPEG") << true;
        QTest::newRow("png") << "Foto.PNG" << QByteArray("PNG") << true;
        QTest::newRow("bmp") << "foto.bmp" << QByteArray("BMP") << true;
        QTest::newRow("gif") << "foto.gif" << QByteArray("GIF") << true;
        QTest::newRow("sem tipo conhecido") << "foto.tif" << QByteArray("PNG") << false;
    }
    void figura_pelo_nome_do_arquivo()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, formato);
        QFETCH(bool, carrega);
        QTemporaryDir d;
        const QString caminho = d.filePath(nome);
        // Qt may not write GIF; then a PNG under that name stands in (decoded by content).
        if (!FixtureImagens::grava_figura(caminho, Qt::green, formato.constData()))
            QVERIFY(FixtureImagens::grava_figura(caminho, Qt::green, "PNG"));
        const QImage img = carrega_figura_arquivo(caminho);
        QCOMPARE(!img.isNull(), carrega);
        if (carrega)
            QCOMPARE(img.size(), QSize(64, 48));
    }

    void jpeg_na_qualidade_e_inteiro()
    {
        QTemporaryDir d;
        QImage img(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        QVERIFY(grava_jpeg(img, d.filePath(QStringLiteral("baixa.jpg")), 10));
        QVERIFY(grava_jpeg(img, d.filePath(QStringLiteral("alta.jpg")), 95));
        QVERIFY(grava_jpeg(img, d.filePath(QStringLiteral("padrao.jpg")), 0));  // empty setting: 30
        const qint64 baixa = QFileInfo(d.filePath(QStringLiteral("baixa.jpg"))).size();
        const qint64 padrao = QFileInfo(d.filePath(QStringLiteral("padrao.jpg"))).size();
        const qint64 alta = QFileInfo(d.filePath(QStringLiteral("alta.jpg"))).size();
        QVERIFY2(baixa < padrao && padrao < alta, qPrintable(QStringLiteral("%1 %2 %3").arg(baixa).arg(padrao).arg(alta)));
        QVERIFY(!grava_jpeg(QImage(), d.filePath(QStringLiteral("nada.jpg")), 30));
        QVERIFY(!QFileInfo::exists(d.filePath(QStringLiteral("nada.jpg"))));
    }

    void transparencia_tira_a_cor_do_canto()
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(1, 1, qRgb(200, 0, 0));
        const QImage t = com_transparencia(img);
        QCOMPARE(qAlpha(t.pixel(0, 3)), 0);
        QCOMPARE(qAlpha(t.pixel(3, 0)), 0);
        QCOMPARE(qAlpha(t.pixel(1, 1)), 255);
    }

    void nova_imagem_data() { motores_e_pastas(); }
    void nova_imagem()
    {
        QFETCH(QString, motor);
        QFETCH(bool, remoto);
        FixtureImagens f(motor, remoto);
        FIXTURE_OU_PULA(f);
        Cursor& cli = dm().tabela(QStringLiteral("tblcli"));
        Cursor& imagens = dm().tabela(QStringLiteral("tblcli2"));
        cli.abre();
        imagens.abre();
        QVERIFY(cli.localiza(QStringLiteral("codigo"), 7));
        const QDateTime agora(QDate(2026, 12, 13), QTime(10, 20, 30, 400));

        // Cancelled capture: no foto.jpg, nothing happens.
        NovaImagem r = grava_nova_imagem(imagens, 7, LugarImagem::lista_clientes, agora);
        QVERIFY(!r.criada);
        QVERIFY(r.erro.isEmpty());
        QCOMPARE(f.linhas(QStringLiteral("cliente2")), 0);

        // Two pictures in the same second: both kept, under different names.
        f.foto(Qt::red);
        r = grava_nova_imagem(imagens, 7, LugarImagem::lista_clientes, agora);
        QVERIFY2(r.criada, qPrintable(r.erro));
        QCOMPARE(r.arquivo, QStringLiteral("cli20261213-102030.jpg"));
        f.foto(Qt::blue);
        const NovaImagem r2 = grava_nova_imagem(imagens, 7, LugarImagem::lista_clientes, agora);
        QVERIFY2(r2.criada, qPrintable(r2.erro));
        QCOMPARE(r2.arquivo, QStringLiteral("cli20261213-102030-2.jpg"));
        QVERIFY(!QFileInfo::exists(QStringLiteral("foto.jpg")));
        QVERIFY(!QFileInfo::exists(r.arquivo));  // nothing left in the working folder
        for (const QString& a : {r.arquivo, r2.arquivo})
            QVERIFY2(QFileInfo::exists(f.imagens() + QLatin1Char('/') + a), qPrintable(a));
        const QImage primeira(f.imagens() + QLatin1Char('/') + r.arquivo);
        const QImage segunda(f.imagens() + QLatin1Char('/') + r2.arquivo);
        QVERIFY(qRed(primeira.pixel(5, 5)) > 200 && qBlue(segunda.pixel(5, 5)) > 200);

        const QList<QVariantMap> linhas = f.banco().consulta(
            QStringLiteral("select codigo, descricao, arquivo from cliente2 order by rowkey"));
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas[0].value(QStringLiteral("codigo")).toInt(), 7);
        QCOMPARE(linhas[0].value(QStringLiteral("descricao")).toString(),
                 QStringLiteral("FOTO CAPTURADA EM 13/12/2026 10:20:30"));
        QCOMPARE(linhas[1].value(QStringLiteral("arquivo")).toString(), r2.arquivo);

        // A product's picture, with an empty code counting as 0.
        Cursor& fotos_prod = dm().tabela(QStringLiteral("tblprod4"));
        fotos_prod.abre();
        f.foto();
        const NovaImagem p = grava_nova_imagem(fotos_prod, QVariant(), LugarImagem::lista_produtos, agora);
        QVERIFY2(p.criada, qPrintable(p.erro));
        QCOMPARE(p.arquivo, QStringLiteral("prod20261213-102030.jpg"));
        QCOMPARE(f.banco().escalar(QStringLiteral("select codigo from prod4")).toInt(), 0);
    }

    void envio_que_falha_nao_grava_linha_data() { BancoTeste::motores(); }
    void envio_que_falha_nao_grava_linha()
    {
        QFETCH(QString, motor);
        FixtureImagens f(motor);
        FIXTURE_OU_PULA(f);
        Cursor& imagens = dm().tabela(QStringLiteral("tblcli2"));
        imagens.abre();
        servicos_imagens().envia_arquivo = [](const QString&, const QString&, const QString&) { return false; };
        f.foto();
        const NovaImagem r = grava_nova_imagem(imagens, 7, LugarImagem::editor_cliente);
        QVERIFY(!r.criada);
        QVERIFY(r.erro.contains(QStringLiteral("Não foi possível enviar a imagem")));
        QCOMPARE(f.linhas(QStringLiteral("cliente2")), 0);
    }

    void ver_e_exportar_data() { motores_e_pastas(); }
    void ver_e_exportar()
    {
        QFETCH(QString, motor);
        QFETCH(bool, remoto);
        FixtureImagens f(motor, remoto);
        FIXTURE_OU_PULA(f);
        QVERIFY(FixtureImagens::grava_figura(f.imagens() + QStringLiteral("/boa.jpg"), Qt::green));
        QFile lixo(f.imagens() + QStringLiteral("/ruim.jpg"));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write(QByteArray("\xff\xd8\xff\xe0 isto nao e um jpeg inteiro", 30));
        lixo.close();
        // A file outside the pictures folder that a hostile row names.
        QVERIFY(FixtureImagens::grava_figura(f.imagens() + QStringLiteral("/../segredo.jpg"), Qt::yellow));

        FiguraCarregada c = busca_imagem(QStringLiteral("boa.jpg"));
        QCOMPARE(c.estado, CargaImagem::ok);
        QCOMPARE(c.imagem.size(), QSize(64, 48));
        QVERIFY(!QFileInfo::exists(QStringLiteral("temp/boa.jpg")));  // the temp copy is removed
        QCOMPARE(busca_imagem(QStringLiteral("boa.jpg"), QSize(32, 32)).imagem.size(), QSize(32, 24));
        QCOMPARE(busca_imagem(QStringLiteral("ruim.jpg")).estado, CargaImagem::corrompida);
        QCOMPARE(busca_imagem(QStringLiteral("nunca.jpg")).estado, CargaImagem::nao_encontrada);
        QCOMPARE(busca_imagem(QStringLiteral("")).estado, CargaImagem::sem_arquivo);
        QCOMPARE(busca_imagem(QStringLiteral("../segredo.jpg")).estado, CargaImagem::nome_invalido);

        QTemporaryDir destino;
        QString erro;
        const QString alvo = destino.filePath(QStringLiteral("exportada.jpg"));
        QVERIFY(FixtureImagens::grava_figura(alvo, Qt::black));  // replaced
        QVERIFY2(exporta_imagem(QStringLiteral("boa.jpg"), alvo, &erro), qPrintable(erro));
        QVERIFY(qGreen(QImage(alvo).pixel(3, 3)) > 200);
        QVERIFY(!QFileInfo::exists(QStringLiteral("temp/boa.jpg")));
        QVERIFY(!exporta_imagem(QStringLiteral("nunca.jpg"), destino.filePath(QStringLiteral("x.jpg")), &erro));
        QCOMPARE(erro, QStringLiteral("A imagem nunca.jpg não foi encontrada !"));
        QVERIFY(!exporta_imagem(QStringLiteral("../segredo.jpg"), destino.filePath(QStringLiteral("y.jpg")), &erro));
        QVERIFY(!QFileInfo::exists(destino.filePath(QStringLiteral("y.jpg"))));
    }

    void mensagens_por_lugar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("lugar");
        QTest::addColumn<QString>("mensagem");
        const int lc = int(LugarImagem::lista_clientes), ec = int(LugarImagem::editor_cliente),
                  lp = int(LugarImagem::lista_produtos);
        QTest::newRow("sem arquivo") << int(CargaImagem::sem_arquivo) << ec << "Não existe imagem para visualizar !";
        QTest::newRow("faltando na lista") << int(CargaImagem::nao_encontrada) << lc
                                           << "A imagem x.jpg não foi encontrada !";
        QTest::newRow("faltando nos produtos") << int(CargaImagem::nao_encontrada) << lp
                                               << "A imagem x.jpg não foi encontrada !";
        QTest::newRow("faltando no editor") << int(CargaImagem::nao_encontrada) << ec << "";
        for (int l : {lc, ec, lp})
            QTest::newRow(qPrintable(QStringLiteral("corrompida %1").arg(l)))
                << int(CargaImagem::corrompida) << l << "Foto inexistente ou corrompida !";
    }
    void mensagens_por_lugar()
    {
        QFETCH(int, estado);
        QFETCH(int, lugar);
        QFETCH(QString, mensagem);
        QCOMPARE(mensagem_carga(CargaImagem(estado), QStringLiteral("x.jpg"), LugarImagem(lugar)), mensagem);
    }
};

QTEST_MAIN(TstImagens)
#include "tst_imagens.moc"
