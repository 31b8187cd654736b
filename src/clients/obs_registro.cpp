// Client and product notes (see obs_registro.h).
#include "clients/obs_registro.h"

#include "clients/salva_cliente.h"
#include "clients/servicos_clientes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "services/texto_1252.h"

QString arquivo_obs_produto(qint64 codigo)
{
    return QStringLiteral("obsprod_%1.txt").arg(codigo);
}

QString texto_busca_produto(const Cursor& tblprod, const QString& obs)
{
    QStringList partes;
    for (const char* campo : {"ref", "descricao", "barra", "marca", "linha", "ref1", "ref2", "ref3", "ref4"})
        partes << tblprod.valor(QLatin1String(campo)).toString();
    partes << obs;
    QString t = em_1252(partes.join(QLatin1Char(' ')));
    for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(','), QLatin1Char('"')})
        t.replace(c, QLatin1Char(' '));
    return t;
}

static QString arquivo_da_linha(const Cursor& tabela, int tipo)
{
    const qint64 codigo = tabela.valor(QStringLiteral("codigo")).toLongLong();
    return tipo == 1 ? arquivo_obs_cliente(codigo) : arquivo_obs_produto(codigo);
}

QString le_obs_registro(const Cursor& tabela, int tipo_de_registro)
{
    if (tabela.vazio())
        return {};
    return servicos_clientes().le_obs(arquivo_da_linha(tabela, tipo_de_registro));
}

bool grava_obs_registro(Cursor& tabela, int tipo_de_registro, const QString& obs)
{
    if (tabela.vazio())
        return false;
    const QString arquivo = arquivo_da_linha(tabela, tipo_de_registro);
    if (tipo_de_registro != 0)
        return servicos_clientes().grava_obs(obs, arquivo);
    // The product's search text and its notes file go together: the row is
    // committed only once the file is written, so a save that fails leaves
    // the product as it was.
    bool gravado = false;
    try {
        Transacao t(tabela.banco());  // rolled back unless confirmed
        tabela.edita();
        tabela.setValor(QStringLiteral("produto"), texto_busca_produto(tabela, obs));
        try {
            tabela.grava();
        } catch (...) {
            tabela.cancela();
            throw;
        }
        gravado = servicos_clientes().grava_obs(obs, arquivo);
        if (gravado)
            t.confirma();
    } catch (...) {
        tabela.atualiza();
        throw;
    }
    if (!gravado)
        tabela.atualiza();  // the row as stored, without the unsaved search text
    return gravado;
}
