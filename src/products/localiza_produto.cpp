// Finding a product by a typed code (see localiza_produto.h).
#include "products/localiza_produto.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"

namespace {
void reabre(Cursor& c, const QString& indice)
{
    c.fecha();
    c.setFiltros(Condicao(), false);
    c.setIndice(indice);
    c.abre();
}
}  // namespace

std::function<void()>& janela_similar()
{
    static std::function<void()> abre = [] {
        Cursor& similar = dm().tabela(QStringLiteral("tblsimilar"));
        similar.setFiltro(Condicao::nenhuma());
        similar.setFiltrado(true);
    };
    return abre;
}

QString similar_digitado(const QString& codigo)
{
    if (!codigo.startsWith(QLatin1Char('.')))
        return codigo;
    bool ok = false;
    const qint64 n = codigo.mid(1).toLongLong(&ok);
    return zeros_esquerda(ok && n >= 0 ? n : 0, 6);
}

QVariant codigo_por_referencia(Banco& banco, const QString& codigo)
{
    // Each column has an index of its own, so a code found nowhere (what a
    // scanner sends for a new product) reads no whole table.
    QVariant achado = banco.escalar(QStringLiteral("select min(codigo) from produtos where barra=?"), {codigo});
    if (achado.isNull())
        achado = banco.escalar(QStringLiteral("select min(codigo) from produtos where ref=?"), {codigo});
    if (achado.isNull())
        achado = banco.escalar(
            QStringLiteral("select min(codigo) from produtos where ref1=? or ref2=? or ref3=? or ref4=?"),
            {codigo, codigo, codigo, codigo});
    return achado;
}

bool localiza_referencia(const QString& codigo)
{
    const QVariant achado = codigo_por_referencia(dm().dbdados(), codigo);
    if (achado.isNull())
        return false;
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    reabre(tblprod, QString());
    return tblprod.localiza_chave({achado.toLongLong()});
}

bool localiza_produto(const QString& codigo, bool tenta_similar, bool tenta_referencias)
{
    Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
    reabre(tblprod, QStringLiteral("barra"));
    bool achou = tblprod.localiza_chave({codigo});
    if (!achou && tenta_referencias)
        achou = localiza_referencia(codigo);
    if (!achou && tenta_similar) {
        const QString similar = similar_digitado(codigo);
        reabre(tblprod, QStringLiteral("similar"));
        if (tblprod.localiza_chave({similar})) {
            janela_similar()();
            Cursor& tblsimilar = dm().tabela(QStringLiteral("tblsimilar"));
            achou = !tblsimilar.vazio() && !tblsimilar.valor(QStringLiteral("codigo")).isNull();
        }
    }
    return achou;
}

void rele_lista_produtos()
{
    try {
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        if (tblprod.aberto())
            tblprod.atualiza();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}
