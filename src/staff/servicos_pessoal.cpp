// The outside services of the staff windows (see servicos_pessoal.h).
#include "staff/servicos_pessoal.h"

#include "comum/interacao.h"
#include "services/udmacbr.h"

namespace {

QString pasta_documentos()
{
    return pasta_dados() + QStringLiteral("/documentos");
}

ServicosPessoal reais()
{
    ServicosPessoal s;
    // Until the product register is joined, a product can be neither found
    // nor chosen; the search says why instead of doing nothing.
    s.localiza_produto = [](QWidget*, const QString&) { return 0; };
    s.busca_produto = [](QWidget*) {
        alerta(QStringLiteral("Módulo não disponível nesta versão !"), 0);
        return 0;
    };
    s.le_obs = [](const QString& arquivo) { return recebe_texto(pasta_documentos(), arquivo); };
    s.grava_obs = [](const QString& texto, const QString& arquivo) {
        return envia_texto(texto, pasta_documentos(), arquivo);
    };
    return s;
}

ServicosPessoal& em_vigor()
{
    static ServicosPessoal s = reais();
    return s;
}

} // namespace

ServicosPessoal& servicos_pessoal()
{
    return em_vigor();
}

void restaura_servicos_pessoal()
{
    em_vigor() = reais();
}
