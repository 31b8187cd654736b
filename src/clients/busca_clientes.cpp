// Incremental client search (see busca_clientes.h).
#include "clients/busca_clientes.h"

const QStringList& campos_busca_lista()
{
    static const QStringList c = {"nome",    "fantasia",   "cidade", "bairro",
                                  "contato", "referencia", "cnpj",   "endereco"};
    return c;
}

const QStringList& campos_busca_picker()
{
    static const QStringList c = {"nome", "fantasia", "cidade", "bairro", "contato", "referencia", "endereco"};
    return c;
}

QString palavras_da_busca(const QString& texto)
{
    QString sem_asterisco = texto;
    sem_asterisco.remove(QLatin1Char('*'));
    return sem_asterisco.simplified();
}

Condicao condicao_tipo(TipoCadastro tipo)
{
    switch (tipo) {
    case TipoCadastro::Clientes:
        return Condicao::texto(QStringLiteral("codigo>0")).e(Condicao::igual(QStringLiteral("cliente"), true));
    case TipoCadastro::Fornecedores:
        return Condicao::texto(QStringLiteral("codigo>0")).e(Condicao::igual(QStringLiteral("fornecedor"), true));
    case TipoCadastro::Tudo:
        break;
    }
    return {};
}

// The kind alone, as the word search adds it (without "codigo>0").
static Condicao so_tipo(TipoCadastro tipo)
{
    switch (tipo) {
    case TipoCadastro::Clientes:
        return Condicao::igual(QStringLiteral("cliente"), true);
    case TipoCadastro::Fornecedores:
        return Condicao::igual(QStringLiteral("fornecedor"), true);
    case TipoCadastro::Tudo:
        break;
    }
    return {};
}

static void filtra(Cursor& c, const Condicao& filtro)
{
    c.setFiltros(filtro, !filtro.vazia());
}

EfeitoBusca busca_clientes(Cursor& tblcli, const QString& texto, TipoCadastro tipo, const QStringList& campos)
{
    if (texto.isEmpty()) {
        filtra(tblcli, condicao_tipo(tipo));
        return EfeitoBusca::Limpou;
    }
    // A name that begins with the text, among the rows now shown.
    if (tblcli.localiza(QStringLiteral("nome"), texto, true, false))
        return EfeitoBusca::Moveu;
    const QString palavras = palavras_da_busca(texto);
    if (palavras.isEmpty()) {
        // Only blanks and asterisks: nothing to search for, show the kind.
        filtra(tblcli, condicao_tipo(tipo));
        return EfeitoBusca::Limpou;
    }
    tblcli.setFiltros(so_tipo(tipo), true, campos, palavras);
    return EfeitoBusca::Filtrou;
}

EfeitoBusca busca_clientes_picker(Cursor& tblcli, const QString& texto)
{
    return busca_clientes(tblcli, texto, TipoCadastro::Tudo, campos_busca_picker());
}

void muda_tipo(Cursor& tblcli, TipoCadastro tipo)
{
    filtra(tblcli, condicao_tipo(tipo));
}

QString indice_ordem(int item)
{
    switch (item) {
    case 1:
        return QStringLiteral("nome");
    case 2:
        return QStringLiteral("cnpj");
    default:
        return QString();
    }
}

bool localiza_codigo(Cursor& tblcli, const QString& texto)
{
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    if (texto.isEmpty() || !ok)
        return false;
    return tblcli.localiza(QStringLiteral("codigo"), codigo);
}

bool tecla_busca(QString& texto, QChar tecla, int limite)
{
    const int c = tecla.unicode();
    if (c == 8) {
        texto.chop(1);
        return true;
    }
    if (c < 32 || c > limite)
        return false;
    texto += tecla.toUpper();
    return true;
}

bool teclas_busca(QString& texto, const QString& teclas, Qt::KeyboardModifiers modificadores, int limite,
                  const QString& recusados)
{
    if (teclas.isEmpty() || (modificadores & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    bool tomou = false;
    for (QChar c : teclas)
        tomou |= recusados.contains(c) || tecla_busca(texto, c, limite);
    return tomou;
}
