#pragma once
// The service module: settings of the remote services and the file
// operations as the rest of the program calls them, reading the database
// mode and the file-server address from the data module `dm` at every call.
//
// Settings of the services live in "cadastros.ini" in the working folder
// (read with QSettings; every key is optional, the defaults are below):
//
//   [servicos]
//   host_xel_ws=            vendor service host (lookups and publication);
//                           empty: lookups answer "not found" at once
//   palavra_chave=CHAVE     five-letter word of the lookup request key
//   porta_arquivos=12003    file server port
//   porta_consulta=19007    lookup service port
//   porta_embutido=80       port of the one-shot upload server
//   tempo_conexao_ms=5000   connect time-out of the file server and lookups
//   tempo_leitura_ms=5000   read time-out of the file server and lookups
//   [sefaz]
//   certificado=            PKCS#12 file of the company's certificate
//   senha_certificado=      its password (never logged or shown)
//   producao/SP=https://... registration-query address per state and
//   homologacao/SP=...      environment; the scheme is part of the address
//   [rfb]
//   endereco=               base address of the federal CNPJ page
//   [consultas]             lookups of CEP, CNPJ and products (cadeia_consultas.h)
//   internet=sim            "nao": no public provider is ever contacted
//   cep=viacep,brasilapi,awesomeapi       public providers and their order
//   cnpj=brasilapi,receitaws,cnpjws       (an empty list: none)
//   produto=openfoodfacts
//   cnpj_alfanumerico=      providers that take a CNPJ with letters
//   tempo_provedor_ms=2000  time-out of one provider
//   tempo_total_ms=5000     time-out of the whole chain
//   fora_minutos=3          a failed provider is left out this long
//   cache=sim               "nao": answers are not kept in consultas.db
//   validade_cep_dias=180, validade_empresa_dias=30,
//   validade_produto_dias=30, validade_negativa_dias=1
//   endereco_cep_viacep=https://...       base address replacing a
//                           provider's published one (tests, proxies)
#include "services/cadeia_consultas.h"
#include "services/consulta_web.h"
#include "services/servidor_arquivos.h"

#include <QHash>
#include <QString>

struct ConfigServicos {
    QString host_xel_ws;
    QString palavra_chave = QStringLiteral("CHAVE");
    // The shop key the file server requires (scripts/servidor.sh makes it).
    QString chave_loja;
    int porta_arquivos = 12003;
    int porta_consulta = 19007;
    int porta_embutido = 80;
    int tempo_conexao_ms = 5000;
    int tempo_leitura_ms = 5000;
    QString certificado;
    QString senha_certificado;
    QString endereco_rfb;
    // Registration-query addresses by "producao/UF" or "homologacao/UF".
    QHash<QString, QString> enderecos_sefaz;
    // The lookup chain: public providers, time-outs, cache.
    ConfigCadeia consultas;

    QString endereco_sefaz(const QString& uf, bool producao) const;
};

// Reads "cadastros.ini" of the working folder (arquivo overrides the name).
ConfigServicos config_servicos(const QString& arquivo = {});
// Settings in force for the program; tests may replace them.
ConfigServicos& servicos();
void instala_servicos(const ConfigServicos& config);

// Settings of the file-server client from `dm` and the service settings.
ConfigArquivos config_arquivos();
ConfigConsulta config_consulta();

// File operations: local folder or file server, by the database mode.
QString pasta_dados();
bool servidor_ativo();
bool pasta_existe(const QString& pasta);
bool baixa_arquivo(const QString& pasta, const QString& arquivo);
bool envia_arquivo(const QString& pasta, const QString& arquivo, const QString& origem);
bool envia_texto(const QString& texto, const QString& pasta, const QString& arquivo);
QString recebe_texto(const QString& pasta, const QString& arquivo);
QString envia_requisicao(const QString& envelope);

// Publication to the vendor's service host.
bool publica_arquivo(const QString& arquivo, const QString& pasta);
void publica_produto(const QStringList& linhas);

// Lookup service.
TEndereco consulta_cep(const QString& cep, const QString& uf);
TCadastro_prod consulta_produto(const QString& barra);
void consulta_produto(const QString& barra, TCadastro_prod& prod);
TCadastro_cliente consulta_empresa(const QString& cnpj);
void consulta_empresa(const QString& cnpj, TCadastro_cliente& cliente);
QString cadastra_empresa(const TCadastro_cliente& cliente);
// The company's registration code at the shop's lookup service alone (the
// public providers have no such code); 0 when it does not answer.
int codigo_registro_empresa(const QString& cnpj);
