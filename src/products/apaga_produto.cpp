// Product deletion (see apaga_produto.h).
#include "products/apaga_produto.h"

#include "comum/erros.h"
#include "data/banco.h"
#include "data/cursor.h"

void apaga_produto(Cursor& tblprod)
{
    const QVariant codigo = tblprod.vazio() ? QVariant() : tblprod.valor(QStringLiteral("codigo"));
    if (codigo.isNull())
        throw ErroCadastros(QStringLiteral("Não existe ítem para apagar !"));
    const qint64 c = codigo.toLongLong();
    const qint64 linha = tblprod.chave_linha();
    Banco& banco = tblprod.banco();
    {
        Transacao t(banco);
        banco.executa(QStringLiteral("delete from prod1 where produto = ?"), {c});
        banco.executa(QStringLiteral("delete from prod2 where codigo = ?"), {c});
        banco.executa(QStringLiteral("delete from prod3 where codigo = ?"), {c});
        banco.executa(QStringLiteral("delete from prod4 where codigo = ?"), {c});
        banco.executa(QStringLiteral("delete from prod8 where codigo = ?"), {c});
        // The product's own row by its row key, the row the list shows.
        banco.executa(QStringLiteral("delete from produtos where rowkey = ?"), {linha});
        t.confirma();
    }
    // Only after the commit does the list lose the row: a failed delete
    // leaves the cursor where it was.
    tblprod.atualiza();
}
