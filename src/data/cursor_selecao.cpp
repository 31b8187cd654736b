// The current selection of a cursor as a condition (see cursor_selecao.h).
#include "data/cursor_selecao.h"

#include "data/banco.h"
#include "data/dialeto.h"

Condicao condicao_da_selecao(const Cursor& cursor)
{
    const Cursor::Visao v = cursor.salva_visao();
    Condicao r;
    if (v.filtrado && !v.filtro.vazia())
        r = v.filtro;
    // The word search uses the same condition the cursor counts with: the
    // word index, so a statement over a common word does not test every row.
    if (!v.busca_padrao.isEmpty() && !v.busca_campos.isEmpty() && !palavras_busca(v.busca_padrao).isEmpty()) {
        Condicao palavras;
        palavras.sql = cursor.banco().dialeto().condicao_palavras(cursor.definicao(), v.busca_campos,
                                                                   v.busca_padrao, palavras.valores);
        r = r.e(palavras);
    }
    return r;
}
