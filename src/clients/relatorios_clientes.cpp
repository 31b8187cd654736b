// Client reports (see relatorios_clientes.h).
#include "clients/relatorios_clientes.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "reports/relatorio_linhas.h"
#include "services/validacao.h"
#include "comum/funcoes.h"

namespace {

Fonte fonte(double pontos, bool negrito = false, const QString& familia = QStringLiteral("Arial"))
{
    Fonte f;
    f.familia = familia;
    f.pontos = pontos;
    f.negrito = negrito;
    return f;
}

} // namespace

Documento documento_historico(const DadosEmpresa& empresa, const QString& titulo, const QStringList& linhas,
                              const CarimboRelatorio& carimbo)
{
    OpcoesRelatorioLinhas o;
    o.titulo = titulo;
    o.arquivo_logo = carimbo.logo;
    o.folha = Documento::a4();
    o.fonte = fonte(8, false, QStringLiteral("Courier"));
    o.data = carimbo.data;
    o.hora = carimbo.hora;
    return relatorio_linhas(empresa, linhas, o);
}

QStringList linhas_relacao_vendedor(Banco& banco, const QString& indice_clientes)
{
    QStringList linhas;
    Cursor funcion(banco, QStringLiteral("funcion"));
    funcion.setIndice(QStringLiteral("nome"));
    funcion.abre();
    Cursor clientes(banco, QStringLiteral("cliente"));
    clientes.setIndice(indice_clientes);
    for (funcion.primeiro(); !funcion.fim(); funcion.proximo()) {
        linhas << alinha_esquerda(funcion.texto(QStringLiteral("codigo")), 3) + QLatin1Char(' ') +
                      funcion.texto(QStringLiteral("nome"));
        clientes.fecha();
        clientes.setFiltro(
            Condicao::igual(QStringLiteral("codigo_representante"), funcion.valor(QStringLiteral("codigo"))));
        clientes.setFiltrado(true);
        clientes.abre();
        for (clientes.primeiro(); !clientes.fim(); clientes.proximo())
            linhas << QStringLiteral("   - ") + alinha_esquerda(clientes.texto(QStringLiteral("codigo")), 6) +
                          QLatin1Char(' ') + alinha_esquerda(clientes.texto(QStringLiteral("cnpj")), 20) +
                          QLatin1Char(' ') + clientes.texto(QStringLiteral("nome"));
    }
    return linhas;
}

Documento documento_relacao_vendedor(const DadosEmpresa& empresa, const QStringList& linhas,
                                     const CarimboRelatorio& carimbo)
{
    OpcoesRelatorioLinhas o;
    o.titulo = QStringLiteral("Relação de clientes por vendedor");
    o.arquivo_logo = carimbo.logo;
    o.folha = Documento::a4();
    o.fonte = fonte(8, false, QStringLiteral("Courier New"));
    o.data = carimbo.data;
    o.hora = carimbo.hora;
    return relatorio_linhas(empresa, linhas, o);
}

ClienteImpresso cliente_atual(const Cursor& c)
{
    ClienteImpresso r;
    if (c.vazio())
        return r;
    auto t = [&c](const char* campo) { return c.texto(QLatin1String(campo)); };
    r.codigo = t("codigo").trimmed();
    r.nome = t("nome");
    r.endereco = t("endereco");
    r.numero = t("numero");
    r.bairro = t("bairro");
    r.cep = t("cep");
    r.cidade = t("cidade");
    r.uf = t("uf");
    r.fone = t("fone");
    r.email = t("email");
    r.cnpj = t("cnpj");
    r.ie = t("ie");
    r.im = t("im");
    r.pagina = t("pagina");
    r.id = t("id");
    return r;
}

QList<ClienteImpresso> clientes_do_cursor(Cursor& tblcli)
{
    QList<ClienteImpresso> r;
    const int onde = tblcli.numero_registro();
    for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo())
        r << cliente_atual(tblcli);
    if (onde > 0)
        tblcli.vai_para(onde);
    return r;
}

Documento documento_lista_clientes(const DadosEmpresa& empresa, const QList<ClienteImpresso>& clientes,
                                   const CarimboRelatorio& carimbo)
{
    Relatorio r;
    r.titulo = QStringLiteral("Lista de clientes cadastrados");
    r.folha = Documento::carta();
    r.data = carimbo.data;
    r.hora = carimbo.hora;
    r.cabecalho_pagina = cabecalho_empresa(empresa, {r.titulo, carimbo.logo, true, true});
    r.detalhe.linhas = int(clientes.size());
    r.detalhe.altura = 22;
    r.detalhe.desenha = [clientes](Quadro& q, int i, const ContextoPagina&) {
        const ClienteImpresso& c = clientes[i];
        const Fonte rotulo = fonte(8, true);
        const Fonte valor = fonte(8);
        const double w = q.largura();
        auto campo = [&](double x, double y, double lr, double lv, const QString& r, const QString& v) {
            if (!r.isEmpty())
                q.texto({x, y, lr, 4}, r, rotulo);
            q.texto({x + lr, y, lv, 4}, v, valor);
        };
        campo(0, 0, 0, 14, QString(), c.codigo);
        campo(15, 0, 14, w - 29, QStringLiteral("Cliente:"), c.nome);
        campo(15, 4, 16, 100, QStringLiteral("Endereço:"), c.endereco);
        campo(135, 4, 12, w - 147, QStringLiteral("Bairro:"), c.bairro);
        campo(15, 8, 10, 25, QStringLiteral("CEP:"), c.cep);
        campo(52, 8, 13, 60, QStringLiteral("Cidade:"), c.cidade);
        campo(127, 8, 8, 10, QStringLiteral("UF:"), c.uf);
        campo(147, 8, 16, w - 163, QStringLiteral("Fone(s):"), c.fone);
        campo(15, 12, 12, 75, QStringLiteral("E-mail"), c.email);
        campo(104, 12, 18, w - 122, QStringLiteral("CIC/CNPJ:"), c.cnpj);
        campo(15, 16, 30, 45, QStringLiteral("RG/Insc.Estadual:"), c.ie);
        campo(92, 16, 17, 30, QStringLiteral("Insc.Mun.:"), c.im);
        campo(141, 16, 15, w - 156, QStringLiteral("Página.:"), c.pagina);
        q.linha_horizontal(21, 0.1);
    };
    return r.monta();
}

Remetente le_remetente(Banco& banco)
{
    Remetente r;
    const QList<QVariantMap> linhas =
        banco.consulta(QStringLiteral("select endereco, nro, bairro, cidade, uf, cep from sistema"));
    if (linhas.isEmpty())
        return r;
    const QVariantMap& s = linhas.first();
    r.endereco = s.value(QStringLiteral("endereco")).toString();
    r.nro = s.value(QStringLiteral("nro")).toString().trimmed();
    r.bairro = s.value(QStringLiteral("bairro")).toString();
    r.cidade = s.value(QStringLiteral("cidade")).toString();
    r.uf = s.value(QStringLiteral("uf")).toString();
    r.cep = s.value(QStringLiteral("cep")).toString();
    return r;
}

Documento documento_endereco(const DadosEmpresa& empresa, const Remetente& rem, const ClienteImpresso& c,
                             const CarimboRelatorio& carimbo)
{
    Relatorio r;
    r.titulo = QStringLiteral("Endereço para correspondência");
    r.folha = Documento::carta();
    r.data = carimbo.data;
    r.hora = carimbo.hora;
    const QString logo = carimbo.logo;
    r.cabecalho_pagina.altura = 40;
    r.cabecalho_pagina.desenha = [empresa, rem, logo](Quadro& q, const ContextoPagina&) {
        if (!logo.isEmpty())
            q.figura({0, 0, 37, 26}, logo, false);
        q.texto({40, 0, 140, 6}, empresa.fantasia, fonte(12, true));
        q.texto({40, 8, 30, 5}, QStringLiteral("Remetente:"), fonte(10, true));
        q.texto({40, 14, 150, 5}, rem.endereco + QStringLiteral(", ") + rem.nro + QStringLiteral(" - ") + rem.bairro,
                fonte(10));
        q.texto({40, 19, 150, 5}, rem.cidade + QStringLiteral(" - ") + rem.uf, fonte(10));
        q.texto({40, 24, 150, 5}, QStringLiteral("CEP: ") + rem.cep, fonte(10));
        q.linha_horizontal(38, 0.3);
    };
    r.titulo_relatorio.altura = 50;
    r.titulo_relatorio.desenha = [c](Quadro& q, const ContextoPagina&) {
        q.texto({40, 6, 40, 6}, QStringLiteral("Destinatário:"), fonte(12, true));
        q.texto({40, 14, 150, 6}, c.nome, fonte(12, true));
        q.texto({40, 21, 150, 6}, c.endereco + QStringLiteral(", ") + c.numero, fonte(12));
        q.texto({40, 28, 150, 6}, c.cidade + QStringLiteral(" - ") + c.uf, fonte(12));
        q.texto({40, 35, 12, 6}, QStringLiteral("CEP:"), fonte(12, true));
        q.texto({53, 35, 60, 6}, c.cep, fonte(12));
    };
    return r.monta();
}

Documento documento_cartoes(const DadosEmpresa& empresa, const QList<ClienteImpresso>& clientes)
{
    Relatorio r;
    r.titulo = QStringLiteral("Cartão Fidelidade");
    r.folha = Documento::a4();
    r.detalhe.linhas = int(clientes.size());
    r.detalhe.colunas = 2;
    r.detalhe.altura = 54;
    r.detalhe.espaco_colunas = 10;
    r.detalhe.espaco_linhas = 5;
    r.detalhe.desenha = [empresa, clientes](Quadro& q, int i, const ContextoPagina&) {
        const ClienteImpresso& c = clientes[i];
        const double w = qMin(85.6, q.largura());
        q.caixa({0, 0, w, 54}, 0.2);
        q.texto({2, 2, w - 4, 6}, empresa.fantasia, fonte(11, true), Alinhamento::Centro);
        // A client saved before identifiers existed has none: no bars then.
        if (valida_gtin(c.id))
            q.barras({12, 9, w - 24, 16}, Simbologia::Ean13, c.id, false);
        q.texto({2, 26, w - 4, 4}, c.id, fonte(8), Alinhamento::Centro);
        q.texto({2, 31, w - 4, 5}, c.nome, fonte(9, true), Alinhamento::Centro);
        q.linha({2, 38}, {w - 2, 38}, 0.1);
        q.texto({2, 39, w - 4, 4}, empresa.fantasia, fonte(7, true), Alinhamento::Centro);
        q.texto({2, 43, w - 4, 4}, empresa.razao, fonte(7), Alinhamento::Centro);
        q.texto({2, 47, w - 4, 4}, empresa.telefone, fonte(7), Alinhamento::Centro);
    };
    return r.monta();
}
