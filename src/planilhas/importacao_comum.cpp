#include "planilhas/importacao_comum.h"

#include "comum/erros.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

QStringList ResultadoImportacao::relatorio() const
{
    QStringList r = avisos;
    for (const LinhaImportacao& l : linhas) {
        switch (l.acao) {
        case LinhaImportacao::Acao::Inclui: r << QStringLiteral("Linha %1: incluída").arg(l.linha); break;
        case LinhaImportacao::Acao::Atualiza:
            r << QStringLiteral("Linha %1: atualiza o %2 %3").arg(l.linha).arg(registro, l.motivo);
            break;
        case LinhaImportacao::Acao::Ignora: r << QStringLiteral("Linha %1: ignorada: %2").arg(l.linha).arg(l.motivo); break;
        case LinhaImportacao::Acao::Recusa: r << QStringLiteral("Linha %1: recusada: %2").arg(l.linha).arg(l.motivo); break;
        }
    }
    r << QStringLiteral("%1 incluído(s), %2 atualizado(s), %3 ignorado(s), %4 recusado(s).")
             .arg(incluidos)
             .arg(atualizados)
             .arg(ignorados)
             .arg(recusados);
    return r;
}

QStringList liga_colunas(const QStringList& titulos, const QHash<QString, QString>& mapa,
                         const std::function<QString(const QString&)>& automatico, const QStringList& validos)
{
    QStringList campos;
    QSet<QString> usados;
    for (const QString& t : titulos) {
        QString campo = mapa.contains(t) ? mapa.value(t) : automatico(t);
        if (!campo.isEmpty() && (!validos.contains(campo) || usados.contains(campo)))
            campo.clear();  // unknown, or a second column for the same field
        if (!campo.isEmpty())
            usados.insert(campo);
        campos << campo;
    }
    return campos;
}

LinhasImportacao::LinhasImportacao(const OpcoesImportacao& op) : leitor_(op.arquivo, op.folha)
{
    LinhaPlanilha primeira;
    int numero = 0;
    if (!leitor_.proxima(primeira, numero))
        throw ErroArquivo(QStringLiteral("O arquivo %1 está vazio !").arg(op.arquivo));
    for (const QVariant& v : std::as_const(primeira))
        titulos_ << v.toString().trimmed();
}

void LinhasImportacao::limita(const QStringList& campos)
{
    int ultima = -1;
    for (int i = 0; i < campos.size(); ++i)
        if (!campos[i].isEmpty())
            ultima = i;
    leitor_.limita_colunas(ultima + 1);
}

bool LinhasImportacao::proxima(LinhaPlanilha& celulas, int& numero)
{
    // A line filled only beyond the last tied column is still a line (one
    // with nothing for the fields), as when every column was read.
    while (leitor_.proxima(celulas, numero))
        if (!linha_vazia(celulas) || leitor_.linha_com_colunas_deixadas())
            return true;
    return false;
}

QString trecho(const QString& texto)
{
    constexpr int maximo = 40;
    return texto.size() <= maximo ? texto : texto.left(maximo) + QStringLiteral("…");
}

QString sem_protecao_formula(const QString& texto)
{
    if (texto.size() >= 2 && texto[0] == QLatin1Char('\'') &&
        QStringView(u"=+-@").contains(texto[1]))
        return texto.mid(1);
    return texto;
}

bool linha_vazia(const LinhaPlanilha& celulas)
{
    for (const QVariant& v : celulas)
        if (v.isValid() && !v.toString().trimmed().isEmpty())
            return false;
    return true;
}

std::optional<double> numero_da_celula(const QVariant& celula)
{
    if (!celula.isValid())
        return 0.0;
    if (celula.typeId() == QMetaType::Double || celula.typeId() == QMetaType::Int ||
        celula.typeId() == QMetaType::LongLong) {
        const double d = celula.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    QString t = celula.toString().trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression forma(QStringLiteral(R"(^-?\d[\d.,]*$)"));
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const qsizetype virgula = t.lastIndexOf(QLatin1Char(',')), ponto = t.lastIndexOf(QLatin1Char('.'));
    QChar decimal;
    if (virgula >= 0 && ponto >= 0)
        decimal = virgula > ponto ? QLatin1Char(',') : QLatin1Char('.');
    else if (virgula >= 0)
        decimal = t.count(QLatin1Char(',')) == 1 ? QLatin1Char(',') : QChar();  // several: grouping
    else if (ponto >= 0) {
        const QString antes = t.left(ponto);
        const bool milhar = t.size() - ponto - 1 == 3 && antes != QLatin1String("0") && antes != QLatin1String("-0");
        decimal = t.count(QLatin1Char('.')) == 1 && !milhar ? QLatin1Char('.') : QChar();
    }
    const QChar grupo = decimal == QLatin1Char(',') ? QLatin1Char('.') : decimal == QLatin1Char('.') ? QLatin1Char(',')
                        : virgula >= 0 ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype pos_decimal = decimal.isNull() ? -1 : t.lastIndexOf(decimal);
    QString inteira = pos_decimal < 0 ? t : t.left(pos_decimal);
    const QString fracao = pos_decimal < 0 ? QString() : t.mid(pos_decimal + 1);
    if (fracao.contains(QLatin1Char('.')) || fracao.contains(QLatin1Char(',')))
        return std::nullopt;
    if (inteira.contains(grupo)) {
        // Grouping points or commas stand every three digits.
        const QStringList partes = QString(inteira).remove(QLatin1Char('-')).split(grupo);
        for (int i = 1; i < partes.size(); ++i)
            if (partes[i].size() != 3)
                return std::nullopt;
        if (partes.first().isEmpty() || partes.first().size() > 3)
            return std::nullopt;
        inteira.remove(grupo);
    }
    bool ok = false;
    const double d = (inteira + (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao)).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QString> inteiro_da_celula(const QVariant& celula)
{
    if (!celula.isValid())
        return QString();
    if (celula.typeId() == QMetaType::Double) {
        const double d = celula.toDouble();
        if (d != std::floor(d) || std::fabs(d) >= 1e15)
            return std::nullopt;
        return QString::number(qint64(d));
    }
    const QString t = celula.toString().trimmed();
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    return t;
}

QString texto_da_celula(const QVariant& celula)
{
    if (!celula.isValid())
        return {};
    if (celula.typeId() == QMetaType::QDate)
        return celula.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (celula.typeId() == QMetaType::QDateTime)
        return celula.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (celula.typeId() == QMetaType::Double) {
        const double d = celula.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return sem_protecao_formula(celula.toString().trimmed());
}
