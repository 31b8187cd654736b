// How long a large picture takes to open in the viewer: a 24-megapixel JPEG
// (6000 × 4000) in the pictures folder is fetched, decoded at most at the
// screen's size and scaled into the viewer, as the "Imagens" pages do.
//
//   bench_imagens [--vezes N] [--largura L --altura A]   (default 5 times, 6000 × 4000)
#include "images/imagens.h"
#include "images/visor_imagem.h"
#include "services/servidor_arquivos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.contains(QStringLiteral("--help"))) {
        std::printf("bench_imagens [--vezes N] [--largura L --altura A]\n");
        return 0;
    }
    const auto opcao = [&](const QString& nome, int padrao) {
        const int i = a.indexOf(nome);
        return i >= 0 && i + 1 < a.size() ? a[i + 1].toInt() : padrao;
    };
    const int vezes = opcao(QStringLiteral("--vezes"), 5);
    const QSize tamanho(opcao(QStringLiteral("--largura"), 6000), opcao(QStringLiteral("--altura"), 4000));

    QTemporaryDir raiz;
    QDir(raiz.path()).mkpath(QStringLiteral("dados/imagens"));
    QDir::setCurrent(raiz.path());
    // A picture with detail everywhere, so the JPEG is of a camera's size.
    QImage grande(tamanho, QImage::Format_RGB32);
    for (int y = 0; y < grande.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(grande.scanLine(y));
        for (int x = 0; x < grande.width(); ++x)
            linha[x] = qRgb((x * 7 + y) & 255, (y * 3 + x / 5) & 255, (x ^ y) & 255);
    }
    grande.save(raiz.filePath(QStringLiteral("dados/imagens/grande.jpg")), "JPEG", 85);
    std::printf("imagem %dx%d, %lld bytes\n", tamanho.width(), tamanho.height(),
                QFileInfo(raiz.filePath(QStringLiteral("dados/imagens/grande.jpg"))).size());

    ConfigArquivos c;
    c.dados = raiz.filePath(QStringLiteral("dados"));
    c.trabalho = raiz.path();
    ClienteArquivos arquivos(c);
    ServicosImagens& s = servicos_imagens();
    s.pasta_dados = [&] { return arquivos.pasta_dados(); };
    s.baixa_arquivo = [&](const QString& p, const QString& n) { return arquivos.baixa_arquivo(p, n); };
    s.copia_local = [&](const QString& n) { return arquivos.copia_local(n); };

    VisorImagem visor;
    visor.resize(1300, 700);
    visor.show();
    QList<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        const FiguraCarregada f = busca_imagem(QStringLiteral("grande.jpg"), QSize(1366, 768));
        visor.setImagem(f.imagem);
        visor.repaint();
        tempos << t.nsecsElapsed() / 1e6;
        if (f.estado != CargaImagem::ok) {
            std::printf("falhou\n");
            return 1;
        }
    }
    std::sort(tempos.begin(), tempos.end());
    std::printf("abrir no visor: mediana %.1f ms, pior %.1f ms (%d vezes)\n", tempos[tempos.size() / 2],
                tempos.last(), vezes);
    return 0;
}
