// Client filter conditions (see filtro_clientes.h).
#include "clients/filtro_clientes.h"

#include "comum/erros.h"
#include "comum/funcoes.h"

// The columns the expression box searches, joined so that a text running
// across two of them is found too (a missing value counts as empty).
static QString colunas_expressao()
{
    static const char* colunas[] = {"nome",     "fantasia", "contato",    "pagina", "profissao",
                                    "endereco", "bairro",   "cidade",     "fone",   "email",
                                    "cnpj",     "ie",       "im",         "obs",    "referencia",
                                    "pai",      "mae",      "conjuge",    "naturalidade"};
    QStringList partes;
    for (const char* c : colunas)
        partes << QStringLiteral("coalesce(%1,'')").arg(QLatin1String(c));
    return QStringLiteral("(") + partes.join(QStringLiteral("||")) + QStringLiteral(")");
}

Condicao condicao_filtro(const CriteriosFiltro& f)
{
    Condicao c = Condicao::texto(QStringLiteral("codigo>0"));
    auto comeca = [&](const char* campo, const QString& t) {
        if (!t.isEmpty())
            c = c.e(Condicao::comeca(QLatin1String(campo), t));
    };
    auto contem = [&](const char* campo, const QString& t) {
        if (!t.isEmpty())
            c = c.e(Condicao::contem(QLatin1String(campo), t));
    };
    comeca("nome", f.nome);
    comeca("fantasia", f.fantasia);
    contem("contato", f.contato);
    comeca("bairro", f.bairro);
    comeca("cidade", f.cidade);
    comeca("uf", f.uf);
    contem("email", f.email);
    comeca("naturalidade", f.classificacao);
    contem("fone", f.fone);
    if (!f.representante.isEmpty()) {
        if (!texto_numerico(f.representante) || f.representante.size() > 9)
            throw ErroCadastros(QStringLiteral("Código do representante inválido !"));
        c = c.e(Condicao::igual(QStringLiteral("codigo_representante"), f.representante.toInt()));
    }
    contem("obs", f.obs);
    if (!f.expressao.isEmpty())
        c = c.e(Condicao::contem(colunas_expressao(), f.expressao));
    // "Not a client" includes rows whose flag was never set.
    if (f.rgcli == 0)
        c = c.e(Condicao::igual(QStringLiteral("cliente"), true));
    else if (f.rgcli == 1)
        c = c.e(Condicao::texto(QStringLiteral("(cliente is null or cliente <> ?)"), {true}));
    if (f.rgforn == 0)
        c = c.e(Condicao::igual(QStringLiteral("fornecedor"), true));
    else if (f.rgforn == 1)
        c = c.e(Condicao::texto(QStringLiteral("(fornecedor is null or fornecedor <> ?)"), {true}));
    return c;
}

void aplica_filtro(Cursor& tblcli, const CriteriosFiltro& criterios)
{
    const Condicao c = condicao_filtro(criterios);
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(c);
    tblcli.setFiltrado(true);
}

void limpa_filtro(Cursor& tblcli)
{
    tblcli.limpaBuscaPalavras();
    tblcli.setFiltro(Condicao());
    tblcli.setFiltrado(false);
}
