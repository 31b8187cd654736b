// Prepared statements for the bulk updates (see comando_lote.h).
#include "fiscal/comando_lote.h"

#include <QSqlError>

namespace {
[[noreturn]] void falha(const QSqlQuery& q, const QString& sql)
{
    const QString motor = q.lastError().text();
    throw ErroBanco(QStringLiteral("Erro no banco de dados: %1").arg(motor), sql, motor);
}
} // namespace

ComandoLote::ComandoLote(Banco& banco, const QString& sql) : q_(banco.conexao()), sql_(sql)
{
    if (!q_.prepare(sql_))
        falha(q_, sql_);
}

int ComandoLote::executa(const QVariantList& valores)
{
    for (int i = 0; i < valores.size(); ++i)
        q_.bindValue(i, valores.at(i));
    if (!q_.exec())
        falha(q_, sql_);
    return q_.numRowsAffected();
}
