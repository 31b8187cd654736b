// Page-by-page layout of band reports (see paginador.h).
#include "reports/paginador.h"

Paginador::Paginador(Relatorio relatorio, std::function<bool(int)> ha_linha, InicioPagina desde)
    : r_(std::move(relatorio)), ha_linha_(std::move(ha_linha)), numero_(desde.pagina), linha_(desde.linha)
{
}

bool Paginador::existe(int i)
{
    if (i == conhecida_)
        return true;
    const bool sim = ha_linha_ ? ha_linha_(i) : i < r_.detalhe.linhas;
    if (sim)
        conhecida_ = i;
    return sim;
}

bool Paginador::proximo_corpo(Pagina& corpo)
{
    if (terminou_)
        return false;
    corpo = Pagina{};
    const double esquerda = r_.margens.left();
    const double largura = r_.largura_util();
    const double limite =
        r_.folha.height() - r_.margens.bottom() - (r_.rodape_pagina.existe() ? r_.rodape_pagina.altura : 0);
    double y = r_.margens.top() + (r_.cabecalho_pagina.existe() ? r_.cabecalho_pagina.altura : 0);

    // The bands inside the page see its number; the number of pages is not
    // known while laying out.
    ContextoPagina ctx;
    ctx.numero = numero_ + 1;
    ctx.total = 0;
    ctx.data = r_.data;
    ctx.hora = r_.hora;
    auto poe = [&](const Banda& b) {
        Quadro q(corpo, {esquerda, y}, largura, b.altura);
        b.desenha(q, ctx);
        y += b.altura;
    };
    if (numero_ == 0 && r_.titulo_relatorio.existe())
        poe(r_.titulo_relatorio);
    if (r_.cabecalho_colunas.existe())
        poe(r_.cabecalho_colunas);
    const double inicio_detalhe = y;

    const BandaDetalhe& det = r_.detalhe;
    if (!det.desenha)
        linhas_acabaram_ = true;
    const int colunas = qMax(1, det.colunas);
    const double largura_coluna = (largura - (colunas - 1) * det.espaco_colunas) / colunas;
    double pendente = 0; // the height of a row of labels not yet filled across
    while (!linhas_acabaram_) {
        const int i = linha_;
        if (!existe(i)) {
            linhas_acabaram_ = true;
            break;
        }
        const int coluna = i % colunas;
        const double altura = (colunas == 1 && det.altura_de) ? det.altura_de(i) : det.altura;
        // A row that does not fit goes to the next page, unless the page holds no row yet.
        if (coluna == 0 && y + altura > limite + 1e-9 && y > inicio_detalhe + 1e-9) {
            ++numero_;
            return true;
        }
        const double x = esquerda + coluna * (largura_coluna + det.espaco_colunas);
        Quadro q(corpo, {x, y}, largura_coluna, altura);
        det.desenha(q, i, ctx);
        ++linha_;
        if (coluna == colunas - 1) {
            y += altura + det.espaco_linhas;
            pendente = 0;
        } else {
            pendente = altura + det.espaco_linhas;
        }
    }
    y += pendente;
    if (r_.sumario.existe()) {
        // The summary goes alone to a new page when it does not fit.
        if (y + r_.sumario.altura > limite + 1e-9 && y > inicio_detalhe + 1e-9) {
            ++numero_;
            return true;
        }
        poe(r_.sumario);
    }
    terminou_ = true;
    ++numero_;
    return true;
}

Pagina Paginador::emoldura(const Pagina& corpo, int numero, int total) const
{
    const double esquerda = r_.margens.left();
    const double largura = r_.largura_util();
    const double limite =
        r_.folha.height() - r_.margens.bottom() - (r_.rodape_pagina.existe() ? r_.rodape_pagina.altura : 0);
    Pagina pagina;
    ContextoPagina ctx;
    ctx.numero = numero;
    ctx.total = total;
    ctx.data = r_.data;
    ctx.hora = r_.hora;
    if (r_.cabecalho_pagina.existe()) {
        Quadro q(pagina, {esquerda, r_.margens.top()}, largura, r_.cabecalho_pagina.altura);
        r_.cabecalho_pagina.desenha(q, ctx);
    }
    pagina.itens << corpo.itens;
    if (r_.rodape_pagina.existe()) {
        Quadro q(pagina, {esquerda, limite}, largura, r_.rodape_pagina.altura);
        r_.rodape_pagina.desenha(q, ctx);
    }
    return pagina;
}

bool Paginador::proxima(Pagina& pagina)
{
    Pagina corpo;
    if (!proximo_corpo(corpo))
        return false;
    pagina = emoldura(corpo, numero_, total_);
    return true;
}

namespace
{
// The pages of a document already laid out.
class PaginasProntas : public SequenciaPaginas
{
public:
    PaginasProntas(std::shared_ptr<const Documento> doc, int desde) : doc_(std::move(doc)), i_(desde) {}
    bool proxima(Pagina& pagina) override
    {
        if (i_ < 0 || i_ >= doc_->paginas.size())
            return false;
        pagina = doc_->paginas.at(i_++);
        return true;
    }
    InicioPagina inicio_proxima() const override { return {i_, i_}; }

private:
    std::shared_ptr<const Documento> doc_;
    int i_;
};
} // namespace

RelatorioSobDemanda sob_demanda(const Documento& doc)
{
    auto pronto = std::make_shared<const Documento>(doc);
    RelatorioSobDemanda r;
    r.titulo = doc.titulo;
    r.tamanho = doc.tamanho;
    r.paginas = int(doc.paginas.size());
    r.abre = [pronto](InicioPagina desde) -> std::unique_ptr<SequenciaPaginas> {
        return std::make_unique<PaginasProntas>(pronto, desde.pagina);
    };
    return r;
}

RelatorioSobDemanda sob_demanda(const QString& titulo, QSizeF folha,
                                std::function<FonteRelatorio(int primeira_linha)> faz_relatorio)
{
    RelatorioSobDemanda r;
    r.titulo = titulo;
    r.tamanho = folha;
    r.abre = [faz_relatorio](InicioPagina desde) -> std::unique_ptr<SequenciaPaginas> {
        FonteRelatorio f = faz_relatorio(desde.linha);
        return std::make_unique<Paginador>(std::move(f.relatorio), std::move(f.ha_linha), desde);
    };
    return r;
}
