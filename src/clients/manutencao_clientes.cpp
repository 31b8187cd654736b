// Maintenance of the client rows (see manutencao_clientes.h).
#include "clients/manutencao_clientes.h"

#include "clients/servicos_clientes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "comum/erros.h"

#include <QDir>
#include <QFile>

QString documento_pontuado(const QString& cnpj)
{
    QString t = cnpj;
    t.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    if (t.size() == 11)
        return t.mid(0, 3) + '.' + t.mid(3, 3) + '.' + t.mid(6, 3) + '-' + t.mid(9, 2);
    if (t.size() == 14)
        return t.mid(0, 2) + '.' + t.mid(2, 3) + '.' + t.mid(5, 3) + '/' + t.mid(8, 4) + '-' + t.mid(12, 2);
    return t;
}

// Both actions first read the rows the filter shows and then write them by
// code: a row rewritten while walking the cursor can move in its order (by
// document) or leave its filter (one on the notes), and the walk would then
// skip or repeat rows.
int reformata_documentos(Cursor& tblcli)
{
    const Cursor::Visao visao = tblcli.salva_visao();
    QList<QPair<QVariant, QString>> mudar;
    int n = 0;
    for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo()) {
        const QString atual = tblcli.valor(QStringLiteral("cnpj")).toString();
        const QString novo = documento_pontuado(atual);
        if (novo != atual)
            mudar << qMakePair(tblcli.valor(QStringLiteral("codigo")), novo);
        ++n;
    }
    Banco& banco = tblcli.banco();
    for (const auto& [codigo, novo] : mudar) {
        Transacao t(banco);
        banco.executa(QStringLiteral("update cliente set cnpj = ? where codigo = ?"), {novo, codigo});
        t.confirma();
    }
    tblcli.restaura_visao(visao);
    return n;
}

int move_obs_para_arquivos(Cursor& tblcli, const QString& pasta_documentos, int* falhas)
{
    const Cursor::Visao visao = tblcli.salva_visao();
    QList<QPair<QVariant, QString>> memos;
    for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo()) {
        const QString obs = tblcli.valor(QStringLiteral("obs")).toString();
        if (!obs.isEmpty())
            memos << qMakePair(tblcli.valor(QStringLiteral("codigo")), obs);
    }
    int escritos = 0;
    if (falhas)
        *falhas = 0;
    Banco& banco = tblcli.banco();
    for (const auto& [codigo, obs] : memos) {
        if (obs.size() >= 3) {
            const QString cod = codigo.toString();
            QString nome = QStringLiteral("obscli_") + cod + QStringLiteral(".txt");
            if (QFile::exists(QDir(pasta_documentos).filePath(nome)))
                nome = QStringLiteral("obscli_") + cod + QStringLiteral("(2).txt");
            bool gravou = false;
            try {
                gravou = servicos_clientes().grava_obs(obs, nome);
            } catch (const ErroCadastros&) {
                gravou = false;
            }
            if (!gravou) {
                // The memo is the only copy of these notes: keep it.
                if (falhas)
                    ++*falhas;
                continue;
            }
            ++escritos;
        }
        Transacao t(banco);
        banco.executa(QStringLiteral("update cliente set obs = null where codigo = ?"), {codigo});
        t.confirma();
    }
    tblcli.restaura_visao(visao);
    return escritos;
}
