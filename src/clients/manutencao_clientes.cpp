// Maintenance of the client rows (see manutencao_clientes.h).
#include "clients/manutencao_clientes.h"

#include "clients/servicos_clientes.h"
#include "data/banco.h"
#include "data/cursor.h"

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

int reformata_documentos(Cursor& tblcli)
{
    int n = 0;
    for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo()) {
        const QString atual = tblcli.valor(QStringLiteral("cnpj")).toString();
        const QString novo = documento_pontuado(atual);
        if (novo != atual) {
            Transacao t(tblcli.banco());
            tblcli.edita();
            tblcli.setValor(QStringLiteral("cnpj"), novo);
            tblcli.grava();
            t.confirma();
        }
        ++n;
    }
    return n;
}

int move_obs_para_arquivos(Cursor& tblcli, const QString& pasta_documentos, int* falhas)
{
    int escritos = 0;
    if (falhas)
        *falhas = 0;
    for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo()) {
        const QString obs = tblcli.valor(QStringLiteral("obs")).toString();
        if (obs.isEmpty())
            continue;
        if (obs.size() >= 3) {
            const QString codigo = tblcli.valor(QStringLiteral("codigo")).toString();
            QString nome = QStringLiteral("obscli_") + codigo + QStringLiteral(".txt");
            if (QFile::exists(QDir(pasta_documentos).filePath(nome)))
                nome = QStringLiteral("obscli_") + codigo + QStringLiteral("(2).txt");
            if (!servicos_clientes().grava_obs(obs, nome)) {
                // The memo is the only copy of these notes: keep it.
                if (falhas)
                    ++*falhas;
                continue;
            }
            ++escritos;
        }
        Transacao t(tblcli.banco());
        tblcli.edita();
        tblcli.setValor(QStringLiteral("obs"), QVariant());
        tblcli.grava();
        t.confirma();
    }
    return escritos;
}
