#include "services/udmacbr.h"

#include "comum/arquivos.h"
#include "data/udm.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace
{
ConfigServicos*& atual()
{
    static ConfigServicos* config = nullptr;
    return config;
}

OpcoesHttp opcoes_http(const ConfigServicos& s)
{
    OpcoesHttp o;
    o.conecta_ms = s.tempo_conexao_ms;
    o.leitura_ms = s.tempo_leitura_ms;
    return o;
}
} // namespace

QString ConfigServicos::endereco_sefaz(const QString& uf, bool producao) const
{
    return enderecos_sefaz.value((producao ? QStringLiteral("producao/") : QStringLiteral("homologacao/")) +
                                 uf);
}

ConfigServicos config_servicos(const QString& arquivo)
{
    const QString nome =
        arquivo.isEmpty() ? QDir::current().filePath(QStringLiteral("cadastros.ini")) : arquivo;
    QSettings ini(nome, QSettings::IniFormat);
    ConfigServicos c;
    ini.beginGroup(QStringLiteral("servicos"));
    c.host_xel_ws = ini.value(QStringLiteral("host_xel_ws"), c.host_xel_ws).toString();
    c.palavra_chave = ini.value(QStringLiteral("palavra_chave"), c.palavra_chave).toString();
    c.porta_arquivos = ini.value(QStringLiteral("porta_arquivos"), c.porta_arquivos).toInt();
    c.porta_consulta = ini.value(QStringLiteral("porta_consulta"), c.porta_consulta).toInt();
    c.porta_embutido = ini.value(QStringLiteral("porta_embutido"), c.porta_embutido).toInt();
    c.tempo_conexao_ms = ini.value(QStringLiteral("tempo_conexao_ms"), c.tempo_conexao_ms).toInt();
    c.tempo_leitura_ms = ini.value(QStringLiteral("tempo_leitura_ms"), c.tempo_leitura_ms).toInt();
    ini.endGroup();
    ini.beginGroup(QStringLiteral("sefaz"));
    c.certificado = ini.value(QStringLiteral("certificado")).toString();
    c.senha_certificado = ini.value(QStringLiteral("senha_certificado")).toString();
    // The certificate password must be recoverable to open the certificate,
    // so it cannot be hashed: a file that holds it, or any other password
    // (the tables' ones), is kept readable by its owner only.
    protege_se_tem_senha(nome);
    // Published addresses of the registration query; any state may be set or
    // overridden in the file.
    c.enderecos_sefaz.insert(QStringLiteral("producao/SP"),
                             QStringLiteral("https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx"));
    c.enderecos_sefaz.insert(
        QStringLiteral("homologacao/SP"),
        QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx"));
    for (const QString& ambiente : {QStringLiteral("producao"), QStringLiteral("homologacao")}) {
        ini.beginGroup(ambiente);
        for (const QString& uf : ini.childKeys())
            c.enderecos_sefaz.insert(ambiente + QLatin1Char('/') + uf.toUpper(), ini.value(uf).toString());
        ini.endGroup();
    }
    ini.endGroup();
    c.endereco_rfb = ini.value(QStringLiteral("rfb/endereco")).toString();
    return c;
}

ConfigServicos& servicos()
{
    if (!atual())
        atual() = new ConfigServicos(config_servicos());
    return *atual();
}

void instala_servicos(const ConfigServicos& config)
{
    if (!atual())
        atual() = new ConfigServicos(config);
    else
        *atual() = config;
}

ConfigArquivos config_arquivos()
{
    const ConfigServicos& s = servicos();
    ConfigArquivos c;
    // The mode and the address are read at every call: nothing is cached.
    const ConfigPath p = dm().path();
    c.remoto = dm().sessao_remota();
    c.endereco = p.hostserver;
    c.dados = c.remoto ? p.dados : dm().dbdados().diretorio();
    c.porta = s.porta_arquivos;
    c.porta_embutido = s.porta_embutido;
    c.http = opcoes_http(s);
    return c;
}

ConfigConsulta config_consulta()
{
    const ConfigServicos& s = servicos();
    ConfigConsulta c;
    c.host = s.host_xel_ws;
    c.porta = s.porta_consulta;
    c.palavra = s.palavra_chave;
    c.http = opcoes_http(s);
    return c;
}

namespace
{
// One client for the whole program, so the one-shot server outlives the
// upload that started it (the file server may call back late).
ClienteArquivos& cliente()
{
    static ClienteArquivos* c = nullptr;
    ConfigArquivos config = config_arquivos();
    if (!c)
        c = new ClienteArquivos(config);
    else
        c->reconfigura(config);
    return *c;
}
} // namespace

QString pasta_dados()
{
    return cliente().pasta_dados();
}
bool servidor_ativo()
{
    return cliente().servidor_ativo();
}
bool pasta_existe(const QString& pasta)
{
    return cliente().pasta_existe(pasta);
}
bool baixa_arquivo(const QString& pasta, const QString& arquivo)
{
    return cliente().baixa_arquivo(pasta, arquivo);
}
bool envia_arquivo(const QString& pasta, const QString& arquivo, const QString& origem)
{
    return cliente().envia_arquivo(pasta, arquivo, origem);
}
bool envia_texto(const QString& texto, const QString& pasta, const QString& arquivo)
{
    return cliente().envia_texto(texto, pasta, arquivo);
}
QString recebe_texto(const QString& pasta, const QString& arquivo)
{
    return cliente().recebe_texto(pasta, arquivo);
}
QString envia_requisicao(const QString& envelope)
{
    return cliente().envia_requisicao(envelope);
}

bool publica_arquivo(const QString& arquivo, const QString& pasta)
{
    return publica_arquivo(servicos().host_xel_ws, arquivo, pasta, opcoes_http(servicos()));
}
void publica_produto(const QStringList& linhas)
{
    publica_produto(servicos().host_xel_ws, linhas, {}, opcoes_http(servicos()));
}

TEndereco consulta_cep(const QString& cep, const QString& uf)
{
    return ClienteConsulta(config_consulta()).consulta_cep(cep, uf);
}
TCadastro_prod consulta_produto(const QString& barra)
{
    return ClienteConsulta(config_consulta()).consulta_produto(barra);
}
void consulta_produto(const QString& barra, TCadastro_prod& prod)
{
    ClienteConsulta(config_consulta()).consulta_produto(barra, prod);
}
TCadastro_cliente consulta_empresa(const QString& cnpj)
{
    return ClienteConsulta(config_consulta()).consulta_empresa(cnpj);
}
void consulta_empresa(const QString& cnpj, TCadastro_cliente& cliente)
{
    ClienteConsulta(config_consulta()).consulta_empresa(cnpj, cliente);
}
QString cadastra_empresa(const TCadastro_cliente& c)
{
    return ClienteConsulta(config_consulta()).cadastra_empresa(c);
}
