#pragma once
// The chain behind the lookups of postal codes, companies and products:
//
//   1. the local cache (fresh answers come back at once; a stale one comes
//      back at once too and is fetched again in the background, and so is
//      one from a source ranked below another configured source, which
//      replaces it when it answers);
//   2. the shop's own lookup service, when its host is configured, exactly
//      as it is asked without the chain;
//   3. the public providers, in the order of the settings, each with its
//      own time-out, all of them within the chain's time-out.
//
// The first sound answer wins and is kept in the cache. A provider that
// fails (no connection, time-out, error status, HTML page, redirect, body
// too large, answer not in its published shape) is skipped and left out of
// the chain for a few minutes. A public provider receives only the key
// asked, in the address; the shop's key and data never go to it.
//
// Calls keep the synchronous flow of their callers: they wait in a local
// event loop, so windows keep painting.
#include "services/consulta_web.h"
#include "services/provedores_consulta.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct ConfigCadeia {
    bool internet = true; // public providers allowed
    QStringList cep = provedores_padrao(TipoConsulta::Cep);
    QStringList cnpj = provedores_padrao(TipoConsulta::Cnpj);
    QStringList produto = provedores_padrao(TipoConsulta::Produto);
    // Providers that take a CNPJ with letters; the others are skipped for it.
    QStringList cnpj_alfanumerico;
    // Base address replacing a provider's published one, by "cep/viacep",
    // "cnpj/brasilapi", "produto/openfoodfacts"...
    QHash<QString, QString> enderecos;
    int tempo_provedor_ms = 2000; // one provider
    int tempo_total_ms = 5000;    // the whole chain
    int fora_s = 180;             // a failed provider is left out this long
    bool usa_cache = true;
    QString arquivo_cache; // empty: "consultas.db" in the working folder
    int validade_cep_dias = 180;
    int validade_empresa_dias = 30;
    int validade_produto_dias = 30;
    int validade_negativa_dias = 1; // "does not exist" answers
    // A kept answer from a source ranked below another that is configured
    // (a public provider while the shop's service is set, the second
    // provider of the list...) is checked against those higher sources in
    // the background at most this often; a success of theirs replaces it.
    int revisao_horas = 24;

    QStringList ordem(TipoConsulta tipo) const;
    QString endereco(const Provedor& p) const;
};

class CadeiaConsultas
{
public:
    CadeiaConsultas(ConfigCadeia config, ConfigConsulta loja);

    TEndereco consulta_cep(const QString& cep, const QString& uf);
    TCadastro_cliente consulta_empresa(const QString& cnpj);
    TCadastro_prod consulta_produto(const QString& barra);

    // The network part alone (no cache read), as the background refresh
    // runs it; the answer is written to the cache. acima_de: only the
    // sources ranked above that one are asked, and only a found answer is
    // kept (the entry of acima_de stays otherwise, marked as checked).
    RespostaProvedor busca(TipoConsulta tipo, const QString& chave, const QString& original,
                           const QString& uf, const QString& acima_de = {});
    // Rank of a source: the shop's service 0, the public providers 1, 2 ...
    // in the order of the settings, anything else (a provider no longer
    // listed, "nenhum") after all of them.
    int posicao(TipoConsulta tipo, const QString& fonte) const;

private:
    RespostaProvedor resolve(TipoConsulta tipo, const QString& chave, const QString& original,
                             const QString& uf);
    RespostaProvedor pergunta_loja(TipoConsulta tipo, const QString& original, const QString& uf,
                                   int restante_ms);
    RespostaProvedor pergunta(const Provedor& p, const QString& chave, int limite_ms);
    void agenda_atualizacao(TipoConsulta tipo, const QString& chave, const QString& original,
                            const QString& uf, const QString& acima_de = {});
    bool ha_fonte_acima(TipoConsulta tipo, const QString& chave, const QString& fonte) const;
    int validade_dias(TipoConsulta tipo) const;

    ConfigCadeia config_;
    ConfigConsulta loja_;
};

// The key a public provider gets: 8 digits of a CEP, 14 characters of a
// CNPJ (letters upper case), 8 to 14 digits of a bar code; empty when the
// text is none of these.
QString chave_consulta(TipoConsulta tipo, const QString& texto);

// Providers left out after a failure (tests and the bench start clean).
bool provedor_fora(TipoConsulta tipo, const QString& nome);
void esquece_provedores_fora();
// Waits for the background refreshes running now (tests, program exit).
bool espera_atualizacoes(int ms = 10000);
