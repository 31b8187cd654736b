// Client history (see historico_cliente.h).
#include "clients/historico_cliente.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "comum/funcoes.h"

namespace {

const QString separador_vendas = QStringLiteral("====== ========== ======== ============== ============== ==============");
const QString separador_parcelas =
    QStringLiteral("========== ============= ============== ========== ========== ========== ==============");
const QString tracos = QStringLiteral("   ----------------------------");

QString L(const QString& texto, int n)
{
    return alinha_esquerda(texto, n);
}

void linhas_vendas(Banco& banco, int codigo, QStringList& linhas)
{
    Cursor cupom(banco, QStringLiteral("cupom"));
    cupom.setFiltro(Condicao::igual(QStringLiteral("codigo"), codigo)
                        .e(Condicao::texto(QStringLiteral("(estornado is null or estornado <> ?)"), {true})));
    cupom.setFiltrado(true);
    cupom.abre();
    Cursor itens(banco, QStringLiteral("cupom1"));
    Cursor servicos(banco, QStringLiteral("cupom3"));
    double soma = 0;
    for (cupom.primeiro(); !cupom.fim(); cupom.proximo()) {
        linhas << L(cupom.texto(QStringLiteral("numero")), 6) + QLatin1Char(' ') +
                      L(cupom.texto(QStringLiteral("data")), 10) + QLatin1Char(' ') +
                      L(cupom.texto(QStringLiteral("hora")), 8) + QLatin1Char(' ') +
                      L(cupom.texto(QStringLiteral("total")), 14) + QLatin1Char(' ') +
                      L(cupom.texto(QStringLiteral("desconto")), 14) + QLatin1Char(' ') +
                      L(cupom.texto(QStringLiteral("encargos")), 14);
        linhas << tracos;
        const QVariant numero = cupom.valor(QStringLiteral("numero"));
        itens.fecha();
        itens.setFiltro(Condicao::igual(QStringLiteral("numero"), numero));
        itens.setFiltrado(true);
        itens.abre();
        for (itens.primeiro(); !itens.fim(); itens.proximo())
            linhas << QStringLiteral("   ") + L(itens.texto(QStringLiteral("ref")), 14) + QLatin1Char(' ') +
                          L(itens.texto(QStringLiteral("descricao")), 35) + QLatin1Char(' ') +
                          L(itens.texto(QStringLiteral("qtde")).trimmed(), 7) + QStringLiteral(" x ") +
                          L(itens.texto(QStringLiteral("valor")).trimmed(), 10) + QLatin1Char(' ') +
                          L(itens.texto(QStringLiteral("classe")), 20);
        linhas << tracos;
        servicos.fecha();
        servicos.setFiltro(Condicao::igual(QStringLiteral("numero"), numero));
        servicos.setFiltrado(true);
        servicos.abre();
        for (servicos.primeiro(); !servicos.fim(); servicos.proximo())
            linhas << QStringLiteral("   ") + L(servicos.texto(QStringLiteral("codigo")), 6) + QLatin1Char(' ') +
                          L(servicos.texto(QStringLiteral("descricao")), 35) + QLatin1Char(' ') +
                          L(servicos.texto(QStringLiteral("qtde")).trimmed(), 7) + QStringLiteral(" x ") +
                          L(servicos.texto(QStringLiteral("valor")).trimmed(), 10) + QLatin1Char(' ') +
                          L(servicos.texto(QStringLiteral("nome_funcion")), 25);
        // The stored value, which is what its display text stands for.
        soma += cupom.valor(QStringLiteral("total")).toDouble();
    }
    linhas << QStringLiteral("====== ========== ======== ==============");
    linhas << QStringLiteral("Valor total das vendas --> ") + formata_valor(soma);
}

void linhas_parcelas(Banco& banco, int codigo, const QDate& hoje, QStringList& linhas)
{
    Cursor cr(banco, QStringLiteral("cr"));
    cr.setFiltro(Condicao::igual(QStringLiteral("codigo"), codigo));
    cr.setFiltrado(true);
    cr.abre();
    double recebido = 0, aberto = 0, a_vencer = 0, vencido = 0;
    for (cr.primeiro(); !cr.fim(); cr.proximo()) {
        const bool baixado = cr.valor(QStringLiteral("baixado")).toBool();
        const double vlpgto = cr.valor(QStringLiteral("vlpgto")).toDouble();
        const double valor = cr.valor(QStringLiteral("valor")).toDouble();
        linhas << cr.texto(QStringLiteral("data")) + QLatin1Char(' ') + L(cr.texto(QStringLiteral("documento")), 13) +
                      QLatin1Char(' ') + cr.texto(QStringLiteral("valor")) + QLatin1Char(' ') +
                      cr.texto(QStringLiteral("vencimento")) + QLatin1Char(' ') +
                      (baixado ? QStringLiteral(" QUITADO  ") : QStringLiteral(" PENDENTE ")) + QLatin1Char(' ') +
                      L(cr.texto(QStringLiteral("dtbaixa")), 10) + QLatin1Char(' ') +
                      (vlpgto > 0 ? cr.texto(QStringLiteral("vlpgto")) : espacos(14));
        if (baixado) {
            recebido += vlpgto;
        } else {
            aberto += valor;
            const QDate vencimento = cr.valor(QStringLiteral("vencimento")).toDate();
            if (vencimento.isValid() && hoje > vencimento)
                vencido += valor;
            else
                a_vencer += valor;
        }
    }
    linhas << separador_parcelas;
    linhas << QStringLiteral("      Valor Recebido  -->") + formata_valor(recebido);
    linhas << QStringLiteral("      Valor em aberto -->") + formata_valor(aberto);
    linhas << QStringLiteral("                    A vencer -->") + formata_valor(a_vencer);
    linhas << QStringLiteral("                    Vencido  -->") + formata_valor(vencido);
    linhas << separador_parcelas;
}

} // namespace

QStringList linhas_historico(Banco& banco, int codigo, const QDate& hoje)
{
    QStringList linhas;
    linhas << QStringLiteral("H I S T O R I C O   D E   C L I E N T E");
    linhas << QStringLiteral("=======================================");
    linhas << QString();
    linhas << QStringLiteral("COMPRAS DO CLIENTE");
    linhas << separador_vendas;
    linhas << QStringLiteral(" Nro.     Data      Hora      Valor R$     Descontos R$    Encargos R$ ");
    linhas << separador_vendas;
    linhas_vendas(banco, codigo, linhas);
    linhas << QString() << QString();
    linhas << QStringLiteral("PARCELAMENTO DAS VENDAS");
    linhas << separador_parcelas;
    linhas << QStringLiteral("   Data      Documento      Valor R$    Vencimento  Situação   Dt. Pgto.   Vl.Pgto R$  ");
    linhas << separador_parcelas;
    linhas_parcelas(banco, codigo, hoje, linhas);
    return linhas;
}
