#include "services/validacao.h"

#include "comum/funcoes.h"

namespace
{

// Upper-cased letters and digits only: what is left of a document once its
// separators are gone.
QString alfanumerico(const QString& texto)
{
    QString r;
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            r += c;
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            r += c.toUpper();
    }
    return r;
}

bool todos_iguais(const QString& t)
{
    for (QChar c : t)
        if (c != t[0])
            return false;
    return true;
}

// Value of a CNPJ character: its ASCII code minus 48 ("0" is 0, "A" is 17).
int valor_caractere(QChar c)
{
    return c.unicode() - 48;
}

// Modulo-11 check digit with weights 2, 3, ... ate `maximo` from the right,
// then again from 2: the rule of CPF and CNPJ.
int digito_mod11(QStringView base, int maximo)
{
    int soma = 0;
    int peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += valor_caractere(base[i]) * peso;
        peso = peso == maximo ? 2 : peso + 1;
    }
    int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool cpf_valido(const QString& d)
{
    if (d.size() != 11 || !texto_numerico(d) || todos_iguais(d))
        return false;
    return digito_mod11(QStringView(d).left(9), 11) == valor_caractere(d[9]) &&
           digito_mod11(QStringView(d).left(10), 11) == valor_caractere(d[10]);
}

// Numeric or alphanumeric CNPJ: 12 characters 0-9/A-Z, then two digits.
bool cnpj_valido(const QString& d)
{
    if (d.size() != 14 || !texto_numerico(d.right(2)) || todos_iguais(d))
        return false;
    for (QChar c : QStringView(d).left(12))
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            return false;
    return digito_mod11(QStringView(d).left(12), 9) == valor_caractere(d[12]) &&
           digito_mod11(QStringView(d).left(13), 9) == valor_caractere(d[13]);
}

// Applies a mask where "9" and "X" take the next character of `t`.
QString aplica_mascara(const QString& t, const QString& mascara)
{
    QString r;
    int i = 0;
    for (QChar m : mascara) {
        if (m == u'9' || m == u'X')
            r += t[i++];
        else
            r += m;
    }
    return r;
}

// A numeric document that lost its leading zeros (read from a number field)
// gets them back; an alphanumeric one must already have all its characters.
QString completa(const QString& texto, int tamanho)
{
    QString a = alfanumerico(texto);
    if (a.size() < tamanho && !a.isEmpty() && texto_numerico(a))
        a = a.rightJustified(tamanho, u'0');
    return a;
}

bool gtin_valido(const QString& t)
{
    const int n = t.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !texto_numerico(t))
        return false;
    return digito_ean13(t.left(n - 1)) == t.right(1);
}

} // namespace

bool valida_cpf(const QString& cpf)
{
    return cpf_valido(alfanumerico(cpf));
}

bool valida_cnpj(const QString& cnpj)
{
    return cnpj_valido(alfanumerico(cnpj));
}

bool valida_documento(const QString& documento)
{
    // An alphanumeric CNPJ is recognised before the digits-only reading,
    // which would strip its letters and reject a real company.
    const QString a = alfanumerico(documento);
    if (a.size() == 14 && a != so_digitos(a) && cnpj_valido(a))
        return true;
    const QString d = so_digitos(documento);
    if (d.isEmpty())
        return true;
    if (d.size() == 11)
        return cpf_valido(d);
    if (d.size() == 14)
        return cnpj_valido(d);
    return false;
}

bool valida_documento(TipoDocumento tipo, const QString& documento, const QString& uf)
{
    switch (tipo) {
    case TipoDocumento::CPF:
        return valida_cpf(documento);
    case TipoDocumento::CNPJ:
        return valida_cnpj(documento);
    case TipoDocumento::IE:
        return valida_ie(documento, uf);
    case TipoDocumento::GTIN:
        return valida_gtin(documento);
    case TipoDocumento::CEP:
        return valida_cep(documento);
    }
    return false;
}

bool valida_gtin(const QString& codigo)
{
    // The bar code as read or typed: blanks around it are tolerated, nothing
    // else.
    return gtin_valido(codigo.trimmed());
}

bool valida_cep(const QString& cep)
{
    const QString t = cep.trimmed();
    if (t.size() == 8)
        return texto_numerico(t);
    return t.size() == 9 && t[5] == u'-' && texto_numerico(t.left(5)) && texto_numerico(t.mid(6));
}

QString formata_cnpj(const QString& cnpj)
{
    const QString a = completa(cnpj, 14);
    if (a.size() != 14)
        return cnpj;
    return aplica_mascara(a, QStringLiteral("XX.XXX.XXX/XXXX-XX"));
}

QString formata_cpf(const QString& cpf)
{
    const QString a = completa(cpf, 11);
    if (a.size() != 11 || !texto_numerico(a))
        return cpf;
    return aplica_mascara(a, QStringLiteral("999.999.999-99"));
}

QString formata_cep(const QString& cep)
{
    const QString d = so_digitos(cep);
    if (d.size() != 8)
        return cep;
    return d.left(5) + u'-' + d.mid(5);
}
