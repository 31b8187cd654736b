// Input rules of the client editor (see regras_cliente.h).
#include "clients/regras_cliente.h"

#include "services/validacao.h"
#include "comum/erros.h"
#include "comum/funcoes.h"

const QList<CaixaCliente>& caixas_cliente()
{
    // Maximum lengths are the editor's, never more than the column holds.
    static const QList<CaixaCliente> caixas = {
        {"edtbuscacnpj", "", "Procurar CNPJ / CPF", 20, false},
        {"edtcodigo", "codigo", "Código", 50, false},
        {"edtnome", "nome", "Nome", 80, false},
        {"edtfantasia", "fantasia", "Nome fantasia / Apelido", 60, false},
        {"edtcep", "cep", "CEP", 9, false},
        {"edtendereco", "endereco", "Endereço", 50, false},
        {"edtnumero", "numero", "Número", 8, false},
        {"edtcomplemento", "complemento", "Complemento", 10, false},
        {"edtbairro", "bairro", "Bairro", 30, false},
        {"edtcidade", "cidade", "Cidade", 30, false},
        {"edtuf", "uf", "UF", 2, false},
        {"edtcnpj", "cnpj", "CPF/CNPJ", 20, false},
        {"edtie", "ie", "RG/Insc.Estadual", 20, false},
        {"edtfone", "fone", "Telefone(s)", 40, false},
        {"edtcontato", "contato", "Contato", 40, false},
        {"edtemail", "email", "E-mail", 60, true},
        {"edtemailnfe", "email_nfe", "E-mail para receber XML da NFE", 60, true},
        {"edtemail_cobranca", "email_financeiro", "E-mail de cobrança", 60, true},
        {"edtreferencia", "referencia", "Referência  do endereço", 40, false},
        {"edtpagina", "pagina", "Página da internet", 40, true},
        {"edtcod_representante", "codigo_representante", "Representante", 9, false},
        {"edtnome_representante", "", "", 50, false},
        {"edtdtcad", "datacadastro", "Dt. Cadastro", 10, false},
        {"edtidcli", "id", "ID - Código EAN13", 40, false},
        {"edtdtnascim", "dtnascim", "Dt. Nascim.", 10, false},
        {"edtpai", "pai", "Nome do Pai", 40, false},
        {"edtmae", "mae", "Nome da Mãe", 40, false},
        {"edtconjuge", "conjuge", "Conjuge", 40, false},
        {"edtnaturalidade", "naturalidade", "Classificação", 40, false},
        {"edtservico", "servico_codigo", "Serviço pré definido para este cliente ( Frete / Taxa de Tele entrega )", 9,
         false},
        {"edtdescserv", "", "", 50, false},
        {"edtvalor", "", "Valor", 9, false},
        {"edtlimite", "limite", "Limite de Crédito R$", 9, false},
        // contacts page
        {"edtnomecontato", "", "Nome", 80, false},
        {"edtdescricaocontato", "", "Descrição do contato", 40, false},
        {"edtfonecontato", "", "Telefone", 15, false},
        {"edtemailcontato", "", "Email", 60, true},
    };
    return caixas;
}

const CaixaCliente* caixa_cliente(const QString& nome)
{
    for (const auto& c : caixas_cliente())
        if (nome == QLatin1String(c.nome))
            return &c;
    return nullptr;
}

QString aplica_caixa(const CaixaCliente& caixa, const QString& texto)
{
    return caixa.minusculas ? texto.toLower() : texto.toUpper();
}

QDate data_digitada(const QString& texto)
{
    if (!data_valida(texto))
        return {};
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void processa_saida(DatasLimite& caixas, const QDate& hoje)
{
    if (!data_valida(caixas.dtnascim))
        caixas.dtnascim.clear();
    if (!data_valida(caixas.dtcad))
        caixas.dtcad = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    try {
        caixas.limite = reformata_valor(caixas.limite);
    } catch (const ErroConversao&) {
        caixas.limite = formata_valor(0);
    }
}

bool limita_credito(const QString& limite)
{
    try {
        return valor_do_texto(limite) > 0;
    } catch (const ErroConversao&) {
        return false;
    }
}

// The characters of a CPF/CNPJ without its punctuation, upper-cased: digits
// for a CPF or a numeric CNPJ, letters and digits for an alphanumeric CNPJ.
static QString caracteres_documento(const QString& texto)
{
    QString r;
    for (QChar c : texto.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r;
}

bool documento_empresa(const QString& cnpj)
{
    return caracteres_documento(cnpj).size() == 14;
}

bool confere_documento(QString& texto)
{
    if (texto.trimmed().isEmpty())
        return true;
    const QString doc = caracteres_documento(texto);
    if (doc.size() == 11 && texto_numerico(doc) && valida_documento(TipoDocumento::CPF, doc)) {
        texto = formata_cpf(doc);
        return true;
    }
    if (doc.size() == 14 && valida_documento(TipoDocumento::CNPJ, doc)) {
        texto = formata_cnpj(doc);
        return true;
    }
    return false;
}

bool confere_ie(QString& ie, const QString& uf, const QString& cnpj)
{
    if (ie.trimmed().isEmpty() || !documento_empresa(cnpj))
        return true;
    if (uf.trimmed().isEmpty() || !valida_documento(TipoDocumento::IE, ie, uf))
        return false;
    ie = formata_ie(ie, uf);
    return true;
}

QString id_cliente(int filial, qint64 codigo)
{
    const QString base = QStringLiteral("54") + zeros_esquerda(filial, 2) + zeros_esquerda(codigo, 8);
    return base + digito_ean13(base);
}
