// Composition rows, single price, mass promotion and product filter (see
// acoes_produtos.h).
#include "products/acoes_produtos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor_selecao.h"

#include <cmath>

namespace {
// Dates and times as the engine stores them in a bound value: ISO text on
// SQLite, typed values on PostgreSQL (as the cursor writes them).
QVariant data_motor(Banco& banco, const QDate& d)
{
    return banco.motor() == Banco::Motor::SQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
}
QVariant hora_motor(Banco& banco, const QTime& h)
{
    return banco.motor() == Banco::Motor::SQLite ? QVariant(h.toString(QStringLiteral("HH:mm:ss"))) : QVariant(h);
}

bool produto_existe(Banco& banco, qint64 codigo)
{
    return !banco.consulta(QStringLiteral("select codigo from produtos where codigo = ?"), {codigo}).isEmpty();
}
}  // namespace

double numero_da_caixa(const QString& texto, const QString& nome)
{
    double v = 0;
    try {
        v = valor_do_texto(texto);
    } catch (const ErroConversao&) {
        throw ErroCadastros(QStringLiteral("Valor inválido em %1 !").arg(nome));
    }
    // Beyond 10^13 the engines store different roundings of the number.
    if (!std::isfinite(v) || std::fabs(v) >= 1e13)
        throw ErroCadastros(QStringLiteral("Valor inválido em %1 !").arg(nome));
    return v;
}

double grava_item_composicao(Banco& banco, const ItemComposicao& item, qint64 rowkey)
{
    if (item.componente <= 0)
        throw ErroCadastros(QStringLiteral("Falta dados para salvar o registro !"));
    if (item.componente == item.produto)
        throw ErroCadastros(QStringLiteral("O ítem solicitado não pode compor este produto !!"));
    double qtde = numero_da_caixa(item.qtde, QStringLiteral("Quantidade"));
    if (qtde == 0)
        qtde = 1;
    Transacao t(banco);
    if (!produto_existe(banco, item.componente))
        throw ErroCadastros(QStringLiteral("O ítem solicitado não foi encontrado !!"));
    if (rowkey <= 0) {
        banco.executa(QStringLiteral("insert into prod1 (produto, codigo, qtde) values (?,?,?)"),
                      {item.produto, item.componente, qtde});
    } else {
        const int n = banco.executa(QStringLiteral("update prod1 set codigo = ?, qtde = ? where rowkey = ?"),
                                    {item.componente, qtde, rowkey});
        if (n == 0)
            throw ErroCadastros(QStringLiteral("O ítem da composição não existe mais !"));
    }
    t.confirma();
    return qtde;
}

bool altera_preco_venda(Banco& banco, qint64 codigo, const QString& novo_preco)
{
    const double preco = numero_da_caixa(novo_preco, QStringLiteral("Novo Preço R$"));
    if (codigo <= 0)
        return false;
    Transacao t(banco);
    const int n = banco.executa(QStringLiteral("update produtos set venda = ? where codigo = ?"), {preco, codigo});
    t.confirma();
    return n > 0;
}

QString confere_promocao(const DadosPromocao& dados)
{
    double desconto = 0, preco = 0;
    try {
        desconto = numero_da_caixa(dados.desconto, QStringLiteral("Desconto %"));
        preco = numero_da_caixa(dados.preco, QStringLiteral("Preço fixo R$"));
    } catch (const ErroCadastros& e) {
        return e.mensagem();
    }
    if (desconto > 0 && preco > 0)
        return QStringLiteral("O preço dos produtos deverá ser ajustado por desconto ou preço fixo !!");
    if (desconto <= 0 && preco <= 0)
        return QStringLiteral("Falta dados para gerar promoções !!!");
    if (!dados.dti.isValid() || !dados.dtf.isValid() || !dados.hi.isValid() || !dados.hf.isValid())
        return QStringLiteral("Data ou hora inválida !");
    return {};
}

namespace {
// The products a promotion goes to: those of the list's selection marked on
// this workstation.
Condicao produtos_da_promocao(Cursor& tblprod, const QString& terminal)
{
    Condicao c;
    const Condicao selecao = condicao_da_selecao(tblprod);
    if (!selecao.vazia()) {
        c.sql = u'(' + selecao.sql + QStringLiteral(") and ");
        c.valores = selecao.valores;
    }
    c.sql += QStringLiteral("exists (select 1 from prod8 m where m.codigo = produtos.codigo and m.nome_terminal = ?)");
    c.valores << terminal;
    return c;
}
} // namespace

bool produto_na_selecao(const Cursor& tblprod, const QVariant& codigo)
{
    const Condicao c = condicao_da_selecao(tblprod).e(Condicao::igual(QStringLiteral("codigo"), codigo));
    return tblprod.banco().escalar(QStringLiteral("select count(*) from produtos where ") + c.sql, c.valores).toInt() > 0;
}

int conta_promocoes(Cursor& tblprod, const QString& terminal)
{
    const Condicao alvo = produtos_da_promocao(tblprod, terminal);
    return tblprod.banco()
        .escalar(QStringLiteral("select count(*) from produtos where ") + alvo.sql, alvo.valores)
        .toInt();
}

int gera_promocoes(Cursor& tblprod, const QString& terminal, const DadosPromocao& dados)
{
    const QString recusa = confere_promocao(dados);
    if (!recusa.isEmpty())
        throw ErroCadastros(recusa);
    const double desconto = numero_da_caixa(dados.desconto, QStringLiteral("Desconto %"));
    const double preco = numero_da_caixa(dados.preco, QStringLiteral("Preço fixo R$"));
    Banco& banco = tblprod.banco();
    QString sql = QStringLiteral("insert into ofertas (codigo, ref, venda, dti, hi, dtf, hf, ativo) select codigo, ref, ");
    QVariantList valores;
    if (preco > 0) {
        sql += QStringLiteral("?");
        valores << preco;
    } else {
        sql += QStringLiteral("coalesce(venda, 0) - ? / 100.0 * coalesce(venda, 0)");
        valores << desconto;
    }
    sql += QStringLiteral(", ?, ?, ?, ?, ? from produtos where ");
    valores << data_motor(banco, dados.dti) << hora_motor(banco, dados.hi) << data_motor(banco, dados.dtf)
            << hora_motor(banco, dados.hf) << true;
    const Condicao alvo = produtos_da_promocao(tblprod, terminal);
    sql += alvo.sql;
    valores << alvo.valores;
    Transacao t(banco);
    const int n = banco.executa(sql, valores);
    t.confirma();
    return n;
}

FiltroProduto monta_filtro_produto(const CriteriosFiltroProduto& c)
{
    FiltroProduto f;
    auto texto = [&f](const char* campo, const QString& valor) {
        if (valor.isEmpty())
            return;
        f.condicao = f.condicao.e(Condicao::contem(QLatin1String(campo), valor));
        f.texto += QStringLiteral(" and %1 like '%%2%'").arg(QLatin1String(campo), valor);
    };
    auto condicao = [&f](const QString& sql, const QVariantList& valores, const QString& escrito) {
        f.condicao = f.condicao.e(Condicao::texto(sql, valores));
        f.texto += escrito;
    };
    texto("ref", c.ref);
    texto("descricao", c.descricao);
    texto("un", c.un);
    texto("marca", c.marca);
    if (c.balanca == 0)
        condicao(QStringLiteral("balanca = ?"), {true}, QStringLiteral(" and balanca=true"));
    else if (c.balanca == 1)
        condicao(QStringLiteral("(balanca is null or balanca <> ?)"), {true}, QStringLiteral(" and balanca<>true"));
    // F7 replaces F5 when both are checked.
    if (c.estoque_negativo)
        condicao(QStringLiteral("qtde < 0"), {}, QStringLiteral(" and qtde<0"));
    else if (c.sem_estoque)
        condicao(QStringLiteral("qtde > 0"), {}, QStringLiteral(" and qtde>0"));
    texto("prateleira", c.prateleira);
    texto("box", c.box);
    if (!c.grupo.trimmed().isEmpty()) {
        const QString g = c.grupo.trimmed();
        bool ok = false;
        const qint64 codigo = g.toLongLong(&ok);
        if (!ok || !texto_numerico(g) || codigo > 2147483647)
            throw ErroCadastros(QStringLiteral("Código de grupo inválido !"));
        condicao(QStringLiteral("codigo_grupo = ?"), {codigo}, QStringLiteral(" and codigo_grupo=%1").arg(codigo));
    }
    // A product is composed when it has composition rows: nothing else marks it.
    const QString tem_itens = QStringLiteral("exists (select 1 from prod1 i where i.produto = produtos.codigo)");
    if (c.tipo == 0)
        condicao(tem_itens, {}, QStringLiteral(" and composto=true"));
    else if (c.tipo == 1)
        condicao(QStringLiteral("not ") + tem_itens, {}, QStringLiteral(" and composto<>true"));
    // A product is inactive only when marked so; an unmarked one is active.
    if (c.status == 0)
        condicao(QStringLiteral("(cadastro_ativo is null or cadastro_ativo = ?)"), {true},
                 QStringLiteral(" and cadastro_ativo=true"));
    else if (c.status == 1)
        condicao(QStringLiteral("cadastro_ativo = ?"), {false}, QStringLiteral(" and cadastro_ativo=false"));
    if (c.estoque_baixo)
        condicao(QStringLiteral("(qtde <= minimo and minimo > 0)"), {},
                 QStringLiteral(" and (qtde<=minimo and minimo>0)"));
    if (!f.condicao.vazia()) {
        f.condicao = Condicao::texto(QStringLiteral("codigo > 0")).e(f.condicao);
        f.texto = QStringLiteral("codigo>0") + f.texto;
    }
    return f;
}

void aplica_filtro_produto(Cursor& tblprod, const FiltroProduto& filtro)
{
    tblprod.fecha();
    if (filtro.condicao.vazia())
        tblprod.setFiltros(Condicao(), false);
    else
        tblprod.setFiltros(filtro.condicao, true);
    tblprod.abre();
}
