// Payments and commission rates (see pagamentos.h).
#include "staff/pagamentos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/contadores.h"
#include "data/cursor.h"

namespace {

// Dates and times as each engine stores them (SQLite keeps ISO texts).
QVariant valor_data(const Banco& banco, const QDate& d)
{
    return banco.motor() == Banco::Motor::SQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
}

QVariant valor_hora(const Banco& banco, const QTime& h)
{
    const QTime s(h.hour(), h.minute(), h.second());
    return banco.motor() == Banco::Motor::SQLite ? QVariant(s.toString(QStringLiteral("HH:mm:ss"))) : QVariant(s);
}

QDate data_digitada(const QString& texto)
{
    return data_valida(texto) ? QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")) : QDate();
}

} // namespace

void filtra_periodo(Cursor& despesas, const QDate& inicio, const QDate& fim)
{
    const Banco& b = despesas.banco();
    despesas.setFiltros(Condicao::texto(QStringLiteral("data >= ? and data <= ?"),
                                        {valor_data(b, inicio), valor_data(b, fim)}),
                        true);
}

QDate data_inicio(const QString& texto, const QDate& hoje)
{
    const QDate d = data_digitada(texto);
    return d.isValid() ? d : QDate(hoje.year(), hoje.month(), 1);
}

QDate data_fim(const QString& texto, const QDate& hoje)
{
    const QDate d = data_digitada(texto);
    return d.isValid() ? d : QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
}

double total_pagamentos(Cursor& despesas)
{
    const int onde = despesas.numero_registro();
    double total = 0;
    for (despesas.primeiro(); !despesas.fim(); despesas.proximo())
        total += valor_do_texto(despesas.texto(QStringLiteral("valor")));
    if (onde > 0)
        despesas.vai_para(onde);
    return arredonda_abnt(total, 2);
}

QString saldo_texto(const QString& salario, const QString& total)
{
    double s = 0, t = 0;
    try {
        s = valor_do_texto(salario);
        t = valor_do_texto(total);
    } catch (const ErroConversao&) {
    }
    return formata_valor(s - t);
}

QString confere_pagamento(const FichaPagamento& f)
{
    if (!data_valida(f.data))
        return QStringLiteral("A data do pagamento não é válida !");
    if (f.descricao.size() > 40)
        return QStringLiteral("O campo \"Descrição\" aceita no máximo 40 caracteres !");
    if (f.documento.size() > 13)
        return QStringLiteral("O campo \"Documento\" aceita no máximo 13 caracteres !");
    double valor = 0;
    try {
        valor = valor_do_texto(f.valor);
    } catch (const ErroConversao&) {
        return QStringLiteral("O valor digitado não é um número válido !");
    }
    if (!(valor > 0))
        return QStringLiteral("O valor do pagamento deve ser maior que zero !");
    return {};
}

QString arquivo_obs_pagamento(int n)
{
    return QStringLiteral("obsdesp_") + QString::number(n) + QStringLiteral(".txt");
}

QString arquivo_obs_caixa(int n)
{
    return QStringLiteral("obscx_") + QString::number(n) + QStringLiteral(".txt");
}

PagamentoGravado grava_pagamento(Banco& banco, int funcionario, const FichaPagamento& f, const OrigemPagamento& o)
{
    const QString erro = confere_pagamento(f);
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    const double valor = valor_do_texto(f.valor);
    const QDate data = data_digitada(f.data);
    Transacao t(banco);
    const QList<QVariantMap> func =
        banco.consulta(QStringLiteral("select codigo_cc from funcion where codigo = ?"), {funcionario});
    if (func.isEmpty())
        throw ErroCadastros(QStringLiteral("Não existe funcionário selecionado para o pagamento !"));
    const int cc = func.first().value(QStringLiteral("codigo_cc")).toInt();
    const int conta = banco.escalar(QStringLiteral("select contacaixa from sistema")).toInt();
    PagamentoGravado r;
    r.m1 = proximo_movimento(banco);
    r.m2 = proximo_movimento(banco);
    banco.executa(QStringLiteral("insert into despesas (nro, data, descricao, documento, valor, forma, movimento, "
                                 "movimentocaixa, classe, conta, cc, codigo_funcionario) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {r.m1, valor_data(banco, data), f.descricao, f.documento, valor, QStringLiteral("DINHEIRO"),
                   double(r.m1), double(r.m2), 2, conta, cc, funcionario});
    banco.executa(QStringLiteral("insert into caixa (nro, data, hora, descricao, documento, entrada, saida, forma, "
                                 "movimento, movimentocaixa, id, terminal, status, origem, caixa, serial, operador, cc) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {r.m1, valor_data(banco, data), valor_hora(banco, o.hora), f.descricao, f.documento, 0.0, valor,
                   QStringLiteral("DINHEIRO"), double(r.m1), double(r.m2), 10, o.terminal.left(30),
                   QStringLiteral("INCLUSÃO"), QStringLiteral("VALE FUNC."), conta, o.serial.left(30), o.operador,
                   cc});
    t.confirma();
    return r;
}

void apaga_pagamento(Banco& banco, Cursor& despesas)
{
    if (despesas.vazio() || despesas.valor(QStringLiteral("nro")).isNull())
        throw ErroCadastros(QStringLiteral("Não existe lançamento para excluir !"));
    const QVariant movimento = despesas.valor(QStringLiteral("movimentocaixa"));
    Transacao t(banco);
    if (!movimento.isNull())
        banco.executa(QStringLiteral("delete from caixa where movimentocaixa = ?"), {movimento.toDouble()});
    despesas.apaga();
    t.confirma();
}

bool produto_ja_comissionado(Banco& banco, int funcionario, int produto, qint64 rowkey_atual)
{
    return !banco
                .escalar(QStringLiteral("select codigo_produto from funcion1 where codigo_funcion = ? and "
                                        "codigo_produto = ? and rowkey <> ?"),
                         {funcionario, produto, rowkey_atual})
                .isNull();
}

ProdutoComissao le_produto(Banco& banco, int codigo)
{
    ProdutoComissao r;
    const QList<QVariantMap> l =
        banco.consulta(QStringLiteral("select codigo, ref, descricao from produtos where codigo = ?"), {codigo});
    if (l.isEmpty())
        return r;
    r.achou = true;
    r.codigo = l.first().value(QStringLiteral("codigo")).toInt();
    r.ref = l.first().value(QStringLiteral("ref")).toString();
    r.descricao = l.first().value(QStringLiteral("descricao")).toString();
    return r;
}

void grava_comissao(Banco& banco, int funcionario, qint64 rowkey_atual, const QString& produto,
                    const QString& percentual)
{
    bool ok = false;
    const int codigo = produto.trimmed().toInt(&ok);
    if (produto.trimmed().isEmpty() || !ok || codigo <= 0)
        throw ErroCadastros(QStringLiteral("Falta dados para salvar o registro !"));
    double p = 0;
    try {
        p = valor_do_texto(percentual);
    } catch (const ErroConversao&) {
        throw ErroCadastros(QStringLiteral("A comissão digitada não é um número válido !"));
    }
    Transacao t(banco);
    if (produto_ja_comissionado(banco, funcionario, codigo, rowkey_atual))
        throw ErroCadastros(QStringLiteral("O ítem solicitado não pode compor este produto !!"));
    if (rowkey_atual > 0)
        banco.executa(QStringLiteral("update funcion1 set codigo_produto = ?, percentual_comissao = ? where rowkey = ?"),
                      {codigo, p, rowkey_atual});
    else
        banco.executa(QStringLiteral("insert into funcion1 (codigo_produto, codigo_funcion, percentual_comissao) "
                                     "values (?,?,?)"),
                      {codigo, funcionario, p});
    t.confirma();
}
