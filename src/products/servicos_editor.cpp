// The outside services of the product editor (see servicos_editor.h).
#include "products/servicos_editor.h"

#include "comum/erros.h"
#include "services/udmacbr.h"

namespace {
QString pasta_documentos()
{
    return pasta_dados() + QStringLiteral("/documentos");
}

ServicosEditorProduto reais()
{
    ServicosEditorProduto s;
    s.le_obs = [](const QString& arquivo) {
        const QString texto = recebe_texto(pasta_documentos(), arquivo);
        // An empty answer is either a record without notes or a file server
        // that did not answer: the second must not pass for the first.
        if (texto.isEmpty() && !servidor_ativo())
            throw ErroArquivo(QStringLiteral("As observações não puderam ser lidas: o servidor de arquivos não "
                                             "respondeu !"));
        return texto;
    };
    s.grava_obs = [](const QString& texto, const QString& arquivo) {
        return envia_texto(texto, pasta_documentos(), arquivo);
    };
    s.consulta_produto = [](const QString& barra) { return ::consulta_produto(barra); };
    s.publica_produto = [](const QStringList& linhas) { ::publica_produto(linhas); };
    return s;
}

ServicosEditorProduto& em_vigor()
{
    static ServicosEditorProduto s = reais();
    return s;
}
}  // namespace

ServicosEditorProduto& servicos_editor_produto()
{
    return em_vigor();
}

void restaura_servicos_editor_produto()
{
    em_vigor() = reais();
}
