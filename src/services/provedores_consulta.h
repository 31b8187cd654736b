#pragma once
// Public lookup providers: postal codes (CEP), companies (CNPJ) and products
// by bar code, each read from its published JSON answer.
//
// A provider is only a way to build the address of one key and to read the
// answer. Everything a provider answers is data from outside: the JSON must
// have the published shape, texts are cleaned of control characters and cut
// to the size of the boxes they fill, codes are checked (CEP of 8 digits,
// state among the 27, IBGE code of 7 digits), and an answer for another key
// than the one asked is refused. Anything else counts as a failure.
#include "services/consulta_web.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

enum class TipoConsulta { Cep, Cnpj, Produto };

// What one provider's answer said.
enum class Desfecho {
    Achou,     // a sound answer for the key
    NaoExiste, // the provider says the key does not exist
    Falhou,    // garbage, wrong shape, error status, HTML page...
};

struct RespostaProvedor {
    Desfecho desfecho = Desfecho::Falhou;
    TEndereco endereco;        // Cep
    TCadastro_cliente empresa; // Cnpj
    TCadastro_prod produto;    // Produto
    QString motivo;            // why it failed (for the log of the chain)
};

struct Provedor {
    QString nome; // name used in the settings ("viacep", "brasilapi"...)
    TipoConsulta tipo;
    QString base; // published base address; the settings may replace it
    // The request address is base + this path, the key in place of "%1".
    QString caminho;
    // Reads the answer (HTTP status and body) for the key asked.
    RespostaProvedor (*interpreta)(int status, const QByteArray& corpo, const QString& chave);

    QUrl url(const QString& base_em_uso, const QString& chave) const;
};

// Every provider the program knows, by kind.
const QList<Provedor>& provedores_publicos();
const Provedor* provedor_publico(TipoConsulta tipo, const QString& nome);
// Names in the default order of the chain.
QStringList provedores_padrao(TipoConsulta tipo);

// Text from outside made fit for a box: control characters become blanks,
// runs of blanks become one, ends trimmed, cut to `maximo` characters.
QString texto_limpo(const QString& texto, int maximo);
// "01001-000" from eight digits; empty when the text is not eight digits.
QString cep_formatado(const QString& texto);

// Limits of the boxes the answers fill (the client's fields).
namespace limites_consulta
{
inline constexpr int logradouro = 50, numero = 10, complemento = 10, bairro = 30, cidade = 32, nome = 80,
                     fantasia = 60, fone = 50, email = 60, ie = 20, descricao = 60, marca = 30, un = 2,
                     coordenada = 20;
// Largest answer accepted from a public provider.
inline constexpr qint64 corpo = 256 * 1024;
} // namespace limites_consulta
