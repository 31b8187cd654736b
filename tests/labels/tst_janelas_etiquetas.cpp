// The label window and the scale window offscreen through the scripted seam,
// on both engines; the label preview and the graphic labels sheet. With
// CADASTROS_CAPTURAS naming a folder, the windows' and the previews' pictures
// go there (the screenshots of the documentation).
#include "data/cursor.h"
#include "data/udm.h"
#include "fixture_banco_etiquetas.h"
#include "interacao_teste.h"
#include "labels/balancas.h"
#include "labels/escritores_etiqueta.h"
#include "labels/etiquetas.h"
#include "labels/etiquetas_graficas.h"
#include "labels/etiquetas_menu.h"
#include "products/ganchos_produtos.h"
#include "labels/previa_etiqueta.h"
#include "labels/ubalancas.h"
#include "labels/uetiquetadora.h"
#include "comum/rede.h"
#include "reports/upreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

void captura(QWidget& janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela.grab().save(pasta + QLatin1Char('/') + nome);
}

void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
}

} // namespace

class TstJanelasEtiquetas : public QObject {
    Q_OBJECT
private slots:
    void etiquetadora_data() { BancoTeste::motores(); }
    void etiquetadora();
    void previas_data() { BancoTeste::motores(); }
    void previas();
    void etiquetas_graficas();
    void etiquetas_graficas_marcadas_data() { BancoTeste::motores(); }
    void etiquetas_graficas_marcadas();
    void balancas_data() { BancoTeste::motores(); }
    void balancas();
    void ganchos_dos_produtos();
};

// Opening without "configetq.xml": the product's boxes, the layouts as
// "01 GONDOLA", the first layout, empty printer, quantity 1 selected. An
// empty quantity is refused with a message; printing saves the settings and
// reports a missing printer.
void TstJanelasEtiquetas::etiquetadora()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    InteracaoTeste seam;
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    prod.primeiro();

    Tfrmetiquetadora janela;
    mostra(janela);
    QCOMPARE(janela.edtdescricao->text(), QStringLiteral("ARROZ TIPO 1 5KG"));
    QCOMPARE(janela.edtbarra->text(), QStringLiteral("7891234567895"));
    QCOMPARE(janela.cbetq_etiqueta->count(), 2);
    QCOMPARE(janela.cbetq_etiqueta->itemText(0), QStringLiteral("01 GONDOLA"));
    QCOMPARE(janela.cbetq_etiqueta->currentIndex(), 0);
    QVERIFY(janela.edtetq_impressora_nome->text().isEmpty());
    QCOMPARE(janela.edtqtde->text(), QStringLiteral("1"));
    QCOMPARE(janela.edtqtde->selectedText(), QStringLiteral("1"));
    QVERIFY(!janela.imgprevia->pixmap().isNull());
    // The whole label shows in its box, and a description shows its start.
    const QSize caixa = janela.imgprevia->parentWidget()->size();
    QVERIFY(janela.imgprevia->pixmap().width() <= caixa.width() &&
            janela.imgprevia->pixmap().height() <= caixa.height());
    QCOMPARE(janela.edtdescricao->cursorPosition(), 0);
    captura(janela, QStringLiteral("etiquetadora.png"));

    // Letters never reach the quantity; an empty one is refused.
    janela.edtqtde->clear();
    QTest::keyClicks(janela.edtqtde, "a");
    QCOMPARE(janela.edtqtde->text(), QString());
    QTest::keyClick(janela.edtqtde, Qt::Key_Return);
    QVERIFY(seam.recusou(QStringLiteral("Informe a quantidade de etiquetas em números inteiros.")));
    QVERIFY(janela.isVisible());
    QVERIFY(!QFile::exists(arquivo_config_etiquetadora()));

    seam.impressora(QStringLiteral("fila_que_nao_existe"));
    QTest::mouseClick(janela.btimpressora, Qt::LeftButton);
    QCOMPARE(janela.edtetq_impressora_nome->text(), QStringLiteral("fila_que_nao_existe"));
    janela.cbetq_etiqueta->setCurrentIndex(1);
    janela.edtqtde->setText(QStringLiteral("4"));
    seam.limpa();
    QTest::keyClick(janela.edtqtde, Qt::Key_Return);
    QVERIFY(seam.mostrou(QStringLiteral("Impressora não encontrada")));
    const ConfigEtiquetadora salva = le_config_etiquetadora();
    QCOMPARE(salva.impressora, QStringLiteral("fila_que_nao_existe"));
    QCOMPARE(salva.modelo_etiqueta, 2);
    QFile etq(arquivo_fluxo_etiqueta());
    QVERIFY(etq.open(QIODevice::ReadOnly));
    QVERIFY(etq.readAll().contains("^PQ4"));

    // Opening again takes the saved layout and printer. F3 goes to the
    // quantity from anywhere; ESC closes without printing.
    Tfrmetiquetadora outra;
    mostra(outra);
    QCOMPARE(outra.cbetq_etiqueta->currentIndex(), 1);
    QCOMPARE(outra.edtetq_impressora_nome->text(), QStringLiteral("fila_que_nao_existe"));
    outra.cbetq_etiqueta->setFocus();
    QTest::keyClick(outra.cbetq_etiqueta, Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), outra.edtqtde);
    seam.limpa();
    QTest::keyClick(outra.edtqtde, Qt::Key_Escape);
    QVERIFY(!outra.isVisible());
    QVERIFY(seam.mensagens.isEmpty());
}

// The preview of each standard layout: the label's size at its resolution,
// with ink where the elements are.
void TstJanelasEtiquetas::previas()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    f.banco().executa(QStringLiteral("update etiquetas set ETQ_Largura = ?, ETQ_Altura = ? where codigo = 2"), {400, 240});
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    prod.primeiro();
    const FonteValores fonte = fonte_registros(&prod, nullptr, linha_sistema(f.banco()));
    for (const LayoutEtiqueta& l : layouts_etiqueta(f.banco())) {
        const QImage img = previa_etiqueta(l, elementos_layout(f.banco(), l.numero("codigo", 0)), fonte);
        QCOMPARE(img.size(), tamanho_etiqueta_pontos(l));
        int escuros = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                escuros += qGray(img.pixel(x, y)) < 128;
        QVERIFY(escuros > 500);
        // The EAN-13 of the product drawn below its vertical position.
        const int y_barras = em_pontos(l, 70) + 10;
        int barras = 0;
        for (int x = 0; x < img.width(); ++x)
            barras += qGray(img.pixel(x, qMin(y_barras, img.height() - 1))) < 128;
        QVERIFY(barras > 10);
        const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
        if (!pasta.isEmpty() && motor == QLatin1String("sqlite"))
            img.save(pasta + QStringLiteral("/previa_etiqueta_%1.png").arg(l.numero("codigo", 0)));
    }
    QCOMPARE(tamanho_etiqueta_pontos(layouts_etiqueta(f.banco()).at(1)), QSize(400, 240));
}

// Height in mm of a text wrapped at blanks into a box `largura` mm wide.
double altura_texto(const QString& texto, const Fonte& fonte, double largura)
{
    QImage folha(10, 10, QImage::Format_RGB32);
    folha.setDotsPerMeterX(int(96 / 0.0254));
    folha.setDotsPerMeterY(int(96 / 0.0254));
    QFont f(fonte.familia);
    f.setPointSizeF(fonte.pontos);
    f.setBold(fonte.negrito);
    const QFontMetricsF m(f, &folha);
    const double px_por_mm = 96 / 25.4;
    return m.boundingRect(QRectF(0, 0, largura * px_por_mm, 1e6), Qt::TextWordWrap, texto).height() / px_por_mm;
}

// Two columns of 100 x 30.7 mm from 5 mm margins, nine rows a page. Every
// label has its bars and digits, and a description of two lines fits its
// box whole (the second line was cut before).
void TstJanelasEtiquetas::etiquetas_graficas()
{
    const QString longa = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO PACOTE 140G");
    QList<EtiquetaGrafica> e;
    for (int i = 1; i <= 19; ++i)
        e << EtiquetaGrafica{QStringLiteral("7891234567895"), i == 1 ? longa : QStringLiteral("PRODUTO %1").arg(i),
                             QStringLiteral("1,%1").arg(i)};
    const Documento doc = relatorio_etiquetas_graficas(e);
    QCOMPARE(doc.paginas.size(), 2);
    int caixas = 0, barras = 0;
    for (const ItemPagina& item : doc.paginas[0].itens) {
        if (const auto* c = std::get_if<ItemCaixa>(&item)) {
            if (++caixas == 2) {
                QCOMPARE(c->caixa.left(), 106.3);
                QCOMPARE(c->caixa.top(), 6.3);
            }
        } else if (const auto* b = std::get_if<ItemCodigoBarras>(&item)) {
            ++barras;
            QCOMPARE(b->tipo, Simbologia::Ean13);
            QCOMPARE(b->dados, QStringLiteral("7891234567895"));
        }
    }
    QCOMPARE(caixas, 18);
    QCOMPARE(barras, 18);
    const ItemTexto* descricao = nullptr;
    const ItemTexto* preco = nullptr;
    for (const ItemPagina& item : doc.paginas[0].itens)
        if (const auto* t = std::get_if<ItemTexto>(&item)) {
            if (t->texto == longa)
                descricao = t;
            else if (t->texto == QStringLiteral("1,1"))
                preco = t;
        }
    QVERIFY(descricao && preco);
    QCOMPARE(preco->alinhamento, Alinhamento::Direita);
    QCOMPARE(preco->fonte.pontos, 24.0);
    QVERIFY(descricao->quebra);
    const double altura = altura_texto(longa, descricao->fonte, descricao->caixa.width());
    QVERIFY2(altura <= descricao->caixa.height(),
             qPrintable(QStringLiteral("%1 mm em %2 mm").arg(altura).arg(descricao->caixa.height())));
    // Clear of the bars below and of the "R$" on the right.
    QVERIFY(descricao->caixa.bottom() <= 5 + 14.8);
    QVERIFY(descricao->caixa.right() <= 5 + 86.8 + 1e-9);
    QVERIFY(doc.textos().contains(QStringLiteral("PRODUTO 19")));
}

// "Imprimir etiquetas gráficas" takes the products marked on this
// workstation among those the list shows, not the whole list; with none
// marked it says so. The pages come one at a time, each read when needed.
void TstJanelasEtiquetas::etiquetas_graficas_marcadas()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    InteracaoTeste seam;
    for (int i = 3; i <= 60; ++i)
        f.produto(i, QStringLiteral("PRODUTO %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("7891234567895"),
                  i, QStringLiteral("UN"));
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    prod.primeiro();
    Tfrmetiquetadora janela;
    mostra(janela);
    janela.btgraficas->click();
    QVERIFY(seam.recusou(QStringLiteral("Nenhum produto marcado: marque os produtos das etiquetas gráficas na lista (F3) !")));
    QVERIFY(seam.modais.isEmpty());

    // 20 marked here, one marked on another workstation.
    for (int i = 11; i <= 30; ++i)
        f.banco().executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (?, ?)"),
                          {i, nome_computador()});
    f.banco().executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (?, ?)"),
                      {40, QStringLiteral("OUTRO-CAIXA")});
    int quantos = 0;
    const RelatorioSobDemanda r = ::etiquetas_graficas_marcadas(prod, nome_computador(), &quantos);
    QCOMPARE(quantos, 20);
    QCOMPARE(r.paginas, 2);
    std::unique_ptr<SequenciaPaginas> paginas = r.abre(InicioPagina{});
    QStringList textos;
    Pagina p;
    int n = 0;
    while (paginas->proxima(p)) {
        ++n;
        for (const ItemPagina& item : p.itens)
            if (const auto* t = std::get_if<ItemTexto>(&item); t && t->texto.startsWith(QStringLiteral("PRODUTO")))
                textos << t->texto;
    }
    QCOMPARE(n, 2);
    QCOMPARE(textos.size(), 20);
    QCOMPARE(textos.first(), QStringLiteral("PRODUTO 011"));
    QCOMPARE(textos.last(), QStringLiteral("PRODUTO 030"));
    // From the second page on its own, as the preview lays out a page again.
    paginas = r.abre(InicioPagina{1, etiquetas_graficas_por_pagina});
    QVERIFY(paginas->proxima(p));
    QVERIFY(!paginas->proxima(p));

    seam.ao_abrir([](QDialog* d) { QTRY_COMPARE(qobject_cast<Tfrmpreview*>(d)->total_paginas(), 2); });
    janela.btgraficas->click();
    QCOMPARE(seam.modais, QStringList{QStringLiteral("frmpreview")});
}

// Without "confbal.xml": working folder, "Filizola", "1", "GERAL"; the
// export writes Filizola's files there and ends with a message saying how
// many products went to which files; the settings are saved. Enter on the
// model list and on "ESC - Voltar" presses "&Exportar"; Toledo MGV6 writes
// its files and the product list keeps its filter and row.
void TstJanelasEtiquetas::balancas()
{
    QFETCH(QString, motor);
    FixtureBancoEtiquetas f(motor);
    PRONTO_OU_PULA(f.pasta);
    InteracaoTeste seam;
    f.banco().executa(QStringLiteral("update produtos set balanca = ?, codigo_balanca = ? where codigo = 2"), {true, 0});
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    prod.ultimo();

    Tfrmbalancas janela;
    mostra(janela);
    QCOMPARE(janela.edtpasta->text(), QDir::currentPath());
    QCOMPARE(janela.cbmodelo->currentText(), QStringLiteral("Filizola"));
    QCOMPARE(janela.cbmodelo->count(), 9);
    QCOMPARE(janela.edtcodigo_setor->text(), QStringLiteral("1"));
    QCOMPARE(janela.edtdescricao_setor->text(), QStringLiteral("GERAL"));
    QTest::mouseClick(janela.btexporta, Qt::LeftButton);
    QCOMPARE(seam.mensagens.size(), 1);
    QCOMPARE(seam.mensagens[0].texto,
             QStringLiteral("1 produto(s) exportado(s) para a balança Filizola: CADTXT.TXT, SETORTXT.TXT gravado(s) em "
                            "%1 !")
                 .arg(QDir::toNativeSeparators(QDir::currentPath())));
    QVERIFY(QFile::exists(QDir::current().filePath("CADTXT.TXT")));
    QVERIFY(QFile::exists(QDir::current().filePath("SETORTXT.TXT")));
    QVERIFY(QFile::exists(arquivo_config_balanca()));

    QDir(f.pasta.pasta()).mkdir("balanca");
    Tfrmbalancas segunda;
    mostra(segunda);
    segunda.edtpasta->setText(QDir(f.pasta.pasta()).filePath("balanca"));
    segunda.cbmodelo->setCurrentIndex(5);
    seam.limpa();
    QTest::keyClick(segunda.cbmodelo, Qt::Key_Return);
    QCOMPARE(seam.mensagens.size(), 1);
    QVERIFY(seam.mensagens[0].texto.startsWith(QStringLiteral("1 produto(s) exportado(s) para a balança Toledo MGV6: "
                                                              "ITENSMGV.TXT, DEPTO.TXT")));
    QVERIFY(QFile::exists(QDir(f.pasta.pasta()).filePath("balanca/ITENSMGV.TXT")));
    QVERIFY(QFile::exists(QDir(f.pasta.pasta()).filePath("balanca/DEPTO.TXT")));
    QCOMPARE(segunda.termometro->value(), 1);
    captura(segunda, QStringLiteral("balancas.png"));
    QCOMPARE(prod.valor("codigo").toInt(), 2);
    QVERIFY(!prod.filtrado());
    ConfigBalanca c;
    QVERIFY(le_config_balanca(c, QString()));
    QCOMPARE(c.modelo, 5);

    // The last model of the list, from "ESC - Voltar" with Enter.
    Tfrmbalancas terceira;
    mostra(terceira);
    QCOMPARE(terceira.cbmodelo->currentIndex(), 5);
    terceira.cbmodelo->setCurrentIndex(8);
    QCOMPARE(terceira.cbmodelo->currentText(), QStringLiteral("ToledoMGV5 Ver1"));
    seam.limpa();
    terceira.btvolta->setFocus();
    QTest::keyClick(terceira.btvolta, Qt::Key_Return);
    QCOMPARE(seam.mensagens.size(), 1);
    QVERIFY(seam.mensagens[0].texto.contains(QStringLiteral("ToledoMGV5 Ver1")));
    QVERIFY(le_config_balanca(c, QString()));
    QCOMPARE(c.modelo, 8);
}

// The product windows reach the label window, the scale window and the
// label writer through their hooks once the subsystem is registered.
void TstJanelasEtiquetas::ganchos_dos_produtos()
{
    FixtureBancoEtiquetas f(QStringLiteral("sqlite"));
    PRONTO_OU_PULA(f.pasta);
    InteracaoTeste seam;
    registra_etiquetas();
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    QString descricao;
    seam.ao_abrir([&](QDialog* d) { descricao = d->findChild<QLineEdit*>("edtdescricao")->text(); });
    ganchos_produtos().abre_etiquetas(nullptr);
    seam.ao_abrir([](QDialog*) {});
    ganchos_produtos().abre_balanca(nullptr);
    QCOMPARE(seam.modais, (QStringList{"frmetiquetadora", "frmbalancas"}));
    QCOMPARE(descricao, QStringLiteral("ARROZ TIPO 1 5KG"));
    // No printer saved: the writer says so and reports nothing printed.
    QVERIFY(!ganchos_produtos().imprime_etiqueta(2));
    QVERIFY(seam.mostrou(QStringLiteral("Impressora não encontrada")));
    QVERIFY(QFile::exists(arquivo_fluxo_etiqueta()));
    restaura_ganchos_produtos();
}

QTEST_MAIN(TstJanelasEtiquetas)
#include "tst_janelas_etiquetas.moc"
