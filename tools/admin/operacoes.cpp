// cadastros-admin operations: databases, schema, seeds, working folders,
// CSV imports.
#include "operacoes.h"
#include "data/auditoria.h"
#include "data/texto_busca.h"

#include "data/ddl.h"
#include "data/texto_nulo.h"
#include "data/dialeto.h"
#include "data/sementes.h"
#include "data/udm.h"

#include <QDir>
#include <cmath>
#include <limits>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QStringDecoder>

// ---------------------------------------------------------------------------
// Destinations

namespace
{
// Splits "key=value key='a value'" as the PostgreSQL client library does:
// blanks separate items, a value in single quotes may hold blanks, "\'" and
// "\\" stand for a quote and a backslash. False for an unclosed quote.
bool itens_conexao(const QString& texto, QList<QPair<QString, QString>>& itens, int& sem_igual)
{
    sem_igual = 0;
    int i = 0;
    const int n = int(texto.size());
    while (i < n) {
        while (i < n && texto[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString chave;
        while (i < n && texto[i] != u'=' && !texto[i].isSpace())
            chave += texto[i++];
        while (i < n && texto[i].isSpace())
            ++i;
        if (i >= n || texto[i] != u'=') {
            ++sem_igual;
            continue;
        }
        ++i;
        while (i < n && texto[i].isSpace())
            ++i;
        QString valor;
        if (i < n && texto[i] == u'\'') {
            ++i;
            bool fechou = false;
            while (i < n) {
                if (texto[i] == u'\\' && i + 1 < n) {
                    valor += texto[i + 1];
                    i += 2;
                } else if (texto[i] == u'\'') {
                    ++i;
                    fechou = true;
                    break;
                } else {
                    valor += texto[i++];
                }
            }
            if (!fechou)
                return false;
        } else {
            while (i < n && !texto[i].isSpace())
                valor += texto[i++];
        }
        itens << qMakePair(chave, valor);
    }
    return true;
}
} // namespace

Destino Destino::de_pg(const QString& parametros)
{
    // No message repeats any piece of the text: a password with a blank in
    // it would otherwise show up half in an error about "its" second item.
    Destino d;
    QList<QPair<QString, QString>> itens;
    int sem_igual = 0;
    if (!itens_conexao(parametros, itens, sem_igual))
        throw ErroCadastros("Aspas simples sem fechamento nos parâmetros de conexão do PostgreSQL.");
    if (sem_igual > 0)
        throw ErroCadastros(QString("Os parâmetros de conexão do PostgreSQL têm %1 item(ns) sem \"=\"; escreva "
                                    "chave=valor, com o valor entre aspas simples quando tiver espaços.")
                                .arg(sem_igual));
    int posicao = 0;
    for (const auto& [chave_lida, valor] : itens) {
        ++posicao;
        const QString chave = chave_lida.trimmed().toLower();
        if (chave == "host" || chave == "hostaddr")
            d.host = valor;
        else if (chave == "port") {
            bool ok = false;
            d.porta = valor.toInt(&ok);
            if (!ok || d.porta <= 0 || d.porta > 65535)
                throw ErroCadastros(QString("A porta do servidor não é um número válido: %1").arg(valor.left(10)));
        } else if (chave == "dbname")
            d.banco = valor;
        else if (chave == "user")
            d.usuario = valor;
        else if (chave == "password")
            d.senha = valor;
        else
            // Not even the key is repeated: after a password with a blank
            // in it, "key" may be its second half.
            throw ErroCadastros(QString("O %1º parâmetro de conexão do PostgreSQL é desconhecido; use host, "
                                        "port, dbname e user.")
                                    .arg(posicao));
    }
    if (d.banco.isEmpty())
        throw ErroCadastros("Falta o nome do banco (dbname=...) nos parâmetros do PostgreSQL.");
    return d;
}

QString Destino::descricao() const
{
    return postgres() ? QString("%1:%2/%3").arg(host).arg(porta).arg(banco)
                      : QFileInfo(sqlite).absoluteFilePath();
}

namespace
{

// Database names become identifiers of CREATE DATABASE, which takes no bound
// value: only plain names are accepted.
bool nome_simples(const QString& nome)
{
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]{0,62}$");
    return re.match(nome).hasMatch();
}

} // namespace

std::unique_ptr<Banco> abre_destino(const Destino& destino, bool cria)
{
    if (!destino.postgres()) {
        // A new database file is the owner's only (operators' password
        // hashes and the shop's secrets live in it), as the settings file is;
        // SQLite gives its journal files the same permissions.
        if (cria && !QFileInfo::exists(destino.sqlite) && QFileInfo(destino.sqlite).dir().exists()) {
            QFile novo(destino.sqlite);
            if (novo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                novo.close();
        }
        auto b = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
        b->abre_sqlite(destino.sqlite, cria);
        return b;
    }
    auto b = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
    try {
        b->abre_postgres(destino.host, destino.porta, destino.banco, destino.usuario, destino.senha);
        return b;
    } catch (const ErroCadastros&) {
        if (!cria)
            throw;
    }
    // The database may not exist yet: create it from the maintenance database.
    if (!nome_simples(destino.banco))
        throw ErroCadastros(QString("Nome de banco inválido para criar: %1 (use letras, dígitos e \"_\")")
                                .arg(destino.banco));
    {
        Banco manutencao(QString(), Banco::Motor::PostgreSQL);
        manutencao.abre_postgres(destino.host, destino.porta, "postgres", destino.usuario, destino.senha);
        const bool existe =
            !manutencao.consulta("select 1 from pg_database where datname = ?", {destino.banco}).isEmpty();
        if (!existe)
            // The same collation as the test databases, so both engines order alike.
            manutencao.executa(QString("create database \"%1\" template template0 encoding 'UTF8' "
                                       "lc_collate 'C' lc_ctype 'C.UTF-8'")
                                   .arg(destino.banco));
        manutencao.fecha();
    }
    b->abre_postgres(destino.host, destino.porta, destino.banco, destino.usuario, destino.senha);
    return b;
}

// ---------------------------------------------------------------------------
// Schema and upgrades

namespace
{

// Upgrade 8: the import of supplier invoices. Two new tables,
// `fornecedor_produto` (the supplier's code of each product, with the
// purchase-unit factor) and `nfe_importada` (the keys of the invoices
// imported, with the date), the switch `NFe_Importacao_Estoque` in the
// electronic-invoice settings row (`confignf`): the import then also writes
// the purchase and moves the stock; and the indexes of the complementary
// references ref1 to ref4 of `produtos`, where the invoice's GTINs are
// looked for (without them, one pass over the whole catalogue).
void atualizacao_importacao_nfe(Banco& banco)
{
    // What of these is missing is made (a database whose tables were made
    // by a newer creation has them already), then the record of changes of
    // `confignf` follows its new column, as on a database created new.
    QList<DefTabela> tabelas;
    for (const char* nome : {"fornecedor_produto", "nfe_importada", "confignf", "produtos"})
        tabelas << *def_tabela(QLatin1String(nome));
    completa_esquema(banco, tabelas);
    for (const QString& s : ddl_auditoria(banco.dialeto(), {*def_tabela(QStringLiteral("confignf"))}))
        banco.executa(s);
}

// Upgrade 9: every field a scanned code is looked up in gets an index of its own
// (a code found nowhere read the whole product table through the four
// complementary references), and `funcion` gets `cracha_senha`, the hash of
// the secret printed on each badge; the record of changes of `funcion` is
// made again over its fields, so the new one is recorded as changed only,
// like a password. Badges printed before this version carry no secret and
// open nothing until they are printed again.
void atualizacao_9_procura_e_cracha(Banco& banco)
{
    const Dialeto& d = banco.dialeto();
    for (const DefTabela& t : tabelas_dados())
        for (auto [nome, sql] : indices_procura(d, t))
            // A database made by a newer creation may have them already.
            banco.executa(sql.replace(QLatin1String("create index "), QLatin1String("create index if not exists ")));
    const DefTabela* funcion = def_tabela(QStringLiteral("funcion"));
    bool tem_coluna = false;
    for (const QVariantMap& l : banco.consulta(d.sql_colunas()))
        if (l.value(QStringLiteral("tabela")).toString() == QLatin1String("funcion") &&
            l.value(QStringLiteral("coluna")).toString() == QLatin1String("cracha_senha"))
            tem_coluna = true;
    if (!tem_coluna)
        banco.executa(QStringLiteral("alter table funcion add column cracha_senha %1")
                          .arg(d.tipo_sql(TipoCampo::Texto, funcion->campo(QStringLiteral("cracha_senha"))->tamanho)));
    for (const QString& s : ddl_auditoria(d, {*funcion}))
        banco.executa(s);
}

// Upgrade n takes a database from version n-1 to n. Version 1 is the
// creation itself (cria_esquema); later versions add their function here.
using Atualizacao = std::function<void(Banco&)>;

// Upgrade 7: every program of the suite may write the database. The record
// of changes' triggers no longer call a function registered by this program
// (SQLite: the writer's name comes from the one-row table auditoria_sessao;
// PostgreSQL: a connection without cad.operador is "outro programa"), the
// record becomes append-only (a refusing trigger on both engines; on
// PostgreSQL the owner may still prune it), and secret fields are recorded
// as changed only. The audit statements replace what exists.
void atualiza_registro_sem_funcoes_do_programa(Banco& banco)
{
    for (const QString& s : ddl_auditoria(banco.dialeto(), tabelas_dados()))
        banco.executa(s);
    // A product written by another program without its search text gets
    // it composed, so the word search finds it.
    // SQLite fires a table's triggers from the newest: the word index's
    // triggers are made again after the composing ones (see the dialect).
    const Dialeto& d = banco.dialeto();
    const bool sqlite = banco.motor() == Banco::Motor::SQLite;
    for (const DefTabela& t : tabelas_dados()) {
        if (!sqlite) {
            for (const QString& s : ddl_texto_busca_postgres(t))
                banco.executa(s);
            continue;
        }
        if (ddl_texto_busca_sqlite(t).isEmpty())
            continue;
        const QString prefixo = QStringLiteral("create trigger %1_busca_").arg(t.nome.toLower());
        QStringList indice;
        for (const QString& s : d.ddl_busca_palavras(t))
            if (s.startsWith(prefixo))
                indice << s;
        for (const QString& s : indice)
            banco.executa(QStringLiteral("drop trigger if exists %1").arg(s.mid(15).section(u' ', 0, 0)));
        for (const QString& s : ddl_texto_busca_sqlite(t) + indice)
            banco.executa(s);
    }
}
const QList<QPair<int, Atualizacao>>& atualizacoes()
{
    static const QList<QPair<int, Atualizacao>> lista = {
        // 2: the word index of each table in its current form (PostgreSQL:
        // one stored, indexed word column instead of an index per field).
        {2,
         [](Banco& banco) {
             const Dialeto& d = banco.dialeto();
             for (const QString& s : d.ddl_preparo())
                 banco.executa(s);
             for (const DefTabela& t : tabelas_dados()) {
                 const QStringList antigas = d.ddl_remove_busca_antiga(t);
                 if (antigas.isEmpty())
                     continue;
                 for (const QString& s : antigas + d.ddl_busca_palavras(t))
                     banco.executa(s);
             }
         }},
        // 3: changes of the lists' tables are announced to the other
        // workstations (PostgreSQL triggers; SQLite needs none).
        {3,
         [](Banco& banco) {
             const Dialeto& d = banco.dialeto();
             for (const QString& s : d.ddl_preparo())
                 banco.executa(s);
             for (const DefTabela& t : tabelas_dados())
                 if (tabela_avisada(t.nome))
                     for (const QString& s : d.ddl_avisos(t))
                         banco.executa(s);
         }},
        // 4: the record of changes (table `auditoria` and the triggers of
        // the registry tables).
        {4,
         [](Banco& banco) {
             for (const QString& s : ddl_auditoria(banco.dialeto(), tabelas_dados()))
                 banco.executa(s);
         }},
        // 5: the narrow index a sorted word search reads its matches' order
        // fields from (SQLite; PostgreSQL needs none).
        {5,
         [](Banco& banco) {
             for (const DefTabela& t : tabelas_dados())
                 if (const auto chaves = banco.dialeto().indice_chaves(t); !chaves.first.isEmpty())
                     banco.executa(chaves.second);
         }},
        // 6: the marks of `prod8` leave the record of changes (each
        // workstation's selection, not registry data), the record function
        // compares fields in one statement, and autoinc fields without an
        // index of their own get one.
        {6,
         [](Banco& banco) {
             // PostgreSQL's record function in its current, set-based form.
             for (const QString& s : banco.dialeto().ddl_preparo_auditoria())
                 banco.executa(s);
             const bool sqlite = banco.motor() == Banco::Motor::SQLite;
             for (const QString& s : sqlite ? QStringList{"drop trigger if exists aud_prod8_i",
                                                          "drop trigger if exists aud_prod8_u",
                                                          "drop trigger if exists aud_prod8_d"}
                                            : QStringList{"drop trigger if exists aud_prod8 on prod8"})
                 banco.executa(s);
             for (const DefTabela& t : tabelas_dados())
                 for (auto [nome, sql] : indices_sequencia(banco.dialeto(), t))
                     // A database made by a newer creation may have them already.
                     banco.executa(sql.replace(QLatin1String("create index "), QLatin1String("create index if not exists ")));
         }},
        // 7: the record of changes without any function of this program.
        {7, atualiza_registro_sem_funcoes_do_programa},
        // 8: the import of supplier invoices (see atualizacao_importacao_nfe).
        {8, atualizacao_importacao_nfe},
        // 9: locating a scanned code and badges with a secret (see
        // atualizacao_9_procura_e_cracha).
        {9, atualizacao_9_procura_e_cracha},
    };
    return lista;
}

} // namespace

void cria_banco(Banco& banco)
{
    const int gravada = versao_gravada(banco);
    if (gravada > 0)
        throw ErroCadastros(
            QString("O banco já tem as tabelas (versão %1 do esquema); use \"atualiza\".").arg(gravada));
    cria_esquema(banco, tabelas_dados());
    semeia(banco);
}

ResultadoAtualizacao atualiza_banco(Banco& banco)
{
    ResultadoAtualizacao r;
    r.antes = versao_gravada(banco);
    if (r.antes == 0)
        throw ErroCadastros("O banco não tem as tabelas do sistema; use \"cria\".");
    if (r.antes > versao_esquema())
        throw ErroCadastros(
            QString("O banco está na versão %1 do esquema, mais nova que a deste programa (%2).")
                .arg(r.antes)
                .arg(versao_esquema()));
    r.depois = r.antes;
    for (const auto& [versao, passo] : atualizacoes()) {
        if (versao <= r.depois || versao > versao_esquema())
            continue;
        Transacao tr(banco);
        passo(banco);
        banco.executa("insert into esquema_versao (versao) values (?)", {versao});
        tr.confirma();
        r.depois = versao;
    }
    // Whatever an interrupted build left out (an index of a large demo
    // stopped half-way, a word index) is built again.
    r.refeitos = completa_esquema(banco, tabelas_dados());
    return r;
}

// ---------------------------------------------------------------------------
// Seeds

namespace
{

QString id(Banco& banco, const QString& nome)
{
    return banco.dialeto().identificador(nome);
}

// Inserts a row given as column → value; names come from the schema.
void insere_linha(Banco& banco, const QString& tabela, const QVariantMap& linha)
{
    QStringList colunas;
    QVariantList valores;
    for (auto it = linha.begin(); it != linha.end(); ++it) {
        colunas << it.key();
        valores << it.value();
    }
    Insersor ins(banco, tabela, colunas, 1);
    ins.insere(valores);
    ins.termina();
}

} // namespace

int semeia(Banco& banco)
{
    int novas = 0;
    Transacao tr(banco);
    if (banco.escalar("select count(*) from sistema").toInt() == 0) {
        insere_linha(banco, "sistema", linha_sistema());
        ++novas;
    }
    for (const LinhaAcesso& a : catalogo_acessos()) {
        if (!banco.consulta("select codigo from acesso where codigo = ?", {a.codigo}).isEmpty())
            continue;
        insere_linha(banco, "acesso", {{"codigo", a.codigo}, {"descricao", a.descricao}});
        ++novas;
    }
    for (const LinhaEtiq2& l : linhas_etiq2()) {
        if (!banco.consulta("select codigo from etiq2 where codigo = ?", {l.codigo}).isEmpty())
            continue;
        insere_linha(banco, "etiq2", l.valores());
        ++novas;
    }
    novas += semeia_municipios(banco);
    tr.confirma();
    return novas;
}

QList<Municipio> municipios_embutidos()
{
    QFile f(":/dados/municipios_ibge.csv");
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCadastros("A lista de municípios embutida no programa não foi encontrada.");
    return le_municipios(f.readAll());
}

int semeia_municipios(Banco& banco)
{
    QSet<QString> presentes;
    for (const QVariantMap& l : banco.consulta("select id from cidades"))
        presentes.insert(l.value("id").toString().trimmed());
    Transacao tr(banco);
    Insersor ins(banco, "cidades", {"id", "codigouf", "uf", "codigo", "cidade"});
    for (const Municipio& m : municipios_embutidos())
        if (!presentes.contains(m.ibge))
            ins.insere({m.ibge, m.ibge.left(2), m.uf, m.ibge.toInt(), m.cidade});
    ins.termina();
    tr.confirma();
    return int(ins.total());
}

ResultadoMunicipios importa_municipios(Banco& banco, const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCadastros(QString("Não foi possível ler o arquivo %1").arg(arquivo));
    return grava_municipios(banco, le_municipios(f.readAll()));
}

// ---------------------------------------------------------------------------
// Working folder

namespace
{

void escreve_local(const QString& pasta, const QVariantMap& path, bool tem_segredo)
{
    if (!QDir().mkpath(pasta))
        throw ErroCadastros(QString("Não foi possível criar a pasta de trabalho %1").arg(pasta));
    const QString arquivo = QDir(pasta).filePath(Tdm::arquivo_local());
    Banco local(QString(), Banco::Motor::SQLite);
    local.abre_sqlite(arquivo, true);
    if (versao_gravada(local) == 0)
        cria_esquema(local, tabelas_locais());
    Transacao tr(local);
    local.executa("delete from path");
    insere_linha(local, "path", path);
    if (local.consulta("select programa from configs where programa = ?", {QString(PROGRAMA_CADASTROS)})
            .isEmpty())
        insere_linha(local, "configs", linha_configs_cadastros());
    tr.confirma();
    local.fecha();
    // The path row may hold the server password: only the owner reads the file.
    if (tem_segredo)
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void escreve_pasta_local(const QString& pasta, const QString& pasta_dados)
{
    const QString dados = QDir::fromNativeSeparators(QFileInfo(pasta_dados).absoluteFilePath());
    escreve_local(pasta,
                  {{"dados", dados},
                   {"local", true},
                   {"preview", true},
                   {"Alterar_qtde_produto", true},
                   {"CA_infos_prod", false}},
                  false);
}

void escreve_pasta_local(const QString& pasta, const Destino& servidor, const QString& dados_servidor)
{
    escreve_local(pasta,
                  {{"dados", dados_servidor},
                   {"local", false},
                   {"preview", true},
                   {"ipserver", servidor.host},
                   {"hostserver", servidor.host},
                   {"banco", servidor.banco},
                   {"portabanco", QString::number(servidor.porta)},
                   {"user", servidor.usuario},
                   {"pw", servidor.senha},
                   {"Alterar_qtde_produto", true},
                   {"CA_infos_prod", false}},
                  !servidor.senha.isEmpty());
}

// ---------------------------------------------------------------------------
// Inserting rows

namespace
{

// A value as the column of its field stores it (the same conversions the
// cursors apply when they write).
QVariant para_coluna(const QVariant& v, const DefCampo& c, Banco::Motor motor)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool sqlite = motor == Banco::Motor::SQLite;
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo:
    case TipoCampo::Memo:
        return v.toString();
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc:
        return v.toLongLong();
    case TipoCampo::Real:
        return v.toDouble();
    case TipoCampo::Logico:
        return v.toBool();
    case TipoCampo::Data: {
        const QDate d =
            v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        return !d.isValid() ? QVariant() : sqlite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
    }
    case TipoCampo::Hora: {
        const QTime h =
            v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), Qt::ISODate);
        return !h.isValid() ? QVariant() : sqlite ? QVariant(h.toString("HH:mm:ss")) : QVariant(h);
    }
    case TipoCampo::DataHora: {
        const QDateTime d = v.typeId() == QMetaType::QDateTime
                                ? v.toDateTime()
                                : QDateTime::fromString(v.toString(), Qt::ISODate);
        return !d.isValid() ? QVariant() : sqlite ? QVariant(d.toString("yyyy-MM-dd HH:mm:ss")) : QVariant(d);
    }
    case TipoCampo::Grafico:
        return v.toByteArray();
    }
    return v;
}

const DefTabela& tabela_de(Banco& banco, const QString& nome)
{
    // The label layouts exist in both databases with the same fields.
    for (const DefTabela& t : tabelas_dados())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return t;
    for (const DefTabela& t : tabelas_locais())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return t;
    throw ErroCadastros(QString("Tabela desconhecida: %1").arg(nome));
}

} // namespace

Insersor::Insersor(Banco& banco, const QString& tabela, const QStringList& colunas, int linhas_por_lote)
    : banco_(banco), tabela_(tabela), lote_(qMax(1, linhas_por_lote))
{
    const DefTabela& t = tabela_de(banco, tabela);
    for (const QString& c : colunas) {
        const DefCampo* f = t.campo(c);
        if (!f)
            throw ErroCadastros(QString("A tabela %1 não tem a coluna %2").arg(tabela, c));
        campos_ << f;
        colunas_sql_ << id(banco, f->nome);
    }
    // A statement with as many parameters as the engine allows per statement.
    const int max_param = 30000;
    lote_ = qMax(1, qMin(lote_, max_param / qMax(1, int(campos_.size()))));
}

// Rows not sent by termina() are dropped: a destructor runs while an error
// unwinds too, and the transaction is then being rolled back anyway.
Insersor::~Insersor() = default;

void Insersor::insere(const QVariantList& valores)
{
    if (valores.size() != campos_.size())
        throw ErroCadastros(QString("Número de valores errado para %1").arg(tabela_));
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant v = para_coluna(valores[i], *campos_[i], banco_.motor());
        // The statements go past Banco::executa: its refusal of U+0000 is repeated here.
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            throw ErroBanco(mensagem_texto_nulo(), QString("insert into %1").arg(tabela_), QString());
        pendentes_ << v;
    }
    if (pendentes_.size() >= lote_ * campos_.size())
        envia(lote_);
}

void Insersor::termina()
{
    if (!pendentes_.isEmpty())
        envia(pendentes_.size() / campos_.size());
}

void Insersor::envia(int linhas)
{
    const QString marcas = "(" + QStringList(campos_.size(), "?").join(",") + ")";
    auto prepara = [&](int n) {
        auto q = std::make_unique<QSqlQuery>(banco_.conexao());
        const QString sql =
            QString("insert into %1 (%2) values %3")
                .arg(id(banco_, tabela_), colunas_sql_.join(","), QStringList(n, marcas).join(","));
        if (!q->prepare(sql))
            throw ErroBanco(QString("Não foi possível preparar a inclusão em %1.").arg(tabela_), sql,
                            q->lastError().text());
        return q;
    };
    std::unique_ptr<QSqlQuery> parcial;
    QSqlQuery* q = nullptr;
    if (linhas == lote_) {
        if (!cheio_)
            cheio_ = prepara(lote_);
        q = cheio_.get();
    } else {
        parcial = prepara(linhas);
        q = parcial.get();
    }
    for (int i = 0; i < pendentes_.size(); ++i)
        q->bindValue(i, pendentes_[i]);
    if (!q->exec())
        throw ErroBanco(
            QString("Falha ao incluir linhas em %1: %2").arg(tabela_, q->lastError().databaseText()),
            q->lastQuery(), q->lastError().text());
    total_ += linhas;
    pendentes_.clear();
}

qint64 maximo(Banco& banco, const QString& tabela, const QString& coluna)
{
    const DefTabela& t = tabela_de(banco, tabela);
    const DefCampo* c = t.campo(coluna);
    if (!c)
        throw ErroCadastros(QString("A tabela %1 não tem a coluna %2").arg(tabela, coluna));
    return banco.escalar(QString("select max(%1) from %2").arg(id(banco, c->nome), id(banco, t.nome)))
        .toLongLong();
}

// ---------------------------------------------------------------------------
// CSV import

namespace
{

QString decodifica(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (utf8.hasError()) {
        // Files exported by older programs come in the Windows code page;
        // Latin-1 reads the letters the registry names use.
        QStringDecoder latin(QStringDecoder::Latin1);
        texto = latin(bytes);
    }
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// Splits one CSV line; fields may be enclosed in double quotes ("" inside).
// A quote left open to the end of the line is an error naming the line (the
// field would otherwise swallow the separators after it).
QStringList campos_csv(const QString& linha, QChar separador, int numero)
{
    QStringList r;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (aspas) {
            if (c == u'"') {
                if (i + 1 < linha.size() && linha[i + 1] == u'"') {
                    atual += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == separador) {
            r << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (aspas)
        throw ErroCadastros(QString("Linha %1, coluna %2: aspas abertas e não fechadas.").arg(numero).arg(r.size() + 1));
    r << atual;
    return r;
}

QVariant valor_csv(const QString& texto, const DefCampo& c, int linha)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant();
    // Refused here with the line and column, as the program's own writes
    // refuse it on both engines (SQLite would store it, PostgreSQL fail).
    if (t.contains(QChar(0)))
        throw ErroCadastros(QString("Linha %1, coluna %2: %3").arg(linha).arg(c.nome, mensagem_texto_nulo()));
    auto erro = [&](const QString& o_que) {
        return ErroCadastros(
            QString("Linha %1, coluna %2: %3 (\"%4\").").arg(linha).arg(c.nome, o_que, t.left(40)));
    };
    bool ok = false;
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo:
        if (t.size() > (c.tamanho > 0 ? c.tamanho : 20))
            throw erro(QString("texto maior que %1 caracteres").arg(c.tamanho));
        return t;
    case TipoCampo::Memo:
        return t;
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc: {
        // Integer columns are 32-bit on both engines: a larger number would
        // be stored by one and refused by the other.
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            throw erro("não é um número inteiro");
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw erro("número inteiro fora do limite (de -2147483648 a 2147483647)");
        return n;
    }
    case TipoCampo::Real: {
        QString n = t;
        if (n.contains(u','))
            n = n.remove(u'.').replace(u',', u'.');
        const double x = n.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            throw erro("não é um número");
        return x;
    }
    case TipoCampo::Logico: {
        const QString u = t.toUpper();
        if (u == "TRUE" || u == "1" || u == "S" || u == "SIM")
            return true;
        if (u == "FALSE" || u == "0" || u == "N" || u == "NAO" || u == QString("NÃO"))
            return false;
        throw erro("não é verdadeiro nem falso");
    }
    case TipoCampo::Data: {
        QDate d = QDate::fromString(t, "dd/MM/yyyy");
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw erro("não é uma data");
        return d;
    }
    default:
        throw erro("tipo de coluna que não se importa");
    }
}

} // namespace

int importa_csv(Banco& banco, const QString& tabela, const QString& arquivo, bool substitui)
{
    static const QStringList permitidas = {"cidades", "cf", "cest", "anp", "cfop", "classemo"};
    if (!permitidas.contains(tabela.toLower()))
        throw ErroCadastros(
            QString("Só se importam as tabelas de referência: %1.").arg(permitidas.join(", ")));
    const DefTabela& t = tabela_de(banco, tabela);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCadastros(QString("Não foi possível ler o arquivo %1").arg(arquivo));
    const QStringList linhas = decodifica(f.readAll()).split(QRegularExpression("\r\n|\n|\r"));
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty())
        throw ErroCadastros(QString("O arquivo %1 está vazio.").arg(arquivo));
    const QChar sep = linhas.first().contains(u';') ? u';' : u',';
    QList<const DefCampo*> campos;
    QStringList nomes;
    for (const QString& nome : campos_csv(linhas.first(), sep, 1)) {
        const DefCampo* c = t.campo(nome.trimmed());
        if (!c)
            throw ErroCadastros(
                QString("A tabela %1 não tem a coluna \"%2\" do cabeçalho.").arg(t.nome, nome.trimmed()));
        if (campos.contains(c))
            throw ErroCadastros(QString("Linha 1, coluna %1: a coluna \"%2\" aparece duas vezes no cabeçalho.")
                                    .arg(campos.size() + 1)
                                    .arg(nome.trimmed()));
        campos << c;
        nomes << c->nome;
    }
    // Cities: the state code is the first two digits of the IBGE code.
    const bool deriva_uf = t.nome == "cidades" && nomes.contains("id") && !nomes.contains("codigouf");
    if (deriva_uf)
        nomes << "codigouf";

    Transacao tr(banco);
    if (substitui)
        banco.executa(QString("delete from %1").arg(id(banco, t.nome)));
    Insersor ins(banco, t.nome, nomes);
    for (int i = 1; i < linhas.size(); ++i) {
        if (linhas[i].trimmed().isEmpty())
            continue;
        const QStringList v = campos_csv(linhas[i], sep, i + 1);
        if (v.size() != campos.size())
            throw ErroCadastros(QString("Linha %1: %2 colunas, o cabeçalho tem %3.")
                                    .arg(i + 1)
                                    .arg(v.size())
                                    .arg(campos.size()));
        QVariantList valores;
        for (int j = 0; j < campos.size(); ++j)
            valores << valor_csv(v[j], *campos[j], i + 1);
        if (deriva_uf)
            valores << v[nomes.indexOf("id")].trimmed().left(2);
        ins.insere(valores);
    }
    ins.termina();
    tr.confirma();
    return int(ins.total());
}

const QList<CidadeAmostra>& amostra_cidades()
{
    static const QList<CidadeAmostra> lista = [] {
        // IBGE code, name, state, first digits of the postal codes
        static const char* const dados[][4] = {
            {"3550308", "São Paulo", "SP", "01000"},
            {"3509502", "Campinas", "SP", "13000"},
            {"3548500", "Santos", "SP", "11000"},
            {"3518800", "Guarulhos", "SP", "07000"},
            {"3543402", "Ribeirão Preto", "SP", "14000"},
            {"3552205", "Sorocaba", "SP", "18000"},
            {"3549904", "São José dos Campos", "SP", "12200"},
            {"3534401", "Osasco", "SP", "06000"},
            {"3547809", "Santo André", "SP", "09000"},
            {"3548708", "São Bernardo do Campo", "SP", "09600"},
            {"3525904", "Jundiaí", "SP", "13200"},
            {"3538709", "Piracicaba", "SP", "13400"},
            {"3506003", "Bauru", "SP", "17000"},
            {"3516200", "Franca", "SP", "14400"},
            {"3304557", "Rio de Janeiro", "RJ", "20000"},
            {"3303302", "Niterói", "RJ", "24000"},
            {"3301702", "Duque de Caxias", "RJ", "25000"},
            {"3303906", "Petrópolis", "RJ", "25600"},
            {"3303500", "Nova Iguaçu", "RJ", "26000"},
            {"3301009", "Campos dos Goytacazes", "RJ", "28000"},
            {"3306305", "Volta Redonda", "RJ", "27200"},
            {"3306107", "Valença", "RJ", "27600"},
            {"3106200", "Belo Horizonte", "MG", "30000"},
            {"3170206", "Uberlândia", "MG", "38400"},
            {"3136702", "Juiz de Fora", "MG", "36000"},
            {"3118601", "Contagem", "MG", "32000"},
            {"3143302", "Montes Claros", "MG", "39400"},
            {"3106705", "Betim", "MG", "32600"},
            {"3170107", "Uberaba", "MG", "38000"},
            {"4106902", "Curitiba", "PR", "80000"},
            {"4113700", "Londrina", "PR", "86000"},
            {"4115200", "Maringá", "PR", "87000"},
            {"4104808", "Cascavel", "PR", "85800"},
            {"4119905", "Ponta Grossa", "PR", "84000"},
            {"4108304", "Foz do Iguaçu", "PR", "85850"},
            {"4314902", "Porto Alegre", "RS", "90000"},
            {"4305108", "Caxias do Sul", "RS", "95000"},
            {"4314407", "Pelotas", "RS", "96000"},
            {"4316907", "Santa Maria", "RS", "97000"},
            {"4304606", "Canoas", "RS", "92000"},
            {"4313409", "Novo Hamburgo", "RS", "93300"},
            {"4314100", "Passo Fundo", "RS", "99000"},
            {"4205407", "Florianópolis", "SC", "88000"},
            {"4209102", "Joinville", "SC", "89200"},
            {"4202404", "Blumenau", "SC", "89000"},
            {"4204202", "Chapecó", "SC", "89800"},
            {"4208203", "Itajaí", "SC", "88300"},
            {"4204608", "Criciúma", "SC", "88800"},
            {"2927408", "Salvador", "BA", "40000"},
            {"2910800", "Feira de Santana", "BA", "44000"},
            {"2933307", "Vitória da Conquista", "BA", "45000"},
            {"2913606", "Ilhéus", "BA", "45650"},
            {"2932903", "Valença", "BA", "45400"},
            {"2304400", "Fortaleza", "CE", "60000"},
            {"2307304", "Juazeiro do Norte", "CE", "63000"},
            {"2312908", "Sobral", "CE", "62000"},
            {"2611606", "Recife", "PE", "50000"},
            {"2609600", "Olinda", "PE", "53000"},
            {"2604106", "Caruaru", "PE", "55000"},
            {"2611101", "Petrolina", "PE", "56300"},
            {"5300108", "Brasília", "DF", "70000"},
            {"1302603", "Manaus", "AM", "69000"},
            {"1501402", "Belém", "PA", "66000"},
            {"1500800", "Ananindeua", "PA", "67000"},
            {"1506807", "Santarém", "PA", "68000"},
            {"5208707", "Goiânia", "GO", "74000"},
            {"5201108", "Anápolis", "GO", "75000"},
            {"5201405", "Aparecida de Goiânia", "GO", "74900"},
            {"3205309", "Vitória", "ES", "29000"},
            {"3205200", "Vila Velha", "ES", "29100"},
            {"3205002", "Serra", "ES", "29160"},
            {"3201308", "Cariacica", "ES", "29140"},
            {"2408102", "Natal", "RN", "59000"},
            {"2408003", "Mossoró", "RN", "59600"},
            {"2507507", "João Pessoa", "PB", "58000"},
            {"2504009", "Campina Grande", "PB", "58400"},
            {"2704302", "Maceió", "AL", "57000"},
            {"2700300", "Arapiraca", "AL", "57300"},
            {"2800308", "Aracaju", "SE", "49000"},
            {"2211001", "Teresina", "PI", "64000"},
            {"2207702", "Parnaíba", "PI", "64200"},
            {"2111300", "São Luís", "MA", "65000"},
            {"2105302", "Imperatriz", "MA", "65900"},
            {"5103403", "Cuiabá", "MT", "78000"},
            {"5107602", "Rondonópolis", "MT", "78700"},
            {"5002704", "Campo Grande", "MS", "79000"},
            {"5003702", "Dourados", "MS", "79800"},
            {"1100205", "Porto Velho", "RO", "76800"},
            {"1200401", "Rio Branco", "AC", "69900"},
            {"1600303", "Macapá", "AP", "68900"},
            {"1400100", "Boa Vista", "RR", "69300"},
            {"1721000", "Palmas", "TO", "77000"},
        };
        QList<CidadeAmostra> r;
        for (const auto& d : dados)
            r << CidadeAmostra{d[0], QString::fromUtf8(d[1]), d[2], d[3]};
        return r;
    }();
    return lista;
}

int importa_amostra_cidades(Banco& banco)
{
    Transacao tr(banco);
    Insersor ins(banco, "cidades", {"id", "codigouf", "uf", "codigo", "cidade"});
    int n = 0;
    for (const CidadeAmostra& c : amostra_cidades()) {
        ++n;
        if (!banco.consulta("select id from cidades where id = ?", {c.ibge}).isEmpty())
            continue;
        ins.insere({c.ibge, c.ibge.left(2), c.uf, c.ibge.toInt(), c.nome});
    }
    ins.termina();
    tr.confirma();
    return int(ins.total());
}
