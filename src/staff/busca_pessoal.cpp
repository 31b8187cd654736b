// Searches of the staff and service windows (see busca_pessoal.h).
#include "staff/busca_pessoal.h"

QString indice_servicos(int item)
{
    switch (item) {
    case 1:
        return QStringLiteral("descricao");
    case 2:
        return QStringLiteral("grupo");
    default:
        return QString();
    }
}

EfeitoBusca busca_servicos(Cursor& tblservicos, const QString& texto)
{
    if (texto.isEmpty()) {
        tblservicos.setFiltros(Condicao(), false);
        return EfeitoBusca::Limpou;
    }
    if (tblservicos.localiza(QStringLiteral("descricao"), texto, true, false))
        return EfeitoBusca::Moveu;
    const QString palavras = palavras_da_busca(texto);
    if (palavras.isEmpty()) {
        // Only blanks and asterisks: nothing to look for, every service shows.
        tblservicos.setFiltros(Condicao(), false);
        return EfeitoBusca::Limpou;
    }
    tblservicos.setFiltros(Condicao(), true,
                           {QStringLiteral("descricao"), QStringLiteral("grupo"), QStringLiteral("subgrupo")},
                           palavras);
    return EfeitoBusca::Filtrou;
}

EfeitoBusca busca_classes(Cursor& tblclassemo, const QString& texto, int ordem)
{
    if (texto.isEmpty()) {
        tblclassemo.setFiltros(Condicao(), false);
        return EfeitoBusca::Limpou;
    }
    const QString campo = ordem == 0 ? QStringLiteral("codigo") : QStringLiteral("descricao");
    if (tblclassemo.localiza(campo, texto, true, false))
        return EfeitoBusca::Moveu;
    const QString palavras = palavras_da_busca(texto);
    if (palavras.isEmpty()) {
        tblclassemo.setFiltros(Condicao(), false);
        return EfeitoBusca::Limpou;
    }
    tblclassemo.setFiltros(Condicao(), true, {QStringLiteral("descricao"), QStringLiteral("codigo")}, palavras);
    return EfeitoBusca::Filtrou;
}

bool busca_funcionario_prefixo(Cursor& tblfunc, const QString& texto)
{
    if (texto.isEmpty()) {
        tblfunc.primeiro();
        return true;
    }
    return tblfunc.localiza_parcial(texto);
}

void sem_escolha(Cursor& cursor)
{
    cursor.setFiltros(Condicao::nenhuma(), true);
}
