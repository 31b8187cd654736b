// Reports of services and staff (see relatorios_pessoal.h).
#include "staff/relatorios_pessoal.h"

#include "comum/cracha.h"
#include "comum/erros.h"
#include "comum/senhas.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "reports/relatorio_linhas.h"
#include "services/validacao.h"
#include "staff/pagamentos.h"
#include "staff/salva_funcionario.h"
#include "staff/servicos_pessoal.h"

namespace {

Fonte fonte(double pontos, bool negrito = false, const QString& familia = QStringLiteral("Arial"))
{
    Fonte f;
    f.familia = familia;
    f.pontos = pontos;
    f.negrito = negrito;
    return f;
}

// The cursor's rows from the first to the last, keeping its position.
template <typename F> void percorre(Cursor& c, F&& f)
{
    const int onde = c.numero_registro();
    for (c.primeiro(); !c.fim(); c.proximo())
        f();
    if (onde > 0)
        c.vai_para(onde);
}

} // namespace

QList<ServicoImpresso> servicos_do_cursor(Cursor& c)
{
    QList<ServicoImpresso> r;
    percorre(c, [&] {
        r << ServicoImpresso{c.texto(QStringLiteral("codigo")).trimmed(), c.texto(QStringLiteral("descricao")),
                             c.texto(QStringLiteral("grupo")), c.texto(QStringLiteral("subgrupo")),
                             c.texto(QStringLiteral("valor")).trimmed()};
    });
    return r;
}

Documento documento_lista_servicos(const DadosEmpresa& empresa, const QList<ServicoImpresso>& servicos,
                                   const CarimboRelatorio& carimbo)
{
    Relatorio r;
    r.titulo = QStringLiteral("Lista de preço de serviços");
    r.data = carimbo.data;
    r.hora = carimbo.hora;
    r.cabecalho_pagina = cabecalho_empresa(empresa, {r.titulo, carimbo.logo, false, true});
    r.cabecalho_colunas.altura = 6;
    r.cabecalho_colunas.desenha = [](Quadro& q, const ContextoPagina&) {
        const Fonte f = fonte(8, true);
        q.texto({0, 0, 15, 5}, QStringLiteral("Código"), f);
        q.texto({16, 0, 80, 5}, QStringLiteral("Descrição do Produto"), f);
        q.texto({97, 0, 35, 5}, QStringLiteral("Grupo"), f);
        q.texto({133, 0, q.largura() - 160, 5}, QStringLiteral("Subgrupo"), f);
        q.texto({q.largura() - 25, 0, 25, 5}, QStringLiteral("Preço"), f, Alinhamento::Direita);
        q.linha_horizontal(5.5, 0.2);
    };
    r.detalhe.linhas = int(servicos.size());
    r.detalhe.altura = 4.5;
    r.detalhe.desenha = [servicos](Quadro& q, int i, const ContextoPagina&) {
        const ServicoImpresso& s = servicos[i];
        const Fonte f = fonte(8);
        q.texto({0, 0, 15, 4}, s.codigo, f);
        q.texto({16, 0, 80, 4}, s.descricao, f);
        q.texto({97, 0, 35, 4}, s.grupo, f);
        q.texto({133, 0, q.largura() - 160, 4}, s.subgrupo, f);
        q.texto({q.largura() - 25, 0, 25, 4}, s.valor, f, Alinhamento::Direita);
    };
    return r.monta();
}

QStringList linhas_lista_grupo(Cursor& c)
{
    const QString indice = c.indice();
    const int onde = c.numero_registro();
    c.setIndice(QStringLiteral("grupo"));
    QStringList linhas;
    QString ultimo_grupo, ultimo_subgrupo;
    for (c.primeiro(); !c.fim(); c.proximo()) {
        const QString grupo = c.texto(QStringLiteral("grupo"));
        const QString subgrupo = c.texto(QStringLiteral("subgrupo"));
        if (grupo != ultimo_grupo) {
            linhas << QStringLiteral("* ") + grupo << QStringLiteral("     - ") + subgrupo;
            ultimo_grupo = grupo;
            ultimo_subgrupo = subgrupo;
        } else if (subgrupo != ultimo_subgrupo) {
            linhas << QStringLiteral("     - ") + subgrupo;
            ultimo_subgrupo = subgrupo;
        }
        linhas << espacos(12) + alinha_esquerda(c.texto(QStringLiteral("codigo")).trimmed(), 4) + QLatin1Char(' ') +
                      alinha_esquerda(c.texto(QStringLiteral("descricao")), 40) + QStringLiteral(" R$ ") +
                      c.texto(QStringLiteral("valor"));
    }
    c.setIndice(indice);
    if (onde > 0)
        c.vai_para(onde);
    return linhas;
}

Documento documento_lista_grupo(const DadosEmpresa& empresa, const QStringList& linhas,
                                const CarimboRelatorio& carimbo)
{
    OpcoesRelatorioLinhas o;
    o.titulo = QStringLiteral("Lista de preço de serviços");
    o.arquivo_logo = carimbo.logo;
    o.fonte = fonte(8, false, QStringLiteral("Courier New"));
    o.mostra_hora = false;
    o.data = carimbo.data;
    o.hora = carimbo.hora;
    return relatorio_linhas(empresa, linhas, o);
}

QList<PagamentoImpresso> pagamentos_do_cursor(Cursor& c)
{
    QList<PagamentoImpresso> r;
    percorre(c, [&] {
        r << PagamentoImpresso{c.texto(QStringLiteral("data")), c.texto(QStringLiteral("descricao")),
                               c.texto(QStringLiteral("documento")), c.texto(QStringLiteral("valor")).trimmed()};
    });
    return r;
}

Documento documento_pagamentos(const DadosEmpresa& empresa, const ListaPagamentos& l,
                               const CarimboRelatorio& carimbo)
{
    Relatorio r;
    r.titulo = QStringLiteral("Pagamentos");
    r.data = carimbo.data;
    r.hora = carimbo.hora;
    r.cabecalho_pagina = cabecalho_empresa(empresa, {r.titulo, carimbo.logo, false, true});
    r.cabecalho_colunas.altura = 17;
    r.cabecalho_colunas.desenha = [l](Quadro& q, const ContextoPagina&) {
        q.texto({0, 0, 20, 5}, QStringLiteral("Funcionário:"), fonte(9, true));
        q.texto({22, 0, 15, 5}, l.codigo, fonte(9));
        q.texto({38, 0, q.largura() - 38, 5}, l.nome, fonte(9, true));
        q.texto({0, 5, q.largura(), 5}, l.periodo, fonte(9));
        const Fonte f = fonte(8, true);
        q.texto({0, 11, 22, 5}, QStringLiteral("Data"), f);
        q.texto({24, 11, 90, 5}, QStringLiteral("Descrição"), f);
        q.texto({116, 11, 40, 5}, QStringLiteral("Documento"), f);
        q.texto({q.largura() - 30, 11, 30, 5}, QStringLiteral("Valor"), f, Alinhamento::Direita);
        q.linha_horizontal(16.5, 0.2);
    };
    r.detalhe.linhas = int(l.pagamentos.size());
    r.detalhe.altura = 4.5;
    r.detalhe.desenha = [l](Quadro& q, int i, const ContextoPagina&) {
        const PagamentoImpresso& p = l.pagamentos[i];
        const Fonte f = fonte(8);
        q.texto({0, 0, 22, 4}, p.data, f);
        q.texto({24, 0, 90, 4}, p.descricao, f);
        q.texto({116, 0, 40, 4}, p.documento, f);
        q.texto({q.largura() - 30, 0, 30, 4}, p.valor, f, Alinhamento::Direita);
    };
    r.sumario.altura = 18;
    r.sumario.desenha = [l](Quadro& q, const ContextoPagina&) {
        q.linha_horizontal(0.5, 0.2);
        const double x = q.largura() - 80;
        const struct {
            const char* rotulo;
            QString valor;
        } somas[] = {{"Salário R$", l.salario}, {"Abatimentos R$", l.abatimentos}, {"Saldo R$", l.saldo}};
        double y = 2;
        for (const auto& s : somas) {
            q.texto({x, y, 40, 5}, QString::fromUtf8(s.rotulo), fonte(9, true));
            q.texto({x + 40, y, 40, 5}, s.valor.trimmed(), fonte(9), Alinhamento::Direita);
            y += 5;
        }
    };
    return r.monta();
}

DadosRecibo empresa_recibo(Banco& banco)
{
    DadosRecibo r;
    const QList<QVariantMap> l = banco.consulta(QStringLiteral(
        "select fantasia, razao, endereco, nro, complemento, bairro, cidade, uf, telefone from sistema"));
    if (l.isEmpty())
        return r;
    const QVariantMap& s = l.first();
    auto v = [&s](const char* c) { return s.value(QLatin1String(c)).toString().trimmed(); };
    r.fantasia = v("fantasia");
    r.razao = v("razao");
    r.endereco = v("endereco");
    if (!v("nro").isEmpty())
        r.endereco += QStringLiteral(", ") + v("nro");
    if (!v("complemento").isEmpty())
        r.endereco += QStringLiteral(" ") + v("complemento");
    r.bairro = v("bairro");
    r.cidade = v("cidade");
    r.uf = v("uf");
    r.telefone = v("telefone");
    return r;
}

DadosRecibo recibo_do_pagamento(Banco& banco, const Cursor& despesas, const QString& funcionario)
{
    if (despesas.vazio() || despesas.valor(QStringLiteral("nro")).isNull())
        throw ErroCadastros(QStringLiteral("Não existe lançamento para imprimir !"));
    DadosRecibo r = empresa_recibo(banco);
    r.funcionario = funcionario;
    r.valor = despesas.texto(QStringLiteral("valor"));
    r.extenso = valor_extenso(despesas.valor(QStringLiteral("valor")).toDouble());
    r.descricao = despesas.texto(QStringLiteral("descricao"));
    r.local_data = r.cidade + QStringLiteral(", ") + despesas.texto(QStringLiteral("data"));
    r.obs = servicos_pessoal().le_obs(arquivo_obs_pagamento(despesas.valor(QStringLiteral("nro")).toInt()));
    r.logo = arquivo_logo();
    return r;
}

Documento documento_recibo(const DadosRecibo& d)
{
    Relatorio r;
    r.titulo = QStringLiteral("Recibo");
    r.titulo_relatorio.altura = 150;
    r.titulo_relatorio.desenha = [d](Quadro& q, const ContextoPagina&) {
        const double w = q.largura();
        if (!d.logo.isEmpty())
            q.figura({0, 0, 37, 26}, d.logo, false);
        q.texto({40, 0, w - 40, 7}, d.fantasia, fonte(14, true));
        q.texto({40, 7, w - 40, 5}, d.razao, fonte(10));
        q.texto({40, 13, 16, 4}, QStringLiteral("Endereço"), fonte(7, true));
        q.texto({56, 13, w - 56, 4}, d.endereco, fonte(8));
        q.texto({40, 17, 16, 4}, QStringLiteral("Bairro"), fonte(7, true));
        q.texto({56, 17, 50, 4}, d.bairro, fonte(8));
        q.texto({108, 17, 12, 4}, QStringLiteral("Fone(s)"), fonte(7, true));
        q.texto({121, 17, w - 121, 4}, d.telefone, fonte(8));
        q.texto({40, 21, 16, 4}, QStringLiteral("Cidade"), fonte(7, true));
        q.texto({56, 21, 50, 4}, d.cidade, fonte(8));
        q.texto({108, 21, 12, 4}, QStringLiteral("UF"), fonte(7, true));
        q.texto({121, 21, 10, 4}, d.uf, fonte(8));
        q.linha_horizontal(28, 0.3);
        q.texto({0, 32, w, 9}, QStringLiteral("R E C I B O"), fonte(18, true), Alinhamento::Centro);
        q.texto({0, 46, 18, 5}, QStringLiteral("De :"), fonte(10, true));
        q.texto({18, 46, w - 18, 5}, d.funcionario, fonte(10));
        q.texto({0, 52, 18, 5}, QStringLiteral("Para :"), fonte(10, true));
        q.texto({18, 52, w - 18, 5}, d.razao, fonte(10));
        q.texto({0, 62, 22, 5}, QStringLiteral("Recebi de "), fonte(10));
        q.texto({22, 62, w - 80, 5}, d.razao, fonte(10, true));
        q.texto({w - 58, 62, 22, 5}, QStringLiteral("valor de R$"), fonte(10));
        q.texto({w - 36, 62, 36, 5}, d.valor.trimmed(), fonte(10, true), Alinhamento::Direita, true);
        q.texto({0, 69, w, 10}, QStringLiteral("(") + d.extenso + QStringLiteral(")"), fonte(10), Alinhamento::Esquerda,
                false, true);
        q.texto({0, 81, 14, 5}, QStringLiteral("Obs.:"), fonte(10, true));
        q.texto({14, 81, w - 14, 5}, d.descricao, fonte(10));
        q.texto({14, 87, w - 14, 24}, d.obs, fonte(9), Alinhamento::Esquerda, false, true);
        q.texto({0, 114, w, 5}, d.local_data, fonte(10), Alinhamento::Direita);
        q.texto({0, 130, w, 5},
                QStringLiteral("Assinatura:____________________________________________________________"),
                fonte(10), Alinhamento::Centro);
        q.texto({0, 136, w, 5}, d.funcionario, fonte(10, true), Alinhamento::Centro);
    };
    return r.monta();
}

QList<Cracha> crachas_para_imprimir(Banco& banco)
{
    gera_crachas(banco);
    // Hashing is slow on purpose: the secrets are hashed before the
    // transaction, so the other computers do not wait on it.
    QList<Cracha> r;
    QList<QPair<qint64, QString>> hashes;
    for (const QVariantMap& l : banco.consulta(QStringLiteral("select codigo, id, nome from funcion order by codigo"))) {
        Cracha c{l.value(QStringLiteral("id")).toString().trimmed(), l.value(QStringLiteral("nome")).toString(), {}};
        if (partes_cracha(c.id)) {
            c.segredo = segredo_cracha_novo();
            hashes << qMakePair(l.value(QStringLiteral("codigo")).toLongLong(), hash_senha(c.segredo));
        }
        r << c;
    }
    Transacao t(banco);
    for (const auto& [codigo, hash] : hashes)
        banco.executa(QStringLiteral("update funcion set cracha_senha = ? where codigo = ?"), {hash, codigo});
    t.confirma();
    return r;
}

Documento documento_crachas(const QString& fantasia, const QList<Cracha>& crachas, const QString& logo)
{
    Relatorio r;
    r.titulo = QStringLiteral("Lista de cracha");
    r.detalhe.linhas = int(crachas.size());
    r.detalhe.colunas = 2;
    r.detalhe.altura = 54;
    r.detalhe.espaco_colunas = 10;
    r.detalhe.espaco_linhas = 5;
    r.detalhe.desenha = [fantasia, crachas, logo](Quadro& q, int i, const ContextoPagina&) {
        const Cracha& c = crachas[i];
        const double w = qMin(85.6, q.largura());
        q.caixa({0, 0, w, 54}, 0.2);
        if (!logo.isEmpty())
            q.figura({2, 2, 18, 12}, logo, false);
        q.texto({22, 3, w - 24, 6}, fantasia, fonte(11, true), Alinhamento::Centro);
        if (!c.segredo.isEmpty()) {
            // The number and its secret in one symbol, as the reader sends
            // them; only the number is printed in digits.
            q.barras({8, 15, w - 16, 19}, Simbologia::Code128, texto_cracha(c.id, c.segredo), false);
            q.texto({2, 35, w - 4, 5}, c.id, fonte(9), Alinhamento::Centro);
        } else if (valida_gtin(c.id)) {
            // The check digit is drawn as stored: a badge shows the code the
            // login will read back, even one made by another program.
            q.barras({12, 16, w - 24, 20}, Simbologia::Ean13, c.id, true);
        } else {
            q.texto({2, 22, w - 4, 5}, c.id, fonte(9), Alinhamento::Centro);
        }
        q.texto({2, 41, w - 4, 7}, c.nome, fonte(12, true), Alinhamento::Centro);
    };
    return r.monta();
}
