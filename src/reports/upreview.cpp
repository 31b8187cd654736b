#include "reports/upreview.h"

#include "reports/preview.h"
#include "reports/renderizador.h"
#include "comum/interacao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{
constexpr double dpi_tela = 96.0;
constexpr double zoom_minimo = 0.25;
constexpr double zoom_maximo = 4.0;

QPushButton* botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::NoFocus); // keys go to the window, which pages and zooms
    l->addWidget(b);
    return b;
}

bool imprime_em(const Documento& doc, const QString& nome)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nome);
    if (!impressora.isValid() || !imprime(doc, impressora)) {
        recusa(QStringLiteral("Não foi possível imprimir na impressora %1 !").arg(nome));
        return false;
    }
    return true;
}
} // namespace

Tfrmpreview::Tfrmpreview(const Documento& doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setObjectName(QStringLiteral("frmpreview"));
    setWindowTitle(doc_.titulo.isEmpty() ? QStringLiteral("Visualização do relatório")
                                         : QStringLiteral("Visualização - ") + doc_.titulo);
    if (doc_.paginas.isEmpty())
        doc_.paginas << Pagina{};

    auto* barra = new QHBoxLayout;
    connect(botao(this, barra, "btprimeira", QStringLiteral("Primeira")), &QPushButton::clicked, this,
            [this] { vai_para(0); });
    connect(botao(this, barra, "btanterior", QStringLiteral("PgUp - Anterior")), &QPushButton::clicked, this,
            [this] { vai_para(pagina_ - 1); });
    connect(botao(this, barra, "btproxima", QStringLiteral("PgDn - Próxima")), &QPushButton::clicked, this,
            [this] { vai_para(pagina_ + 1); });
    connect(botao(this, barra, "btultima", QStringLiteral("Última")), &QPushButton::clicked, this,
            [this] { vai_para(int(doc_.paginas.size()) - 1); });
    lblpagina_ = new QLabel(this);
    lblpagina_->setObjectName(QStringLiteral("lblpagina"));
    barra->addWidget(lblpagina_);
    barra->addStretch();
    connect(botao(this, barra, "btzoommenos", QStringLiteral("-")), &QPushButton::clicked, this,
            [this] { ajusta_zoom(zoom_ / 1.25); });
    lblzoom_ = new QLabel(this);
    lblzoom_->setObjectName(QStringLiteral("lblzoom"));
    barra->addWidget(lblzoom_);
    connect(botao(this, barra, "btzoommais", QStringLiteral("+")), &QPushButton::clicked, this,
            [this] { ajusta_zoom(zoom_ * 1.25); });
    connect(botao(this, barra, "btlargura", QStringLiteral("Largura")), &QPushButton::clicked, this,
            [this] { largura_da_pagina(); });
    connect(botao(this, barra, "btinteira", QStringLiteral("Página inteira")), &QPushButton::clicked, this,
            [this] { pagina_inteira(); });
    barra->addStretch();
    connect(botao(this, barra, "btimprimir", QStringLiteral("Ctrl+P - Imprimir")), &QPushButton::clicked,
            this, [this] { imprime_documento(); });
    connect(botao(this, barra, "btfechar", QStringLiteral("ESC - Voltar")), &QPushButton::clicked, this,
            &QDialog::reject);

    folha_ = new QLabel;
    folha_->setObjectName(QStringLiteral("folha"));
    folha_->setAlignment(Qt::AlignCenter);
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("rolagem"));
    rolagem_->setWidget(folha_);
    rolagem_->setWidgetResizable(true);
    rolagem_->setAlignment(Qt::AlignCenter);
    rolagem_->setBackgroundRole(QPalette::Dark);
    rolagem_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(rolagem_, 1);
    resize(1000, 720);
    mostra();
}

void Tfrmpreview::vai_para(int pagina)
{
    const int nova = qBound(0, pagina, int(doc_.paginas.size()) - 1);
    if (nova == pagina_)
        return;
    pagina_ = nova;
    mostra();
    rolagem_->verticalScrollBar()->setValue(0);
}

void Tfrmpreview::ajusta_zoom(double zoom)
{
    zoom_ = qBound(zoom_minimo, zoom, zoom_maximo);
    mostra();
}

void Tfrmpreview::largura_da_pagina()
{
    const double largura_px = doc_.tamanho.width() / 25.4 * dpi_tela;
    ajusta_zoom((rolagem_->viewport()->width() - 20) / largura_px);
}

void Tfrmpreview::pagina_inteira()
{
    const double largura_px = doc_.tamanho.width() / 25.4 * dpi_tela;
    const double altura_px = doc_.tamanho.height() / 25.4 * dpi_tela;
    ajusta_zoom(qMin((rolagem_->viewport()->width() - 20) / largura_px,
                     (rolagem_->viewport()->height() - 20) / altura_px));
}

void Tfrmpreview::mostra()
{
    // Only the page on screen is painted, so a long report opens at once.
    const QImage img = imagem_pagina(doc_, pagina_, dpi_tela * zoom_ * devicePixelRatioF());
    QPixmap pix = QPixmap::fromImage(img);
    pix.setDevicePixelRatio(devicePixelRatioF());
    folha_->setPixmap(pix);
    lblpagina_->setText(QStringLiteral("Página %1 de %2").arg(pagina_ + 1).arg(doc_.paginas.size()));
    lblzoom_->setText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
}

void Tfrmpreview::imprime_documento()
{
    if (impressora_.isEmpty())
        impressora_ = QPrinterInfo::defaultPrinterName();
    const QString nome = escolhe_impressora(impressora_);
    if (nome.isEmpty())
        return; // ESC in the picker
    impressora_ = nome;
    imprime_em(doc_, nome);
}

void Tfrmpreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        vai_para(pagina_ + 1);
        return;
    case Qt::Key_PageUp:
        vai_para(pagina_ - 1);
        return;
    case Qt::Key_Home:
        vai_para(0);
        return;
    case Qt::Key_End:
        vai_para(int(doc_.paginas.size()) - 1);
        return;
    case Qt::Key_Plus:
        ajusta_zoom(zoom_ * 1.25);
        return;
    case Qt::Key_Minus:
        ajusta_zoom(zoom_ / 1.25);
        return;
    case Qt::Key_P:
        if (e->modifiers() & Qt::ControlModifier) {
            imprime_documento();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e); // ESC closes
}

bool imprime_direto(const Documento& doc)
{
    const QString nome = QPrinterInfo::defaultPrinterName();
    if (nome.isEmpty()) {
        recusa(QStringLiteral("Nenhuma impressora instalada neste computador !"));
        return false;
    }
    return imprime_em(doc, nome);
}

void mostra_relatorio(const Documento& doc, ModoRelatorio modo)
{
    // The setting is read only when it decides something.
    const bool preview = modo == ModoRelatorio::SemprePreview || preview_relatorios();
    if (vai_para_preview(modo, preview)) {
        Tfrmpreview janela(doc);
        interacao().abre_modal(&janela);
    } else {
        imprime_direto(doc);
    }
}
