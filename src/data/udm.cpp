// The main data module: the local database of the working folder, the
// registry data it points to, and the shared cursors by component name.
#include "data/udm.h"
#include "comum/arquivos.h"
#include "data/arquivo_banco.h"
#include "data/ddl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

Tdm* modulo_atual = nullptr;

// How a component name of the windows maps onto a table, and the master it
// follows when it is a detail view.
struct Componente {
    const char* tabela;
    const char* mestre = nullptr;
    const char* campos_mestre = nullptr;  // comma-separated
    const char* campos_detalhe = nullptr; // comma-separated
    const char* indice = nullptr;
    bool local = false;
};

const QHash<QString, Componente>& componentes()
{
    static const QHash<QString, Componente> mapa = {
        // registry tables
        {QStringLiteral("tblsistema"), {"sistema"}},
        {QStringLiteral("tblconfigsenhas"), {"configs", nullptr, nullptr, nullptr, nullptr, true}},
        {QStringLiteral("tblcidades"), {"cidades"}},
        {QStringLiteral("tblcli"), {"cliente"}},
        {QStringLiteral("tblcli1"), {"cliente1", "tblcli", "codigo", "codigo"}},
        {QStringLiteral("tblcli2"), {"cliente2", "tblcli", "codigo", "codigo"}},
        {QStringLiteral("tblprod"), {"produtos"}},
        {QStringLiteral("tblbuscaprod"), {"produtos"}},
        {QStringLiteral("tblprodutos"), {"produtos"}},
        {QStringLiteral("tblsimilar"), {"produtos", "tblprod", "similar", "similar", "similar"}},
        {QStringLiteral("tblcomposicao"), {"prod1"}},
        {QStringLiteral("tblprod1"), {"prod1", "tblprod", "codigo", "produto", "produto"}},
        {QStringLiteral("tblprod2"), {"prod2", "tblprod", "codigo", "codigo"}},
        {QStringLiteral("tblcomplementos"), {"prod3", "tblbuscaprod", "codigo", "codigo"}},
        {QStringLiteral("tblprod4"), {"prod4", "tblprod", "codigo", "codigo"}},
        {QStringLiteral("tblprod8"), {"prod8"}},
        {QStringLiteral("tbloferta"), {"ofertas"}},
        {QStringLiteral("tblatalhos"), {"atalhos"}},
        {QStringLiteral("tblgrupos"), {"grupos"}},
        {QStringLiteral("tblservicos"), {"servicos"}},
        {QStringLiteral("tblclassemo"), {"classemo"}},
        {QStringLiteral("tblfunc"), {"funcion"}},
        {QStringLiteral("tblfuncion"), {"funcion"}},
        {QStringLiteral("tblfunc1"), {"funcion1", "tblfunc", "codigo", "codigo_funcion", "codigo_funcion"}},
        {QStringLiteral("tblacesso"), {"acesso"}},
        {QStringLiteral("tblacessos"), {"acessos", "tblfunc", "codigo", "codigo", "codigo"}},
        {QStringLiteral("tblfiliais"), {"integra"}},
        // movement tables
        {QStringLiteral("tblcr"), {"cr"}},
        {QStringLiteral("tblcp"), {"cp"}},
        {QStringLiteral("tblcaixa"), {"caixa"}},
        {QStringLiteral("tblcupom"), {"cupom"}},
        {QStringLiteral("tblprodcupom"), {"cupom1"}},
        {QStringLiteral("tblcupom1"), {"cupom1", "tblcupom", "numero", "numero"}},
        {QStringLiteral("tblcupom2"), {"cupom2"}},
        {QStringLiteral("tblcupom3"), {"cupom3"}},
        {QStringLiteral("tblcupom4"), {"cupom4"}},
        {QStringLiteral("tblcupom5"), {"cupom5"}},
        {QStringLiteral("tblcupom6"), {"cupom6"}},
        {QStringLiteral("tblcupom8"), {"cupom8"}},
        {QStringLiteral("tblcupom9"), {"cupom9"}},
        {QStringLiteral("tblcupom10"), {"cupom10"}},
        {QStringLiteral("tblcupom11"), {"cupom11"}},
        {QStringLiteral("tblcupom12"), {"cupom12"}},
        {QStringLiteral("tblcupom13"), {"cupom13"}},
        {QStringLiteral("tblcupom14"), {"cupom14"}},
        {QStringLiteral("tblcupom15"), {"cupom15"}},
        {QStringLiteral("tblcupom16"), {"cupom16"}},
        {QStringLiteral("tblcompra"), {"compra"}},
        {QStringLiteral("tblprodcompra"), {"compra1"}},
        {QStringLiteral("tbldevolucao"), {"devolve"}},
        {QStringLiteral("tbldevolve"), {"devolve"}},
        {QStringLiteral("tblperdas"), {"perdas"}},
        {QStringLiteral("tblinventario"), {"estoque"}},
        {QStringLiteral("tblpdv"), {"pdv"}},
        {QStringLiteral("tblpdv1"), {"pdv1"}},
        {QStringLiteral("tblvale"), {"despesas"}},
        {QStringLiteral("tblhistprod"), {"histprod", nullptr, nullptr, nullptr, nullptr, true}},
        {QStringLiteral("tblintegrae"), {"integrae"}},
        // configuration and reference tables
        {QStringLiteral("tblformas"), {"formas"}},
        {QStringLiteral("tblpgto"), {"desdobra"}},
        {QStringLiteral("tblcontas"), {"contas"}},
        {QStringLiteral("tblcc"), {"cc"}},
        {QStringLiteral("tblcf"), {"cf"}},
        {QStringLiteral("tblcfop"), {"cfop"}},
        {QStringLiteral("tblcest"), {"cest"}},
        {QStringLiteral("tblanp"), {"anp"}},
        {QStringLiteral("tblconfignf"), {"confignf"}},
        {QStringLiteral("tbletiquetas"), {"etiquetas"}},
        {QStringLiteral("tbletiq1"), {"etiq1", "tbletiquetas", "numero", "numero", "numero"}},
        {QStringLiteral("tbletiq2"), {"etiq2"}},
        {QStringLiteral("tbletiqueta"), {"etiquetas", nullptr, nullptr, nullptr, nullptr, true}},
        {QStringLiteral("tblescpos"), {"iescpos", nullptr, nullptr, nullptr, nullptr, true}},
        {QStringLiteral("tblpath"), {"path", nullptr, nullptr, nullptr, nullptr, true}},
    };
    return mapa;
}

QStringList lista(const char* s) { return s ? QString::fromLatin1(s).split(u',') : QStringList(); }

const DefTabela* def_local(const QString& nome)
{
    for (const DefTabela& t : tabelas_locais())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

struct Tdm::Impl {
    Banco local{QString(), Banco::Motor::SQLite};
    std::unique_ptr<Banco> dados;
    std::unique_ptr<Consulta> qru, qrul;
    QHash<QString, Cursor*> cursores;
    QStringList senhas_tabelas;
    QObject dono;
};

QString Tdm::arquivo_local() { return QStringLiteral("local.db"); }
QString Tdm::arquivo_dados() { return QStringLiteral("cadastros.db"); }

Tdm::Tdm(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    QDir trabalho = QDir::current();
    trabalho.mkpath(QStringLiteral("temp"));

    const QString arq_local = trabalho.absoluteFilePath(arquivo_local());
    if (!QFileInfo::exists(arq_local))
        throw ErroCadastros(QStringLiteral("O banco de dados local \"%1\" não foi encontrado na pasta de trabalho %2.")
                                .arg(arquivo_local(), trabalho.absolutePath()));
    d->local.abre_sqlite(arq_local);
    d->qrul = std::make_unique<Consulta>(d->local);

    // The two table passwords are settings of the working folder; neither
    // engine here encrypts tables with them, so they are only kept in memory
    // for whoever needs them, never logged or shown.
    {
        const QString ini = trabalho.absoluteFilePath(QStringLiteral("cadastros.ini"));
        protege_se_tem_senha(ini);
        QSettings s(ini, QSettings::IniFormat);
        d->senhas_tabelas = {s.value(QStringLiteral("tabelas/senha1")).toString(),
                             s.value(QStringLiteral("tabelas/senha2")).toString()};
    }

    const ConfigPath p = path();
    if (p.local) {
        QDir pasta(p.dados);
        if (p.dados.trimmed().isEmpty() || !pasta.exists())
            throw ErroCadastros(QStringLiteral("A pasta de dados \"%1\" não existe (tabela path, campo dados).").arg(p.dados));
        const QString arq = pasta.absoluteFilePath(arquivo_dados());
        if (!QFileInfo::exists(arq))
            throw ErroCadastros(QStringLiteral("O banco de dados \"%1\" não foi encontrado na pasta de dados %2.")
                                    .arg(arquivo_dados(), pasta.absolutePath()));
        d->dados = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
        d->dados->abre_sqlite(arq);
        // A damaged file (a bad copy, a disk fault) would fail some window
        // later or give wrong lists: refuse it now. The quick check reads
        // every page once (1.5 s for a 100,000-product file on a busy
        // machine), so it runs only when the file changed since this
        // working folder last found it whole.
        const QFileInfo fi(arq);
        const QString marca = QStringLiteral("%1:%2:%3")
                                  .arg(fi.absoluteFilePath())
                                  .arg(fi.size())
                                  .arg(fi.lastModified().toMSecsSinceEpoch());
        QFile conferido(trabalho.absoluteFilePath(QStringLiteral("temp/banco_conferido")));
        const bool marca_usavel = !QFileInfo(conferido.fileName()).isSymLink();
        const bool ja_conferido = marca_usavel && conferido.open(QIODevice::ReadOnly) && QString::fromUtf8(conferido.readAll()) == marca;
        conferido.close();
        const QString defeitos = ja_conferido ? QString() : defeitos_sqlite(*d->dados, false);
        if (!defeitos.isEmpty()) {
            const QString causa = causa_sem_abrir_sqlite(arq);
            if (!causa.isEmpty())
                throw ErroCadastros(causa);
            throw ErroCadastros(QStringLiteral("O banco de dados %1 está danificado (%2). Restaure a última cópia "
                                               "com \"cadastros-admin restaura\".")
                                    .arg(arq, defeitos.left(200)));
        }
        if (!ja_conferido && marca_usavel && conferido.open(QIODevice::WriteOnly | QIODevice::Truncate))
            conferido.write(marca.toUtf8());
        for (const char* sub : {"documentos", "compras", "os", "imagens"})
            pasta.mkpath(QString::fromLatin1(sub)); // a failure shows later as a missing folder
    } else {
        bool ok = false;
        const int porta = p.portabanco.trimmed().toInt(&ok);
        if (!ok || porta <= 0 || porta > 65535)
            throw ErroCadastros(
                QStringLiteral("A porta do servidor de banco de dados \"%1\" não é um número válido (tabela path, campo portabanco).")
                    .arg(p.portabanco));
        const QString host = !p.ipserver.trimmed().isEmpty() ? p.ipserver.trimmed() : p.hostserver.trimmed();
        if (host.isEmpty())
            throw ErroCadastros(QStringLiteral("O endereço do servidor de banco de dados não foi informado "
                                               "(tabela path, campos ipserver e hostserver)."));
        d->dados = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
        d->dados->abre_postgres(host, porta, p.banco.trimmed(), p.user.trimmed(), p.pw);
    }
    // Tables of another version would fail later, in the middle of some
    // window; say so now, with what to do.
    const int versao = versao_gravada(*d->dados);
    if (versao == 0)
        throw ErroCadastros(QStringLiteral("O banco de dados não tem as tabelas do sistema. Crie-o com "
                                           "\"cadastros-admin cria\"."));
    if (versao < versao_esquema())
        throw ErroCadastros(QStringLiteral("O banco de dados está na versão %1 das tabelas e este programa usa a "
                                           "versão %2. Atualize-o com \"cadastros-admin atualiza\".")
                                .arg(versao)
                                .arg(versao_esquema()));
    if (versao > versao_esquema())
        throw ErroCadastros(QStringLiteral("O banco de dados está na versão %1 das tabelas, mais nova que a deste "
                                           "programa (%2). Instale a versão atual do programa.")
                                .arg(versao)
                                .arg(versao_esquema()));
    // A table, column or index that is missing (an interrupted build) would
    // make a window fail or a list crawl much later: refuse now.
    const FaltasEsquema faltas = confere_esquema(*d->dados, tabelas_dados());
    if (!faltas.vazio()) {
        // The command first and the list short: the alert shows the whole
        // message (the administrator's "atualiza" lists every object).
        QStringList nomes;
        for (const QString& t : faltas.tabelas)
            nomes << QStringLiteral("tabela ") + t;
        for (const QString& c : faltas.colunas)
            nomes << QStringLiteral("coluna ") + c;
        for (const QString& i : faltas.indices)
            nomes << QStringLiteral("índice ") + i;
        for (const QString& g : faltas.gatilhos)
            nomes << QStringLiteral("gatilho ") + g;
        const qsizetype total = nomes.size();
        if (total > 4) {
            nomes.resize(3);
            nomes << QStringLiteral("mais %1").arg(total - 3);
        }
        throw ErroCadastros(QStringLiteral("O banco de dados está incompleto. Corrija-o com \"cadastros-admin "
                                           "atualiza\", que refaz o que falta (falta: %1).")
                                .arg(nomes.join(QStringLiteral(", "))));
    }
    d->qru = std::make_unique<Consulta>(*d->dados);
    aparece_infos = false;
}

Tdm::~Tdm()
{
    qDeleteAll(d->cursores);
    d->cursores.clear();
    if (modulo_atual == this)
        modulo_atual = nullptr;
}

Banco& Tdm::dbdados() { return *d->dados; }
Banco& Tdm::dblocal() { return d->local; }
Consulta& Tdm::qru() { return *d->qru; }
Consulta& Tdm::qrul() { return *d->qrul; }
bool Tdm::sessao_remota() const { return d->dados && d->dados->motor() == Banco::Motor::PostgreSQL; }
QStringList Tdm::senhas_tabelas() const { return d->senhas_tabelas; }

ConfigPath Tdm::path()
{
    const auto linhas = d->local.consulta(QStringLiteral("select * from path limit 1"));
    if (linhas.isEmpty())
        throw ErroCadastros(QStringLiteral("A tabela path do banco de dados local está vazia."));
    const QVariantMap& r = linhas.first();
    auto txt = [&](const char* n) { return r.value(QString::fromLatin1(n).toLower()).toString(); };
    // A boolean reads true only when its text, upper-cased, is "TRUE".
    auto logico = [&](const char* n) {
        const QVariant v = r.value(QString::fromLatin1(n).toLower());
        if (v.isNull())
            return false;
        if (v.typeId() == QMetaType::QString)
            return v.toString().trimmed().toUpper() == QLatin1String("TRUE");
        return v.toBool();
    };
    ConfigPath p;
    p.dados = txt("dados");
    p.local = logico("local");
    p.preview = logico("preview");
    p.ipserver = txt("ipserver");
    p.hostserver = txt("hostserver");
    p.banco = txt("banco");
    p.portabanco = txt("portabanco");
    p.id = txt("id");
    p.alterar_qtde_produto = logico("alterar_qtde_produto");
    p.camera_host_ip = txt("camera_host_ip");
    p.user = txt("user");
    p.pw = txt("pw");
    p.ca_infos_prod = logico("ca_infos_prod");
    return p;
}

Cursor& Tdm::tabela(const QString& componente)
{
    const QString nome = componente.toLower();
    if (Cursor* c = d->cursores.value(nome))
        return *c;
    const auto it = componentes().constFind(nome);
    if (it == componentes().constEnd())
        throw ErroCadastros(QStringLiteral("Componente de tabela desconhecido: %1").arg(componente));
    const Componente& k = it.value();
    const QString tab = QString::fromLatin1(k.tabela);
    Cursor* c;
    if (k.local) {
        const DefTabela* def = def_local(tab);
        if (!def)
            throw ErroCadastros(QStringLiteral("A tabela local \"%1\" não está declarada.").arg(tab));
        c = new Cursor(d->local, *def);
    } else {
        c = new Cursor(*d->dados, tab);
    }
    d->cursores.insert(nome, c);
    if (k.indice)
        c->setIndice(QString::fromLatin1(k.indice));
    if (k.mestre)
        c->setMestre(&tabela(QString::fromLatin1(k.mestre)), lista(k.campos_mestre), lista(k.campos_detalhe));
    return *c;
}

QStringList Tdm::componentes_conhecidos()
{
    QStringList r = componentes().keys();
    r.sort();
    return r;
}

Tdm& dm()
{
    if (!modulo_atual)
        throw ErroCadastros(QStringLiteral("O módulo de dados não foi criado."));
    return *modulo_atual;
}

void instala_dm(Tdm* modulo) { modulo_atual = modulo; }
