// Defaults of the fiscal windows' outside services (see servicos_fiscal.h).
#include "fiscal/servicos_fiscal.h"

#include "comum/interacao.h"
#include "data/acha.h"
#include "data/cursor.h"
#include "data/udm.h"

namespace {
void indisponivel(const QString& janela)
{
    recusa(QStringLiteral("A janela \"%1\" não faz parte desta instalação.").arg(janela));
}

ServicosFiscal padrao()
{
    ServicosFiscal s;
    s.busca_cliente = [](QWidget*) -> std::optional<ClienteEscolhido> {
        indisponivel(QStringLiteral("Pesquisa no Cadastro de Clientes"));
        return std::nullopt;
    };
    s.acha_cliente = [](const QString& texto) -> std::optional<ClienteEscolhido> {
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        std::optional<ClienteEscolhido> r;
        if (acha_cliente(texto))
            r = ClienteEscolhido{tblcli.texto(QStringLiteral("codigo")).trimmed(),
                                 tblcli.texto(QStringLiteral("nome")).trimmed()};
        tblcli.setFiltrado(false);
        return r;
    };
    s.busca_cidade = [](QWidget*, const QString&) -> std::optional<CidadeEscolhida> {
        indisponivel(QStringLiteral("Pesquisa na tabela de cidades"));
        return std::nullopt;
    };
    return s;
}
} // namespace

ServicosFiscal& servicos_fiscal()
{
    static ServicosFiscal s = padrao();
    return s;
}

void restaura_servicos_fiscal()
{
    servicos_fiscal() = padrao();
}
