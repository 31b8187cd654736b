// Incremental product search, orders, the picker's filter and the stock
// colours (see busca_produtos.h).
#include "products/busca_produtos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/dialeto.h"

namespace {
const QString campo_busca = QStringLiteral("produto");
constexpr int MAIOR_PALAVRA = 255;

EfeitoBuscaProduto busca(Cursor& c, const QString& texto, const QString& campo, bool localiza_padrao)
{
    if (texto.isEmpty()) {
        c.setFiltros(Condicao(), false);
        return EfeitoBuscaProduto::Limpou;
    }
    const QString padrao = padrao_busca_produtos(texto);
    // Among the rows shown now, the first whose key begins with the text.
    if (c.localiza(campo, localiza_padrao ? padrao : texto, true, false))
        return EfeitoBuscaProduto::Moveu;
    // No product text holds a word longer than its longest field; such a
    // word (a paste gone wrong) finds nothing, on either engine, without
    // handing the word index a word it cannot take.
    for (const QString& p : palavras_busca(padrao))
        if (p.size() > MAIOR_PALAVRA) {
            c.setFiltros(Condicao::nenhuma(), true);
            return EfeitoBuscaProduto::Filtrou;
        }
    // The word search replaces any other filter. A pattern without words
    // ("*") lets every row through.
    c.setFiltros(Condicao(), true, {campo_busca}, padrao);
    return EfeitoBuscaProduto::Filtrou;
}
} // namespace

QString padrao_busca_produtos(const QString& texto)
{
    QString w;
    w.reserve(texto.size() + 8);
    for (QChar c : texto) {
        if (c == u' ')
            w += QStringLiteral("* ");
        else if (c != u'*')
            w += c;
    }
    w = w.trimmed();
    if (!w.endsWith(u'*'))
        w += u'*';
    // Nothing but blanks and stars: the pattern is a single star.
    bool so_estrelas = true;
    for (QChar c : w)
        if (c != u'*' && c != u' ') {
            so_estrelas = false;
            break;
        }
    return so_estrelas ? QStringLiteral("*") : w;
}

QString campo_ordem_lista(int item)
{
    switch (item) {
    case 0: return QStringLiteral("ref");
    case 2: return QStringLiteral("marca");
    case 3: return QStringLiteral("similar");
    default: return QStringLiteral("descricao");
    }
}

QString campo_ordem_picker(int item)
{
    switch (item) {
    case 1: return QStringLiteral("ref");
    case 2: return QStringLiteral("marca");
    default: return QStringLiteral("descricao");
    }
}

EfeitoBuscaProduto busca_produtos_lista(Cursor& tblprod, const QString& texto, int item_ordem)
{
    return busca(tblprod, texto, campo_ordem_lista(item_ordem), false);
}

EfeitoBuscaProduto busca_produtos_picker(Cursor& tblprod, const QString& texto, int item_ordem)
{
    return busca(tblprod, texto, campo_ordem_picker(item_ordem), true);
}

void muda_ordem_lista(Cursor& tblprod, const QString& texto, int item_ordem)
{
    tblprod.setIndice(campo_ordem_lista(item_ordem));
    if (texto.isEmpty())
        return;
    tblprod.setFiltros(Condicao(), true);
    busca_produtos_lista(tblprod, texto, item_ordem);
}

Condicao condicao_filtro_picker(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // The blanks between the words match anything; every character typed
    // is matched as itself, "%" and "_" included.
    QStringList partes;
    for (const QString& p : t.split(u' ', Qt::SkipEmptyParts))
        partes << escapa_like(dobra_texto(p));
    const QString padrao = u'%' + partes.join(u'%') + u'%';
    static const char* const campos[] = {"descricao", "aplicacao", "marca", "ref", "ref1",
                                         "ref2",      "ref3",      "ref4",  "barra"};
    QStringList ous;
    QVariantList valores;
    for (const char* campo : campos) {
        ous << QStringLiteral("(cad_dobra(%1) like ? escape '\\')").arg(nome_sql(QLatin1String(campo)));
        valores << padrao;
    }
    return Condicao::texto(ous.join(QStringLiteral(" or ")), valores);
}

Condicao condicao_nenhum_produto()
{
    return Condicao::igual(QStringLiteral("codigo"), -999999);
}

// A displayed number; a text that is no number counts as 0 (a row is
// painted, never refused).
static double numero(const QString& texto)
{
    try {
        return valor_do_texto(texto);
    } catch (const ErroCadastros&) {
        return 0;
    }
}

CorEstoque cor_estoque(const QString& minimo, const QString& qtde)
{
    const double m = numero(minimo);
    if (m <= 0)
        return CorEstoque::Normal;
    const double q = numero(qtde);
    if (q <= 0)
        return CorEstoque::SemEstoque;
    if (m >= q)
        return CorEstoque::EstoqueBaixo;
    return CorEstoque::Normal;
}
