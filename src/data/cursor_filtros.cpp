// Filters and order of the table cursor: the WHERE and ORDER BY of the
// current rows, and the calls that change them.
#include "data/cursor_interno.h"

using namespace cursor_interno;

void Cursor::Impl::monta_ordem()
{
    ordem.clear();
    const DefIndice* ix = def.indice(indice);
    if (!indice.isEmpty() && !ix)
        throw ErroCadastros(QStringLiteral("A tabela %1 não tem o índice \"%2\".").arg(def.nome, indice));
    if (ix)
        for (QString c : ix->campos) {
            const bool desc = c.startsWith(u'-');
            if (desc)
                c = c.mid(1);
            ordem.append({c, desc});
        }
    ordem.append({QStringLiteral("rowkey"), false});
}

QString Cursor::Impl::order_by(bool invertida) const
{
    QStringList partes;
    for (const auto& o : ordem)
        partes << banco.dialeto().ordem(o.first, o.second != invertida);
    return partes.join(QStringLiteral(", "));
}

void Cursor::Impl::monta_onde()
{
    QStringList partes, partes_conta;
    QVariantList vals, vals_conta;
    auto junta = [&](const QString& s, const QVariantList& v) {
        partes << u'(' + s + u')';
        vals << v;
        partes_conta << u'(' + s + u')';
        vals_conta << v;
    };
    if (mestre) {
        bool sem_mestre = !mestre->aberto() || mestre->vazio();
        QVariantList vm;
        if (!sem_mestre)
            for (const QString& c : campos_mestre) {
                const QVariant v = mestre->valor(c);
                if (v.isNull())
                    sem_mestre = true;
                vm << v;
            }
        if (sem_mestre) {
            junta(QStringLiteral("1=0"), {});
        } else {
            QStringList eq;
            for (const QString& c : campos_detalhe)
                eq << id(c) + QStringLiteral(" = ?");
            QVariantList vb;
            for (int i = 0; i < campos_detalhe.size(); ++i) {
                const DefCampo* f = def.campo(campos_detalhe.at(i));
                vb << (f ? para_motor(vm.value(i), *f, banco.motor()) : vm.value(i));
            }
            junta(eq.join(QStringLiteral(" and ")), vb);
        }
    }
    if (filtrado && !filtro.vazia())
        junta(filtro.sql, filtro.valores);
    if (!busca_padrao.isEmpty() && !busca_campos.isEmpty() && !palavras_busca(busca_padrao).isEmpty())
        onde_palavras(partes, vals, partes_conta, vals_conta);
    onde = partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
    onde_conta =
        partes_conta.isEmpty() ? QString() : QStringLiteral(" where ") + partes_conta.join(QStringLiteral(" and "));
    valores = vals;
    valores_conta = vals_conta;
}

QString Cursor::Impl::e_onde(const QString& extra) const
{
    return onde.isEmpty() ? QStringLiteral(" where ") + extra : onde + QStringLiteral(" and (") + extra + u')';
}

// A new filter or search shows its rows from the first one, as the table
// components do; no count of the rows before the old row is needed.
void Cursor::refiltra()
{
    if (!d->aberto)
        return;
    d->monta_onde();
    d->invalida();
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::setFiltro(const Condicao& filtro)
{
    d->filtro = filtro;
    if (d->aberto && d->filtrado)
        refiltra();
}

Condicao Cursor::filtro() const { return d->filtro; }

void Cursor::setFiltrado(bool ligado)
{
    if (d->filtrado == ligado)
        return;
    d->filtrado = ligado;
    if (d->aberto)
        refiltra();
}

bool Cursor::filtrado() const { return d->filtrado; }

void Cursor::setBuscaPalavras(const QStringList& campos, const QString& padrao)
{
    if (d->busca_campos == campos && d->busca_padrao == padrao)
        return;
    d->busca_campos = campos;
    d->busca_padrao = padrao;
    if (d->aberto)
        refiltra();
}

void Cursor::limpaBuscaPalavras() { setBuscaPalavras({}, {}); }

void Cursor::setFiltros(const Condicao& filtro, bool filtrado, const QStringList& campos, const QString& padrao)
{
    const bool igual = d->filtrado == filtrado && d->busca_campos == campos && d->busca_padrao == padrao &&
                       (!filtrado || (d->filtro.sql == filtro.sql && d->filtro.valores == filtro.valores));
    d->filtro = filtro;
    d->filtrado = filtrado;
    d->busca_campos = campos;
    d->busca_padrao = padrao;
    if (d->aberto && !igual)
        refiltra();
}

void Cursor::setIndice(const QString& nome)
{
    if (!nome.isEmpty() && !d->def.indice(nome))
        throw ErroCadastros(QStringLiteral("A tabela %1 não tem o índice \"%2\".").arg(d->def.nome, nome));
    d->indice = nome;
    if (d->aberto)
        atualiza();
}

QString Cursor::indice() const { return d->indice; }
