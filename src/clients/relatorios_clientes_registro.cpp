// The client reports by name, for the PDF command: each one is built as its
// window builds it, from the options the window would pass.
#include "clients/busca_clientes.h"
#include "clients/historico_cliente.h"
#include "clients/relatorios_clientes.h"
#include "data/acha.h"
#include "data/udm.h"
#include "reports/registro.h"
#include "comum/erros.h"

namespace
{

const QStringList opcoes_lista = {
    QStringLiteral("tipo=clientes|fornecedores|tudo  quais cadastros (padrão: clientes, como a lista abre)"),
    QStringLiteral("ordem=codigo|nome|cnpj           a ordem da lista (padrão: codigo)"),
    QStringLiteral("busca=TEXTO                      a busca digitada na lista (padrão: nenhuma)"),
};

int item_ordem(const ParametrosRelatorio& p)
{
    const QString o = p.valores.value(QStringLiteral("ordem"), QStringLiteral("codigo")).toLower();
    if (o == QLatin1String("codigo"))
        return 0;
    if (o == QLatin1String("nome"))
        return 1;
    if (o == QLatin1String("cnpj"))
        return 2;
    throw ErroCadastros(QStringLiteral("ordem deve ser codigo, nome ou cnpj (veio \"%1\").").arg(o));
}

TipoCadastro tipo(const ParametrosRelatorio& p)
{
    const QString t = p.valores.value(QStringLiteral("tipo"), QStringLiteral("clientes")).toLower();
    if (t == QLatin1String("clientes"))
        return TipoCadastro::Clientes;
    if (t == QLatin1String("fornecedores"))
        return TipoCadastro::Fornecedores;
    if (t == QLatin1String("tudo"))
        return TipoCadastro::Tudo;
    throw ErroCadastros(QStringLiteral("tipo deve ser clientes, fornecedores ou tudo (veio \"%1\").").arg(t));
}

int codigo_cliente(const ParametrosRelatorio& p)
{
    bool ok = false;
    const int codigo = p.valores.value(QStringLiteral("cliente")).toInt(&ok);
    if (!ok || codigo <= 0)
        throw ErroCadastros(QStringLiteral("Informe o código do cliente: --opcao cliente=N."));
    return codigo;
}

// The client cursor as the list shows it: its kind, order and search.
Cursor& lista_como_na_janela(const ParametrosRelatorio& p)
{
    Cursor& c = dm().tabela(QStringLiteral("tblcli"));
    c.fecha();
    c.setIndice(indice_ordem(item_ordem(p)));
    c.abre();
    muda_tipo(c, tipo(p));
    const QString busca = p.valores.value(QStringLiteral("busca"));
    if (!busca.isEmpty())
        busca_clientes(c, busca.toUpper(), tipo(p));
    return c;
}

// The client as the list's current row.
Cursor& no_cliente(const ParametrosRelatorio& p)
{
    const int codigo = codigo_cliente(p);
    if (!acha_cliente(QString::number(codigo)))
        throw ErroCadastros(QStringLiteral("Cliente %1 não encontrado.").arg(codigo));
    return dm().tabela(QStringLiteral("tblcli"));
}

} // namespace

void registra_relatorios_clientes()
{
    registra_relatorio({QStringLiteral("historico-cliente"), QStringLiteral("Histórico de um cliente (vendas e contas)"),
                        true,
                        [](const ParametrosRelatorio& p) {
                            Cursor& c = no_cliente(p);
                            QDate hoje = QDate::currentDate();
                            if (p.valores.contains(QStringLiteral("data"))) {
                                hoje = QDate::fromString(p.valores.value(QStringLiteral("data")),
                                                         QStringLiteral("dd/MM/yyyy"));
                                if (!hoje.isValid())
                                    throw ErroCadastros(QStringLiteral("data deve ser dd/mm/aaaa."));
                            }
                            const QString titulo = QStringLiteral("HISTÓRICO DE CLIENTE - ") +
                                                   c.texto(QStringLiteral("codigo")).trimmed() + QLatin1Char(' ') +
                                                   c.texto(QStringLiteral("nome"));
                            return documento_historico(
                                p.empresa, titulo, linhas_historico(dm().dbdados(), codigo_cliente(p), hoje));
                        },
                        {QStringLiteral("cliente=N          código do cliente (obrigatório)"),
                         QStringLiteral("data=dd/mm/aaaa    o dia que conta como hoje para as contas vencidas "
                                        "(padrão: hoje)")}});
    registra_relatorio({QStringLiteral("relacao-vendedor"), QStringLiteral("Relação de clientes por vendedor"), true,
                        [](const ParametrosRelatorio& p) {
                            return documento_relacao_vendedor(
                                p.empresa, linhas_relacao_vendedor(dm().dbdados(), indice_ordem(item_ordem(p))));
                        },
                        {QStringLiteral("ordem=codigo|nome|cnpj   a ordem dos clientes de cada vendedor")}});
    registra_relatorio({QStringLiteral("lista-clientes"), QStringLiteral("Lista de clientes cadastrados"), true,
                        [](const ParametrosRelatorio& p) {
                            return documento_lista_clientes(p.empresa, clientes_do_cursor(lista_como_na_janela(p)));
                        },
                        opcoes_lista});
    registra_relatorio({QStringLiteral("endereco-cliente"), QStringLiteral("Etiqueta de endereço de um cliente"), true,
                        [](const ParametrosRelatorio& p) {
                            return documento_endereco(p.empresa, le_remetente(dm().dbdados()),
                                                      cliente_atual(no_cliente(p)));
                        },
                        {QStringLiteral("cliente=N   código do cliente (obrigatório)")}});
    registra_relatorio({QStringLiteral("cartoes-fidelidade"), QStringLiteral("Cartões fidelidade dos clientes da lista"),
                        true,
                        [](const ParametrosRelatorio& p) {
                            return documento_cartoes(p.empresa, clientes_do_cursor(lista_como_na_janela(p)));
                        },
                        opcoes_lista});
}
