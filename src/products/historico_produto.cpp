// The product's movement history (see historico_produto.h).
#include "products/historico_produto.h"

#include "data/banco.h"
#include "data/dialeto.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <array>
#include <functional>

namespace {

QVariant data_motor(Banco& banco, const QDate& d)
{
    if (!d.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return banco.motor() == Banco::Motor::SQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
}
QVariant hora_motor(Banco& banco, const QTime& h)
{
    if (!h.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    // ISO form "HH:mm:ss" (no milliseconds), without parsing a format per row.
    return banco.motor() == Banco::Motor::SQLite ? QVariant(h.toString(Qt::ISODate)) : QVariant(h);
}
QDate data_de(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
QTime hora_de(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    // "HH:mm:ss" or "HH:mm" (ISO forms, read without a format to parse).
    const QString t = v.toString();
    QTime h = QTime::fromString(t.left(8), Qt::ISODate);
    if (!h.isValid())
        h = QTime::fromString(t.left(5), Qt::ISODate);
    return h;
}

// The condition that picks the scope's products in a movement table whose
// product column is `coluna`. Sales (`vendas`) of the composition scope take
// the product and the composed products that contain it; the other sources
// take the product's components (other than itself). A composition with
// nothing on the other side selects nothing.
QString condicao_escopo(Banco& dados, const ProdutoHistorico& p, EscopoHistorico escopo, const QString& coluna,
                        bool vendas, QVariantList& valores)
{
    switch (escopo) {
    case EscopoHistorico::individual:
        valores << p.codigo;
        return coluna + QStringLiteral(" = ?");
    case EscopoHistorico::similares:
        // Without a similar code the product has no similar products.
        if (p.similar.trimmed().isEmpty()) {
            valores << p.codigo;
            return coluna + QStringLiteral(" = ?");
        }
        valores << p.similar;
        return coluna + QStringLiteral(" in (select s.codigo from produtos s where s.%1 = ?)")
                            .arg(dados.dialeto().identificador(QStringLiteral("similar")));
    case EscopoHistorico::composicao: {
        const QString sql = vendas ? QStringLiteral("select produto from prod1 where codigo = ? and produto is not null")
                                   : QStringLiteral("select codigo from prod1 where produto = ? and codigo is not null");
        QStringList marcas;
        QVariantList codigos;
        for (const QVariantMap& r : dados.consulta(sql, {p.codigo})) {
            const qint64 c = r.first().toLongLong();
            if (!vendas && c == p.codigo)
                continue;
            marcas << QStringLiteral("?");
            codigos << c;
        }
        if (codigos.isEmpty())
            return QStringLiteral("1 = 0");
        if (vendas) {
            marcas << QStringLiteral("?");
            codigos << p.codigo;
        }
        valores << codigos;
        return coluna + QStringLiteral(" in (") + marcas.join(u',') + u')';
    }
    }
    return QStringLiteral("1 = 0");
}

}  // namespace


ProdutoHistorico le_produto_historico(Banco& dados, qint64 codigo)
{
    ProdutoHistorico p;
    const QList<QVariantMap> r = dados.consulta(
        QStringLiteral("select codigo, %1 as similar, qtde, custo, venda from produtos where codigo = ?")
            .arg(dados.dialeto().identificador(QStringLiteral("similar"))),
        {codigo});
    if (r.isEmpty())
        return p;
    p.codigo = codigo;
    p.similar = r.first().value(QStringLiteral("similar")).toString();
    p.estoque = r.first().value(QStringLiteral("qtde")).toDouble();
    p.custo = r.first().value(QStringLiteral("custo")).toDouble();
    p.venda = r.first().value(QStringLiteral("venda")).toDouble();
    return p;
}

QString status_fonte_historico(int fonte)
{
    static const char* const textos[] = {"Analisando vendas..", "Analisando Compras...", "Analisando Devoluções...",
                                         "Analisando perdas...", "Analisando Inventários..."};
    return fonte >= 0 && fonte < 5 ? QString::fromUtf8(textos[fonte]) : QString();
}

namespace {

// The columns of `histprod` in the order of its insert.
enum Coluna {
    c_tipo_operacao, c_data, c_data_entrega, c_data_lcto, c_hora, c_cliente, c_nome_cliente, c_qtde_compra,
    c_qtde_venda, c_qtde_devolucao, c_qtde_perdas, c_custo, c_venda, c_desconto, c_liquido, c_vl_desconto,
    c_total_bruto, c_total_liquido, c_documento, c_numero_venda, c_numero_compra, c_numero_devolucao,
    c_numero_perda, c_codigo_atendente, c_nome_atendente, c_codigo_vendedor, c_nome_vendedor, c_codigo_operador,
    c_nome_operador, c_qtde_inventario, c_qtde_estoque, c_numero_inventario, c_ref, c_descricao, c_obs, n_colunas
};
const char* const nomes_colunas[n_colunas] = {
    "tipo_operacao", "data", "data_entrega", "data_lcto", "hora", "cliente", "nome_cliente", "qtde_compra",
    "qtde_venda", "qtde_devolucao", "qtde_perdas", "custo", "venda", "desconto", "liquido", "vl_desconto",
    "total_bruto", "total_liquido", "documento", "numero_venda", "numero_compra", "numero_devolucao",
    "numero_perda", "codigo_atendente", "nome_atendente", "codigo_vendedor", "nome_vendedor", "codigo_operador",
    "nome_operador", "qtde_inventario", "qtde_estoque", "numero_inventario", "ref", "descricao", "obs"};

// Texts are cut to their column, as the cursor cuts them (0: not a text).
int tamanho_coluna(int c)
{
    switch (c) {
    case c_nome_cliente: return 60;
    case c_documento:
    case c_ref: return 20;
    case c_nome_atendente:
    case c_nome_vendedor:
    case c_nome_operador: return 40;
    case c_descricao: return 80;
    case c_obs: return 100;
    default: return 0;
    }
}

// One history row; an invalid value is written as null.
using Linha = std::array<QVariant, n_colunas>;

// The result columns of a source's query, by name.
class ColunasFonte {
public:
    explicit ColunasFonte(const QSqlRecord& rec)
    {
        for (int i = 0; i < rec.count(); ++i)
            indice_.insert(rec.fieldName(i).toLower().toLatin1(), i);
    }
    int indice(const char* nome) const { return indice_.value(QByteArray(nome), -1); }
    // The result columns named after a column of `histprod`, with that column.
    QList<QPair<int, int>> copias() const
    {
        QList<QPair<int, int>> r;
        for (int c = 0; c < n_colunas; ++c) {
            const int i = indice(nomes_colunas[c]);
            if (i >= 0)
                r << qMakePair(i, c);
        }
        return r;
    }

private:
    QHash<QByteArray, int> indice_;
};

// A row of a source as it was read: values by their column name.
struct Registro {
    const ColunasFonte& colunas;
    const QList<QVariant>& valores;
    QVariant valor(const char* nome) const { return valores.value(colunas.indice(nome)); }
    double numero(const char* nome) const { return valor(nome).toDouble(); }
    QDate data(const char* nome) const { return data_de(valor(nome)); }
};

// A source of movements: its query (the scope's condition is appended to
// it, then `fim`), and what it adds to the values copied by name. `calcula`
// gives false for a row the history leaves out.
struct FonteHistorico {
    int tipo;  // tipo_operacao
    QString consulta, coluna, fim;
    bool vendas;
    std::function<bool(const Registro&, Linha&)> calcula;
};

// Every row of movements a source has and the mirror of a purchase or a
// count: quantity, cost, sale price and the two totals at one price.
void valores_simples(Linha& h, Coluna qtde, double q, double custo, double venda, double preco_total)
{
    h[qtde] = q;
    h[c_custo] = custo;
    h[c_venda] = venda;
    h[c_liquido] = venda;
    h[c_total_bruto] = q * preco_total;
    h[c_total_liquido] = q * preco_total;
}

const QList<FonteHistorico>& fontes_historico()
{
    // The order of the list is the order of reading (and of the status texts).
    static const QList<FonteHistorico> fontes = {
        // Sales from the start date.
        {1,
         QStringLiteral(
             "select i.numero as numero_venda, i.qtde, i.valor, i.desconto, c.data, c.hora, c.vendedor as codigo_vendedor, "
             "c.codigo as cliente, c.atendente as codigo_atendente, c.atendente as codigo_operador, p.ref, p.descricao, "
             "cl.nome as nome_cliente, fa.nome as nome_atendente, fa.nome as nome_operador, fv.nome as nome_vendedor "
             "from cupom1 i join cupom c on c.numero = i.numero join produtos p on p.codigo = i.codigo "
             "left join cliente cl on cl.codigo = c.codigo left join funcion fa on fa.codigo = c.atendente "
             "left join funcion fv on fv.codigo = c.vendedor where "),
         QStringLiteral("i.codigo"), QStringLiteral(" and c.data >= ? and c.data is not null"), true,
         [](const Registro& l, Linha& h) {
             const QDate d = l.data("data");
             if (!d.isValid())
                 return false;
             const double q = l.numero("qtde"), desc = l.numero("desconto"), valor = l.numero("valor");
             const double unit = valor - desc / 100.0 * valor;
             const double liquido = unit - unit * desc / 100.0;
             h[c_data_lcto] = d;
             h[c_qtde_venda] = q;
             h[c_custo] = 0.0;
             h[c_venda] = unit;
             h[c_desconto] = desc;
             h[c_liquido] = liquido;
             h[c_vl_desconto] = desc / 100.0 * unit;
             h[c_total_bruto] = q * unit;
             h[c_total_liquido] = liquido * q;
             return true;
         }},
        // Purchases: only the ones given into stock.
        {2,
         QStringLiteral(
             "select i.numero as numero_compra, i.qtde, i.venda, i.custoreal, i.data_entrada as data_lcto, "
             "i.data_entrada as data_entrega, i.hora_entrada as hora, i.data_compra as data, "
             "i.codigo_fornecedor as cliente, i.baixado, c.documento, p.ref, p.descricao, cl.nome as nome_cliente "
             "from compra1 i left join compra c on c.numero = i.numero left join produtos p on p.codigo = i.codigo "
             "left join cliente cl on cl.codigo = i.codigo_fornecedor where "),
         QStringLiteral("i.codigo"), QString(), false,
         [](const Registro& l, Linha& h) {
             if (!l.valor("baixado").toBool())
                 return false;
             if (!h[c_hora].isValid())
                 h[c_hora] = QTime(23, 59, 59);
             const double real = l.numero("custoreal");
             valores_simples(h, c_qtde_compra, l.numero("qtde"), real, l.numero("venda"), real);
             return true;
         }},
        // Returns.
        {3,
         QStringLiteral(
             "select d.numero as numero_devolucao, d.dt_lcto as data_lcto, d.data, d.hora, d.nrvenda as numero_venda, "
             "d.inventario as numero_inventario, d.codigo_atendente, d.codigo_vendedor, d.funcion as codigo_operador, "
             "d.cliente, d.qtde, d.venda, d.custo, d.ref, d.descricao, cl.nome as nome_cliente, "
             "fa.nome as nome_atendente, fv.nome as nome_vendedor, fo.nome as nome_operador from devolve d "
             "left join cliente cl on cl.codigo = d.cliente left join funcion fa on fa.codigo = d.codigo_atendente "
             "left join funcion fv on fv.codigo = d.codigo_vendedor left join funcion fo on fo.codigo = d.funcion where "),
         QStringLiteral("d.codigo"), QString(), false,
         [](const Registro& l, Linha& h) {
             if (!l.data("data_lcto").isValid())
                 return false;
             const double venda = l.numero("venda");
             valores_simples(h, c_qtde_devolucao, l.numero("qtde"), l.numero("custo"), venda, venda);
             return true;
         }},
        // Losses that do not come from a return.
        {4,
         QStringLiteral(
             "select x.numero as numero_perda, x.data, x.data as data_lcto, x.hora, x.devolucao as numero_devolucao, "
             "x.inventario as numero_inventario, x.funcion as codigo_operador, x.qtde, x.venda, x.custo, x.ref, "
             "x.descricao, fo.nome as nome_operador from perdas x left join funcion fo on fo.codigo = x.funcion "
             "where x.devolucao is null and "),
         QStringLiteral("x.codigo"), QString(), false,
         [](const Registro& l, Linha& h) {
             const double venda = l.numero("venda");
             valores_simples(h, c_qtde_perdas, l.numero("qtde"), l.numero("custo"), venda, venda);
             return true;
         }},
        // Inventory counts.
        {5,
         QStringLiteral(
             "select x.numero as numero_inventario, x.data, x.data as data_lcto, x.hora, "
             "x.atendente as codigo_operador, x.contagem, x.estoque, x.venda, x.custo, x.obs, x.ref, "
             "x.descricao, fo.nome as nome_operador from estoque x left join funcion fo on fo.codigo = x.atendente where "),
         QStringLiteral("x.codigo"), QString(), false,
         [](const Registro& l, Linha& h) {
             const double venda = l.numero("venda");
             valores_simples(h, c_qtde_inventario, l.numero("contagem"), l.numero("custo"), venda, venda);
             h[c_qtde_estoque] = l.numero("estoque");
             return true;
         }},
    };
    return fontes;
}

[[noreturn]] void falha_historico(const QSqlQuery& q, const QString& sql)
{
    throw ErroBanco(QStringLiteral("Erro no banco de dados; a operação foi desfeita."), sql, q.lastError().text());
}

// The value as the local database stores it: dates and times in the
// engine's form, texts cut to their column, nothing as null.
QVariant valor_local(Banco& local, int coluna, const QVariant& x)
{
    if (!x.isValid() || x.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    switch (coluna) {
    case c_data:
    case c_data_entrega:
    case c_data_lcto: return data_motor(local, x.toDate());
    case c_hora: return hora_motor(local, x.toTime());
    default: break;
    }
    const int tamanho = tamanho_coluna(coluna);
    return tamanho > 0 ? QVariant(x.toString().left(tamanho)) : x;
}

// Reads one source's rows of the scope, turned into history rows.
QList<Linha> le_fonte(Banco& dados, const FonteHistorico& f, int indice, const ProdutoHistorico& p,
                      EscopoHistorico escopo, const QDate& inicio, const ProgressoHistorico& progresso)
{
    QVariantList valores;
    QString sql = f.consulta + condicao_escopo(dados, p, escopo, f.coluna, f.vendas, valores) + f.fim;
    if (f.vendas)
        valores << data_motor(dados, inicio);
    QSqlQuery q(dados.conexao());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falha_historico(q, sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        falha_historico(q, sql);
    // Rows are kept as read and turned into history rows afterwards, so the
    // bar knows its total.
    const ColunasFonte colunas(q.record());
    const QList<QPair<int, int>> copias = colunas.copias();
    QList<QList<QVariant>> lidas;
    const int n_result = q.record().count();
    while (q.next()) {
        QList<QVariant> l;
        l.reserve(n_result);
        for (int i = 0; i < n_result; ++i)
            l << q.value(i);
        lidas << l;
    }
    QList<Linha> r;
    r.reserve(lidas.size());
    if (progresso)
        progresso(status_fonte_historico(indice), 0, int(lidas.size()));
    int feito = 0;
    for (const QList<QVariant>& l : lidas) {
        Linha h;
        h[c_tipo_operacao] = f.tipo;
        for (const auto& [origem, coluna] : copias) {
            const QVariant& x = l.at(origem);
            if (coluna == c_data || coluna == c_data_entrega || coluna == c_data_lcto)
                h[coluna] = x.isNull() ? QVariant() : QVariant(data_de(x));
            else if (coluna == c_hora) {
                const QTime hora = x.isNull() ? QTime() : hora_de(x);
                h[coluna] = hora.isValid() ? QVariant(hora) : QVariant();
            }
            else
                h[coluna] = x;
        }
        if (f.calcula(Registro{colunas, l}, h))
            r << h;
        // The bar moves in steps, so a source of 20,000 rows repaints a few
        // hundred times, not 20,000.
        if (progresso && (++feito % 64 == 0 || feito == lidas.size()))
            progresso(status_fonte_historico(indice), feito, int(lidas.size()));
    }
    return r;
}

}  // namespace

int reconstroi_historico(Banco& dados, Banco& local, const ProdutoHistorico& p, EscopoHistorico escopo,
                         const QDate& inicio, const ProgressoHistorico& progresso)
{
    const QList<FonteHistorico>& fontes = fontes_historico();
    QList<QList<Linha>> lidas;
    for (int i = 0; i < fontes.size(); ++i)
        lidas << le_fonte(dados, fontes.at(i), i, p, escopo, inicio, progresso);

    Transacao t(local);
    local.executa(QStringLiteral("delete from histprod"));
    int n = 0;
    // Written in the order sales, purchases, inventories, returns, losses.
    for (const int fonte : {0, 1, 4, 2, 3}) {
        const QList<Linha>& linhas = lidas.at(fonte);
        // Only the columns this source fills (the others stay null), in
        // statements prepared once per source and reused.
        QList<int> usadas;
        for (int c = 0; c < n_colunas; ++c)
            for (const Linha& h : linhas)
                if (h[c].isValid() && !h[c].isNull()) {
                    usadas << c;
                    break;
                }
        if (linhas.isEmpty() || usadas.isEmpty())
            continue;
        QStringList colunas;
        for (int c : usadas)
            colunas << QLatin1String(nomes_colunas[c]);
        const QString uma = QLatin1Char('(') + QStringList(usadas.size(), QStringLiteral("?")).join(u',') +
                            QLatin1Char(')');
        // Rows go in blocks of 32 per statement: each statement run costs
        // more than its values.
        constexpr int por_comando = 32;
        auto prepara = [&](QSqlQuery& q, int quantas) {
            const QString sql = QStringLiteral("insert into histprod (%1) values %2")
                                    .arg(colunas.join(u','), QStringList(quantas, uma).join(u','));
            if (!q.prepare(sql))
                falha_historico(q, sql);
        };
        QSqlQuery cheio(local.conexao());
        if (linhas.size() >= por_comando)
            prepara(cheio, por_comando);
        for (int inicio = 0; inicio < linhas.size(); inicio += por_comando) {
            const int quantas = int(qMin<qsizetype>(por_comando, linhas.size() - inicio));
            QSqlQuery resto(local.conexao());
            QSqlQuery& q = quantas == por_comando ? cheio : resto;
            if (quantas != por_comando)
                prepara(resto, quantas);
            int marca = 0;
            for (int r = inicio; r < inicio + quantas; ++r)
                for (int c : usadas)
                    q.bindValue(marca++, valor_local(local, c, linhas.at(r)[c]));
            if (!q.exec())
                falha_historico(q, q.lastQuery());
            n += quantas;
        }
    }
    t.confirma();
    return n;
}

EstatisticasHistorico estatisticas_historico(Banco& local, const QDate& inicio, double estoque, const QDate& hoje)
{
    EstatisticasHistorico e;
    e.primeira = e.ultima = hoje;
    // One aggregate over the rows from the start date instead of reading
    // them all back: the first and last dates and the two sums.
    const QList<QVariantMap> r = local.consulta(
        QStringLiteral("select min(data) as primeira, max(data) as ultima, sum(qtde_venda) as venda, "
                       "sum(qtde_compra) as compra from histprod where data >= ?"),
        {data_motor(local, inicio)});
    if (!r.isEmpty()) {
        const QVariantMap& l = r.first();
        e.qtde_venda = l.value(QStringLiteral("venda")).toDouble();
        e.qtde_compra = l.value(QStringLiteral("compra")).toDouble();
        const QDate primeira = data_de(l.value(QStringLiteral("primeira")));
        const QDate ultima = data_de(l.value(QStringLiteral("ultima")));
        if (primeira.isValid() && ultima.isValid()) {
            e.primeira = primeira;
            // With stock left the period runs until today.
            e.ultima = estoque > 0 ? hoje : ultima;
        }
    }
    e.dias = e.primeira.daysTo(e.ultima);
    e.media_diaria = e.dias > 0 ? e.qtde_venda / double(e.dias) : 0;
    e.autonomia = e.media_diaria > 0 ? estoque / e.media_diaria : 0;
    e.media_mensal = e.media_diaria * 30;
    return e;
}
