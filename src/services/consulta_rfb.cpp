#include "services/consulta_rfb.h"

#include "comum/erros.h"

#include <QRegularExpression>
#include <QUrlQuery>

ConsultaCnpjRfb::ConsultaCnpjRfb(QString endereco, OpcoesHttp opcoes)
    : endereco_(std::move(endereco)), opcoes_(std::move(opcoes))
{
    while (endereco_.endsWith(QLatin1Char('/')))
        endereco_.chop(1);
    opcoes_.limite_corpo = 2 * 1024 * 1024;
}

QByteArray ConsultaCnpjRfb::nova_captcha()
{
    const QUrl url(endereco_ + QStringLiteral("/captcha"));
    if (endereco_.isEmpty() || !url.isValid())
        throw ErroCadastros(
            QStringLiteral("O endereço da consulta de CNPJ da Receita Federal não está configurado !"));
    const RespostaHttp r = http_get(url, opcoes_);
    if (!r.ok)
        throw ErroCadastros(
            QStringLiteral("Não foi possível obter a imagem da Receita Federal: %1").arg(r.erro));
    sessao_.clear();
    for (const auto& [nome, valor] : r.cabecalhos)
        if (nome.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            sessao_ = valor.left(valor.indexOf(';') < 0 ? valor.size() : valor.indexOf(';'));
    return r.corpo;
}

RespostaRfb ConsultaCnpjRfb::consulta(const QString& cnpj, const QString& captcha, bool remove_espacos)
{
    const QUrl url(endereco_ + QStringLiteral("/consulta"));
    if (endereco_.isEmpty() || !url.isValid())
        throw ErroCadastros(
            QStringLiteral("O endereço da consulta de CNPJ da Receita Federal não está configurado !"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("cnpj"), cnpj);
    form.addQueryItem(QStringLiteral("captcha"), captcha);
    OpcoesHttp o = opcoes_;
    if (!sessao_.isEmpty())
        o.cabecalhos.append({"Cookie", sessao_});
    // Spaces and the characters that end a field are percent-encoded.
    const QByteArray corpo = form.query(QUrl::FullyEncoded).toUtf8().replace("+", "%2B");
    const RespostaHttp r = http_post(url, corpo, tipo_formulario, o);
    if (!r.ok)
        throw ErroCadastros(QStringLiteral("A consulta na Receita Federal falhou: %1").arg(r.erro));

    RespostaRfb c;
    QString erro;
    static const QRegularExpression brancos(QStringLiteral(" {2,}"));
    for (QString linha : QString::fromUtf8(r.corpo).split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nome = linha.left(igual);
        QString valor = linha.mid(igual + 1).trimmed();
        if (remove_espacos)
            valor.replace(brancos, QStringLiteral(" "));
        static const QHash<QString, QString RespostaRfb::*> campos = {
            {QStringLiteral("tipo"), &RespostaRfb::tipo},
            {QStringLiteral("razao_social"), &RespostaRfb::razao_social},
            {QStringLiteral("porte"), &RespostaRfb::porte},
            {QStringLiteral("fantasia"), &RespostaRfb::fantasia},
            {QStringLiteral("logradouro"), &RespostaRfb::endereco},
            {QStringLiteral("numero"), &RespostaRfb::numero},
            {QStringLiteral("complemento"), &RespostaRfb::complemento},
            {QStringLiteral("bairro"), &RespostaRfb::bairro},
            {QStringLiteral("cidade"), &RespostaRfb::cidade},
            {QStringLiteral("uf"), &RespostaRfb::uf},
            {QStringLiteral("cep"), &RespostaRfb::cep},
            {QStringLiteral("situacao"), &RespostaRfb::situacao},
            {QStringLiteral("cnae1"), &RespostaRfb::cnae1},
            {QStringLiteral("email"), &RespostaRfb::email},
            {QStringLiteral("telefone"), &RespostaRfb::telefone}};
        if (nome == QLatin1String("erro"))
            erro = valor;
        else if (nome == QLatin1String("cnae2"))
            c.cnae2 << valor;
        else if (nome == QLatin1String("abertura"))
            c.abertura = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
        else if (campos.contains(nome))
            c.*campos.value(nome) = valor;
    }
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    if (c.razao_social.isEmpty())
        throw ErroCadastros(QStringLiteral("A Receita Federal não devolveu os dados da empresa."));
    return c;
}
