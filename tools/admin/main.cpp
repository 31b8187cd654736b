// cadastros-admin: creates, upgrades and seeds the databases of the program,
// writes working folders, generates demo data and imports reference tables.
#include "copias.h"
#include "demo.h"
#include "migra.h"
#include "operacoes.h"
#include "segredos.h"
#ifdef CAD_ADMIN_ETIQUETAS
#include "etiquetas_admin.h"
#endif

#include "data/auditoria.h"
#include "esquema_doc.h"
#include "comum/rede.h"
#include "data/ddl.h"
#ifdef CAD_TEM_PLANILHAS
#include "planilhas/importa_clientes.h"
#ifdef CAD_PLANILHAS_PRODUTOS
#include "planilhas/importa_produtos.h"
#endif
#endif
#include "data/udm.h"
#include "services/cache_consultas.h"
#ifdef CAD_TEM_NFE
#include "nfe/importa_nfe.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{

void escreve(const QString& texto)
{
    std::fprintf(stdout, "%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}
void erro(const QString& texto)
{
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
}

const char* const AJUDA_GERAL =
    "Uso: cadastros-admin COMANDO [opções]\n"
    "\n"
    "Comandos:\n"
    "  cria      cria um banco de dados novo com as tabelas e as linhas iniciais\n"
    "  atualiza  atualiza as tabelas de um banco para a versão deste programa\n"
    "  semeia    inclui as linhas iniciais que faltam (empresa, acessos, etiquetas)\n"
    "  local     grava o banco local de uma pasta de trabalho (tabela path)\n"
    "  demo      monta uma pasta de demonstração completa com dados fictícios\n"
    "  importa   importa cidades, NCM, CEST, ANP, CFOP ou classes de serviço de um CSV\n"
    "  migra     leva um banco SQLite inteiro para um servidor PostgreSQL\n"
    "  backup    faz uma cópia de segurança do banco (SQLite ou PostgreSQL)\n"
    "  restaura  restaura uma cópia de segurança num banco vazio\n"
    "  cache     lista ou esvazia o cache das consultas de CEP, CNPJ e produtos, inteiro ou de uma fonte\n"
    "  auditoria lista as alterações registradas (--desde DATA)\n"
    "  esquema   escreve a referência das tabelas para outros programas (docs/esquema.md)\n"
    "  importa-planilha  importa clientes ou produtos de uma planilha .xlsx ou .csv (--simula para conferir antes)\n"
    "  importa-nfe       cadastra e atualiza produtos pelo XML da NF-e do fornecedor (--simula para conferir antes)\n"
    "  etiqueta  grava a etiqueta de um produto (arquivo, saída padrão ou impressora)\n"
    "  balanca   exporta os produtos marcados para a balança\n"
    "\n"
    "Banco de dados (cria, atualiza, semeia, importa):\n"
    "  --sqlite ARQUIVO            arquivo SQLite\n"
    "  --pg \"host=... port=... dbname=... user=...\"   servidor PostgreSQL\n"
    "  --pg-senha-arquivo ARQUIVO  senha do PostgreSQL (\"-\": entrada padrão)\n"
    "  --senha-stdin               senha do PostgreSQL na primeira linha da entrada padrão\n"
    "  Sem eles valem PGPASSWORD e o arquivo PGPASSFILE (~/.pgpass). Senhas nunca vão na linha de\n"
    "  comando: qualquer usuário do computador a vê na lista de processos.\n"
    "\n"
    "Use \"cadastros-admin COMANDO --help\" para as opções de cada comando.\n";

int cmd_cria(QCommandLineParser& p)
{
    const Destino d = destino_de(p);
    if (!d.postgres() && QFileInfo(d.sqlite).exists() && QFileInfo(d.sqlite).size() > 0)
        throw ErroCadastros(
            QString("O arquivo %1 já existe; use \"atualiza\" ou escolha outro nome.").arg(d.sqlite));
    auto banco = abre_destino(d, true);
    cria_banco(*banco);
    escreve(QString("Banco criado em %1 (versão %2 do esquema).").arg(d.descricao()).arg(versao_esquema()));
    return 0;
}

int cmd_atualiza(QCommandLineParser& p)
{
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    const ResultadoAtualizacao r = atualiza_banco(*banco);
    if (!r.refeitos.vazio())
        escreve(QString("Refeito o que faltava: %1.").arg(r.refeitos.descricao()));
    if (r.antes == r.depois)
        escreve(QString("O banco %1 já está na versão %2 do esquema.").arg(d.descricao()).arg(r.depois));
    else
        escreve(QString("Banco %1 atualizado da versão %2 para a %3.")
                    .arg(d.descricao())
                    .arg(r.antes)
                    .arg(r.depois));
    return 0;
}

int cmd_semeia(QCommandLineParser& p)
{
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    const int n = semeia(*banco);
    escreve(QString("%1 linha(s) incluída(s) em %2.").arg(n).arg(d.descricao()));
    return 0;
}

int cmd_local(QCommandLineParser& p)
{
    if (!p.isSet("pasta"))
        throw ErroCadastros("Informe a pasta de trabalho com --pasta PASTA.");
    if (p.isSet("dados") == p.isSet("pg"))
        throw ErroCadastros(
            "Informe onde estão os dados: --dados PASTA (banco local) ou --pg \"...\" (servidor).");
    const QString pasta = p.value("pasta");
    if (p.isSet("dados")) {
        const QString dados = p.value("dados");
        if (!QFileInfo(dados).isDir())
            throw ErroCadastros(QString("A pasta de dados não existe: %1").arg(dados));
        escreve_pasta_local(pasta, dados);
    } else {
        escreve_pasta_local(pasta, servidor_de(p), p.value("dados-servidor"));
    }
    escreve(QString("Banco local gravado em %1.").arg(QDir(pasta).filePath(Tdm::arquivo_local())));
    return 0;
}

int inteiro(const QCommandLineParser& p, const QString& opcao, int padrao)
{
    if (!p.isSet(opcao))
        return padrao;
    bool ok = false;
    const int n = p.value(opcao).toInt(&ok);
    if (!ok || n < 0)
        throw ErroCadastros(QString("--%1 espera um número inteiro não negativo.").arg(opcao));
    return n;
}

int cmd_demo(QCommandLineParser& p)
{
    if (!p.isSet("pasta"))
        throw ErroCadastros("Informe a pasta da demonstração com --pasta PASTA.");
    OpcoesDemo o;
    o.clientes = inteiro(p, "clientes", o.clientes);
    o.produtos = inteiro(p, "produtos", o.produtos);
    o.vendas = p.isSet("vendas") ? inteiro(p, "vendas", 0) : -1;
    o.semente = quint32(inteiro(p, "semente", int(o.semente)));
    if (p.isSet("senha-admin"))
        throw ErroCadastros("A senha do ADMIN não pode ir na linha de comando (qualquer usuário deste computador "
                            "a vê na lista de processos). Use --senha-admin-arquivo ARQUIVO (\"-\": entrada "
                            "padrão) ou a variável CADASTROS_SENHA_ADMIN.");
    o.senha_admin = le_segredo(p.value("senha-admin-arquivo"), "CADASTROS_SENHA_ADMIN");

    const QString pasta = QFileInfo(p.value("pasta")).absoluteFilePath();
    const QString dados = QDir(pasta).filePath("dados");
    if (!QDir().mkpath(dados))
        throw ErroCadastros(QString("Não foi possível criar a pasta %1").arg(dados));
    for (const char* sub : {"documentos", "compras", "os", "imagens"})
        QDir(dados).mkpath(sub);

    Destino d;
    if (p.isSet("pg")) {
        d = destino_pg(p);
    } else {
        d = Destino::de_sqlite(QDir(dados).filePath(Tdm::arquivo_dados()));
        if (QFileInfo(d.sqlite).exists())
            throw ErroCadastros(
                QString("Já existe um banco em %1; apague a pasta ou escolha outra.").arg(d.sqlite));
    }
    QElapsedTimer relogio;
    relogio.start();
    auto banco = abre_destino(d, true);
    if (versao_gravada(*banco) > 0)
        throw ErroCadastros(
            QString("O banco %1 já tem tabelas; use um banco vazio para a demonstração.").arg(d.descricao()));
    cria_banco(*banco);
    gera_demo(*banco, o, [](const QString& t) { escreve(t); });
    banco->fecha();
    if (d.postgres())
        escreve_pasta_local(pasta, d);
    else
        escreve_pasta_local(pasta, dados);
    escreve(QString("Demonstração pronta em %1 (%2 clientes, %3 produtos) em %4 s.")
                .arg(pasta)
                .arg(o.clientes)
                .arg(o.produtos)
                .arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
    escreve(QString("Para usar: cd %1 && cadastros").arg(pasta));
    return 0;
}

// The SQLite database of a folder or a file.
QString arquivo_sqlite(const QString& caminho)
{
    return QFileInfo(caminho).isDir() ? QDir(caminho).filePath(Tdm::arquivo_dados()) : caminho;
}

int cmd_migra(QCommandLineParser& p)
{
    if (!p.isSet("sqlite") || !p.isSet("pg"))
        throw ErroCadastros("Informe a origem com --sqlite PASTA_OU_ARQUIVO e o destino com --pg \"...\".");
    const QString origem_arq = arquivo_sqlite(p.value("sqlite"));
    if (!QFileInfo(origem_arq).isFile())
        throw ErroCadastros(QString("O banco de origem não existe: %1").arg(origem_arq));
    const Destino destino = servidor_de(p);
    QElapsedTimer relogio;
    relogio.start();
    auto origem = abre_destino(Destino::de_sqlite(origem_arq), false);
    auto alvo = abre_destino(destino, true);
    OpcoesMigra o;
    o.substitui = p.isSet("substitui");
    o.aviso = [](const QString& t) { escreve(t); };
    const QList<ResumoTabela> r = migra_banco(*origem, *alvo, o);
    qint64 linhas = 0;
    for (const ResumoTabela& t : r)
        linhas += t.linhas;
    escreve(QString("%1 tabelas, %2 linhas levadas para %3 e conferidas (contagens e somas iguais) em %4 s.")
                .arg(r.size())
                .arg(linhas)
                .arg(destino.descricao())
                .arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
    if (p.isSet("arquivos")) {
        const int n = copia_arquivos_dados(QFileInfo(origem_arq).absolutePath(), p.value("arquivos"),
                                           p.isSet("substitui"), [](const QString& t) { escreve(t); });
        escreve(QString("%1 arquivo(s) de notas e imagens copiados para %2.").arg(n).arg(p.value("arquivos")));
    }
    if (p.isSet("pasta")) {
        escreve_pasta_local(p.value("pasta"), destino, p.value("dados-servidor"));
        escreve(QString("A pasta de trabalho %1 agora usa o servidor.").arg(p.value("pasta")));
    }
    return 0;
}

int cmd_backup(QCommandLineParser& p)
{
    if (!p.isSet("para"))
        throw ErroCadastros("Informe onde gravar a cópia com --para ARQUIVO_OU_PASTA.");
    Destino d = destino_de(p);
    if (!d.postgres())
        d.sqlite = arquivo_sqlite(d.sqlite);
    const QString arquivo = faz_copia(d, p.value("para"), inteiro(p, "manter", 0));
    escreve(QString("Cópia de segurança gravada em %1 (versão %2 do esquema).")
                .arg(arquivo)
                .arg(versao_da_copia(arquivo)));
    return 0;
}

int cmd_restaura(QCommandLineParser& p)
{
    if (!p.isSet("de"))
        throw ErroCadastros("Informe a cópia com --de ARQUIVO.");
    Destino d = destino_de(p);
    const int versao = restaura_copia(p.value("de"), d, p.isSet("substitui"));
    escreve(QString("Cópia restaurada em %1 (versão %2 do esquema).").arg(d.descricao()).arg(versao));
    if (versao < versao_esquema())
        escreve(QString("O banco restaurado está na versão %1; atualize-o com \"cadastros-admin atualiza\".")
                    .arg(versao));
    return 0;
}

int cmd_importa(QCommandLineParser& p)
{
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    if (p.isSet("municipios")) {
        const ResultadoMunicipios r = importa_municipios(*banco, p.value("municipios"));
        escreve(QString("Municípios: %1 incluído(s), %2 alterado(s).").arg(r.incluidos).arg(r.alterados));
        return 0;
    }
    if (p.isSet("amostra-cidades")) {
        escreve(QString("%1 cidade(s) incluída(s).").arg(importa_amostra_cidades(*banco)));
        return 0;
    }
    if (!p.isSet("tabela") || !p.isSet("arquivo"))
        throw ErroCadastros("Informe --tabela e --arquivo (ou --amostra-cidades).");
    const int n = importa_csv(*banco, p.value("tabela"), p.value("arquivo"), p.isSet("substitui"));
    escreve(QString("%1 linha(s) importada(s) em %2.").arg(n).arg(p.value("tabela")));
    return 0;
}

int cmd_cache(QCommandLineParser& p)
{
    const bool lista = p.isSet("lista");
    const bool remove = p.isSet("remove-fonte");
    if (int(p.isSet("limpa")) + int(lista) + int(remove) != 1)
        throw ErroCadastros("Use \"cadastros-admin cache --limpa | --lista [--fonte FONTE] | --remove-fonte FONTE "
                            "[--pasta PASTA]\".");
    const QString pasta = p.isSet("pasta") ? p.value("pasta") : QDir::currentPath();
    const QString arquivo = QDir(pasta).filePath("consultas.db");
    if (!QFileInfo::exists(arquivo)) {
        escreve(QString("Não há cache de consultas em %1.").arg(pasta));
        return 0;
    }
    const CacheConsultas cache(arquivo);
    if (lista) {
        // One answer a line: kind, key, found or not, source, when (UTC).
        const QList<ResumoCache> linhas = cache.lista(p.value("fonte").trimmed());
        for (const ResumoCache& l : linhas)
            escreve(QString("%1;%2;%3;%4;%5")
                        .arg(l.tipo, l.chave, l.achou ? QString("achou") : QString("não existe"), l.fonte,
                             l.quando.toString(Qt::ISODate)));
        escreve(QString("%1 consulta(s) no cache %2.").arg(linhas.size()).arg(arquivo));
        return 0;
    }
    const int n = remove ? cache.remove_fonte(p.value("remove-fonte").trimmed()) : cache.limpa();
    if (n < 0)
        throw ErroCadastros(QString("Não foi possível abrir o cache %1.").arg(arquivo));
    escreve(QString("%1 consulta(s) removida(s) do cache %2.").arg(n).arg(arquivo));
    return 0;
}

int cmd_auditoria(QCommandLineParser& p)
{
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    FiltroAuditoria f;
    f.limite = 0;
    if (p.isSet("desde")) {
        const QString t = p.value("desde");
        QDate data = QDate::fromString(t, "dd/MM/yyyy");
        if (!data.isValid())
            data = QDate::fromString(t, Qt::ISODate);
        if (!data.isValid())
            throw ErroCadastros(QString("Data inválida: %1 (use dd/mm/aaaa).").arg(t));
        f.desde = QDateTime(data, QTime(0, 0));
    }
    f.operador = p.value("operador");
    f.tabela = p.value("tabela");
    f.chave = p.value("chave");
    const QList<RegistroAuditoria> lista = consulta_auditoria(*banco, f);
    // Oldest first, as a log reads.
    for (auto it = lista.crbegin(); it != lista.crend(); ++it)
        escreve(QString("%1\t%2\t%3\t%4\t%5\t%6\t%7")
                    .arg(it->momento.toString("dd/MM/yyyy hh:mm:ss"), it->estacao, it->operador, it->tabela,
                         it->chave, it->operacao, it->resumo()));
    escreve(QString("%1 alteração(ões).").arg(lista.size()));
    return 0;
}

#ifdef CAD_TEM_PLANILHAS
int cmd_importa_planilha(QCommandLineParser& p)
{
    const QString cadastro = p.value("cadastro");
#ifdef CAD_PLANILHAS_PRODUTOS
    if (cadastro != "clientes" && cadastro != "produtos")
        throw ErroCadastros("Informe --cadastro clientes ou --cadastro produtos.");
#else
    if (cadastro != "clientes")
        throw ErroCadastros("Informe --cadastro clientes (produtos não fazem parte desta instalação).");
#endif
    const bool produtos = cadastro == "produtos";
    if (!p.isSet("arquivo"))
        throw ErroCadastros("Informe a planilha com --arquivo ARQUIVO (.xlsx ou .csv).");
    OpcoesImportacao op;
    op.arquivo = p.value("arquivo");
    op.folha = p.isSet("folha") ? p.value("folha").toInt() - 1 : 0;
    if (produtos) {
        const QString por = p.isSet("identifica") ? p.value("identifica") : QString("codigo");
        if (por != "codigo" && por != "barra" && por != "referencia")
            throw ErroCadastros("--identifica aceita codigo, barra ou referencia para produtos.");
        op.por_produto = por == "barra"        ? IdentificaProduto::Barra
                         : por == "referencia" ? IdentificaProduto::Referencia
                                               : IdentificaProduto::Codigo;
        op.altera_estoque = !p.isSet("sem-estoque");
    } else {
        const QString por = p.isSet("identifica") ? p.value("identifica") : QString("documento");
        if (por != "codigo" && por != "documento")
            throw ErroCadastros("--identifica aceita codigo ou documento.");
        op.por = por == "codigo" ? IdentificaCliente::Codigo : IdentificaCliente::Documento;
    }
    op.atualiza_existentes = p.isSet("atualiza");
    op.ignora_recusadas = p.isSet("ignora-recusadas");
    for (const QString& par : p.values("coluna")) {
        const int igual = par.indexOf('=');
        if (igual <= 0)
            throw ErroCadastros(QString("--coluna espera TITULO=CAMPO: %1").arg(par));
        op.mapa.insert(par.left(igual).trimmed(), par.mid(igual + 1).trimmed());
    }
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    const bool simula = p.isSet("simula");
#ifdef CAD_PLANILHAS_PRODUTOS
    const ResultadoImportacao r = produtos ? importa_produtos(*banco, op, simula) : importa_clientes(*banco, op, simula);
#else
    const ResultadoImportacao r = importa_clientes(*banco, op, simula);
#endif
    for (int i = 0; i < r.titulos.size(); ++i)
        escreve(QString("Coluna \"%1\" -> %2").arg(r.titulos[i], r.campos[i].isEmpty() ? QString("(ignorada)") : r.campos[i]));
    for (const QString& l : r.relatorio())
        escreve(l);
    if (simula) {
        escreve("Simulação: nada foi gravado.");
        return r.recusados > 0 ? 3 : 0;
    }
    if (!r.gravou) {
        escreve("Há linhas recusadas: nada foi gravado (use --ignora-recusadas para gravar as demais).");
        return 3;
    }
    escreve("Importação gravada.");
    return 0;
}
#endif

#ifdef CAD_TEM_NFE
// Exit codes as importa-planilha's: 0 written (or a clean dry run), 3 an
// invoice refused (imported before, refused items: nothing of it written),
// 1 an error; with a folder, the worst of its files.
int cmd_importa_nfe(QCommandLineParser& p)
{
    if (p.isSet("arquivo") == p.isSet("pasta"))
        throw ErroCadastros("Informe a nota com --arquivo NOTA.xml ou uma pasta de notas com --pasta PASTA.");
    OpcoesNfe op;
    if (p.isSet("preco")) {
        const QString preco = p.value("preco");
        if (preco != "mantem" && preco != "margem")
            throw ErroCadastros("--preco aceita mantem ou margem.");
        op.regra = preco == "mantem" ? RegraPreco::Mantem : RegraPreco::Margem;
    }
    QStringList arquivos;
    if (p.isSet("arquivo")) {
        arquivos << p.value("arquivo");
    } else {
        const QDir pasta(p.value("pasta"));
        if (!pasta.exists())
            throw ErroCadastros(QString("A pasta não existe: %1").arg(p.value("pasta")));
        for (const QString& nome : pasta.entryList({"*.xml", "*.XML"}, QDir::Files, QDir::Name))
            arquivos << pasta.filePath(nome);
        if (arquivos.isEmpty())
            throw ErroCadastros(QString("Nenhum arquivo .xml na pasta %1.").arg(p.value("pasta")));
    }
    const Destino d = destino_de(p);
    auto banco = abre_destino(d, false);
    op.estoque = p.isSet("estoque") || estoque_na_importacao_nfe(*banco);
    const bool simula = p.isSet("simula");
    int codigo = 0;
    for (const QString& arquivo : std::as_const(arquivos)) {
        if (arquivos.size() > 1)
            escreve(QString("Arquivo %1").arg(QFileInfo(arquivo).fileName()));
        try {
            const ResultadoImportacao r = importa_nfe(*banco, arquivo, op, simula);
            for (const QString& l : r.relatorio())
                escreve(l);
            if (simula) {
                escreve("Simulação: nada foi gravado.");
                if (r.recusados > 0 || r.ignorados > 0)
                    codigo = std::max(codigo, 3);
            } else if (!r.gravou) {
                escreve("Nada desta nota foi gravado.");
                codigo = std::max(codigo, 3);
            } else {
                escreve("Nota gravada.");
            }
        } catch (const ErroCadastros& e) {
            if (arquivos.size() == 1)
                throw;
            erro(QString("%1: %2").arg(QFileInfo(arquivo).fileName(), e.mensagem()));
            codigo = 1;
        }
    }
    return codigo;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("cadastros-admin");
    QStringList args = app.arguments();
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "ajuda") {
        escreve(AJUDA_GERAL);
        return args.size() < 2 ? 1 : 0;
    }
    const QString comando = args.takeAt(1);
    // Changes made by the tool are recorded under its own name.
    define_sessao_auditoria(nome_computador(), QStringLiteral("cadastros-admin"));

    QCommandLineParser p;
    p.addHelpOption();
    int (*executa)(QCommandLineParser&) = nullptr;
    if (comando == "cria") {
        p.setApplicationDescription("Cria um banco de dados novo com todas as tabelas e as linhas iniciais.");
        opcoes_banco(p);
        executa = cmd_cria;
    } else if (comando == "atualiza") {
        p.setApplicationDescription(
            "Atualiza as tabelas de um banco para a versão do esquema deste programa.");
        opcoes_banco(p);
        executa = cmd_atualiza;
    } else if (comando == "semeia") {
        p.setApplicationDescription(
            "Inclui as linhas que o programa espera e que faltam: a linha da empresa (sistema), o catálogo "
            "de "
            "acessos e os campos padrão de etiqueta. Linhas existentes não são alteradas.");
        opcoes_banco(p);
        executa = cmd_semeia;
    } else if (comando == "local") {
        p.setApplicationDescription("Grava o banco local (" + Tdm::arquivo_local() +
                                    ") de uma pasta de trabalho, com a linha path apontando para os dados.");
        p.addOption({"pasta", "Pasta de trabalho.", "PASTA"});
        p.addOption({"dados", "Pasta de dados (banco SQLite " + Tdm::arquivo_dados() + ").", "PASTA"});
        p.addOption({"pg", "Servidor PostgreSQL: \"host=... port=... dbname=... user=...\" (sem a senha).",
                     "PARAMETROS"});
        p.addOption({"pg-senha-arquivo",
                     "Arquivo cuja primeira linha é a senha do PostgreSQL gravada na tabela path (\"-\": "
                     "entrada padrão; sem ele e sem --senha-stdin a tabela path fica sem senha e valem "
                     "PGPASSWORD e ~/.pgpass).",
                     "ARQUIVO"});
        p.addOption({"senha-stdin", "Lê a senha do PostgreSQL da primeira linha da entrada padrão."});
        p.addOption({"dados-servidor",
                     "Com --pg: a pasta de dados como o servidor de arquivos a vê (ex.: /srv/cadastros/dados).",
                     "PASTA"});
        executa = cmd_local;
    } else if (comando == "demo") {
        p.setApplicationDescription(
            "Monta uma pasta de demonstração: banco local, pasta \"dados\" com o banco, linhas iniciais, "
            "cidades de exemplo e dados fictícios (produtos, clientes, vendas, compras, devoluções, perdas, "
            "inventários, contas a receber).");
        p.addOption({"pasta", "Pasta da demonstração (criada se não existir).", "PASTA"});
        p.addOption({"clientes", "Quantidade de clientes (padrão 200).", "N"});
        p.addOption({"produtos", "Quantidade de produtos (padrão 2000).", "N"});
        p.addOption({"vendas", "Quantidade de vendas (padrão: 3 por cliente, no mínimo 50).", "N"});
        p.addOption({"semente", "Semente dos números aleatórios (mesma semente, mesmos dados).", "N"});
        p.addOption({"senha-admin", "Recusada: a senha não vai na linha de comando.", "SENHA"});
        p.addOption({"senha-admin-arquivo",
                     "Arquivo cuja primeira linha é a senha do operador ADMIN (\"-\": entrada padrão). Sem ele "
                     "vale a variável CADASTROS_SENHA_ADMIN; sem nenhum dos dois o ADMIN fica sem senha.",
                     "ARQUIVO"});
        p.addOption({"pg", "Gravar os dados num servidor PostgreSQL em vez da pasta \"dados\" (sem a senha).",
                     "PARAMETROS"});
        p.addOption({"pg-senha-arquivo", "Arquivo com a senha do PostgreSQL (\"-\": entrada padrão).", "ARQUIVO"});
        executa = cmd_demo;
    } else if (comando == "migra") {
        p.setApplicationDescription(
            "Leva um banco SQLite inteiro (tabelas, contadores, versão do esquema) para um servidor PostgreSQL "
            "numa só transação e confere as contagens e as somas de verificação de cada tabela.");
        p.addOption({"sqlite", "Pasta de dados ou arquivo do banco SQLite de origem.", "PASTA_OU_ARQUIVO"});
        p.addOption({"pg", "Servidor PostgreSQL de destino: \"host=... port=... dbname=... user=...\".",
                     "PARAMETROS"});
        p.addOption({"senha-stdin", "Lê a senha do PostgreSQL da primeira linha da entrada padrão."});
        p.addOption({"substitui", "Apaga os dados que o banco de destino já tiver."});
        p.addOption({"arquivos",
                     "Copia as notas e imagens (documentos, imagens, compras, os) para esta pasta de dados do "
                     "servidor de arquivos.",
                     "PASTA"});
        p.addOption({"pasta", "Pasta de trabalho que passa a usar o servidor (tabela path).", "PASTA"});
        p.addOption({"dados-servidor", "Com --pasta: a pasta de dados como o servidor de arquivos a vê.", "PASTA"});
        executa = cmd_migra;
    } else if (comando == "backup") {
        p.setApplicationDescription(
            "Faz uma cópia de segurança consistente do banco, mesmo com o programa em uso: SQLite pela cópia "
            "online do próprio banco, PostgreSQL com pg_dump (formato custom). O nome do arquivo traz a versão "
            "do esquema.");
        opcoes_banco(p);
        p.addOption({"para", "Arquivo ou pasta da cópia (numa pasta o nome é cadastros-DATA-HORA-vN).", "DESTINO"});
        p.addOption({"manter", "Numa pasta, mantém só as N cópias mais novas.", "N"});
        executa = cmd_backup;
    } else if (comando == "restaura") {
        p.setApplicationDescription(
            "Restaura uma cópia de segurança num banco vazio (ou, com --substitui, no lugar do atual). Recusa "
            "uma cópia de versão do esquema mais nova que a deste programa.");
        opcoes_banco(p);
        p.addOption({"de", "Arquivo da cópia.", "ARQUIVO"});
        p.addOption({"substitui", "Substitui o banco que já existir."});
        executa = cmd_restaura;
    } else if (comando == "importa") {
        p.setApplicationDescription(
            "Importa dados de referência de um arquivo CSV. A primeira linha dá os nomes das colunas da "
            "tabela "
            "(por exemplo id;uf;cidade para cidades, cf;descricao para NCM, CEST;NCM;CONTEUDO para CEST, "
            "codigo;descricao para ANP). Separador \";\" ou \",\"; UTF-8 ou Latin-1.");
        opcoes_banco(p);
        p.addOption({"tabela", "cidades, cf (NCM), cest, anp, cfop ou classemo.", "TABELA"});
        p.addOption({"arquivo", "Arquivo CSV.", "ARQUIVO"});
        p.addOption({"substitui", "Apaga as linhas da tabela antes de importar."});
        p.addOption({"amostra-cidades", "Inclui a amostra de cidades embutida no programa."});
        p.addOption({"municipios",
                     "Atualiza a tabela de municípios com uma lista do IBGE mais nova no formato id;uf;cidade "
                     "(códigos existentes recebem o nome e a UF da lista; novos são incluídos).",
                     "ARQUIVO"});
        executa = cmd_importa;
    } else if (comando == "cache") {
        p.setApplicationDescription("Lista ou esvazia o cache local das consultas de CEP, CNPJ e produtos "
                                    "(arquivo consultas.db da pasta de trabalho), inteiro ou de uma fonte.");
        p.addOption({"limpa", "Remove todas as respostas guardadas."});
        p.addOption({"lista", "Lista as respostas guardadas: tipo;chave;resultado;fonte;quando."});
        p.addOption({"fonte", "Com --lista: só as respostas desta fonte (loja, viacep, brasilapi ...).", "FONTE"});
        p.addOption({"remove-fonte", "Remove as respostas de uma fonte (loja, viacep, brasilapi ...).", "FONTE"});
        p.addOption({"pasta", "Pasta de trabalho (padrão: a pasta atual).", "PASTA"});
        executa = cmd_cache;
    } else if (comando == "auditoria") {
        p.setApplicationDescription("Lista as alterações registradas nas tabelas de cadastro, da mais antiga "
                                    "para a mais nova: quando, estação, operador, tabela, chave, operação e "
                                    "campos alterados (senhas aparecem só como alteradas).");
        opcoes_banco(p);
        p.addOption({"desde", "Só as alterações a partir desta data (dd/mm/aaaa).", "DATA"});
        p.addOption({"operador", "Só as do operador (parte do nome).", "NOME"});
        p.addOption({"tabela", "Só as desta tabela.", "TABELA"});
        p.addOption({"chave", "Só as desta chave (com a tabela).", "CHAVE"});
        executa = cmd_auditoria;
    } else if (comando == "esquema") {
        p.setApplicationDescription("Escreve na saída padrão a referência das tabelas (colunas, tipos em cada "
                                    "motor, chaves, índices e o que cada gatilho faz) para quem grava no banco "
                                    "com outro programa; é o arquivo docs/esquema.md.");
        executa = [](QCommandLineParser&) {
            const QByteArray texto = documento_esquema().toUtf8() + '\n';
            std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
            return 0;
        };
#ifdef CAD_TEM_PLANILHAS
    } else if (comando == "importa-planilha") {
        p.setApplicationDescription(
            "Importa clientes ou produtos de uma planilha (.xlsx ou .csv). A primeira linha dá os títulos das colunas, "
            "ligados aos campos pelo nome ou título do campo (ou por --coluna). Com --simula mostra linha a "
            "linha o que seria incluído, atualizado, ignorado ou recusado, sem gravar. A gravação é uma só "
            "transação e não grava nada quando alguma linha é recusada, salvo com --ignora-recusadas.");
        opcoes_banco(p);
        p.addOption({"cadastro", "clientes ou produtos.", "CADASTRO", "clientes"});
        p.addOption({"arquivo", "Planilha .xlsx ou arquivo .csv.", "ARQUIVO"});
        p.addOption({"folha", "Folha da planilha (1 = a primeira).", "N"});
        p.addOption({"identifica", "O que identifica um registro já cadastrado: clientes codigo ou documento "
                     "(CPF/CNPJ, o padrão); produtos codigo (o padrão), barra ou referencia.",
                     "COMO"});
        p.addOption({"sem-estoque", "Produtos: não grava a coluna de estoque (novos entram com estoque zero)."});
        p.addOption({"atualiza", "Atualiza os já cadastrados (sem esta opção eles são ignorados)."});
        p.addOption({"ignora-recusadas", "Grava as demais linhas mesmo com linhas recusadas."});
        p.addOption({"coluna", "Liga uma coluna a um campo: TITULO=CAMPO (CAMPO vazio ignora a coluna).",
                     "TITULO=CAMPO"});
        p.addOption({"simula", "Só confere e relata; nada é gravado."});
        executa = cmd_importa_planilha;
#endif
#ifdef CAD_TEM_NFE
    } else if (comando == "importa-nfe") {
        p.setApplicationDescription(
            "Cadastra e atualiza produtos pelo XML da NF-e do fornecedor (leiaute 4.00). Cada item é ligado a um "
            "produto pelo código do fornecedor já conhecido, pelo GTIN (código de barras e referências) ou vira "
            "produto novo; o fornecedor é cadastrado pelo CNPJ do emitente. Com --simula mostra item a item o que "
            "seria feito, sem gravar. A gravação é uma só transação por nota; uma nota já importada é recusada.");
        opcoes_banco(p);
        p.addOption({"arquivo", "Arquivo XML da NF-e.", "NOTA.xml"});
        p.addOption({"pasta", "Importa todos os arquivos .xml da pasta, um a um.", "PASTA"});
        p.addOption({"preco", "Preço de venda dos produtos já cadastrados: margem (segue o novo custo pela margem "
                     "atual, o padrão) ou mantem.", "REGRA"});
        p.addOption({"estoque", "Lança a compra e move o estoque (sem esta opção vale a configuração da loja)."});
        p.addOption({"simula", "Só confere e relata; nada é gravado."});
        executa = cmd_importa_nfe;
#endif
#ifdef CAD_ADMIN_ETIQUETAS
    } else if (comando_etiquetas(comando, p, executa)) {
#endif
    } else {
        erro(QString("Comando desconhecido: %1\n").arg(comando));
        erro(AJUDA_GERAL);
        return 2;
    }
    if (!p.parse(args)) {
        erro(p.errorText());
        return 2;
    }
    if (p.isSet("help")) {
        escreve(p.helpText());
        return 0;
    }
    if (!p.positionalArguments().isEmpty()) {
        erro(QString("Argumento inesperado: %1").arg(p.positionalArguments().first()));
        return 2;
    }
    try {
        return executa(p);
    } catch (const ErroCadastros& e) {
        erro(e.mensagem());
        return 1;
    }
}
