#include "reports/upreview.h"

#include "reports/preview.h"
#include "reports/renderizador.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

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

// Pages kept near the one on screen, and how long one turn of counting
// pages may keep the window from its keys.
constexpr int paginas_guardadas = 16;
constexpr int turno_ms = 30;

bool imprime_em(const RelatorioSobDemanda& relatorio, const QString& nome)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nome);
    // A long list is laid out while it prints: the notice shows how far it went.
    bool avisou = false;
    auto progresso = [&avisou](int pagina) {
        if (pagina % 20 == 0) {
            interacao().aviso(QStringLiteral("Aguarde..."), QStringLiteral("Imprimindo a página %1").arg(pagina));
            avisou = true;
        }
    };
    bool ok = false;
    try {
        ok = impressora.isValid() && imprime(relatorio, impressora, 0, 0, progresso);
    } catch (const ErroCadastros& e) {
        if (avisou)
            interacao().fecha_aviso();
        recusa(e.mensagem());
        return false;
    }
    if (avisou)
        interacao().fecha_aviso();
    if (!ok) {
        recusa(QStringLiteral("Não foi possível imprimir na impressora %1 !").arg(nome));
        return false;
    }
    return true;
}

Documento ao_menos_uma_pagina(const Documento& doc)
{
    Documento d = doc;
    if (d.paginas.isEmpty())
        d.paginas << Pagina{};
    return d;
}
} // namespace

Tfrmpreview::Tfrmpreview(const Documento& doc, QWidget* parent)
    : Tfrmpreview(sob_demanda(ao_menos_uma_pagina(doc)), parent)
{
}

Tfrmpreview::Tfrmpreview(const RelatorioSobDemanda& relatorio, QWidget* parent) : QDialog(parent), rel_(relatorio)
{
    setObjectName(QStringLiteral("frmpreview"));
    setWindowTitle(rel_.titulo.isEmpty() ? QStringLiteral("Visualização do relatório")
                                         : QStringLiteral("Visualização - ") + rel_.titulo);
    monta_janela();
    if (rel_.paginas >= 0) {
        // Pages already laid out: where each begins is its number.
        total_ = qMax(1, rel_.paginas);
        for (int i = 0; i < total_; ++i)
            marcos_ << InicioPagina{i, i};
    } else {
        try {
            contagem_ = rel_.abre({});
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
    }
    mostra();
    if (total_ < 0) {
        contando_ = true;
        QTimer::singleShot(0, this, [this] { turno_de_contagem(); });
    }
}

Tfrmpreview::~Tfrmpreview() = default;

void Tfrmpreview::monta_janela()
{
    auto* barra = new QHBoxLayout;
    connect(botao(this, barra, "btprimeira", QStringLiteral("Home - Primeira")), &QPushButton::clicked, this,
            [this] { vai_para(0); });
    connect(botao(this, barra, "btanterior", QStringLiteral("PgUp - Anterior")), &QPushButton::clicked, this,
            [this] { vai_para(pagina_ - 1); });
    connect(botao(this, barra, "btproxima", QStringLiteral("PgDn - Próxima")), &QPushButton::clicked, this,
            [this] { vai_para(pagina_ + 1); });
    connect(botao(this, barra, "btultima", QStringLiteral("End - Última")), &QPushButton::clicked, this,
            [this] { vai_para(ultima_conhecida()); });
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
    connect(botao(this, barra, "btlargura", QStringLiteral("&Largura")), &QPushButton::clicked, this,
            [this] { largura_da_pagina(); });
    connect(botao(this, barra, "btinteira", QStringLiteral("Página &inteira")), &QPushButton::clicked, this,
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
    // Fits a 1366×768 screen with its taskbar; the sheet scrolls inside.
    resize(1000, 640);
}

int Tfrmpreview::ultima_conhecida() const
{
    // While the pages are still being counted, "last" waits for the count.
    return total_ >= 0 ? total_ - 1 : std::numeric_limits<int>::max();
}

void Tfrmpreview::vai_para(int pagina)
{
    if (total_ < 0 && pagina > int(marcos_.size())) {
        // Beyond the pages counted so far: shown when the count gets there.
        ao_fim_ = true;
        mostra();
        return;
    }
    ao_fim_ = false;
    const int ultima = total_ >= 0 ? total_ - 1 : int(marcos_.size());
    const int nova = qBound(0, pagina, ultima);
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
    const double largura_px = rel_.tamanho.width() / 25.4 * dpi_tela;
    ajusta_zoom((rolagem_->viewport()->width() - 20) / largura_px);
}

void Tfrmpreview::pagina_inteira()
{
    const double largura_px = rel_.tamanho.width() / 25.4 * dpi_tela;
    const double altura_px = rel_.tamanho.height() / 25.4 * dpi_tela;
    ajusta_zoom(qMin((rolagem_->viewport()->width() - 20) / largura_px,
                     (rolagem_->viewport()->height() - 20) / altura_px));
}

void Tfrmpreview::guarda(int indice, const Pagina& pagina)
{
    guardadas_.insert(indice, pagina);
    // Only pages near the one on screen stay (a long list would not fit).
    while (guardadas_.size() > paginas_guardadas) {
        auto longe = guardadas_.begin();
        for (auto it = guardadas_.begin(); it != guardadas_.end(); ++it)
            if (qAbs(it.key() - pagina_) > qAbs(longe.key() - pagina_))
                longe = it;
        guardadas_.erase(longe);
    }
}

bool Tfrmpreview::conta_mais_uma()
{
    if (total_ >= 0)
        return false;
    Pagina p;
    const InicioPagina inicio = contagem_ ? contagem_->inicio_proxima() : InicioPagina{};
    if (!contagem_ || !contagem_->proxima(p)) {
        contagem_.reset();
        if (marcos_.isEmpty()) {
            // A report without any page shows one blank sheet.
            marcos_ << InicioPagina{};
            guarda(0, Pagina{});
        }
        total_ = int(marcos_.size());
        return false;
    }
    const int i = int(marcos_.size());
    marcos_ << inicio;
    if (qAbs(i - pagina_) <= 3)
        guarda(i, p);
    return true;
}

const Pagina& Tfrmpreview::pagina_de(int indice)
{
    if (guardadas_.contains(indice))
        return guardadas_[indice];
    while (indice >= marcos_.size() && conta_mais_uma()) {
    }
    if (guardadas_.contains(indice))
        return guardadas_[indice];
    indice = qBound(0, indice, int(marcos_.size()) - 1);
    if (guardadas_.contains(indice))
        return guardadas_[indice];
    // Counted and let go: laid out again from where it begins, and the pages
    // after it follow from the same layout when paging on.
    if (!vista_ || vista_proxima_ != indice) {
        vista_ = rel_.abre(marcos_.at(indice));
        vista_proxima_ = indice;
    }
    Pagina p;
    if (vista_->proxima(p))
        ++vista_proxima_;
    guarda(indice, p);
    return guardadas_[indice];
}

void Tfrmpreview::turno_de_contagem()
{
    contando_ = false;
    if (total_ >= 0)
        return;
    try {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < turno_ms && conta_mais_uma()) {
        }
    } catch (const ErroCadastros& e) {
        // The pages counted so far stay; the rest cannot be read.
        contagem_.reset();
        total_ = qMax(1, int(marcos_.size()));
        recusa(e.mensagem());
    }
    if (total_ >= 0) {
        if (ao_fim_) {
            ao_fim_ = false;
            vai_para(total_ - 1);
        }
        mostra();
        return;
    }
    if (ao_fim_ && pagina_ < int(marcos_.size()) - 1)
        mostra(); // the count is shown as it goes
    else
        lblpagina_->setText(QStringLiteral("Página %1 (contando as páginas: %2)").arg(pagina_ + 1).arg(marcos_.size()));
    contando_ = true;
    QTimer::singleShot(0, this, [this] { turno_de_contagem(); });
}

void Tfrmpreview::mostra()
{
    // Only the page on screen is painted, so a long report opens at once.
    Documento folha;
    folha.tamanho = rel_.tamanho;
    try {
        folha.paginas << pagina_de(pagina_);
    } catch (const ErroCadastros& e) {
        contagem_.reset();
        vista_.reset();
        if (total_ < 0)
            total_ = qMax(1, int(marcos_.size()));
        recusa(e.mensagem());
        folha.paginas = {Pagina{}};
    }
    const QImage img = imagem_pagina(folha, 0, dpi_tela * zoom_ * devicePixelRatioF());
    QPixmap pix = QPixmap::fromImage(img);
    pix.setDevicePixelRatio(devicePixelRatioF());
    folha_->setPixmap(pix);
    if (total_ >= 0)
        lblpagina_->setText(QStringLiteral("Página %1 de %2").arg(pagina_ + 1).arg(total_));
    else if (ao_fim_)
        lblpagina_->setText(QStringLiteral("Página %1 (indo para a última; páginas contadas: %2)")
                                .arg(pagina_ + 1)
                                .arg(marcos_.size()));
    else
        lblpagina_->setText(QStringLiteral("Página %1 (contando as páginas: %2)").arg(pagina_ + 1).arg(marcos_.size()));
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
    imprime_em(rel_, nome);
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
        vai_para(ultima_conhecida());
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
    return imprime_direto(sob_demanda(doc));
}

bool imprime_direto(const RelatorioSobDemanda& relatorio)
{
    const QString nome = QPrinterInfo::defaultPrinterName();
    if (nome.isEmpty()) {
        recusa(QStringLiteral("Nenhuma impressora instalada neste computador !"));
        return false;
    }
    return imprime_em(relatorio, nome);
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

void mostra_relatorio(const RelatorioSobDemanda& relatorio, ModoRelatorio modo)
{
    const bool preview = modo == ModoRelatorio::SemprePreview || preview_relatorios();
    if (vai_para_preview(modo, preview)) {
        Tfrmpreview janela(relatorio);
        interacao().abre_modal(&janela);
    } else {
        imprime_direto(relatorio);
    }
}
