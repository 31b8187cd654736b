#pragma once
// Client of the vendor's lookup service: postal codes (CEP), products by bar
// code (PROD), companies by CNPJ (PART) and the report of every saved client
// (CADPART). Same envelope as the file server, plus a request key.
//
// An empty service host sends nothing: every lookup answers "not found" at
// once and cadastra_empresa answers "99999".
#include "services/http.h"

#include <QDateTime>
#include <QString>

// How a lookup ended, so a window can tell "not found" from "nobody
// answered". A record made by hand keeps NaoConsultada and shows nothing.
enum class SituacaoConsulta {
    NaoConsultada, // nothing was asked (empty key, lookups switched off)
    Encontrada,
    NaoEncontrada, // a source answered that the key does not exist
    SemResposta,   // every source failed, was down or ran out of time
};

// Address found for a postal code.
struct TEndereco {
    bool definido = false;
    QString logradouro, numero, complemento, bairro, cidade, uf, cep, longitude, latitude;
    QString ibge;  // 7-digit IBGE code of the city, when known
    QString fonte; // who answered: "cache", "loja" or a public provider's name
    SituacaoConsulta situacao = SituacaoConsulta::NaoConsultada;
};

// Product found for a bar code.
struct TCadastro_prod {
    bool definido = false;
    QString descricao, un, barra, marca, ref, ncm, cest;
    QString fonte;
    SituacaoConsulta situacao = SituacaoConsulta::NaoConsultada;
};

// Company or person data handed from the lookups and registry windows to the
// client editor.
struct TCadastro_cliente {
    bool consultou = false;
    int codigo = 0;
    QString cnpj, ie, nome, fantasia, endereco, numero, complemento, bairro, cep, cidade, uf, fone, email;
    QString ibge;
    QString fonte;
    SituacaoConsulta situacao = SituacaoConsulta::NaoConsultada;
};

struct ConfigConsulta {
    QString host; // service host (`host_xel_ws`); empty = no service
    int porta = 19007;
    QString palavra; // the five-letter word the service recognises
    OpcoesHttp http;
};

// The request key: Base64 of time "zzzhhmmss" + word + date "yyyyddmm" (day
// before month), read from the clock separately.
QString chave_requisicao(const QString& palavra);
QString chave_requisicao(const QString& palavra, const QTime& hora, const QDate& data);

// True for the 27 state abbreviations, upper case only.
bool uf_valida(const QString& uf);

class ClienteConsulta
{
public:
    explicit ClienteConsulta(ConfigConsulta config) : config_(std::move(config)) {}

    TEndereco consulta_cep(const QString& cep, const QString& uf);
    // The fields are filled only when the answer is "OK"; untouched otherwise.
    void consulta_produto(const QString& barra, TCadastro_prod& prod);
    TCadastro_prod consulta_produto(const QString& barra);
    void consulta_empresa(const QString& cnpj, TCadastro_cliente& cliente);
    TCadastro_cliente consulta_empresa(const QString& cnpj);
    QString cadastra_empresa(const TCadastro_cliente& cliente);

    // POSTs "<xel><req><chave>…</chave><tpreq>tipo</tpreq>" + elementos +
    // "</req></xel>"; the failure answer on any error or with no host.
    QString envia(const QString& tipo, const QString& elementos);
    // True when the last exchange failed (no host, no connection, time-out,
    // HTTP error) rather than answering with a status of its own.
    bool ultima_falhou() const { return falhou_; }

private:
    ConfigConsulta config_;
    bool falhou_ = false;
};
