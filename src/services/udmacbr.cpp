#include "services/udmacbr.h"

#include "comum/arquivos.h"
#include "data/municipios.h"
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

namespace
{
bool sim_nao(const QVariant& v, bool padrao)
{
    const QString t = v.toString().trimmed().toLower();
    if (t.isEmpty())
        return padrao;
    if (t == QLatin1String("nao") || t == QStringLiteral("não") || t == QLatin1String("false") ||
        t == QLatin1String("0") || t == QLatin1String("off") || t == QLatin1String("n"))
        return false;
    return true;
}
int inteiro(const QSettings& ini, const QString& chave, int padrao, int minimo)
{
    bool ok = false;
    const int n = ini.value(chave).toString().trimmed().toInt(&ok);
    return ok && n >= minimo ? n : padrao;
}
QStringList lista(const QSettings& ini, const QString& chave, const QStringList& padrao)
{
    if (!ini.contains(chave))
        return padrao;
    QStringList r;
    for (const QString& item : ini.value(chave).toStringList())
        for (const QString& nome : item.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!nome.trimmed().isEmpty())
                r << nome.trimmed().toLower();
    return r;
}
void le_consultas(QSettings& ini, ConfigCadeia& c)
{
    ini.beginGroup(QStringLiteral("consultas"));
    c.internet = sim_nao(ini.value(QStringLiteral("internet")), c.internet);
    c.cep = lista(ini, QStringLiteral("cep"), c.cep);
    c.cnpj = lista(ini, QStringLiteral("cnpj"), c.cnpj);
    c.produto = lista(ini, QStringLiteral("produto"), c.produto);
    c.cnpj_alfanumerico = lista(ini, QStringLiteral("cnpj_alfanumerico"), c.cnpj_alfanumerico);
    c.tempo_provedor_ms = inteiro(ini, QStringLiteral("tempo_provedor_ms"), c.tempo_provedor_ms, 100);
    c.tempo_total_ms = inteiro(ini, QStringLiteral("tempo_total_ms"), c.tempo_total_ms, 100);
    c.fora_s = inteiro(ini, QStringLiteral("fora_minutos"), c.fora_s / 60, 0) * 60;
    c.usa_cache = sim_nao(ini.value(QStringLiteral("cache")), c.usa_cache);
    c.validade_cep_dias = inteiro(ini, QStringLiteral("validade_cep_dias"), c.validade_cep_dias, 0);
    c.validade_empresa_dias = inteiro(ini, QStringLiteral("validade_empresa_dias"), c.validade_empresa_dias, 0);
    c.validade_produto_dias = inteiro(ini, QStringLiteral("validade_produto_dias"), c.validade_produto_dias, 0);
    c.validade_negativa_dias =
        inteiro(ini, QStringLiteral("validade_negativa_dias"), c.validade_negativa_dias, 0);
    c.revisao_horas = inteiro(ini, QStringLiteral("revisao_horas"), c.revisao_horas, 1);
    for (const QString& chave : ini.childKeys()) {
        if (!chave.startsWith(QLatin1String("endereco_")))
            continue;
        const QStringList partes = chave.mid(9).split(QLatin1Char('_'));
        if (partes.size() == 2)
            c.enderecos.insert(partes[0].toLower() + QLatin1Char('/') + partes[1].toLower(),
                               ini.value(chave).toString().trimmed());
    }
    ini.endGroup();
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
    c.chave_loja = ini.value(QStringLiteral("chave_loja")).toString().trimmed();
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
    // So is a file that holds the shop key.
    if (!c.chave_loja.isEmpty())
        QFile::setPermissions(nome, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    le_consultas(ini, c.consultas);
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
    c.chave = s.chave_loja.toUtf8();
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

namespace
{
CadeiaConsultas cadeia()
{
    return CadeiaConsultas(servicos().consultas, config_consulta());
}

// The city of an answer becomes the municipality table's city (its
// spelling and its IBGE code) when the table has it.
template <typename Registro> void ajusta_municipio(Registro& r)
{
    try {
        if (const auto m = casa_municipio(dm().dbdados(), r.cidade, r.uf)) {
            r.cidade = m->cidade;
            r.ibge = m->ibge;
        }
    } catch (const std::exception&) {
        // No data module (or no table): the answer's own spelling stays.
    }
}
} // namespace

TEndereco consulta_cep(const QString& cep, const QString& uf)
{
    TEndereco e = cadeia().consulta_cep(cep, uf);
    if (e.definido)
        ajusta_municipio(e);
    return e;
}
TCadastro_prod consulta_produto(const QString& barra)
{
    return cadeia().consulta_produto(barra);
}
void consulta_produto(const QString& barra, TCadastro_prod& prod)
{
    const TCadastro_prod p = cadeia().consulta_produto(barra);
    if (p.definido)
        prod = p;
    else
        prod.situacao = p.situacao;
}
TCadastro_cliente consulta_empresa(const QString& cnpj)
{
    TCadastro_cliente c = cadeia().consulta_empresa(cnpj);
    if (c.consultou)
        ajusta_municipio(c);
    return c;
}
void consulta_empresa(const QString& cnpj, TCadastro_cliente& cliente)
{
    const TCadastro_cliente c = consulta_empresa(cnpj);
    if (c.consultou) {
        const bool consultou = cliente.consultou;
        cliente = c;
        cliente.consultou = consultou;
    } else {
        cliente.situacao = c.situacao;
    }
}
QString cadastra_empresa(const TCadastro_cliente& c)
{
    return ClienteConsulta(config_consulta()).cadastra_empresa(c);
}
int codigo_registro_empresa(const QString& cnpj)
{
    return ClienteConsulta(config_consulta()).consulta_empresa(cnpj).codigo;
}
