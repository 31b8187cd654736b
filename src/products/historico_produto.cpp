// The product's movement history (see historico_produto.h).
#include "products/historico_produto.h"

#include "data/banco.h"
#include "data/dialeto.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

#include <QTime>
#include <QVariantMap>

namespace {

// One row of `histprod`, by column name.
using Linha = QVariantMap;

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
    return banco.motor() == Banco::Motor::SQLite ? QVariant(h.toString(QStringLiteral("HH:mm:ss"))) : QVariant(h);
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
    const QString t = v.toString();
    QTime h = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (!h.isValid())
        h = QTime::fromString(t.left(5), QStringLiteral("HH:mm"));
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

int reconstroi_historico(Banco& dados, Banco& local, const ProdutoHistorico& p, EscopoHistorico escopo,
                         const QDate& inicio, const ProgressoHistorico& progresso)
{
    auto le = [&](int fonte, const QString& sql, const QVariantList& valores, auto&& converte) {
        const QList<QVariantMap> linhas = dados.consulta(sql, valores);
        QList<Linha> r;
        r.reserve(linhas.size());
        if (progresso)
            progresso(status_fonte_historico(fonte), 0, linhas.size());
        int feito = 0;
        for (const QVariantMap& l : linhas) {
            Linha h;
            if (converte(l, h))
                r << h;
            // The bar moves in steps, so a source of 20,000 rows repaints
            // a few hundred times, not 20,000.
            if (progresso && (++feito % 64 == 0 || feito == linhas.size()))
                progresso(status_fonte_historico(fonte), feito, linhas.size());
        }
        return r;
    };
    auto num = [](const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toDouble(); };
    auto val = [](const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)); };

    // Sales.
    QVariantList v;
    QString sql = QStringLiteral(
        "select i.numero, i.qtde, i.valor, i.desconto, c.data, c.hora, c.vendedor, c.codigo as cliente, c.atendente, "
        "p.ref, p.descricao, cl.nome as nome_cliente, fa.nome as nome_atendente, fv.nome as nome_vendedor "
        "from cupom1 i join cupom c on c.numero = i.numero join produtos p on p.codigo = i.codigo "
        "left join cliente cl on cl.codigo = c.codigo left join funcion fa on fa.codigo = c.atendente "
        "left join funcion fv on fv.codigo = c.vendedor where ");
    sql += condicao_escopo(dados, p, escopo, QStringLiteral("i.codigo"), true, v);
    sql += QStringLiteral(" and c.data >= ? and c.data is not null");
    v << data_motor(dados, inicio);
    const QList<Linha> vendas = le(0, sql, v, [&](const QVariantMap& l, Linha& h) {
        const QDate d = data_de(val(l, "data"));
        if (!d.isValid())
            return false;
        const double q = num(l, "qtde"), desc = num(l, "desconto");
        const double valor = num(l, "valor");
        const double unit = valor - desc / 100.0 * valor;
        const double liquido = unit - unit * desc / 100.0;
        h[QStringLiteral("tipo_operacao")] = 1;
        h[QStringLiteral("data_lcto")] = d;
        h[QStringLiteral("data")] = d;
        h[QStringLiteral("hora")] = hora_de(val(l, "hora"));
        h[QStringLiteral("cliente")] = val(l, "cliente");
        h[QStringLiteral("nome_cliente")] = val(l, "nome_cliente");
        h[QStringLiteral("qtde_venda")] = q;
        h[QStringLiteral("custo")] = 0.0;
        h[QStringLiteral("venda")] = unit;
        h[QStringLiteral("desconto")] = desc;
        h[QStringLiteral("liquido")] = liquido;
        h[QStringLiteral("vl_desconto")] = desc / 100.0 * unit;
        h[QStringLiteral("total_bruto")] = q * unit;
        h[QStringLiteral("total_liquido")] = liquido * q;
        h[QStringLiteral("numero_venda")] = val(l, "numero");
        h[QStringLiteral("codigo_atendente")] = val(l, "atendente");
        h[QStringLiteral("nome_atendente")] = val(l, "nome_atendente");
        h[QStringLiteral("codigo_vendedor")] = val(l, "vendedor");
        h[QStringLiteral("nome_vendedor")] = val(l, "nome_vendedor");
        h[QStringLiteral("codigo_operador")] = val(l, "atendente");
        h[QStringLiteral("nome_operador")] = val(l, "nome_atendente");
        h[QStringLiteral("ref")] = val(l, "ref");
        h[QStringLiteral("descricao")] = val(l, "descricao");
        return true;
    });

    // Purchases: only the ones given into stock.
    v.clear();
    sql = QStringLiteral(
        "select i.numero, i.qtde, i.venda, i.custoreal, i.data_entrada, i.hora_entrada, i.data_compra, "
        "i.codigo_fornecedor, i.baixado, c.documento, p.ref, p.descricao, cl.nome as nome_cliente "
        "from compra1 i left join compra c on c.numero = i.numero left join produtos p on p.codigo = i.codigo "
        "left join cliente cl on cl.codigo = i.codigo_fornecedor where ");
    sql += condicao_escopo(dados, p, escopo, QStringLiteral("i.codigo"), false, v);
    const QList<Linha> compras = le(1, sql, v, [&](const QVariantMap& l, Linha& h) {
        if (!val(l, "baixado").toBool())
            return false;
        const double q = num(l, "qtde"), real = num(l, "custoreal"), venda = num(l, "venda");
        QTime hora = hora_de(val(l, "hora_entrada"));
        if (!hora.isValid())
            hora = QTime(23, 59, 59);
        h[QStringLiteral("tipo_operacao")] = 2;
        h[QStringLiteral("data_lcto")] = data_de(val(l, "data_entrada"));
        h[QStringLiteral("data")] = data_de(val(l, "data_compra"));
        h[QStringLiteral("data_entrega")] = data_de(val(l, "data_entrada"));
        h[QStringLiteral("hora")] = hora;
        h[QStringLiteral("cliente")] = val(l, "codigo_fornecedor");
        h[QStringLiteral("nome_cliente")] = val(l, "nome_cliente");
        h[QStringLiteral("qtde_compra")] = q;
        h[QStringLiteral("custo")] = real;
        h[QStringLiteral("venda")] = venda;
        h[QStringLiteral("liquido")] = venda;
        h[QStringLiteral("total_bruto")] = q * real;
        h[QStringLiteral("total_liquido")] = q * real;
        h[QStringLiteral("numero_compra")] = val(l, "numero");
        h[QStringLiteral("documento")] = val(l, "documento");
        h[QStringLiteral("ref")] = val(l, "ref");
        h[QStringLiteral("descricao")] = val(l, "descricao");
        return true;
    });

    // Returns.
    v.clear();
    sql = QStringLiteral(
        "select d.numero, d.dt_lcto, d.data, d.hora, d.nrvenda, d.inventario, d.codigo_atendente, d.codigo_vendedor, "
        "d.funcion, d.cliente, d.qtde, d.venda, d.custo, d.ref, d.descricao, cl.nome as nome_cliente, "
        "fa.nome as nome_atendente, fv.nome as nome_vendedor, fo.nome as nome_operador from devolve d "
        "left join cliente cl on cl.codigo = d.cliente left join funcion fa on fa.codigo = d.codigo_atendente "
        "left join funcion fv on fv.codigo = d.codigo_vendedor left join funcion fo on fo.codigo = d.funcion where ");
    sql += condicao_escopo(dados, p, escopo, QStringLiteral("d.codigo"), false, v);
    const QList<Linha> devolucoes = le(2, sql, v, [&](const QVariantMap& l, Linha& h) {
        const QDate lcto = data_de(val(l, "dt_lcto"));
        if (!lcto.isValid())
            return false;
        const double q = num(l, "qtde"), venda = num(l, "venda");
        h[QStringLiteral("tipo_operacao")] = 3;
        h[QStringLiteral("data_lcto")] = lcto;
        h[QStringLiteral("data")] = data_de(val(l, "data"));
        h[QStringLiteral("hora")] = hora_de(val(l, "hora"));
        h[QStringLiteral("cliente")] = val(l, "cliente");
        h[QStringLiteral("nome_cliente")] = val(l, "nome_cliente");
        h[QStringLiteral("qtde_devolucao")] = q;
        h[QStringLiteral("custo")] = num(l, "custo");
        h[QStringLiteral("venda")] = venda;
        h[QStringLiteral("liquido")] = venda;
        h[QStringLiteral("total_bruto")] = q * venda;
        h[QStringLiteral("total_liquido")] = q * venda;
        h[QStringLiteral("numero_devolucao")] = val(l, "numero");
        h[QStringLiteral("numero_venda")] = val(l, "nrvenda");
        h[QStringLiteral("numero_inventario")] = val(l, "inventario");
        h[QStringLiteral("codigo_atendente")] = val(l, "codigo_atendente");
        h[QStringLiteral("nome_atendente")] = val(l, "nome_atendente");
        h[QStringLiteral("codigo_vendedor")] = val(l, "codigo_vendedor");
        h[QStringLiteral("nome_vendedor")] = val(l, "nome_vendedor");
        h[QStringLiteral("codigo_operador")] = val(l, "funcion");
        h[QStringLiteral("nome_operador")] = val(l, "nome_operador");
        h[QStringLiteral("ref")] = val(l, "ref");
        h[QStringLiteral("descricao")] = val(l, "descricao");
        return true;
    });

    // Losses that do not come from a return.
    v.clear();
    sql = QStringLiteral(
        "select x.numero, x.data, x.hora, x.devolucao, x.inventario, x.funcion, x.qtde, x.venda, x.custo, x.ref, "
        "x.descricao, fo.nome as nome_operador from perdas x left join funcion fo on fo.codigo = x.funcion "
        "where x.devolucao is null and ");
    sql += condicao_escopo(dados, p, escopo, QStringLiteral("x.codigo"), false, v);
    const QList<Linha> perdas = le(3, sql, v, [&](const QVariantMap& l, Linha& h) {
        const double q = num(l, "qtde"), venda = num(l, "venda");
        const QDate d = data_de(val(l, "data"));
        h[QStringLiteral("tipo_operacao")] = 4;
        h[QStringLiteral("data_lcto")] = d;
        h[QStringLiteral("data")] = d;
        h[QStringLiteral("hora")] = hora_de(val(l, "hora"));
        h[QStringLiteral("qtde_perdas")] = q;
        h[QStringLiteral("custo")] = num(l, "custo");
        h[QStringLiteral("venda")] = venda;
        h[QStringLiteral("liquido")] = venda;
        h[QStringLiteral("total_bruto")] = q * venda;
        h[QStringLiteral("total_liquido")] = q * venda;
        h[QStringLiteral("numero_perda")] = val(l, "numero");
        h[QStringLiteral("numero_devolucao")] = val(l, "devolucao");
        h[QStringLiteral("numero_inventario")] = val(l, "inventario");
        h[QStringLiteral("codigo_operador")] = val(l, "funcion");
        h[QStringLiteral("nome_operador")] = val(l, "nome_operador");
        h[QStringLiteral("ref")] = val(l, "ref");
        h[QStringLiteral("descricao")] = val(l, "descricao");
        return true;
    });

    // Inventory counts.
    v.clear();
    sql = QStringLiteral(
        "select x.numero, x.data, x.hora, x.atendente, x.contagem, x.estoque, x.venda, x.custo, x.obs, x.ref, "
        "x.descricao, fo.nome as nome_operador from estoque x left join funcion fo on fo.codigo = x.atendente where ");
    sql += condicao_escopo(dados, p, escopo, QStringLiteral("x.codigo"), false, v);
    const QList<Linha> inventarios = le(4, sql, v, [&](const QVariantMap& l, Linha& h) {
        const double contagem = num(l, "contagem"), venda = num(l, "venda");
        const QDate d = data_de(val(l, "data"));
        h[QStringLiteral("tipo_operacao")] = 5;
        h[QStringLiteral("data_lcto")] = d;
        h[QStringLiteral("data")] = d;
        h[QStringLiteral("hora")] = hora_de(val(l, "hora"));
        h[QStringLiteral("qtde_inventario")] = contagem;
        h[QStringLiteral("qtde_estoque")] = num(l, "estoque");
        h[QStringLiteral("custo")] = num(l, "custo");
        h[QStringLiteral("venda")] = venda;
        h[QStringLiteral("liquido")] = venda;
        h[QStringLiteral("total_bruto")] = contagem * venda;
        h[QStringLiteral("total_liquido")] = contagem * venda;
        h[QStringLiteral("numero_inventario")] = val(l, "numero");
        h[QStringLiteral("codigo_operador")] = val(l, "atendente");
        h[QStringLiteral("nome_operador")] = val(l, "nome_operador");
        h[QStringLiteral("obs")] = val(l, "obs");
        h[QStringLiteral("ref")] = val(l, "ref");
        h[QStringLiteral("descricao")] = val(l, "descricao");
        return true;
    });

    // Written in one transaction, in the order sales, purchases,
    // inventories, returns, losses.
    static const QStringList colunas = {
        QStringLiteral("tipo_operacao"),    QStringLiteral("data"),            QStringLiteral("data_entrega"),
        QStringLiteral("data_lcto"),        QStringLiteral("hora"),            QStringLiteral("cliente"),
        QStringLiteral("nome_cliente"),     QStringLiteral("qtde_compra"),     QStringLiteral("qtde_venda"),
        QStringLiteral("qtde_devolucao"),   QStringLiteral("qtde_perdas"),     QStringLiteral("custo"),
        QStringLiteral("venda"),            QStringLiteral("desconto"),        QStringLiteral("liquido"),
        QStringLiteral("vl_desconto"),      QStringLiteral("total_bruto"),     QStringLiteral("total_liquido"),
        QStringLiteral("documento"),        QStringLiteral("numero_venda"),    QStringLiteral("numero_compra"),
        QStringLiteral("numero_devolucao"), QStringLiteral("numero_perda"),    QStringLiteral("codigo_atendente"),
        QStringLiteral("nome_atendente"),   QStringLiteral("codigo_vendedor"), QStringLiteral("nome_vendedor"),
        QStringLiteral("codigo_operador"),  QStringLiteral("nome_operador"),   QStringLiteral("qtde_inventario"),
        QStringLiteral("qtde_estoque"),     QStringLiteral("numero_inventario"), QStringLiteral("ref"),
        QStringLiteral("descricao"),        QStringLiteral("obs")};
    static const QSet<QString> datas = {QStringLiteral("data"), QStringLiteral("data_entrega"),
                                        QStringLiteral("data_lcto")};
    // Texts are cut to their column, as the cursor cuts them.
    static const QHash<QString, int> tamanhos = {
        {QStringLiteral("nome_cliente"), 60},  {QStringLiteral("documento"), 20},
        {QStringLiteral("nome_atendente"), 40}, {QStringLiteral("nome_vendedor"), 40},
        {QStringLiteral("nome_operador"), 40}, {QStringLiteral("ref"), 20},
        {QStringLiteral("descricao"), 80},     {QStringLiteral("obs"), 100}};
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString insere = QStringLiteral("insert into histprod (%1) values (%2)")
                               .arg(colunas.join(u','), marcas.join(u','));
    Transacao t(local);
    local.executa(QStringLiteral("delete from histprod"));
    // One prepared statement for every row: preparing it again per row took
    // most of a rebuild of 20,000 movements.
    QSqlQuery q(local.conexao());
    if (!q.prepare(insere))
        throw ErroBanco(QStringLiteral("Erro no banco de dados; a operação foi desfeita."), insere,
                        q.lastError().text());
    int n = 0;
    for (const QList<Linha>* fonte : {&vendas, &compras, &inventarios, &devolucoes, &perdas}) {
        for (const Linha& h : *fonte) {
            for (int i = 0; i < colunas.size(); ++i) {
                const QString& c = colunas.at(i);
                const QVariant x = h.value(c);
                QVariant v;
                if (!x.isValid() || x.isNull())
                    v = QVariant(QMetaType(QMetaType::QString));
                else if (datas.contains(c))
                    v = data_motor(local, x.toDate());
                else if (c == QLatin1String("hora"))
                    v = hora_motor(local, x.toTime());
                else if (tamanhos.contains(c))
                    v = x.toString().left(tamanhos.value(c));
                else
                    v = x;
                q.bindValue(i, v);
            }
            if (!q.exec())
                throw ErroBanco(QStringLiteral("Erro no banco de dados; a operação foi desfeita."), insere,
                                q.lastError().text());
            ++n;
        }
    }
    t.confirma();
    return n;
}

EstatisticasHistorico estatisticas_historico(Banco& local, const QDate& inicio, double estoque, const QDate& hoje)
{
    EstatisticasHistorico e;
    e.primeira = e.ultima = hoje;
    const QList<QVariantMap> linhas = local.consulta(
        QStringLiteral("select data, qtde_venda, qtde_compra from histprod where data >= ? order by data"),
        {data_motor(local, inicio)});
    bool primeira = true;
    for (const QVariantMap& l : linhas) {
        const QDate d = data_de(l.value(QStringLiteral("data")));
        if (primeira && d.isValid())
            e.primeira = e.ultima = d;
        primeira = false;
        e.qtde_venda += l.value(QStringLiteral("qtde_venda")).toDouble();
        e.qtde_compra += l.value(QStringLiteral("qtde_compra")).toDouble();
        if (!d.isValid())
            continue;
        e.primeira = qMin(e.primeira, d);
        e.ultima = estoque > 0 ? hoje : qMax(e.ultima, d);
    }
    e.dias = e.primeira.daysTo(e.ultima);
    e.media_diaria = e.dias > 0 ? e.qtde_venda / double(e.dias) : 0;
    e.autonomia = e.media_diaria > 0 ? estoque / e.media_diaria : 0;
    e.media_mensal = e.media_diaria * 30;
    return e;
}
