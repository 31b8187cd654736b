// Reads the company heading data from the registry database. Kept apart from
// the heading itself so the engine builds and tests without a database.
#include "data/banco.h"
#include "data/udm.h"
#include "reports/cabecalho.h"

DadosEmpresa le_dados_empresa(Banco& banco)
{
    DadosEmpresa e;
    const QList<QVariantMap> linhas = banco.consulta(QStringLiteral(
        "select fantasia, razao, endereco, bairro, cidade, uf, cep, telefone, email, pagina from sistema"));
    if (linhas.isEmpty())
        return e;
    const QVariantMap& l = linhas.first();
    auto texto = [&](const char* campo) { return l.value(QString::fromLatin1(campo)).toString().trimmed(); };
    e.fantasia = texto("fantasia");
    e.razao = texto("razao");
    e.endereco = texto("endereco");
    e.bairro = texto("bairro");
    e.cidade = texto("cidade");
    e.uf = texto("uf");
    e.cep = texto("cep");
    e.telefone = texto("telefone");
    e.email = texto("email");
    e.pagina = texto("pagina");
    return e;
}

DadosEmpresa dados_da_empresa()
{
    return le_dados_empresa(dm().dbdados());
}
