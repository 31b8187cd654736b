#pragma once
// The state registration query (NF-e "consulta cadastro", SOAP 1.2): one
// request per CNPJ and state, sent with the company's client certificate.
#include "services/configura_nfe.h"

#include <QList>
#include <QString>

struct InscricaoSefaz {
    QString ie, cnpj, cpf, uf, nome, fantasia, logradouro, numero, complemento, bairro, codigo_municipio,
        municipio, cep;
    int situacao = 0; // cSit: 0 not enabled, 1 enabled
};

struct RespostaSefaz {
    int status = 0; // cStat: 111 one entry, 112 several
    QString motivo; // xMotivo
    QList<InscricaoSefaz> inscricoes;
};

struct AcessoSefaz {
    QString endereco;    // service address of the state and environment (scheme included)
    QString certificado; // PKCS#12 file
    QString senha;       // its password; never logged or shown
};

// Sends the query. Throws ErroCadastros with a Portuguese message on any
// failure: no address, no or unreadable certificate on HTTPS, no connection,
// a SOAP fault, or a rejection (any status but 111 and 112).
RespostaSefaz consulta_cadastro_sefaz(const ComponenteNfe& componente, const AcessoSefaz& acesso,
                                      const QString& uf, const QString& cnpj);
// The request's SOAP text.
QByteArray envelope_consulta_cadastro(const QString& uf, const QString& cnpj);
// Reads an answer (the SOAP envelope or the bare retConsCad).
RespostaSefaz le_resposta_sefaz(const QByteArray& xml);
