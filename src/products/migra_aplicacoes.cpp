// Application texts to notes documents (see migra_aplicacoes.h).
#include "products/migra_aplicacoes.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"

#include <QFileInfo>

ResultadoMigracao migra_aplicacoes(Cursor& tblprod, const QString& pasta_local,
                                   const std::function<bool(const QString&, const QString&)>& grava,
                                   const std::function<void(int)>& progresso)
{
    ResultadoMigracao r;
    Banco& banco = tblprod.banco();
    const Condicao selecao = condicao_da_selecao(tblprod);
    // Read in slices by row key: a catalogue of a million products is never
    // held in memory at once, and the list's cursor does not move.
    constexpr int FATIA = 500;
    qint64 ultima = 0;
    int feitos = 0;
    for (;;) {
        QString sql = QStringLiteral("select rowkey, codigo, aplicacao from produtos where rowkey > ?");
        QVariantList valores{ultima};
        if (!selecao.vazia()) {
            sql += QStringLiteral(" and (") + selecao.sql + u')';
            valores << selecao.valores;
        }
        sql += QStringLiteral(" order by rowkey limit %1").arg(FATIA);
        const QList<QVariantMap> linhas = banco.consulta(sql, valores);
        for (const QVariantMap& l : linhas) {
            ultima = l.value(QStringLiteral("rowkey")).toLongLong();
            const QString texto = l.value(QStringLiteral("aplicacao")).toString();
            const QVariant codigo = l.value(QStringLiteral("codigo"));
            if (texto.size() < 3 || codigo.isNull())
                continue;
            const QString c = QString::number(codigo.toLongLong());
            QString arquivo = QStringLiteral("obsprod_") + c + QStringLiteral(".txt");
            if (QFileInfo::exists(pasta_local + u'/' + arquivo))
                arquivo = QStringLiteral("obsprod_") + c + QStringLiteral("(2).txt");
            if (grava(texto, arquivo))
                ++r.gravados;
            else
                r.falhas << arquivo;
            if (progresso && (++feitos % 100) == 0)
                progresso(feitos);
        }
        if (linhas.size() < FATIA)
            break;
    }
    return r;
}
