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

LoteLinhas::LoteLinhas(Banco& banco, QString inicio, QString linha, QString fim, int por_comando)
    : banco_(banco), inicio_(std::move(inicio)), linha_(std::move(linha)), fim_(std::move(fim)),
      por_comando_(por_comando)
{
}

QString LoteLinhas::comando(int linhas) const
{
    return inicio_ + QStringList(linhas, linha_).join(QLatin1Char(',')) + fim_;
}

void LoteLinhas::adiciona(const QVariantList& valores)
{
    valores_ << valores;
    if (++pendentes_ < por_comando_)
        return;
    if (!cheio_)
        cheio_ = std::make_unique<ComandoLote>(banco_, comando(por_comando_));
    cheio_->executa(valores_);
    valores_.clear();
    pendentes_ = 0;
}

void LoteLinhas::conclui()
{
    if (pendentes_ == 0)
        return;
    ComandoLote resto(banco_, comando(pendentes_));
    resto.executa(valores_);
    valores_.clear();
    pendentes_ = 0;
}
