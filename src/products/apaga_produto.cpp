// Product deletion (see apaga_produto.h).
#include "products/apaga_produto.h"

#include "comum/erros.h"
#include "data/banco.h"
#include "data/cursor.h"

void apaga_linhas_produto(Banco& banco, qint64 c, qint64 chave_linha)
{
    Transacao t(banco);
    banco.executa(QStringLiteral("delete from prod1 where produto = ?"), {c});
    banco.executa(QStringLiteral("delete from prod2 where codigo = ?"), {c});
    banco.executa(QStringLiteral("delete from prod3 where codigo = ?"), {c});
    banco.executa(QStringLiteral("delete from prod4 where codigo = ?"), {c});
    banco.executa(QStringLiteral("delete from prod8 where codigo = ?"), {c});
    // The product's own row by its row key, the row the list shows.
    banco.executa(QStringLiteral("delete from produtos where rowkey = ?"), {chave_linha});
    t.confirma();
}

void apaga_produto(Cursor& tblprod)
{
    const QVariant codigo = tblprod.vazio() ? QVariant() : tblprod.valor(QStringLiteral("codigo"));
    if (codigo.isNull())
        throw ErroCadastros(QStringLiteral("Não existe ítem para apagar !"));
    apaga_linhas_produto(tblprod.banco(), codigo.toLongLong(), tblprod.chave_linha());
    // Only after the commit does the list lose the row: a failed delete
    // leaves the cursor where it was.
    tblprod.atualiza();
}
