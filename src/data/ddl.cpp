// DDL generation: one description, two engines.
#include "data/ddl.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/dialeto.h"

QStringList ddl_tabela(const Dialeto& d, const DefTabela& t)
{
    QStringList r;
    QStringList colunas;
    colunas << d.coluna_chave_linha();
    for (const DefCampo& c : t.campos)
        colunas << d.identificador(c.nome) + u' ' + d.tipo_sql(c.tipo, c.tamanho);
    r << QStringLiteral("create table %1 (%2)").arg(d.identificador(t.nome), colunas.join(QStringLiteral(", ")));

    const QString tab = t.nome.toLower();
    if (!t.chave.isEmpty())
        r << d.ddl_indice(t.nome, tab + QStringLiteral("_pk"), t.chave, true);
    for (const DefIndice& i : t.indices) {
        if (i.nome.isEmpty())
            continue;
        r << d.ddl_indice(t.nome, tab + u'_' + i.nome.toLower(), i.campos, i.unico);
    }
    for (const DefCampo& c : t.campos)
        if (c.tipo == TipoCampo::Autoinc)
            r << d.ddl_autoinc(t, c.nome);
    r << d.ddl_busca_palavras(t);
    if (tabela_avisada(t.nome))
        r << d.ddl_avisos(t);
    return r;
}

bool tabela_avisada(const QString& tabela)
{
    static const QStringList avisadas = {
        QStringLiteral("cliente"), QStringLiteral("cliente1"), QStringLiteral("cliente2"),
        QStringLiteral("produtos"), QStringLiteral("prod1"), QStringLiteral("prod2"),
        QStringLiteral("prod3"), QStringLiteral("prod4"), QStringLiteral("grupos"),
        QStringLiteral("servicos"), QStringLiteral("funcion")};
    return avisadas.contains(tabela.toLower());
}

void cria_esquema(Banco& banco, const QList<DefTabela>& tabelas)
{
    const Dialeto& d = banco.dialeto();
    for (const QString& s : d.ddl_preparo())
        banco.executa(s);
    Transacao tr(banco);
    for (const DefTabela& t : tabelas)
        for (const QString& s : ddl_tabela(d, t))
            banco.executa(s);
    for (const QString& s : ddl_auditoria(d, tabelas))
        banco.executa(s);
    banco.executa(QStringLiteral("create table esquema_versao (versao integer not null)"));
    banco.executa(QStringLiteral("insert into esquema_versao (versao) values (?)"), {versao_esquema()});
    tr.confirma();
}

int versao_gravada(Banco& banco)
{
    try {
        return banco.escalar(QStringLiteral("select max(versao) from esquema_versao")).toInt();
    } catch (const ErroBanco&) {
        return 0;
    }
}
