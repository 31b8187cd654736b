// Registration of the service and staff windows (see pessoal_menu.h).
#include "staff/pessoal_menu.h"

#include "clients/servicos_clientes.h"
#include "comum/interacao.h"
#include "shell/menu.h"
#include "staff/ubuscafunc.h"
#include "staff/ubuscaserv.h"
#include "staff/ufunc.h"
#include "staff/uservicos.h"

#include <QApplication>

namespace {
// The window the picker opens over: the one in front now.
QWidget* janela_ativa()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}
} // namespace

void registra_pessoal()
{
    servicos_clientes().busca_servico = [] { return escolhe_servico(janela_ativa()); };
    servicos_clientes().busca_funcionario = [] { return escolhe_funcionario(janela_ativa()); };
    registra_janela(
        QStringLiteral("btmo"),
        [](QWidget* pai) {
            Tfrmservicos janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblservicos")});
    registra_janela(
        QStringLiteral("btfunc"),
        [](QWidget* pai) {
            Tfrmfunc janela(pai);
            interacao().abre_modal(&janela);
        },
        {QStringLiteral("tblfunc"), QStringLiteral("tblfunc1"), QStringLiteral("tblvale")});
}
