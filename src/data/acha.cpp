// Table helpers over the shared cursors.
#include "data/acha.h"
#include "data/udm.h"

namespace {

// Closes the cursor, clears its filter and word search and reopens it on the
// given index.
Cursor& reabre(const QString& componente, const QString& indice = {})
{
    Cursor& c = dm().tabela(componente);
    c.fecha();
    c.setFiltro({});
    c.limpaBuscaPalavras();
    c.setIndice(indice);
    c.abre();
    return c;
}

bool inteiro(const QString& texto, int& n)
{
    bool ok = false;
    n = texto.trimmed().toInt(&ok);
    return ok;
}

} // namespace

bool cidade_ambigua(const QString& nome)
{
    Cursor& c = dm().tabela(QStringLiteral("tblcidades"));
    c.fecha();
    c.setIndice(QStringLiteral("cidade"));
    c.setFiltro(Condicao::igual(QStringLiteral("cidade"), nome));
    c.setFiltrado(true);
    c.abre();
    return c.quantidade() > 1;
}

bool acha_produto(const QString& codigo)
{
    Cursor& c = dm().tabela(QStringLiteral("tblprod"));
    c.setFiltrado(false);
    c.limpaBuscaPalavras();
    c.setIndice({});
    if (!c.aberto())
        c.abre();
    int n = 0;
    if (!inteiro(codigo, n))
        return false;
    return c.localiza_chave({n});
}

bool acha_funcionario(const QString& codigo)
{
    Cursor& c = reabre(QStringLiteral("tblfunc"));
    int n = 0;
    if (!inteiro(QStringLiteral("0") + codigo.trimmed(), n))
        return false;
    return c.localiza_chave({n});
}

QString nome_funcionario(const QString& codigo)
{
    if (!acha_funcionario(codigo))
        return {};
    return dm().tabela(QStringLiteral("tblfunc")).valor(QStringLiteral("nome")).toString();
}

QString nome_cliente(const QString& codigo)
{
    Cursor& c = reabre(QStringLiteral("tblcli"));
    int n = 0;
    if (!inteiro(codigo, n) || !c.localiza_chave({n}))
        return {};
    return c.valor(QStringLiteral("nome")).toString();
}

bool acha_cliente(const QString& texto)
{
    Cursor& c = reabre(QStringLiteral("tblcli"));
    for (const char* indice : {"cnpj", "ie", "id"}) {
        c.setIndice(QString::fromLatin1(indice));
        if (c.localiza_chave({texto}))
            return true;
    }
    const QString t = texto.trimmed();
    bool digitos = !t.isEmpty() && texto.size() <= 9;
    for (QChar ch : texto)
        digitos = digitos && ch.isDigit();
    if (!digitos)
        return false;
    c.setIndice({});
    return c.localiza_chave({texto.toInt()});
}

bool preview_relatorios() { return dm().path().preview; }
