#pragma once
// The federal revenue's public CNPJ page, which asks for a captcha.
//
// Our side of it: GET <endereco>/captcha answers the picture (PNG) and a
// session cookie; POST <endereco>/consulta with the form fields "cnpj" and
// "captcha" (and the cookie) answers "name=value" lines in UTF-8 (tipo,
// razao_social, porte, abertura dd/mm/yyyy, fantasia, logradouro, numero,
// complemento, bairro, cidade, uf, cep, situacao, cnae1, cnae2 repeated,
// email, telefone), or a line "erro=..." when the captcha is wrong or the
// company is unknown. The address is a setting ([rfb] endereco).
#include "services/http.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

struct RespostaRfb {
    QString tipo, razao_social, porte, fantasia, endereco, numero, complemento, bairro, cidade, uf, cep,
        situacao, cnae1, email, telefone;
    QDate abertura;
    QStringList cnae2;
};

class ConsultaCnpjRfb
{
public:
    explicit ConsultaCnpjRfb(QString endereco, OpcoesHttp opcoes = {});
    // A new captcha picture (PNG bytes). Throws ErroCadastros when the page
    // cannot be reached.
    QByteArray nova_captcha();
    // Asks for the company. Throws ErroCadastros with the page's message (wrong
    // captcha, unknown CNPJ, page unavailable). remove_espacos collapses
    // doubled blanks in every text.
    RespostaRfb consulta(const QString& cnpj, const QString& captcha, bool remove_espacos = true);

private:
    QString endereco_;
    OpcoesHttp opcoes_;
    QByteArray sessao_; // cookie of the captcha's session
};
