// The client reports from the windows (see relatorios_clientes_ui.h).
#include "clients/relatorios_clientes_ui.h"

#include "clients/historico_cliente.h"
#include "clients/relatorios_clientes.h"
#include "data/acha.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "reports/preview.h"
#include "comum/erros.h"
#include "comum/interacao.h"

#include <QSignalBlocker>

namespace {
Cursor& tblcli()
{
    return dm().tabela(QStringLiteral("tblcli"));
}
} // namespace

bool historico_cliente(int codigo)
{
    Cursor& c = tblcli();
    const Cursor::Visao visao = c.salva_visao();
    QString titulo;
    QStringList linhas;
    bool achou = false;
    try {
        // The grids on the client cursor do not follow the search below.
        const QSignalBlocker bloqueio(c);
        achou = acha_cliente(QString::number(codigo));
        if (achou) {
            titulo = QStringLiteral("HISTÓRICO DE CLIENTE - ") + c.texto(QStringLiteral("codigo")).trimmed() +
                     QLatin1Char(' ') + c.texto(QStringLiteral("nome"));
            linhas = linhas_historico(dm().dbdados(), codigo);
        }
    } catch (const ErroCadastros& e) {
        c.restaura_visao(visao);
        recusa(e.mensagem());
        return false;
    }
    c.restaura_visao(visao);
    if (achou)
        mostra_relatorio(documento_historico(le_dados_empresa(dm().dbdados()), titulo, linhas),
                         ModoRelatorio::SemprePreview);
    return achou;
}

void relacao_por_vendedor()
{
    Cursor& c = tblcli();
    QStringList linhas;
    try {
        linhas = linhas_relacao_vendedor(dm().dbdados(), c.indice());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    c.limpaBuscaPalavras();
    c.setFiltro(Condicao());
    c.setFiltrado(false);
    c.primeiro();
    mostra_relatorio(documento_relacao_vendedor(le_dados_empresa(dm().dbdados()), linhas));
}

void lista_clientes()
{
    const QList<ClienteImpresso> clientes = clientes_do_cursor(tblcli());
    mostra_relatorio(documento_lista_clientes(le_dados_empresa(dm().dbdados()), clientes));
}

void endereco_cliente()
{
    mostra_relatorio(documento_endereco(le_dados_empresa(dm().dbdados()), le_remetente(dm().dbdados()),
                                        cliente_atual(tblcli())),
                     ModoRelatorio::SemprePreview);
}

void cartoes_fidelidade()
{
    Cursor& c = tblcli();
    const QList<ClienteImpresso> clientes = clientes_do_cursor(c);
    c.primeiro();
    mostra_relatorio(documento_cartoes(le_dados_empresa(dm().dbdados()), clientes), ModoRelatorio::SemprePreview);
}
