// Filters and order of the table cursor: the WHERE and ORDER BY of the
// current rows, and the calls that change them.
#include "data/cursor_interno.h"

#include <limits>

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
    QStringList partes, partes_conta, partes_faixa;
    QVariantList vals, vals_conta, vals_faixa;
    auto junta = [&](const QString& s, const QVariantList& v) {
        partes << u'(' + s + u')';
        vals << v;
        partes_conta << u'(' + s + u')';
        vals_conta << v;
        partes_faixa << u'(' + s + u')';
        vals_faixa << v;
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
    palavras_ordenadas = false;
    onde_estreitado = false;
    // Only a new search narrows the one before it: opening, refreshing
    // (other workstations' changes) or following a master starts afresh.
    if (!estreitar)
        anterior.valido = false;
    const bool com_palavras =
        !busca_padrao.isEmpty() && !busca_campos.isEmpty() && !palavras_busca(busca_padrao).isEmpty();
    // The start of a narrowed search bounds only the reads of its windows
    // from the first row (and the trial walk): beside the range of a locate
    // or an anchor, a second range on the same index would mislead the
    // planner into the looser one.
    QString inicio;
    QVariantList vals_inicio;
    if (com_palavras && estreitar) {
        inicio = limite_estreito(vals_inicio);
        onde_estreitado = !inicio.isEmpty();
    }
    if (inicio == QLatin1String("1=0")) {
        partes << inicio;
        partes_conta << inicio;
        partes_faixa << inicio;
        inicio.clear();
        vals_inicio.clear();
    } else if (com_palavras) {
        palavras_ordenadas = onde_palavras(partes, vals, partes_conta, vals_conta, partes_faixa, vals_faixa,
                                           inicio, vals_inicio);
    }
    auto where = [](const QStringList& p) {
        return p.isEmpty() ? QString() : QStringLiteral(" where ") + p.join(QStringLiteral(" and "));
    };
    onde = where(partes);
    onde_conta = where(partes_conta);
    onde_faixa = where(partes_faixa);
    valores = vals;
    valores_conta = vals_conta;
    valores_faixa = vals_faixa;
    if (inicio.isEmpty()) {
        onde_leitura = onde;
        valores_leitura = valores;
    } else {
        onde_leitura = where(QStringList(partes) << u'(' + inicio + u')');
        valores_leitura = vals;
        valores_leitura << vals_inicio;
    }
}

QString Cursor::Impl::limite_estreito(QVariantList& v) const
{
    const Estreito& a = anterior;
    if (!a.valido || mestre || a.campos != busca_campos || a.indice != indice || a.filtrado != filtrado ||
        (filtrado && (a.filtro_sql != filtro.sql || a.filtro_valores != filtro.valores)))
        return {};
    const QStringList novas = palavras_busca(busca_padrao);
    for (const QString& w : a.palavras) {
        bool coberta = false;
        for (const QString& n : novas)
            if (n.startsWith(w)) {
                coberta = true;
                break;
            }
        if (!coberta)
            return {};
    }
    if (a.vazio)
        return QStringLiteral("1=0");
    if (ordem.size() == 1) {
        v << a.rowkey;
        return QStringLiteral("rowkey >= ?");
    }
    if (ordem.size() != 2 || ordem.first().second || a.chave.isNull())
        return {};
    v << valor_para_motor(ordem.first().first, a.chave) << a.rowkey;
    return QStringLiteral("(%1, rowkey) >= (?, ?)").arg(id(ordem.first().first));
}

void Cursor::Impl::lembra_primeira()
{
    anterior = Estreito();
    const QStringList palavras = palavras_busca(busca_padrao);
    if (mestre || busca_campos.isEmpty() || palavras.isEmpty())
        return;
    anterior.valido = true;
    anterior.campos = busca_campos;
    anterior.palavras = palavras;
    anterior.indice = indice;
    anterior.filtrado = filtrado;
    anterior.filtro_sql = filtro.sql;
    anterior.filtro_valores = filtro.valores;
    const QVariantMap* r = linha(0);
    anterior.vazio = !r;
    if (r) {
        const QString& c = ordem.first().first;
        anterior.chave = r->value(c.toLower());
        anterior.rowkey = r->value(QStringLiteral("rowkey")).toLongLong();
    }
}

QString Cursor::Impl::e_onde(const QString& extra) const
{
    return onde.isEmpty() ? QStringLiteral(" where ") + extra : onde + QStringLiteral(" and (") + extra + u')';
}

QString Cursor::Impl::le_sql(const QString& where, const QString& ordem_sql, qint64 n, qint64 k) const
{
    if (!palavras_ordenadas && k < ANTES)
        return QStringLiteral("select %1 from %2%3 order by %4 limit %5 offset %6")
            .arg(colunas, tabela(), where, ordem_sql)
            .arg(n)
            .arg(k);
    if (!palavras_ordenadas)
        // Far from the first row (a jump down the grid): the rows skipped
        // are passed over in the ordering index, which holds the row key,
        // and only the window's rows are read whole. PostgreSQL would
        // otherwise read every skipped row from the table (seconds for half
        // a million products).
        return QStringLiteral("select %1 from %2 where rowkey in (select rowkey from %2%3 order by %4 limit %5 "
                              "offset %6) order by %4")
            .arg(colunas, tabela(), where, ordem_sql)
            .arg(n)
            .arg(k);
    // The matches are sorted by the order's fields and row key alone, and
    // only the rows of the window are read whole: sorting tens of thousands
    // of whole rows of a wide table costs several times more. The inner
    // LIMIT keeps the matches' subquery apart, so the engine takes them
    // from the word index instead of walking the ordering index.
    QStringList campos{QStringLiteral("rowkey")};
    for (const auto& o : ordem)
        if (o.first.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) != 0)
            campos << id(o.first);
    if (fonte_chaves.isEmpty()) {
        // Through the table's narrow index where the database has it (every
        // database the program opens: the start-up check asks for it).
        const auto chaves = banco.dialeto().indice_chaves(def);
        bool tem = chaves.first.isEmpty();
        if (!tem)
            for (const QVariantMap& l : banco.consulta(banco.dialeto().sql_objetos()))
                if (l.value(QStringLiteral("nome")).toString() == chaves.first) {
                    tem = true;
                    break;
                }
        fonte_chaves = tem ? banco.dialeto().fonte_chaves(def) : tabela();
    }
    return QStringLiteral("select %1 from %2 where rowkey in (select rowkey from (select %3 from %4%5 limit %6) "
                          "achados order by %7 limit %8 offset %9) order by %7")
        .arg(colunas, tabela(), campos.join(QStringLiteral(", ")), fonte_chaves, where)
        .arg(std::numeric_limits<qint64>::max())
        .arg(ordem_sql)
        .arg(n)
        .arg(k);
}

// A new filter or search shows its rows from the first one, as the table
// components do; no count of the rows before the old row is needed.
void Cursor::refiltra()
{
    if (!d->aberto)
        return;
    d->estreitar = true;
    d->monta_onde();
    d->estreitar = false;
    d->invalida();
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->lembra_primeira();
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
