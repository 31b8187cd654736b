// The schema gathered from its declaration files, with the display rules
// attached, built once on first use.
#include "data/esquema.h"
#include "data/tabelas_decl.h"

#include <QHash>

namespace
{

template <typename T> const T* por_nome(const QList<T>& lista, const QString& nome)
{
    for (const T& item : lista)
        if (item.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

struct Esquema {
    QList<DefTabela> dados;
    QList<DefTabela> locais;
    QHash<QString, const DefTabela*> por_nome; // lower-case name → table

    Esquema()
    {
        tabelas_registro(dados, locais);
        tabelas_movimento(dados, locais);
        tabelas_config(dados, locais);
        for (DefTabela& t : locais)
            t.local = true;
        aplica_regras_exibicao(dados);
        aplica_regras_exibicao(locais);
        for (QList<DefTabela>* lista : {&dados, &locais})
            for (DefTabela& t : *lista)
                if (!t.chave.isEmpty())
                    t.primario = DefIndice{QString(), t.chave, true};
        // A name found in both databases (the label layouts) resolves to the
        // registry table; the local one is reached through tabelas_locais().
        for (const DefTabela& t : dados)
            por_nome.insert(t.nome.toLower(), &t);
        for (const DefTabela& t : locais)
            if (!por_nome.contains(t.nome.toLower()))
                por_nome.insert(t.nome.toLower(), &t);
    }
};

const Esquema& esquema()
{
    static const Esquema e;
    return e;
}

} // namespace

const DefCampo* DefTabela::campo(const QString& nome) const
{
    return por_nome(campos, nome);
}

const DefDerivado* DefTabela::derivado(const QString& nome) const
{
    return por_nome(derivados, nome);
}

const DefIndice* DefTabela::indice(const QString& nome) const
{
    if (nome.isEmpty())
        return chave.isEmpty() ? nullptr : &primario;
    return por_nome(indices, nome);
}

const QList<DefTabela>& tabelas_dados()
{
    return esquema().dados;
}

const QList<DefTabela>& tabelas_locais()
{
    return esquema().locais;
}

const DefTabela* def_tabela(const QString& nome)
{
    return esquema().por_nome.value(nome.toLower(), nullptr);
}

int versao_esquema()
{
    return 9;
}
