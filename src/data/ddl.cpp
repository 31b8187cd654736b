// DDL generation: one description, two engines.
#include "data/ddl.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/dialeto.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

// An autoinc field is numbered max + 1 by its trigger: without an index that
// begins with it, each insert reads the whole table (a stock row saved by the
// editor read every earlier stock row). Such fields get one of their own.
QList<QPair<QString, QString>> indices_sequencia(const Dialeto& d, const DefTabela& t)
{
    QList<QPair<QString, QString>> r;
    const QString tab = t.nome.toLower();
    for (const DefCampo& c : t.campos) {
        if (c.tipo != TipoCampo::Autoinc)
            continue;
        const QString campo = c.nome.toLower();
        bool coberto = !t.chave.isEmpty() && t.chave.first().toLower() == campo;
        for (const DefIndice& i : t.indices)
            if (!i.nome.isEmpty() && !i.campos.isEmpty() && i.campos.first().toLower() == campo)
                coberto = true;
        if (coberto)
            continue;
        const QString nome = tab + u'_' + campo + QStringLiteral("_seq");
        r << qMakePair(nome, d.ddl_indice(t.nome, nome, {c.nome}, false));
    }
    return r;
}

QList<QPair<QString, QString>> indices_procura(const Dialeto& d, const DefTabela& t)
{
    // A code read by the scanner is looked up in the bar code, the
    // reference and the four complementary references; the first two are
    // named indexes of the list, the others get one each here.
    static const QHash<QString, QStringList> campos = {
        {QStringLiteral("produtos"),
         {QStringLiteral("ref1"), QStringLiteral("ref2"), QStringLiteral("ref3"), QStringLiteral("ref4")}}};
    QList<QPair<QString, QString>> r;
    const QString tab = t.nome.toLower();
    for (const QString& campo : campos.value(tab)) {
        bool coberto = false;
        for (const DefIndice& i : t.indices)
            if (!i.nome.isEmpty() && !i.campos.isEmpty() && i.campos.first().toLower() == campo)
                coberto = true;
        if (coberto || !t.campo(campo))
            continue;
        const QString nome = tab + u'_' + campo + QStringLiteral("_procura");
        r << qMakePair(nome, d.ddl_indice(t.nome, nome, {campo}, false));
    }
    return r;
}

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
    if (const auto chaves = d.indice_chaves(t); !chaves.first.isEmpty())
        r << chaves.second;
    for (const auto& [nome, sql] : indices_sequencia(d, t))
        r << sql;
    for (const auto& [nome, sql] : indices_procura(d, t))
        r << sql;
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

QString FaltasEsquema::descricao() const
{
    QStringList r;
    for (const QString& t : tabelas)
        r << QStringLiteral("tabela %1").arg(t);
    for (const QString& c : colunas)
        r << QStringLiteral("coluna %1").arg(c);
    for (const QString& i : indices)
        r << QStringLiteral("índice %1").arg(i);
    for (const QString& g : gatilhos)
        r << QStringLiteral("gatilho %1").arg(g);
    return r.join(QStringLiteral(", "));
}

namespace
{

// What the database has: columns by table, and the names of its indexes,
// triggers and word-index tables.
struct Existente {
    QHash<QString, QSet<QString>> colunas;
    QSet<QString> objetos;
};

Existente le_existente(Banco& banco)
{
    Existente e;
    const Dialeto& d = banco.dialeto();
    for (const QVariantMap& l : banco.consulta(d.sql_colunas()))
        e.colunas[l.value(QStringLiteral("tabela")).toString()].insert(l.value(QStringLiteral("coluna")).toString());
    for (const QVariantMap& l : banco.consulta(d.sql_objetos()))
        e.objetos.insert(l.value(QStringLiteral("nome")).toString());
    return e;
}

// The indexes a table should have, by name, with the statement that makes each.
QList<QPair<QString, QStringList>> indices_esperados(const Dialeto& d, const DefTabela& t)
{
    QList<QPair<QString, QStringList>> r;
    const QString tab = t.nome.toLower();
    if (!t.chave.isEmpty())
        r << qMakePair(tab + QStringLiteral("_pk"), QStringList{d.ddl_indice(t.nome, tab + QStringLiteral("_pk"), t.chave, true)});
    for (const DefIndice& i : t.indices) {
        if (i.nome.isEmpty())
            continue;
        const QString nome = tab + u'_' + i.nome.toLower();
        r << qMakePair(nome, QStringList{d.ddl_indice(t.nome, nome, i.campos, i.unico)});
    }
    if (const auto chaves = d.indice_chaves(t); !chaves.first.isEmpty())
        r << qMakePair(chaves.first, QStringList{chaves.second});
    for (const auto& [nome, sql] : indices_sequencia(d, t))
        r << qMakePair(nome, QStringList{sql});
    for (const auto& [nome, sql] : indices_procura(d, t))
        r << qMakePair(nome, QStringList{sql});
    for (const DefCampo& c : t.campos)
        if (c.tipo == TipoCampo::Autoinc)
            r << qMakePair(tab + u'_' + c.nome.toLower() + QStringLiteral("_autoinc"), d.ddl_autoinc(t, c.nome));
    return r;
}

FaltasEsquema confere(Banco& banco, const QList<DefTabela>& tabelas, QStringList* correcao)
{
    FaltasEsquema f;
    const Dialeto& d = banco.dialeto();
    const Existente e = le_existente(banco);
    for (const DefTabela& t : tabelas) {
        const QString tab = t.nome.toLower();
        if (!e.colunas.contains(tab)) {
            f.tabelas << tab;
            if (correcao) {
                // A word index may outlive its table (SQLite keeps the index
                // table when the table is dropped): built again from nothing.
                QStringList criacao = ddl_tabela(d, t);
                criacao.resize(criacao.size() - d.ddl_busca_palavras(t).size());
                *correcao << criacao << d.ddl_refaz_busca_palavras(t);
            }
            continue;
        }
        const QSet<QString>& cols = e.colunas[tab];
        for (const DefCampo& c : t.campos)
            if (!cols.contains(c.nome.toLower())) {
                f.colunas << tab + u'.' + c.nome.toLower();
                if (correcao)
                    *correcao << QStringLiteral("alter table %1 add column %2 %3")
                                     .arg(d.identificador(t.nome), d.identificador(c.nome), d.tipo_sql(c.tipo, c.tamanho));
            }
        for (const auto& [nome, criacao] : indices_esperados(d, t))
            if (!e.objetos.contains(nome)) {
                f.indices << nome;
                if (correcao)
                    *correcao << criacao;
            }
        bool falta_palavras = false;
        for (const QString& nome : d.objetos_busca_palavras(t))
            if (!e.objetos.contains(nome)) {
                f.indices << nome;
                falta_palavras = true;
            }
        if (falta_palavras && correcao)
            *correcao << d.ddl_refaz_busca_palavras(t);
    }

    // The record of changes: its table, its indexes and the triggers of the
    // recorded tables, by the names its own statements create. Its
    // statements replace what exists, so the repair runs them all again,
    // after any table above was made.
    const QStringList auditoria = ddl_auditoria(d, tabelas);
    bool falta_auditoria = false;
    static const QRegularExpression criacao(
        QStringLiteral(R"(^\s*create\s+(trigger|index|table)\s+(?:if\s+not\s+exists\s+)?([A-Za-z0-9_]+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : auditoria) {
        const QRegularExpressionMatch m = criacao.match(s);
        if (!m.hasMatch())
            continue;
        const QString tipo = m.captured(1).toLower();
        const QString nome = m.captured(2).toLower();
        if (tipo == QLatin1String("table")) {
            if (!e.colunas.contains(nome)) {
                f.tabelas << nome;
                falta_auditoria = true;
            }
            continue;
        }
        if (e.objetos.contains(nome))
            continue;
        (tipo == QLatin1String("trigger") ? f.gatilhos : f.indices) << nome;
        falta_auditoria = true;
    }
    if (falta_auditoria && correcao)
        *correcao << auditoria;
    return f;
}

} // namespace

FaltasEsquema confere_esquema(Banco& banco, const QList<DefTabela>& tabelas)
{
    return confere(banco, tabelas, nullptr);
}

FaltasEsquema completa_esquema(Banco& banco, const QList<DefTabela>& tabelas)
{
    QStringList correcao;
    const FaltasEsquema f = confere(banco, tabelas, &correcao);
    if (correcao.isEmpty())
        return f;
    for (const QString& s : banco.dialeto().ddl_preparo())
        banco.executa(s);
    Transacao tr(banco);
    for (const QString& s : correcao)
        banco.executa(s);
    tr.confirma();
    return f;
}
