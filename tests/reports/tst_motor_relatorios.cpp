// The report engine on its own: band layout and page breaks, the company
// heading, line reports, bar codes as they come out on paper, pictures that
// are missing, and the PDF writer.
#include "leitor_ean.h"
#include "reports/bandas.h"
#include "reports/cabecalho.h"
#include "reports/codigo_barras.h"
#include "reports/paginador.h"
#include "reports/relatorio_linhas.h"
#include "reports/renderizador.h"
#include "reports/udmr.h"
#include "comum/erros.h"

#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
QList<const ItemTexto*> textos_da_pagina(const Pagina& p)
{
    QList<const ItemTexto*> r;
    for (const ItemPagina& i : p.itens)
        if (const auto* t = std::get_if<ItemTexto>(&i))
            r << t;
    return r;
}

QStringList so_textos(const Pagina& p)
{
    QStringList r;
    for (const ItemTexto* t : textos_da_pagina(p))
        r << t->texto;
    return r;
}

DadosEmpresa empresa_exemplo()
{
    DadosEmpresa e;
    e.fantasia = QStringLiteral("MERCADINHO SÃO JOSÉ");
    e.razao = QStringLiteral("José da Silva Comércio de Alimentos Ltda");
    e.endereco = QStringLiteral("Rua das Flores, 120");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("CAMPINAS");
    e.uf = QStringLiteral("SP");
    e.telefone = QStringLiteral("(19) 3232-1010");
    e.email = QStringLiteral("contato@mercadinho.com.br");
    e.pagina = QStringLiteral("www.mercadinho.com.br");
    return e;
}

QString pdftotext(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TesteMotorRelatorios : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paginacao_das_bandas_data();
    void paginacao_das_bandas();
    void paginas_uma_a_uma_data();
    void paginas_uma_a_uma();
    void pdf_pagina_a_pagina_falha_sem_arquivo();
    void colunas_lado_a_lado();
    void linha_maior_que_a_pagina();
    void cabecalho_e_linhas_repetem_por_pagina();
    void relacao_com_cabecalho_so_na_primeira();
    void figura_ausente_fica_vazia();
    void courier_vira_fonte_mono_instalada();
    void codigo_barras_valida_dados_data();
    void codigo_barras_valida_dados();
    void ean13_impresso_le_de_volta();
    void pdf_traz_os_textos();
    void pdf_em_pasta_inexistente_avisa();
    void tabela_memoria_corta_textos();
    void texto_largo_perde_letras_inteiras();
    void digitos_do_codigo_nao_se_sobrepoem();
};

// Sheet 100 x 100 mm, margins 10: with a heading of 20 and rows of 10, six
// rows fit on a page (rows from y = 30 to y = 90).
void TesteMotorRelatorios::paginacao_das_bandas_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<double>("sumario");
    QTest::addColumn<QList<int>>("linhas_por_pagina");
    QTest::addColumn<bool>("sumario_na_ultima");

    QTest::newRow("sem linhas: uma página") << 0 << 5.0 << QList<int>{0} << true;
    QTest::newRow("cabe exato") << 6 << 0.0 << QList<int>{6} << false;
    QTest::newRow("uma a mais quebra") << 7 << 0.0 << QList<int>{6, 1} << false;
    QTest::newRow("sumário não cabe: vai para outra") << 6 << 5.0 << QList<int>{6, 0} << true;
    QTest::newRow("sumário cabe") << 5 << 10.0 << QList<int>{5} << true;
    QTest::newRow("três páginas") << 13 << 0.0 << QList<int>{6, 6, 1} << false;
}

void TesteMotorRelatorios::paginacao_das_bandas()
{
    QFETCH(int, linhas);
    QFETCH(double, sumario);
    QFETCH(QList<int>, linhas_por_pagina);
    QFETCH(bool, sumario_na_ultima);

    Relatorio r;
    r.folha = {100, 100};
    r.margens = {10, 10, 10, 10};
    r.cabecalho_pagina = {
        20, [](Quadro& q, const ContextoPagina& c) {
            q.texto({0, 0, 80, 5}, QStringLiteral("CAB %1/%2").arg(c.numero).arg(c.total), {});
        }};
    r.detalhe.linhas = linhas;
    r.detalhe.altura = 10;
    r.detalhe.desenha = [](Quadro& q, int i, const ContextoPagina&) {
        q.texto({0, 0, 80, 5}, QStringLiteral("L%1").arg(i), {});
    };
    if (sumario > 0)
        r.sumario = {sumario, [](Quadro& q, const ContextoPagina&) { q.texto({0, 0, 80, 5}, "FIM", {}); }};

    const Documento d = r.monta();
    QCOMPARE(d.paginas.size(), linhas_por_pagina.size());
    int proxima = 0;
    for (int p = 0; p < d.paginas.size(); ++p) {
        const QList<const ItemTexto*> t = textos_da_pagina(d.paginas[p]);
        QCOMPARE(t.first()->texto, QStringLiteral("CAB %1/%2").arg(p + 1).arg(d.paginas.size()));
        int nesta = 0;
        for (const ItemTexto* x : t) {
            if (!x->texto.startsWith(QLatin1Char('L')))
                continue;
            QCOMPARE(x->texto, QStringLiteral("L%1").arg(proxima)); // rows stay in order
            QVERIFY2(x->caixa.bottom() <= 90 + 1e-9, "row crosses the bottom margin");
            QVERIFY(x->caixa.top() >= 30 - 1e-9); // below the heading
            ++proxima;
            ++nesta;
        }
        QCOMPARE(nesta, linhas_por_pagina[p]);
    }
    QCOMPARE(proxima, linhas);
    const QStringList ultima = so_textos(d.paginas.last());
    QCOMPARE(ultima.contains(QStringLiteral("FIM")), sumario_na_ultima);
}

// A report laid out page by page, its rows asked for one by one, gives the
// pages monta() gives; laid out again from where any page begins, it gives
// that page and the ones after it.
void TesteMotorRelatorios::paginas_uma_a_uma_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<double>("sumario");
    QTest::addColumn<bool>("titulo");
    QTest::addColumn<bool>("alturas");

    QTest::newRow("sem linhas") << 0 << 1 << 5.0 << true << false;
    QTest::newRow("cabe exato, sem sumário") << 6 << 1 << 0.0 << false << false;
    QTest::newRow("sumário sozinho na última") << 11 << 1 << 5.0 << true << false;
    QTest::newRow("muitas páginas") << 40 << 1 << 12.0 << false << false;
    QTest::newRow("etiquetas em duas colunas, última pela metade") << 25 << 2 << 5.0 << true << false;
    QTest::newRow("alturas variadas") << 30 << 1 << 5.0 << true << true;
}

void TesteMotorRelatorios::paginas_uma_a_uma()
{
    QFETCH(int, linhas);
    QFETCH(int, colunas);
    QFETCH(double, sumario);
    QFETCH(bool, titulo);
    QFETCH(bool, alturas);

    // The bands of the report; `linha` is where the row source is.
    auto faz = [=](std::shared_ptr<int> linha) {
        Relatorio r;
        r.folha = {100, 100};
        r.margens = {10, 10, 10, 10};
        r.cabecalho_pagina = {20, [](Quadro& q, const ContextoPagina& c) {
                                  q.texto({0, 0, 80, 5}, QStringLiteral("CAB %1").arg(c.numero), {});
                              }};
        r.rodape_pagina = {5, [](Quadro& q, const ContextoPagina& c) {
                               q.texto({0, 0, 80, 5}, QStringLiteral("PE %1").arg(c.numero), {});
                           }};
        if (titulo)
            r.titulo_relatorio = {8, [](Quadro& q, const ContextoPagina&) { q.texto({0, 0, 80, 5}, "TITULO", {}); }};
        r.detalhe.linhas = linhas;
        r.detalhe.colunas = colunas;
        r.detalhe.altura = 10;
        if (alturas)
            r.detalhe.altura_de = [](int i) { return 4.0 + (i % 5) * 3; };
        r.detalhe.desenha = [linha](Quadro& q, int i, const ContextoPagina&) {
            q.texto({0, 0, 30, 5}, QStringLiteral("L%1 fonte %2").arg(i).arg(linha ? *linha : i), {});
        };
        if (sumario > 0)
            r.sumario = {sumario, [](Quadro& q, const ContextoPagina&) { q.texto({0, 0, 80, 5}, "FIM", {}); }};
        return r;
    };
    const Documento inteiro = faz(nullptr).monta();
    // The summary comes under the last row, also when that row of labels is
    // only partly filled.
    for (const Pagina& p : inteiro.paginas) {
        const QList<const ItemTexto*> t = textos_da_pagina(p);
        for (const ItemTexto* fim : t)
            if (fim->texto == QLatin1String("FIM"))
                for (const ItemTexto* l : t)
                    if (l->texto.startsWith(QLatin1Char('L')))
                        QVERIFY2(fim->caixa.top() >= l->caixa.bottom() - 1e-9, qPrintable(l->texto));
    }

    // The source counts the rows it was asked for: each once, in order.
    QStringList fora_de_ordem;
    const RelatorioSobDemanda sob = sob_demanda(QStringLiteral("teste"), {100, 100}, [&](int primeira) {
        auto linha = std::make_shared<int>(primeira - 1);
        FonteRelatorio f;
        f.relatorio = faz(linha);
        f.ha_linha = [&fora_de_ordem, linha, linhas](int i) {
            if (i != *linha + 1)
                fora_de_ordem << QStringLiteral("%1 depois de %2").arg(i).arg(*linha);
            *linha = i;
            return i < linhas;
        };
        return f;
    });

    Documento passo;
    passo.tamanho = inteiro.tamanho;
    passo.titulo = inteiro.titulo;
    QList<InicioPagina> inicios;
    const std::unique_ptr<SequenciaPaginas> seq = sob.abre({});
    for (Pagina p;;) {
        const InicioPagina inicio = seq->inicio_proxima();
        if (!seq->proxima(p))
            break;
        inicios << inicio;
        passo.paginas << p;
    }
    QVERIFY2(fora_de_ordem.isEmpty(), qPrintable(fora_de_ordem.join(u',')));
    QCOMPARE(passo.despejo().split(u'\n'), inteiro.despejo().split(u'\n'));

    for (int k = 0; k < inicios.size(); ++k) {
        QCOMPARE(inicios[k].pagina, k);
        const std::unique_ptr<SequenciaPaginas> de_novo = sob.abre(inicios[k]);
        Documento resto;
        resto.tamanho = inteiro.tamanho;
        resto.titulo = inteiro.titulo;
        for (Pagina p; de_novo->proxima(p);)
            resto.paginas << p;
        QCOMPARE(resto.paginas.size(), inteiro.paginas.size() - k);
        Documento esperado = inteiro;
        esperado.paginas = inteiro.paginas.mid(k);
        QCOMPARE(resto.despejo().split(u'\n'), esperado.despejo().split(u'\n'));
    }
    QVERIFY2(fora_de_ordem.isEmpty(), qPrintable(fora_de_ordem.join(u',')));
}

// A row source that fails half-way (the database went away) stops the PDF
// writer with the error and leaves no file, neither whole nor half.
void TesteMotorRelatorios::pdf_pagina_a_pagina_falha_sem_arquivo()
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("lista.pdf"));
    const RelatorioSobDemanda sob = sob_demanda(QStringLiteral("lista"), Documento::a4(), [](int) {
        FonteRelatorio f;
        f.relatorio.detalhe.altura = 5;
        f.relatorio.detalhe.desenha = [](Quadro& q, int i, const ContextoPagina&) {
            q.texto({0, 0, 50, 5}, QString::number(i), {});
        };
        f.ha_linha = [](int i) {
            if (i == 120)
                throw ErroCadastros(QStringLiteral("A conexão com o banco de dados caiu."));
            return true;
        };
        return f;
    });
    QVERIFY_THROWS_EXCEPTION(ErroCadastros, grava_pdf(sob, arq, 150));
    QVERIFY(!QFile::exists(arq));
    QVERIFY(!QFile::exists(arq + QStringLiteral(".parcial")));
}

void TesteMotorRelatorios::colunas_lado_a_lado()
{
    // Labels two across: 5 labels of 20 mm, 2 columns with a gap of 10, a
    // sheet of 100 x 60 mm with margins 10: two rows of labels per page.
    Relatorio r;
    r.folha = {100, 60};
    r.margens = {10, 10, 10, 10};
    r.detalhe.linhas = 5;
    r.detalhe.altura = 20;
    r.detalhe.colunas = 2;
    r.detalhe.espaco_colunas = 10;
    r.detalhe.desenha = [](Quadro& q, int i, const ContextoPagina&) {
        q.texto({0, 0, q.largura(), 5}, QString::number(i), {});
    };
    const Documento d = r.monta();
    QCOMPARE(d.paginas.size(), 2);
    const auto p1 = textos_da_pagina(d.paginas[0]);
    QCOMPARE(p1.size(), 4);
    const QList<QRectF> esperado = {{10, 10, 35, 5}, {55, 10, 35, 5}, {10, 30, 35, 5}, {55, 30, 35, 5}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(p1[i]->caixa, esperado[i]);
    const auto p2 = textos_da_pagina(d.paginas[1]);
    QCOMPARE(p2.size(), 1);
    QCOMPARE(p2[0]->texto, QStringLiteral("4"));
    QCOMPARE(p2[0]->caixa, QRectF(10, 10, 35, 5));
}

void TesteMotorRelatorios::linha_maior_que_a_pagina()
{
    // Rows of 15, 200 and 15 mm on a page with 60 mm for rows: the tall one
    // goes alone on its own page instead of looping for ever or being lost.
    Relatorio r;
    r.folha = {100, 100};
    r.margens = {10, 10, 10, 10};
    r.cabecalho_pagina = {20, [](Quadro& q, const ContextoPagina&) { q.texto({0, 0, 80, 5}, "CAB", {}); }};
    r.detalhe.linhas = 3;
    r.detalhe.altura_de = [](int i) { return i == 1 ? 200.0 : 15.0; };
    r.detalhe.desenha = [](Quadro& q, int i, const ContextoPagina&) {
        q.texto({0, 0, 80, 5}, QString::number(i), {});
    };
    const Documento d = r.monta();
    QCOMPARE(d.paginas.size(), 3);
    for (int p = 0; p < 3; ++p)
        QCOMPARE(so_textos(d.paginas[p]), (QStringList{QStringLiteral("CAB"), QString::number(p)}));
}

void TesteMotorRelatorios::cabecalho_e_linhas_repetem_por_pagina()
{
    QStringList linhas;
    for (int i = 1; i <= 200; ++i)
        linhas << QStringLiteral("%1 linha do histórico").arg(i, 4, 10, QLatin1Char('0'));
    OpcoesRelatorioLinhas o;
    o.titulo = QStringLiteral("HISTÓRICO DE CLIENTE - 12 MARIA");
    o.data = QDate(2026, 3, 9);
    o.hora = QTime(14, 5, 30);
    const Documento d = relatorio_linhas(empresa_exemplo(), linhas, o);

    // A4 with margins 10 and a 36 mm heading leave 241 mm: 70 lines of 8 pt.
    const int por_pagina = int(241 / altura_linha(8));
    QCOMPARE(por_pagina, 71);
    QCOMPARE(d.paginas.size(), (200 + por_pagina - 1) / por_pagina);

    int proxima = 1;
    for (int p = 0; p < d.paginas.size(); ++p) {
        const QStringList t = so_textos(d.paginas[p]);
        for (const char* rotulo : {"Endereço", "Bairro", "Cidade", "UF", "Fone(s)", "E-Mail", "Página",
                                   "Data:", "Hora:", "Página:"})
            QVERIFY2(t.contains(QString::fromUtf8(rotulo)), rotulo);
        QVERIFY(t.contains(QStringLiteral("MERCADINHO SÃO JOSÉ")));
        QVERIFY(t.contains(o.titulo));
        QVERIFY(t.contains(QStringLiteral("09/03/2026")));
        QVERIFY(t.contains(QStringLiteral("14:05:30")));
        const int i_pag = int(t.indexOf(QStringLiteral("Página:")));
        QCOMPARE(t[i_pag + 1], QString::number(p + 1));
        // The lines of this page continue where the last page stopped.
        for (const ItemTexto* x : textos_da_pagina(d.paginas[p])) {
            if (!x->texto.endsWith(QStringLiteral("linha do histórico")))
                continue;
            QCOMPARE(x->texto.left(4).toInt(), proxima++);
            QCOMPARE(x->fonte.familia, QStringLiteral("Courier"));
            QCOMPARE(x->fonte.pontos, 8.0);
            QVERIFY(x->caixa.bottom() <= 287 + 1e-9);
            QVERIFY(x->caixa.top() >= 10 + altura_cabecalho_empresa - 1e-9);
        }
    }
    QCOMPARE(proxima, 201);

    // The same lines through the `tbllista` buffer give the same pages.
    TabelaMemoria lista(QStringLiteral("tbllista"), {{QStringLiteral("descricao"), QMetaType::QString, 250}});
    for (const QString& l : linhas)
        lista.adiciona_linha(l);
    QCOMPARE(relatorio_linhas(empresa_exemplo(), lista, o).despejo(), d.despejo());
}

void TesteMotorRelatorios::relacao_com_cabecalho_so_na_primeira()
{
    QStringList linhas;
    for (int i = 1; i <= 200; ++i)
        linhas << QStringLiteral("%1 VENDEDOR").arg(i, 3, 10, QLatin1Char('0'));
    OpcoesRelatorioLinhas o;
    o.titulo = QStringLiteral("Relação de clientes por vendedor");
    o.fonte.familia = QStringLiteral("Courier New");
    o.emitido_em = true;
    o.cabecalho_em_toda_pagina = false;
    o.data = QDate(2026, 3, 9);
    o.hora = QTime(14, 5, 30);
    const Documento d = relatorio_linhas(empresa_exemplo(), linhas, o);

    const QStringList p1 = so_textos(d.paginas[0]);
    QVERIFY(p1.contains(QStringLiteral("Emitido em")));
    QVERIFY(p1.contains(QStringLiteral("09/03/2026 14:05:30")));
    QVERIFY(!p1.contains(QStringLiteral("Página:")));
    QVERIFY(p1.contains(QStringLiteral("Endereço")));
    // Later pages: lines from the top margin, nothing of the heading.
    const QList<const ItemTexto*> p2 = textos_da_pagina(d.paginas[1]);
    QCOMPARE(p2.first()->caixa.top(), 10.0);
    const int na_primeira = int(p1.filter(QStringLiteral("VENDEDOR")).size());
    QCOMPARE(na_primeira, int((287 - 10 - altura_cabecalho_empresa) / altura_linha(8)));
    QCOMPARE(p2.first()->texto, QStringLiteral("%1 VENDEDOR").arg(na_primeira + 1, 3, 10, QLatin1Char('0')));
    for (const ItemTexto* t : p2)
        QVERIFY(t->texto.endsWith(QStringLiteral("VENDEDOR")));
    QCOMPARE(p2.size(), int(277 / altura_linha(8)));
}

void TesteMotorRelatorios::figura_ausente_fica_vazia()
{
    QTemporaryDir pasta;
    OpcoesRelatorioLinhas o;
    o.arquivo_logo = arquivo_logo(pasta.path());
    const Documento sem = relatorio_linhas(empresa_exemplo(), {QStringLiteral("x")}, o);
    QVERIFY(sem.despejo().contains(QStringLiteral("figura 10.00 10.00 37.00 26.00 \"logo.bmp\" vazia")));
    // Painting it, or writing the PDF, is no error.
    QVERIFY(!imagem_pagina(sem, 0, 30).isNull());
    grava_pdf(sem, pasta.filePath(QStringLiteral("sem.pdf")));

    // A file that is not a picture is treated like a missing one.
    QFile lixo(o.arquivo_logo);
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é imagem");
    lixo.close();
    QVERIFY(relatorio_linhas(empresa_exemplo(), {QStringLiteral("x")}, o)
                .despejo()
                .contains(QStringLiteral("\"logo.bmp\" vazia")));

    // A real logo is loaded and painted inside its box, in proportion.
    QImage logo(140, 100, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QVERIFY(logo.save(o.arquivo_logo, "BMP"));
    const Documento com = relatorio_linhas(empresa_exemplo(), {QStringLiteral("x")}, o);
    QVERIFY(com.despejo().contains(QStringLiteral("\"logo.bmp\" 140x100")));
    const QImage img = imagem_pagina(com, 0, 50.8);          // 2 dots per mm
    QCOMPARE(qGray(img.pixel(2 * 10 + 30, 2 * 10 + 20)), 0); // inside the logo
    QCOMPARE(qGray(img.pixel(2 * 10 + 2, 2 * 38)), 255);     // under its 26 mm box
}

void TesteMotorRelatorios::courier_vira_fonte_mono_instalada()
{
    const QFont f = fonte_real({QStringLiteral("Courier"), 8});
    QCOMPARE(QFontInfo(f).family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(QFontInfo(f).fixedPitch());
    QCOMPARE(QFontInfo(fonte_real({QStringLiteral("Courier New"), 8})).family(),
             QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(QFontInfo(fonte_real({QStringLiteral("Arial"), 8})).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(fonte_real({QStringLiteral("Fonte Que Não Existe"), 8})).family(),
             QStringLiteral("DejaVu Sans"));
}

void TesteMotorRelatorios::codigo_barras_valida_dados_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<bool>("valido");

    QTest::newRow("EAN-13 completo") << int(Simbologia::Ean13) << "5200000000016" << true;
    QTest::newRow("EAN-13 sem dígito") << int(Simbologia::Ean13) << "520000000001" << true;
    QTest::newRow("EAN-13 dígito errado") << int(Simbologia::Ean13) << "5200000000017" << false;
    QTest::newRow("EAN-13 com letra") << int(Simbologia::Ean13) << "52000000000A6" << false;
    QTest::newRow("EAN-13 curto") << int(Simbologia::Ean13) << "52000" << false;
    QTest::newRow("vazio") << int(Simbologia::Code128) << "" << false;
    QTest::newRow("EAN-8") << int(Simbologia::Ean8) << "96385074" << true;
    QTest::newRow("EAN-8 dígito errado") << int(Simbologia::Ean8) << "96385075" << false;
    QTest::newRow("UPC-A") << int(Simbologia::UpcA) << "036000291452" << true;
    QTest::newRow("Code 128 texto") << int(Simbologia::Code128) << "Ref-12/a b" << true;
    QTest::newRow("Code 39") << int(Simbologia::Code39) << "ABC-123" << true;
    QTest::newRow("Code 39 caractere fora") << int(Simbologia::Code39) << "AB#1" << false;
    QTest::newRow("ITF") << int(Simbologia::Itf) << "1234567" << true;
    QTest::newRow("ITF com letra") << int(Simbologia::Itf) << "12A4" << false;
    QTest::newRow("QR") << int(Simbologia::QrCode) << "https://exemplo.com.br/p?x=1" << true;
}

void TesteMotorRelatorios::codigo_barras_valida_dados()
{
    QFETCH(int, tipo);
    QFETCH(QString, dados);
    QFETCH(bool, valido);
    const SimboloBarras s = codifica_barras(Simbologia(tipo), dados, true);
    QCOMPARE(s.valido(), valido);
    if (valido) {
        QVERIFY(!s.barras.isEmpty());
        QVERIFY(s.largura > 0 && s.altura > 0);
    } else {
        QVERIFY(!s.erro.isEmpty());
        QVERIFY(s.barras.isEmpty());
        // An invalid code paints nothing and does not stop the page.
        Pagina p;
        p.itens << ItemCodigoBarras{{0, 0, 40, 15}, Simbologia(tipo), dados, true};
        Documento d;
        d.tamanho = {50, 20};
        d.paginas << p;
        const QImage img = imagem_pagina(d, 0, 100);
        QCOMPARE(img.pixel(img.width() / 2, img.height() / 3), qRgb(255, 255, 255));
    }
}

void TesteMotorRelatorios::ean13_impresso_le_de_volta()
{
    // The bars stretched to a 203 x 70 pixel box and painted at printer
    // resolution decode back to the same code, with or without the digits.
    const QStringList codigos = {QStringLiteral("5200000000016"), QStringLiteral("7891000053508"),
                                 QStringLiteral("5200000003000")};
    for (bool digitos : {false, true}) {
        for (const QString& c : codigos) {
            Pagina p;
            p.itens << ItemCodigoBarras{{5, 5, pixels_mm(203), pixels_mm(70)}, Simbologia::Ean13, c, digitos};
            Documento d;
            d.tamanho = {70, 30};
            d.paginas << p;
            const QImage img = imagem_pagina(d, 0, 600);
            const int y = int((5 + pixels_mm(70) * 0.3) * 600 / 25.4);
            QCOMPARE(le_ean13(img, y), c);
        }
    }
    // The component of the program: module 2 gives 95 modules of bars as 190 pixels.
    QCOMPARE(codigo_barras().largura_natural(QStringLiteral("5200000000016")), 190);
}

void TesteMotorRelatorios::pdf_traz_os_textos()
{
    QTemporaryDir pasta;
    OpcoesRelatorioLinhas o;
    o.titulo = QStringLiteral("Relação de clientes por vendedor");
    o.data = QDate(2026, 12, 1);
    const QStringList linhas = {QStringLiteral("001 JOÃO VENDEDOR"),
                                QStringLiteral("   - 000012 12.345.678/0001-95   AÇOUGUE BOM PREÇO")};
    const QString arquivo = pasta.filePath(QStringLiteral("rel.pdf"));
    grava_pdf(relatorio_linhas(empresa_exemplo(), linhas, o), arquivo);
    QVERIFY(QFile::exists(arquivo));
    QVERIFY(!QFile::exists(arquivo + QStringLiteral(".parcial")));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    const QString texto = pdftotext(arquivo);
    for (const QString& t : {o.titulo, QStringLiteral("MERCADINHO SÃO JOSÉ"), QStringLiteral("01/12/2026"),
                             QStringLiteral("Endereço"), linhas[0], QStringLiteral("AÇOUGUE BOM PREÇO")})
        QVERIFY2(texto.contains(t), qPrintable(t));
}

void TesteMotorRelatorios::pdf_em_pasta_inexistente_avisa()
{
    Documento d;
    d.paginas << Pagina{};
    try {
        grava_pdf(d, QStringLiteral("/nao/existe/rel.pdf"));
        QFAIL("no error for a folder that does not exist");
    } catch (const ErroArquivo& e) {
        QVERIFY(e.mensagem().contains(QStringLiteral("/nao/existe/rel.pdf")));
    }
}

void TesteMotorRelatorios::tabela_memoria_corta_textos()
{
    Tdmr m;
    m.tbllista.adiciona_linha(QString(300, QLatin1Char('x')));
    m.tblrelcli.adiciona_linha(QString(300, QLatin1Char('y')));
    QCOMPARE(m.tbllista.valor(0, QStringLiteral("descricao")).toString().size(), 250);
    QCOMPARE(m.tblrelcli.valor(0, QStringLiteral("descricao")).toString().size(), 255);
    m.tblcidades.adiciona(
        {{QStringLiteral("CIDADE"), QStringLiteral("SÃO PAULO")}, {QStringLiteral("uf"), "SPX"}});
    QCOMPARE(m.tblcidades.valor(0, QStringLiteral("uf")).toString(), QStringLiteral("SP"));
    QCOMPARE(m.tblcidades.valor(0, QStringLiteral("cidade")).toString(), QStringLiteral("SÃO PAULO"));
    QVERIFY(m.tblcidades.valor(0, QStringLiteral("codigo")).isNull());
    m.tbllista.esvazia();
    QVERIFY(m.tbllista.vazia());
}


void TesteMotorRelatorios::texto_largo_perde_letras_inteiras()
{
    // A description wider than its column shows the letters that fit, none
    // cut through the middle: what the PDF holds is what the page shows.
    QTemporaryDir pasta;
    const QString longo = QStringLiteral("BRASLAR PANELA DE PRESSAO 4,5 LITROS ALUMINIO POLIDO");
    Pagina p;
    ItemTexto t;
    t.caixa = {10, 10, 30, 5};
    t.texto = longo;
    t.fonte.pontos = 8;
    p.itens << t;
    Documento d;
    d.tamanho = {100, 40};
    d.paginas << p;
    const QString arquivo = pasta.filePath(QStringLiteral("corte.pdf"));
    grava_pdf(d, arquivo);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext não está instalado");
    const QString texto = pdftotext(arquivo).trimmed();
    QVERIFY2(!texto.isEmpty() && longo.startsWith(texto) && texto.size() < longo.size(), qPrintable(texto));
    QVERIFY2(texto.size() >= 10, qPrintable(texto));  // 30 mm hold more than ten letters at 8 points
}

void TesteMotorRelatorios::digitos_do_codigo_nao_se_sobrepoem()
{
    // An EAN-13 with its digits, two pixels a module and stretched tall (as a
    // label printer draws it): each digit stands apart from its neighbours.
    const SimboloBarras s = codifica_barras(Simbologia::Ean13, QStringLiteral("7891000053508"), true);
    QVERIFY(s.valido());
    const QRectF caixa(0, 0, s.largura * 2, 240);
    QImage img(caixa.size().toSize() + QSize(20, 0), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        desenha_simbolo(p, s, caixa.translated(10, 0));
    }
    // The band under the short bars: the long guard bars and the digits.
    double fundo_curto = s.altura;
    for (const QRectF& b : s.barras)
        fundo_curto = qMin(fundo_curto, b.bottom());
    const int de = int(fundo_curto * caixa.height() / s.altura) + 2;
    int trechos = 0;
    bool tinta_antes = false;
    for (int x = 0; x < img.width(); ++x) {
        bool tinta = false;
        for (int y = de; y < img.height() && !tinta; ++y)
            tinta = qGray(img.pixel(x, y)) < 128;
        trechos += tinta && !tinta_antes;
        tinta_antes = tinta;
    }
    QVERIFY2(trechos >= 13, qPrintable(QString::number(trechos)));
}

QTEST_MAIN(TesteMotorRelatorios)
#include "tst_motor_relatorios.moc"
