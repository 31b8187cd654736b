#include "planilhas/planilhas_menu.h"

#include "comum/interacao.h"
#include "data/udm.h"
#include "planilhas/uauditoria.h"
#include "planilhas/uimportaplanilha.h"
#include "shell/acesso.h"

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
