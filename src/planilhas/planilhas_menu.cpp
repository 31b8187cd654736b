#include "planilhas/planilhas_menu.h"

#include "comum/interacao.h"
#include "data/udm.h"
#include "planilhas/uauditoria.h"
#include "planilhas/uimportaplanilha.h"
#include "shell/acesso.h"
#ifdef CAD_PLANILHAS_PRODUTOS
#include "clients/obs_registro.h"
#include "comum/erros.h"
#include "data/cursor.h"
#include "products/servicos_editor.h"
#include "products/localiza_produto.h"
#endif

void abre_auditoria(QWidget* pai)
{
    if (!acesso_liberado(acesso_auditoria)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !"));
        return;
    }
    Tfrmauditoria janela(dm().dbdados(), pai);
    interacao().abre_modal(&janela);
}

void abre_importa_planilha(QWidget* pai)
{
    Tfrmimportaplanilha janela(dm().dbdados(), pai);
    interacao().abre_modal(&janela);
}

void abre_importa_planilha_produtos(QWidget* pai)
{
#ifdef CAD_PLANILHAS_PRODUTOS
    Tfrmimportaplanilha janela(dm().dbdados(), pai, CadastroPlanilha::Produtos);
    // As in the product editor: the stock is written only where this
    // workstation may change it, the stock rows name the operator, and the
    // searchable text of an updated product keeps the words of its notes.
    janela.altera_estoque = dm().path().alterar_qtde_produto;
    janela.operador = operador().quem;
    janela.le_obs_produto = [](qint64 codigo) { return servicos_editor_produto().le_obs(arquivo_obs_produto(codigo)); };
    interacao().abre_modal(&janela);
    if (!janela.importou())
        return;
    rele_lista_produtos(); // the list shows the new costs and products
#else
    abre_importa_planilha(pai);
#endif
}
