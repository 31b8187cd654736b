// The outside services of the client windows (see servicos_clientes.h).
#include "clients/servicos_clientes.h"

#include "comum/erros.h"
#include "services/udmacbr.h"

#include <QDesktopServices>

namespace {

QString pasta_documentos()
{
    return pasta_dados() + QStringLiteral("/documentos");
}

ServicosClientes reais()
{
    ServicosClientes s;
    s.le_obs = [](const QString& arquivo) {
        const QString texto = recebe_texto(pasta_documentos(), arquivo);
        // An empty answer is either a record without notes or a file server
        // that did not answer: the second must not pass for the first (it
        // throws, and the windows say the notes could not be read).
        if (texto.isEmpty() && !servidor_ativo())
            throw ErroArquivo(QStringLiteral("As observações não puderam ser lidas: o servidor de arquivos não "
                                             "respondeu !"));
        return texto;
    };
    s.grava_obs = [](const QString& texto, const QString& arquivo) {
        return envia_texto(texto, pasta_documentos(), arquivo);
    };
    s.cadastra_empresa = [](const TCadastro_cliente& empresa) { ::cadastra_empresa(empresa); };
    s.consulta_empresa = [](const QString& documento) { return ::consulta_empresa(documento); };
    s.consulta_cep = [](const QString& cep, const QString& uf) { return ::consulta_cep(cep, uf); };
    // The registry windows live in the window library, which installs them.
    s.consulta_sefaz = [](const QString&, const QString&) { return TCadastro_cliente(); };
    s.consulta_rfb = [](const QString&) { return TCadastro_cliente(); };
    s.busca_servico = [] { return 0; };
    s.busca_funcionario = [] { return 0; };
    s.abre_pagina = [](const QUrl& endereco) { return QDesktopServices::openUrl(endereco); };
    return s;
}

ServicosClientes& em_vigor()
{
    static ServicosClientes s = reais();
    return s;
}

} // namespace

ServicosClientes& servicos_clientes()
{
    return em_vigor();
}

void restaura_servicos_clientes()
{
    em_vigor() = reais();
}

QUrl endereco_pagina(const QString& pagina)
{
    const QString t = pagina.trimmed();
    if (t.isEmpty())
        return {};
    // The page box holds the address without its scheme; one typed with
    // "http://" or "https://" is taken as it is. Nothing but a web page opens.
    const bool com_esquema = t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                             t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QUrl url = QUrl(com_esquema ? t : QStringLiteral("http://") + t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    return url;
}
